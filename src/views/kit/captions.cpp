/*
 * Paints small labels: a section caption, a key cap, and a title with a row of key caps. Each
 * painted label measures its text in sizeHint and draws it in paintEvent with the same font, so
 * the two must change together or text gets cut off. Colours are looked up during painting, so a
 * repaint follows the current light or dark appearance. The painted labels describe themselves to
 * accessibility as static text.
 */
#include "views/kit/captions.h"

#include "views/kit/accessibility.h"
#include "views/kit/shapes.h"
#include "views/kit/theme.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>

#include <cmath>

namespace tumblers {

namespace {
constexpr qreal captionsDot = 5;
constexpr qreal dotSpacing = 6;

QFont captionsCaptionFont()
{
    return Theme::font(12, QFont::Bold);
}

QFont captionsCapFont()
{
    return Theme::font(10.5, QFont::Medium, Theme::Design::monospaced);
}
} // namespace

Caption::Caption(const QString& text, std::optional<QColor> tint, QWidget* parent)
    : QWidget(parent), text_(text), tint_(tint)
{
    setAccessibleName(text);
    Accessibility::describe(this, QAccessible::StaticText);
    // A layout may give the caption more width, which stays empty to the right of the text, but
    // not more height.
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

QSize Caption::sizeHint() const
{
    const QFontMetricsF metrics(captionsCaptionFont());
    // A tint adds 11 points for the dot and its gap, matching where paintEvent starts the text.
    const qreal width = metrics.horizontalAdvance(text_) + (tint_ ? captionsDot + dotSpacing : 0);
    return {int(std::ceil(width)) + 2, int(std::ceil(metrics.height()))};
}

void Caption::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const bool dark = Environment::isDark(this);
    qreal x = 0;
    if (tint_) {
        const QRectF disc(0, (height() - captionsDot) / 2, captionsDot, captionsDot);
        QColor glow = *tint_;
        // Scaling the tint's own alpha keeps the glow fainter than the dot for a translucent tint
        // too: 0.5 gives 0.35.
        glow.setAlphaF(0.7 * tint_->alphaF());
        paintGlow(painter, disc, captionsDot / 2, glow, 3);
        painter.setPen(Qt::NoPen);
        painter.setBrush(*tint_);
        painter.drawEllipse(disc);
        x = captionsDot + dotSpacing;
    }
    painter.setFont(captionsCaptionFont());
    painter.setPen(tint_ ? *tint_ : Theme::secondary(dark));
    painter.drawText(QRectF(x, 0, width() - x, height()), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, text_);
}

KeyCap::KeyCap(const QString& key, QWidget* parent) : QWidget(parent), key_(key)
{
    setAccessibleName(key);
    Accessibility::describe(this, QAccessible::StaticText);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

QSize KeyCap::sizeHint() const
{
    const QFontMetricsF metrics(captionsCapFont());
    const int width = int(std::ceil(metrics.horizontalAdvance(key_))) + 6;
    // A cap is at least 18 each way: a letter 7 wide needs only 13, while a name 26 wide widens
    // its cap to 32.
    return {std::max(18, width), std::max(18, int(std::ceil(metrics.height())))};
}

void KeyCap::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const bool dark = Environment::isDark(this);
    const QRectF bounds = rect();
    painter.fillPath(continuousRect(bounds, 5), Theme::primary(dark, 0.08));
    painter.setPen(QPen(Theme::primary(dark, 0.12), 1));
    painter.setBrush(Qt::NoBrush);
    // The pen straddles its path, so insetting by half its width keeps the line inside the cap;
    // the radius shrinks to match.
    painter.drawPath(continuousRect(bounds.adjusted(0.5, 0.5, -0.5, -0.5), 4.5));
    painter.setFont(captionsCapFont());
    painter.setPen(Theme::secondary(dark));
    painter.drawText(bounds, Qt::AlignCenter | Qt::TextSingleLine, key_);
}

namespace {
// The hint's title: 11 pt medium in the secondary style of whatever it sits on.
class HintTitle : public QWidget {
public:
    HintTitle(const QString& text, QWidget* parent) : QWidget(parent), text_(text)
    {
        setAccessibleName(text);
        Accessibility::describe(this, QAccessible::StaticText);
    }
    QSize sizeHint() const override
    {
        const QFontMetricsF metrics(Theme::font(11, QFont::Medium));
        return {int(std::ceil(metrics.horizontalAdvance(text_))) + 1, int(std::ceil(metrics.height()))};
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setFont(Theme::font(11, QFont::Medium));
        painter.setPen(Theme::secondary(Environment::isDark(this)));
        painter.drawText(rect(), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, text_);
    }

private:
    QString text_;
};
} // namespace

KeyHint::KeyHint(const QString& title, const QStringList& keys, QWidget* parent) : QWidget(parent)
{
    // The whole hint reads as one phrase, so title Save with keys Ctrl and S is named Save Ctrl S.
    setAccessibleName(title + QLatin1Char(' ') + keys.join(QLatin1Char(' ')));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(5);
    row->addWidget(new HintTitle(title, this), 0, Qt::AlignVCenter);
    auto* caps = new QHBoxLayout;
    caps->setSpacing(2);
    // The caps are children of the hint, which deletes them; the inner layout only places them, 2
    // points apart.
    for (const QString& key : keys)
        caps->addWidget(new KeyCap(key, this), 0, Qt::AlignVCenter);
    row->addLayout(caps);
}

} // namespace tumblers
