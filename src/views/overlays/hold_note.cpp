/*
 * Builds a small panel with a key hint above a bar that fills on a timer. The constructor lays out
 * the labels and starts the animation at once; each step stores fill_ and repaints the Bar, which
 * reads fill_ and tint_ back from the note. Nothing here acts on a full bar.
 */
#include "views/overlays/hold_note.h"

#include "support/localization.h"
#include "views/kit/shapes.h"
#include "views/kit/theme.h"
#include "views/overlays/floating_panel.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVariantAnimation>
#include <QVBoxLayout>

namespace tumblers {

namespace {

// A key cap with its symbol, as on the keyboard.
class KeyCapLabel : public QLabel {
public:
    KeyCapLabel(const QString& text, QWidget* parent) : QLabel(text, parent)
    {
        setAlignment(Qt::AlignCenter);
        setMinimumSize(22, 20);
    }

protected:
    void paintEvent(QPaintEvent* event) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QColor text = palette().color(QPalette::WindowText);
        QColor fill = text;
        fill.setAlphaF(0.1);
        QColor line = text;
        line.setAlphaF(0.25);
        p.setPen(QPen(line, 1));
        p.setBrush(fill);
        // Half a pixel inwards keeps the 1-wide line whole inside the label: a 22 wide cap is
        // outlined from 0.5 to 21.5.
        p.drawPath(continuousRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 5));
        // QLabel opens its own painter on this widget, and a widget takes one at a time, so this
        // one has to end first.
        p.end();
        QLabel::paintEvent(event);
    }
};

} // namespace

class HoldNote::Bar : public QWidget {
public:
    explicit Bar(HoldNote& note) : QWidget(&note), note_(note) { setFixedSize(160, 4); }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(Theme::quaternary(Environment::isDark(this)));
        p.drawPath(capsule(QRectF(rect())));
        if (note_.fill_ > 0) {
            p.setBrush(note_.tint_);
            // At a fill of 0.25 this covers 40 of the 160.
            p.drawPath(capsule(QRectF(0, 0, width() * note_.fill_, height())));
        }
    }

private:
    HoldNote& note_;
};

HoldNote::HoldNote(const QString& app, const QColor& tint) : tint_(tint)
{
    makeFloatingPanel(this, true, false);
    setFixedSize(360, 64);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(18, 12, 18, 12);
    column->setSpacing(8);
    auto* row = new QHBoxLayout;
    row->setSpacing(6);
    setFont(Theme::font(13, QFont::Medium, Theme::Design::standard));
    // The labels inherit this palette, and KeyCapLabel mixes its fill and line from the same text
    // colour.
    QPalette palette = this->palette();
    palette.setColor(QPalette::WindowText, Theme::primary(Environment::isDark(this)));
    setPalette(palette);
    row->addStretch(1);
    row->addWidget(new QLabel(L("Hold"), this));
    row->addWidget(new KeyCapLabel(QStringLiteral("⌘"), this));
    row->addWidget(new KeyCapLabel(QStringLiteral("Q"), this));
    row->addWidget(new QLabel(L("to quit %1").arg(app), this));
    row->addStretch(1);
    column->addLayout(row);
    bar_ = new Bar(*this);
    column->addWidget(bar_, 0, Qt::AlignHCenter);

    // The bar fills at the pace of the hold, linearly, Reduce motion or not: it is the hold's clock.
    auto* filling = new QVariantAnimation(this);
    filling->setDuration(1000);
    filling->setStartValue(0.0);
    filling->setEndValue(1.0);
    connect(filling, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
        fill_ = value.toDouble();
        bar_->update();
    });
    filling->start(QAbstractAnimation::DeleteWhenStopped);
}

QStringList HoldNote::texts() const
{
    QStringList texts;
    // Key caps count too, being QLabels, so an app called Demo gives "Hold", "⌘", "Q", "to quit
    // Demo" before translation.
    for (const QLabel* label : findChildren<QLabel*>())
        texts.append(label->text());
    return texts;
}

void HoldNote::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(Theme::windowGround().resolved(Environment::isDark(this)));
    // This thins the ground only; labels and bar are child widgets with painters of their own.
    p.setOpacity(0.92);
    p.drawPath(continuousRect(QRectF(rect()), 14));
}

} // namespace tumblers
