// Filled figures, four-point stars, split circles, marks and lettering.

#include "views/kit/glyph_art/drawings.h"
#include "views/kit/glyph_art/shapes.h"

#include <cmath>

namespace tumblers::Glyphs {

using namespace GlyphShapes;

// The braces fill the solid layer first and the soft one second, an order the other figures share.
// The crescent is a disc of radius 8.2 around (11, 13) less one of radius 7.1 around (15.4, 8.6),
// and the star sits in that bite. A count below 2 still gives one star, and one above 2 adds no
// third.
GlyphArt moon(int stars)
{
    GlyphArt art{minus(disc(2.8, 4.8, 16.4), disc(8.3, 1.5, 14.2)), fourPointStar(17.6, 6.6, 2.9)};
    if (stars >= 2)
        art.soft = plus(art.soft, fourPointStar(19.4, 13.2, 1.7));
    return art;
}

GlyphArt sleepingMoon()
{
    // A crescent low on the left, a large Z in its hollow and a small z above it to the right.
    const QPainterPath big = outline(polyline({{11.4, 8.0}, {17.6, 8.0}, {11.4, 14.2}, {17.6, 14.2}}), 2.3);
    const QPainterPath small = outline(polyline({{17.2, 1.6}, {21.2, 1.6}, {17.2, 5.6}, {21.2, 5.6}}), 1.8);
    // Crescent and large Z share the solid layer, so only a gap keeps them apart. The widened copy
    // of the letter is therefore cut away before the letter itself is added.
    const QPainterPath crescent = minus(minus(disc(1.6, 6.0, 16.4), disc(7.0, 2.6, 14.4)), grown(big, 2.4));
    return {plus(crescent, big), small};
}

GlyphArt bell(bool badge)
{
    // The outline is symmetric about x = 12: facing points add up to 24, as 5.9 and 18.1 or 7.3
    // and 16.7 do. A change on one side needs its twin on the other.
    QPainterPath body(QPointF(5.9, 16.0));
    body.cubicTo(6.9, 14.9, 7.3, 13.4, 7.3, 11.2);
    body.cubicTo(7.3, 7.8, 9.2, 5.4, 12.0, 5.4);
    body.cubicTo(14.8, 5.4, 16.7, 7.8, 16.7, 11.2);
    body.cubicTo(16.7, 13.4, 17.1, 14.9, 18.1, 16.0);
    body.quadTo(18.8, 17.6, 17.3, 17.6);
    body.lineTo(6.7, 17.6);
    body.quadTo(5.2, 17.6, 5.9, 16.0);
    body.closeSubpath();
    body.setFillRule(Qt::WindingFill);

    // The clapper is a disc centred on (12, 18.9) and cut at that height, which leaves its lower
    // half 1.3 below the rim at 17.6.
    GlyphArt art{plus(body, rrect(10.9, 3.4, 2.2, 3.0, 1.1)), below(disc(9.8, 16.7, 4.4), 18.9)};
    // Hole and dot share the centre (17.6, 6.6). With radii 3.9 and 2.5 they leave a ring 1.4 wide
    // that separates the badge from the bell.
    if (badge)
        art.solid = plus(minus(art.solid, disc(13.7, 2.7, 7.8)), disc(15.1, 4.1, 5.0));
    return art;
}

GlyphArt cup(bool steam)
{
    QPainterPath body(QPointF(4.6, 10.4));
    body.quadTo(4.6, 9.6, 5.4, 9.6);
    body.lineTo(15.2, 9.6);
    body.quadTo(16.0, 9.6, 16.0, 10.4);
    body.lineTo(16.0, 12.6);
    body.cubicTo(16.0, 15.8, 13.5, 17.8, 10.3, 17.8);
    body.cubicTo(7.1, 17.8, 4.6, 15.8, 4.6, 12.6);
    body.closeSubpath();
    body.setFillRule(Qt::WindingFill);

    // The handle is a full ring trimmed at x = 16, the cup's right wall, so none of it shows
    // inside the cup. The saucer is centred on 10.3, the middle of the cup.
    GlyphArt art{plus(body, rightOf(outline(ellipse(13.9, 9.9, 5.0, 5.0), 1.9), 16)), rrect(2.9, 19.3, 14.8, 1.9, 0.95)};
    if (steam) {
        QPainterPath wisps;
        for (qreal x : {8.0, 12.2}) {
            QPainterPath wisp(QPointF(x, 7.6));
            // The two control points lean to opposite sides, which bends the wisp into an S: for x
            // = 8 they lie at 6.5 and 9.5.
            wisp.cubicTo(x - 1.5, 6.2, x + 1.5, 4.6, x, 3.2);
            wisps.addPath(wisp);
        }
        art.soft = plus(art.soft, outline(wisps, 1.7));
    }
    return art;
}

GlyphArt sparkles()
{
    return {fourPointStar(10, 13.4, 6.6), plus(fourPointStar(17.8, 6.4, 3.2), fourPointStar(18.4, 18.0, 2.1))};
}

GlyphArt bubbles()
{
    return {minus(disc(3.4, 8.2, 11.6), disc(5.7, 10.5, 3.0)), plus(disc(13.8, 5.2, 6.4), fourPointStar(17.6, 17.4, 2.6))};
}

GlyphArt cloud()
{
    QPainterPath solid = plus(disc(3.6, 9.8, 8.8), disc(7.2, 5.2, 10.8));
    solid = plus(solid, disc(13.4, 10.8, 7.6));
    // The discs give only the humps. This block fills the hollows between them, and its lower edge
    // at 18.6 meets the bottom of the left disc to make a flat base.
    return {plus(solid, rrect(8.0, 13.2, 9.4, 5.4, 2.6)), {}};
}

GlyphArt flame()
{
    QPainterPath outer(QPointF(12.4, 2.8));
    outer.cubicTo(13.2, 7.0, 18.4, 9.0, 18.4, 14.2);
    outer.cubicTo(18.4, 18.2, 15.6, 21.2, 12.0, 21.2);
    outer.cubicTo(8.4, 21.2, 5.6, 18.4, 5.6, 14.4);
    outer.cubicTo(5.6, 11.8, 7.0, 9.8, 8.6, 8.4);
    outer.cubicTo(8.8, 9.8, 9.4, 10.8, 10.4, 11.4);
    outer.cubicTo(10.0, 8.2, 10.8, 5.0, 12.4, 2.8);
    outer.closeSubpath();
    outer.setFillRule(Qt::WindingFill);
    const QPainterPath inner = ellipse(9.2, 13.4, 5.6, 6.8);
    // The core is cut out of the flame and then returned as the soft layer, so the two meet along
    // one edge without overlapping.
    return {minus(outer, inner), inner};
}

GlyphArt backlight()
{
    QPainterPath dots;
    for (int k = 0; k < 8; ++k) {
        const qreal a = 45 * k * M_PI / 180;
        const QPointF centre = QPointF(12, 12) + QPointF(std::cos(a), std::sin(a)) * 7.6;
        // A disc is placed by the corner of its box, so half the diameter comes off the centre.
        // The first dot, centred on (19.6, 12), starts at (18.35, 10.75).
        dots = plus(dots, disc(centre.x() - 1.25, centre.y() - 1.25, 2.5));
    }
    return {disc(8.2, 8.2, 7.6), dots};
}

GlyphArt eye()
{
    QPainterPath shape(QPointF(2.6, 12));
    shape.quadTo(12, 2.4, 21.4, 12);
    shape.quadTo(12, 21.6, 2.6, 12);
    shape.closeSubpath();
    shape.setFillRule(Qt::WindingFill);
    // Hole and pupil are concentric, with radii 3.7 and 2. The pupil has to be added after the
    // cut, or the hole would swallow it.
    return {plus(minus(roundedPolygon(shape, 1.2), disc(8.3, 8.3, 7.4)), disc(10, 10, 4)), {}};
}

GlyphArt heart()
{
    QPainterPath shape(QPointF(12, 20));
    shape.cubicTo(6.0, 16.0, 3.4, 12.8, 3.4, 9.4);
    shape.cubicTo(3.4, 4.6, 9.6, 3.4, 12, 7.4);
    shape.cubicTo(14.4, 3.4, 20.6, 4.6, 20.6, 9.4);
    shape.cubicTo(20.6, 12.8, 18.0, 16.0, 12, 20);
    shape.closeSubpath();
    shape.setFillRule(Qt::WindingFill);
    return {roundedPolygon(shape, 0.8), {}};
}

GlyphArt lightbulb()
{
    return {plus(disc(5.8, 3.4, 12.4), rrect(9.0, 13.0, 6.0, 4.4, 1.0)),
            plus(rrect(9.2, 18.4, 5.6, 1.8, 0.9), rrect(10.2, 20.6, 3.6, 1.6, 0.8))};
}

GlyphArt info()
{
    return {plus(disc(10, 4.4, 4.0), rrect(10.25, 10.0, 3.5, 10.4, 1.75)), {}};
}

GlyphArt tomato()
{
    const QPainterPath leaf = fourPointStar(12, 8.6, 4.4);
    QPainterPath fruit = minus(ellipse(3.4, 6.8, 17.2, 14.4), grown(leaf, 1.4));
    // The stem starts inside the area cleared for the leaf, so it is joined on only after that
    // cut.
    return {plus(fruit, outline(line({12, 7.6}, {13, 3.6}), 1.9)), leaf};
}

GlyphArt book()
{
    QPainterPath page(QPointF(11.2, 7.0));
    page.quadTo(7.4, 4.6, 3.0, 5.8);
    page.lineTo(3.0, 17.6);
    page.quadTo(7.4, 16.6, 11.2, 19.4);
    page.closeSubpath();
    page.setFillRule(Qt::WindingFill);
    return {roundedPolygon(page, 1.0), roundedPolygon(mirrored(page), 1.0)};
}

GlyphArt airPods()
{
    QPainterPath buds = plus(disc(3.6, 4.4, 7.6), disc(12.8, 4.4, 7.6));
    buds = plus(buds, rrect(8.2, 8.2, 3.0, 11.6, 1.5));
    buds = plus(buds, rrect(12.8, 8.2, 3.0, 11.6, 1.5));
    return {minus(buds, rect(11.5, 3.0, 1.0, 18.0)), plus(disc(3.1, 9.1, 3.0), disc(17.9, 9.1, 3.0))};
}

GlyphArt gear()
{
    QPainterPath wheel = disc(5.7, 5.7, 12.6);
    // The tooth reaches down to 7.6 while the wheel's edge is at 5.7. This overlap of 1.9 fuses
    // each turned copy with the wheel.
    const QPainterPath tooth = rrect(10.3, 2.6, 3.4, 5.0, 1.2);
    for (int k = 0; k < 8; ++k)
        wheel = plus(wheel, rotated(tooth, {12, 12}, 45 * k));
    return {minus(wheel, disc(9.3, 9.3, 5.4)), {}};
}

GlyphArt waveform()
{
    // A bar stays centred on y = 12 only if its top is 12 less half its height, as with 6.0 and
    // 12.0. The radius is half the width, which rounds the ends fully.
    const auto bar = [](qreal x, qreal top, qreal height) { return rrect(x, top, 2.3, height, 1.15); };
    QPainterPath middle = plus(bar(7.2, 6.0, 12.0), bar(10.9, 3.5, 17.0));
    middle = plus(middle, bar(14.6, 7.25, 9.5));
    return {middle, plus(bar(3.5, 9.25, 5.5), bar(18.3, 9.25, 5.5))};
}

GlyphArt halfCircle(bool left)
{
    const QPainterPath whole = disc(3.4, 3.4, 17.2);
    const QPainterPath leftHalf = leftOf(whole, 12), rightHalf = rightOf(whole, 12);
    // Both halves are drawn either way; the flag only decides which of them is solid.
    return left ? GlyphArt{leftHalf, rightHalf} : GlyphArt{rightHalf, leftHalf};
}

GlyphArt personFilled()
{
    return {plus(disc(8, 3.4, 8), above(ellipse(4.0, 13.4, 16.0, 15.2), 20.6)), {}};
}

GlyphArt people()
{
    const QPainterPath front = plus(disc(5.5, 4.7, 7.0), above(disc(2.2, 13.8, 13.6), 20.2));
    const QPainterPath back = plus(disc(13.7, 6.1, 5.8), above(ellipse(11.4, 14.8, 10.8, 11.6), 20.2));
    // The back figure is trimmed by a widened copy of the front one, which leaves a gap where they
    // would overlap.
    return {front, minus(back, grown(front, 2.4))};
}

GlyphArt functionKey()
{
    return {text(QStringLiteral("fn"), 13.5, {12, 12}), {}};
}

GlyphArt commandKey()
{
    // The escape is U+2318, the looped square used on Command keys, drawn as lettering like the
    // other key's label.
    return {text(QStringLiteral("\u2318"), 17, {12, 12}), {}};
}

GlyphArt dayClock()
{
    return {minus(disc(3, 3, 18), text(QStringLiteral("24"), 9.6, {12, 12})), {}};
}

} // namespace tumblers::Glyphs
