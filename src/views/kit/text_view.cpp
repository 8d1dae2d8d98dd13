/*
 * Shows a string in one font, on a single line or wrapped, and tells layouts how much room it
 * needs. Measuring a wrapped height and painting share the same flags, so lines break alike in
 * both. The ink is chosen at paint time from a fixed colour or else the style and the current
 * scheme.
 */
#include "views/kit/text_view.h"

#include "views/kit/accessibility.h"
#include "views/kit/theme.h"

#include <QPainter>

#include <cmath>

namespace tumblers {

TextView::TextView(const QString& text, const QFont& font, Style style, bool wraps, QWidget* parent)
    : QWidget(parent), text_(text), style_(style), wraps_(wraps)
{
    setFont(font);
    setAccessibleName(text);
    Accessibility::describe(this, QAccessible::StaticText);
    // Wrapped text takes the height its width needs.
    QSizePolicy policy(QSizePolicy::Preferred, wraps ? QSizePolicy::Minimum : QSizePolicy::Fixed);
    policy.setHeightForWidth(wraps);
    setSizePolicy(policy);
}

void TextView::setText(const QString& text)
{
    // Equal text returns early and spares the layout a new pass.
    if (text_ == text)
        return;
    text_ = text;
    setAccessibleName(text);
    updateGeometry();
    update();
}

void TextView::setColor(std::optional<QColor> color)
{
    // An empty value hands the ink back to the style.
    color_ = color;
    update();
}

int TextView::flags() const
{
    return Qt::AlignLeft | Qt::AlignVCenter | (wraps_ ? Qt::TextWordWrap : Qt::TextSingleLine);
}

QSize TextView::sizeHint() const
{
    const QFontMetricsF metrics(font());
    // The advance is rounded up and given one more pixel of room.
    return {int(std::ceil(metrics.horizontalAdvance(text_))) + 1, int(std::ceil(metrics.height()))};
}

QSize TextView::minimumSizeHint() const
{
    if (!wraps_)
        return sizeHint();
    // Wrapped text may be squeezed to any width but keeps the height of one line.
    return {0, int(std::ceil(QFontMetricsF(font()).height()))};
}

int TextView::heightForWidth(int width) const
{
    const QFontMetrics metrics(font());
    // A width of zero or less is measured as 1, and the great height leaves the wrapped text room
    // to grow downwards.
    return metrics.boundingRect(QRect(0, 0, std::max(1, width), 100000), flags(), text_).height();
}

void TextView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const bool dark = Environment::isDark(this);
    QColor ink;
    if (color_)
        ink = *color_;
    else if (style_ == Style::primary)
        ink = Theme::primary(dark);
    else if (style_ == Style::secondary)
        ink = Theme::secondary(dark);
    else
        ink = Theme::tertiary(dark);
    painter.setPen(ink);
    painter.setFont(font());
    painter.drawText(rect(), flags(), text_);
}

} // namespace tumblers
