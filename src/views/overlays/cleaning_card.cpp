/*
 * Builds the black cleaning panel, with or without a card of instructions and five dots. The dots
 * keep no count of their own: at each paint they ask the card, which asks the CleaningMode, and
 * the mode's escapesChanged signal triggers the repaint.
 */
#include "views/overlays/cleaning_card.h"

#include "support/localization.h"
#include "system/input/cleaning_mode.h"
#include "views/kit/glyphs.h"
#include "views/kit/theme.h"
#include "views/overlays/floating_panel.h"

#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

namespace tumblers {

namespace {

QLabel* cardLabel(const QString& text, double points, QFont::Weight weight, double opacity, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setFont(Theme::font(points, weight, Theme::Design::standard));
    label->setAlignment(Qt::AlignCenter);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, QColor::fromRgbF(1, 1, 1, opacity));
    label->setPalette(palette);
    return label;
}

// The five dots, lit for the Escape presses so far.
class CleaningCardDots : public QWidget {
public:
    // Five dots of 8 and four gaps of 7 make 68. The card is passed both as reference and as
    // parent, so it outlives the dots.
    CleaningCardDots(const CleaningCard& card, QWidget* parent) : QWidget(parent), card_(card) { setFixedSize(5 * 8 + 4 * 7, 8); }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        for (int i = 0; i < 5; ++i) {
            p.setBrush(QColor::fromRgbF(1, 1, 1, i < card_.litDots() ? 0.7 : 0.15));
            // Each dot starts 15 after the last, its width plus the gap, so the fifth spans 60 to
            // 68.
            p.drawEllipse(QRectF(i * 15, 0, 8, 8));
        }
    }

private:
    const CleaningCard& card_;
};

} // namespace

CleaningCard::CleaningCard(CleaningMode& mode, QWidget* parent) : QWidget(parent), mode_(&mode)
{
    auto* column = new QVBoxLayout(this);
    column->setSpacing(14);
    // This stretch and the one at the end share the spare height and keep the column centred.
    column->addStretch(1);
    column->addWidget(
        new GlyphView(QStringLiteral("bubbles.and.sparkles.fill"), 34, QColor::fromRgbF(1, 1, 1, 0.35), 0, this), 0,
        Qt::AlignHCenter);
    column->addWidget(cardLabel(L("Cleaning Mode"), 17, QFont::DemiBold, 0.55, this));
    column->addWidget(cardLabel(L("Press Esc five times to finish."), 13, QFont::Normal, 0.4, this));
    auto* dots = new CleaningCardDots(*this, this);
    column->addWidget(dots, 0, Qt::AlignHCenter);
    column->addStretch(1);
    connect(&mode, &CleaningMode::escapesChanged, dots, qOverload<>(&QWidget::update));
}

QStringList CleaningCard::texts() const
{
    QStringList texts;
    for (const QLabel* label : findChildren<QLabel*>())
        texts.append(label->text());
    return texts;
}

int CleaningCard::litDots() const
{
    // Further presses still light five dots, and none are lit once the mode is gone.
    return mode_ ? std::min(mode_->escapes(), 5) : 0;
}

void CleaningCard::paintEvent(QPaintEvent*)
{
    QPainter(this).fillRect(rect(), Qt::black);
}

QWidget* makeCleaningPanel(CleaningMode& mode, bool withCard)
{
    // Neither kind has a parent or a geometry yet; the caller sets the place. A plain QWidget
    // paints nothing itself, so the palette and auto-fill below make it black.
    QWidget* window = withCard ? new CleaningCard(mode) : new QWidget;
    makeFloatingPanel(window, false, true);
    window->setWindowFlag(Qt::BypassWindowManagerHint);
    window->setAutoFillBackground(true);
    QPalette palette = window->palette();
    palette.setColor(QPalette::Window, Qt::black);
    window->setPalette(palette);
    return window;
}

} // namespace tumblers
