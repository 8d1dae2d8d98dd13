/*
 * Draws a fixed-height tile as a surface, a badge and a title of up to two lines, with a corner
 * mark that fades in on hover. TumblerCell holds the state, the animated fractions and the mouse
 * handling; the rectangles given here tell it where the corner button and the spinner lie.
 * paintEvent reads those values afresh each time.
 */
#include "views/panel/home/small_tile.h"

#include "model/store/tumbler_store.h"
#include "views/kit/shapes.h"
#include "views/kit/theme.h"
#include "views/panel/home/cell_paint.h"

#include <QPainter>

namespace tumblers {

using namespace CellPaint;

SmallTile::SmallTile(const TumblerID& id, std::function<void()> open, QWidget* parent)
    : TumblerCell(id, std::move(open), parent)
{
    setFixedHeight(height);
}

QSize SmallTile::sizeHint() const
{
    return {96, height};
}

void SmallTile::stateUpdated(const CellState&) {}

QString SmallTile::bodyTip() const
{
    if (state().error)
        return state().error->errorDescription();
    return state().subtitle.value_or(id_.summary());
}

QRectF SmallTile::cornerRect() const
{
    return QRectF(width() - 3 - 16, 3, 16, 16);
}

QRectF SmallTile::spinnerRect() const
{
    // Centred on the badge, which spans 8 to 34 down the tile: its middle is 21, so the spinner
    // spans 16 to 26.
    return QRectF((width() - 10) / 2.0, 8 + 8, 10, 10);
}

QRectF SmallTile::cornerButton() const
{
    return cornerRect();
}

void SmallTile::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const bool dark = isDark();
    const bool window = onWindow();
    const QColor tint = id_.tint();
    scalePainter(painter);

    const QRectF bounds = rect();
    const qreal on = lit();
    const qreal h = hover();
    const qreal offFill = window ? 0.06 + 0.04 * h : 0.07 + 0.04 * h;
    const QColor offBorder = state().error ? faded(Theme::warning(), 0.6) : Theme::primary(dark, 0.06 + 0.08 * h);
    paintSurface(painter, bounds, 12, Theme::primary(dark, offFill), offBorder, faded(tint, window ? 0.20 : 0.24),
                 faded(tint, 0.45), on);

    BadgeFace face = badgeFace(state().on);
    // badgeFace sets lit to 0 or 1; the animated fraction replaces it so that the badge fades
    // along with the surface.
    face.lit = on;
    paintIconBadge(painter, QRectF((width() - 26) / 2.0, 8, 26, 26), face);
    fittedText(painter, QRectF(4, 8 + 26 + 5, width() - 8, 26), id_.tileTitle(), Theme::font(10, QFont::Medium),
               Theme::primary(dark), 2, Qt::AlignHCenter | Qt::AlignTop);

    const qreal mark = state().error ? 1 : h;
    if (mark > 0) {
        // The opacity stays set on the painter, so the mark is drawn last.
        painter.setOpacity(mark);
        cornerMark(painter, cornerRect(), 8, state().error.has_value(), dark);
    }
}

} // namespace tumblers
