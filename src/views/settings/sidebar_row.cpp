/*
 * Paints a selectable sidebar row by hand: the ground first, then the badge, then the title with
 * an optional detail line under it. The selection is fixed when the row is made and decides the
 * ground, the badge's light and the title's weight. sizeHint() sets the height from constants,
 * while paintEvent() measures the fonts to centre the text within it.
 */
#include "views/settings/sidebar_row.h"

#include "views/kit/badges/icon_badge.h"
#include "views/kit/shapes.h"
#include "views/kit/theme.h"

#include <QPainter>

namespace tumblers {

namespace {
// The row's inset within the sidebar and the padding inside its ground.
constexpr int outer = 10;
constexpr int sides = 8;
constexpr int vertical = 6;
constexpr qreal sidebarRowBadge = 26;
} // namespace

SidebarRow::SidebarRow(const QString& title, const std::optional<QString>& detail, const QString& symbol,
                       const QColor& tint, bool isSelected, QWidget* parent)
    : KitButton(parent), title_(title), detail_(detail), symbol_(symbol), tint_(tint), selected_(isSelected)
{
    setText(title);
    setAccessibleName(title);
    if (detail)
        setAccessibleDescription(*detail);
    // A click flips a checkable button before clicked is emitted, which is why the handler below
    // sets the state back to selected_.
    setCheckable(true);
    setChecked(isSelected);
    setCursor(Qt::ArrowCursor);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // A click only asks to show the section; the window rebuilds the rows with the new selection.
    connect(this, &QAbstractButton::clicked, this, [this] { setChecked(selected_); });
}

QSize SidebarRow::sizeHint() const
{
    // The text heights are fixed allowances for two lines or one. With a detail the text wins, 31
    // + 12 = 43; without one the badge does, 26 + 12 = 38.
    const int text = detail_ ? 17 + 14 : 18;
    return {220, int(std::max<qreal>(sidebarRowBadge, text)) + 2 * vertical};
}

void SidebarRow::paintEvent(QPaintEvent*)
{
    const bool dark = isDark();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF ground = QRectF(rect()).adjusted(outer, 0, -outer, 0);
    QColor fill = Qt::transparent;
    if (selected_) {
        fill = tint_;
        fill.setAlphaF(0.24);
    } else {
        // The opacity follows hoverFraction(), so the ground fades with it: a fraction of 0.5
        // gives 0.035.
        fill = Theme::primary(dark, 0.07 * hoverFraction());
    }
    painter.fillPath(continuousRect(ground, 10), fill);

    const QRectF square(ground.left() + sides, ground.center().y() - sidebarRowBadge / 2, sidebarRowBadge, sidebarRowBadge);
    BadgeFace face;
    face.symbol = symbol_;
    face.tint = tint_;
    face.lit = selected_ ? 1 : 0;
    paintIconBadge(painter, square, face);

    const qreal left = square.right() + 11;
    // In a row 220 wide the ground spans 10 to 210 and the badge 18 to 44, so the text runs from
    // 55 to 202, 147 wide.
    const QRectF textBox(left, ground.top(), ground.right() - sides - left, ground.height());
    const QFont titleFont = Theme::font(13.5, selected_ ? QFont::Bold : QFont::DemiBold);
    painter.setFont(titleFont);
    painter.setPen(Theme::primary(dark, selected_ ? 0.98 : 0.8));
    // Measured with the font it is drawn in, since the bold title of a selected row is cut at a
    // different place.
    const QString shownTitle = QFontMetrics(titleFont).elidedText(title_, Qt::ElideRight, int(textBox.width()));
    if (!detail_) {
        painter.drawText(textBox, Qt::AlignVCenter | Qt::AlignLeft, shownTitle);
        return;
    }
    const QFont detailFont = Theme::font(11, QFont::Medium);
    const qreal titleHeight = QFontMetricsF(titleFont).height();
    const qreal detailHeight = QFontMetricsF(detailFont).height();
    // Title, a gap of 1 and detail are centred as one block: heights of 16 and 14 make 31, so the
    // title starts 15.5 above the middle.
    const qreal top = textBox.center().y() - (titleHeight + 1 + detailHeight) / 2;
    painter.drawText(QRectF(left, top, textBox.width(), titleHeight), Qt::AlignVCenter | Qt::AlignLeft, shownTitle);
    painter.setFont(detailFont);
    painter.setPen(Theme::secondary(dark));
    painter.drawText(QRectF(left, top + titleHeight + 1, textBox.width(), detailHeight), Qt::AlignVCenter | Qt::AlignLeft,
                     QFontMetrics(detailFont).elidedText(*detail_, Qt::ElideRight, int(textBox.width())));
}

} // namespace tumblers
