// Pictograms made of outlined lines and arcs, and the rounded polygons.

#include "views/kit/glyph_art/drawings.h"
#include "views/kit/glyph_art/shapes.h"

#include <cmath>

namespace tumblers::Glyphs {

using namespace GlyphShapes;

namespace {

// Since y grows downwards, angles run clockwise on screen and -90 degrees points up. For example,
// radius 8.6 at that angle about (12, 12) gives (12, 3.4). The angle is in radians here, whereas
// rays() takes degrees and converts them.
QPointF polar(QPointF centre, qreal radius, qreal radians)
{
    return centre + QPointF(std::cos(radians), std::sin(radians)) * radius;
}

// Lines from radius `from` to radius `to` about `centre` at the given angles (degrees).
QPainterPath rays(QPointF centre, qreal from, qreal to, std::initializer_list<qreal> degrees)
{
    // The lines stay separate pieces of one path, so the caller can give all of them their width
    // with a single outline() call.
    QPainterPath path;
    for (qreal angle : degrees) {
        const qreal a = angle * M_PI / 180;
        path.addPath(line(polar(centre, from, a), polar(centre, to, a)));
    }
    return path;
}

// The tip is the first point, (7.4, 4.2). The plain, ticked, shaken and slashed pointers all build
// on this shape, so a change here reaches each of them; those that need room for extra marks shift
// it themselves.
QPainterPath pointerArrow()
{
    return roundedPolygon({{7.4, 4.2}, {7.4, 17.6}, {10.8, 14.6}, {13, 19.6}, {15.2, 18.6}, {13, 13.8}, {17.4, 13.6}}, 1.5);
}

// The fixed width of 1.8 keeps the streaks behind the shaken pointer and the moving person alike.
QPainterPath motionLines(std::initializer_list<QLineF> lines)
{
    QPainterPath path;
    for (const QLineF& l : lines)
        path.addPath(line(l.p1(), l.p2()));
    return outline(path, 1.8);
}

} // namespace

GlyphArt sun()
{
    return {disc(7.4, 7.4, 9.2), outline(rays({12, 12}, 7.5, 9.4, {0, 45, 90, 135, 180, 225, 270, 315}), 2.1)};
}

GlyphArt sunset()
{
    // The sun is a disc centred on (12, 14.6) and cut at that height. The rays use the same centre
    // and only angles from 180 to 360, the upper half, so none reaches the horizon bar.
    return {plus(above(disc(7.0, 9.6, 10.0), 14.6), rrect(3.2, 16.2, 17.6, 2.0, 1.0)),
            plus(outline(rays({12, 14.6}, 7.4, 9.4, {180, 225, 270, 315, 360}), 2.0), rrect(7.2, 19.6, 9.6, 1.9, 0.95))};
}

GlyphArt wifi()
{
    // Dot and arcs fan out from nearly the same point, with radii growing by 4: 5.2, 9.2, 13.2.
    // Each arc spans 96 degrees, split evenly around -90, which is straight up. Only the outermost
    // is soft.
    const QPointF centre(12, 18.6);
    QPainterPath inner = arc(centre, 5.2, -138, -42);
    inner.addPath(arc(centre, 9.2, -138, -42));
    return {plus(disc(10.1, 16.5, 3.8), outline(inner, 2.1)), outline(arc(centre, 13.2, -138, -42), 2.1)};
}

GlyphArt rune()
{
    // The sign is one unbroken line: down to the right, in to the foot, up the spine at x = 12,
    // out to the right again and down to the left. The order of the points matters, since another
    // order would join different corners.
    return {outline(polyline({{7.4, 8}, {16.2, 16}, {12, 20.2}, {12, 3.8}, {16.2, 8}, {7.4, 16}}), 2.0), {}};
}

GlyphArt globe()
{
    return {plus(outline(ellipse(3.7, 3.7, 16.6, 16.6), 1.9), rect(3.7, 11.1, 16.6, 1.8)),
            outline(ellipse(8.3, 3.7, 7.4, 16.6), 1.7)};
}

GlyphArt speaker()
{
    QPainterPath solid = roundedPolygon({{6.8, 9.4}, {11.4, 5.6}, {11.4, 18.4}, {6.8, 14.6}}, 1.8);
    solid = plus(solid, rrect(2.8, 9.0, 5.4, 6.0, 1.6));
    // Both sound arcs are centred on (11.8, 12), just past the cone's front edge, and open 42
    // degrees to either side of 0, which points right.
    solid = plus(solid, outline(arc({11.8, 12}, 4.2, -42, 42), 2.0));
    return {solid, outline(arc({11.8, 12}, 8.0, -42, 42), 2.0)};
}

GlyphArt recordSign()
{
    return {disc(7.8, 7.8, 8.4), outline(ellipse(4.1, 4.1, 15.8, 15.8), 2.2)};
}

GlyphArt snowflake()
{
    const QPointF centre(12, 12);
    QPainterPath arms, branches;
    for (int k = 0; k < 6; ++k) {
        // The first arm points straight up and the others follow every 60 degrees. The side
        // branches leave each arm at 5.2 from the centre, turned by 0.75 radians, about 43
        // degrees, to either side.
        const qreal a = (-90 + 60 * k) * M_PI / 180;
        arms.addPath(line(centre, polar(centre, 8.6, a)));
        const QPointF fork = polar(centre, 5.2, a);
        branches.addPath(line(fork, polar(fork, 2.5, a - 0.75)));
        branches.addPath(line(fork, polar(fork, 2.5, a + 0.75)));
    }
    const QPainterPath solid = outline(arms, 1.9);
    // The branches start on the arm's axis, so the part beneath the arm is removed to keep the
    // soft layer off the solid one.
    return {solid, minus(outline(branches, 1.5), solid)};
}

GlyphArt wind()
{
    // Three streaks, the upper two curling up at their ends and the lowest curling down.
    QPainterPath streaks;
    QPainterPath top;
    // Going from 180 to 450 degrees sweeps left, up, right and down, and ends at (15, 9), directly
    // below the centre. The straight tail runs back from there, so its y must equal the centre's y
    // plus the radius.
    addArc(top, {15, 6.5}, 2.5, 180, 450);
    top.lineTo(3, 9);
    QPainterPath middle;
    addArc(middle, {18.5, 10.5}, 2.5, 180, 450);
    middle.lineTo(2, 13);
    QPainterPath bottom(QPointF(3, 17));
    bottom.lineTo(13, 17);
    // This streak is drawn tail first. The arc begins at 270 degrees, which is (13, 17), exactly
    // where the line stopped, and curls down from there.
    addArc(bottom, {13, 19.5}, 2.5, 270, 540, true);
    streaks.addPath(top);
    streaks.addPath(middle);
    const QPainterPath solid = outline(streaks, 1.9);
    return {solid, minus(outline(bottom, 1.9), solid)};
}

GlyphArt network()
{
    QPainterPath nodes = disc(9.1, 2.9, 5.8);
    nodes = plus(nodes, disc(2.7, 14.9, 5.8));
    nodes = plus(nodes, disc(15.5, 14.9, 5.8));
    // The links run through the centres of the nodes and are then cut by them, so they end at the
    // rims. Repeating the first point closes the triangle.
    return {nodes, minus(outline(polyline({{12, 5.8}, {5.6, 17.8}, {18.4, 17.8}, {12, 5.8}}), 1.7), nodes)};
}

GlyphArt stack()
{
    QPainterPath chevrons = polyline({{4.4, 12.4}, {12, 16.4}, {19.6, 12.4}});
    chevrons.addPath(polyline({{4.4, 16.4}, {12, 20.4}, {19.6, 16.4}}));
    return {roundedPolygon({{12, 3.8}, {19.8, 8}, {12, 12.2}, {4.2, 8}}, 1.6), outline(chevrons, 2.0)};
}

GlyphArt sliders()
{
    QPainterPath knobs = disc(6.3, 3.5, 5.4);
    knobs = plus(knobs, disc(12.7, 9.3, 5.4));
    knobs = plus(knobs, disc(5.5, 15.1, 5.4));
    QPainterPath tracks;
    for (qreal y : {6.2, 12.0, 17.8})
        tracks.addPath(line({3.6, y}, {20.4, y}));
    // These discs share their centres with the knobs but have radius 3.9 instead of 2.7, which
    // leaves 1.2 of clear space between knob and track. A knob that moves needs its disc moved by
    // the same amount.
    QPainterPath around = disc(5.1, 2.3, 7.8);
    around = plus(around, disc(11.5, 8.1, 7.8));
    around = plus(around, disc(4.3, 13.9, 7.8));
    return {knobs, minus(outline(tracks, 1.9), around)};
}

GlyphArt timer()
{
    QPainterPath wedge(QPointF(12, 13));
    // The path starts at the dial's centre, so joining the arc to it and closing gives a pie
    // slice. From -90 to 30 degrees it covers a third of the dial, clockwise from the top.
    addArc(wedge, {12, 13}, 4.9, -90, 30, true);
    wedge.closeSubpath();
    wedge.setFillRule(Qt::WindingFill);
    return {plus(outline(ellipse(4.4, 5.4, 15.2, 15.2), 2.0), rrect(10.2, 2.4, 3.6, 2.2, 1.1)), wedge};
}

GlyphArt stopwatch()
{
    // The hand is cut out of the face, starting at the face's centre (12, 13.4), so it shows as a
    // gap.
    const QPainterPath face = minus(disc(4.3, 5.7, 15.4), outline(line({12, 13.4}, {15, 10.4}), 1.9));
    return {plus(face, rrect(10.3, 2.4, 3.4, 2.4, 1.1)), outline(line({17.9, 6.9}, {19.1, 5.7}), 2.1)};
}

GlyphArt clock()
{
    return {minus(disc(3, 3, 18), outline(polyline({{12, 7.2}, {12, 12.2}, {15.4, 14.2}}), 1.9)), {}};
}

GlyphArt lock()
{
    const QPainterPath keyhole = plus(disc(10.5, 13.1, 3.0), rrect(11.25, 14.6, 1.5, 3.0, 0.75));
    QPainterPath shackle(QPointF(8.3, 11.4));
    // The legs stand at 12 minus and plus 3.7, which is where the half circle begins and ends.
    // They run down to 11.4, past the body's top edge at 10.6, so no gap opens between shackle and
    // body.
    shackle.lineTo(8.3, 8.0);
    addArc(shackle, {12, 8}, 3.7, 180, 360, true);
    shackle.lineTo(15.7, 11.4);
    return {minus(rrect(5.4, 10.6, 13.2, 10.0, 3.1), keyhole), outline(shackle, 2.0)};
}

GlyphArt mic()
{
    // With y pointing down, 0 to 180 degrees is the lower half circle. Its lowest point, 11.2 +
    // 6.0 = 17.2, is where the post starts.
    QPainterPath holder = arc({12, 11.2}, 6.0, 0, 180);
    holder.addPath(line({12, 17.2}, {12, 20.2}));
    holder.addPath(line({9.2, 20.4}, {14.8, 20.4}));
    return {rrect(8.8, 3.0, 6.4, 11.4, 3.2), outline(holder, 1.9)};
}

GlyphArt headphones()
{
    // The band ends at (4, 12.6) and (20, 12.6), inside the two ear pads, so the layers stay
    // connected.
    return {plus(rrect(2.8, 12.0, 4.6, 8.4, 2.2), rrect(16.6, 12.0, 4.6, 8.4, 2.2)), outline(arc({12, 12.6}, 8.0, 180, 360), 2.1)};
}

GlyphArt turn(bool clockwise)
{
    // The arc leaves 70 degrees open for the arrowhead, which sits at the 300 degree end and
    // points clockwise. The other direction is the mirror image, so only this one is ever edited.
    const GlyphArt art{plus(outline(arc({12, 12}, 6.8, 10, 300), 2.1),
                            roundedPolygon({{18.98, 8.98}, {17.90, 4.03}, {13.92, 8.78}}, 1.0)),
                       {}};
    return clockwise ? art : mirrored(art);
}

GlyphArt magnifier()
{
    QPainterPath cross = line({10.4, 7.8}, {10.4, 13});
    cross.addPath(line({7.8, 10.4}, {13, 10.4}));
    // The handle starts about 6.8 from the lens centre, within the thickness of the rim, so the
    // two merge.
    return {plus(outline(ellipse(4.2, 4.2, 12.4, 12.4), 2.1), outline(line({15.2, 15.2}, {19.6, 19.6}), 2.6)),
            outline(cross, 1.8)};
}

GlyphArt key()
{
    const QPainterPath shaft = outline(line({11.2, 11.2}, {19.4, 19.4}), 2.3);
    // Both teeth start on the shaft's axis and leave it at a right angle. Cutting the shaft from
    // them afterwards trims their roots to its edge.
    QPainterPath teeth = line({16.2, 16.2}, {18.4, 14});
    teeth.addPath(line({19.4, 19.4}, {20.6, 18.2}));
    return {plus(outline(ellipse(4.1, 4.1, 8.2, 8.2), 2.3), shaft), minus(outline(teeth, 2.2), shaft)};
}

GlyphArt wand()
{
    // The stick lies on the diagonal where x + y = 24, and so does the centre of the large star,
    // which keeps the star in line with it.
    return {plus(outline(line({4.4, 19.6}, {13, 11}), 2.7), fourPointStar(16.4, 7.6, 3.9)),
            plus(fourPointStar(7.6, 6.2, 2.2), fourPointStar(18.8, 16.4, 2.2))};
}

GlyphArt pencil()
{
    return {outline(line({8, 16}, {17.4, 6.6}), 4.2), roundedPolygon({{4.2, 19.8}, {5.4, 15.4}, {8.6, 18.6}}, 1.2)};
}

GlyphArt brush()
{
    QPainterPath bristles(QPointF(10.6, 10.6));
    bristles.lineTo(13.4, 13.4);
    bristles.cubicTo(12.4, 18.4, 8.0, 20.6, 4.0, 20.0);
    bristles.cubicTo(7.4, 17.6, 6.4, 12.0, 10.6, 10.6);
    bristles.closeSubpath();
    return {roundedPolygon(bristles, 0.8), outline(line({12.4, 11.6}, {19, 5}), 3.2)};
}

GlyphArt hammer()
{
    // The turn is about the head's own centre, (11.0 + 4.7, 3.6 + 2.7) = (15.7, 6.3), so the head
    // tilts without shifting.
    const QPainterPath head = rotated(rrect(11.0, 3.6, 9.4, 5.4, 1.6), {15.7, 6.3}, 45);
    return {head, minus(outline(line({5, 19.4}, {13.4, 11}), 2.8), grown(head, 1.4))};
}

GlyphArt wrench()
{
    QPainterPath solid = minus(disc(11.6, 3.2, 9.2), rotated(rect(15.2, 1.6, 6.4, 4.6), {16.2, 7.8}, 45));
    // The handle joins after the notch has been cut, so the notch cannot bite into it. Its upper
    // end lies inside the jaw's disc.
    return {plus(solid, outline(line({5.2, 18.8}, {13.4, 10.6}), 3.2)), {}};
}

GlyphArt flag()
{
    QPainterPath cloth(QPointF(6.6, 4.6));
    cloth.cubicTo(11.0, 2.6, 14.6, 7.6, 19.4, 5.4);
    cloth.lineTo(19.4, 13.4);
    // The lower edge is the upper one shifted down by 8 and drawn backwards, which keeps the cloth
    // equally tall along the wave.
    cloth.cubicTo(14.6, 15.6, 11.0, 10.6, 6.6, 12.6);
    cloth.closeSubpath();
    return {roundedPolygon(cloth, 1.0), outline(line({5.4, 4.2}, {5.4, 20.4}), 2.1)};
}

GlyphArt plane()
{
    QPainterPath body = outline(line({12, 4}, {12, 19.6}), 3.0);
    body = plus(body, roundedPolygon({{12, 8.4}, {21.4, 14.4}, {21.4, 16.2}, {12, 13.6}, {2.6, 16.2}, {2.6, 14.4}}, 1.0));
    body = plus(body, roundedPolygon({{12, 16.8}, {15.8, 20}, {15.8, 21.2}, {12, 20.2}, {8.2, 21.2}, {8.2, 20}}, 0.8));
    // The plane is built nose up and symmetric about x = 12, then tilted as a whole. The shift of
    // -0.6 brings the turning point (12, 12.6) back to the middle.
    return {moved(rotated(body, {12, 12.6}, 45), 0, -0.6), {}};
}

GlyphArt tray()
{
    const QPainterPath base = minus(rrect(2.6, 12.6, 18.8, 7.0, 2.6), rrect(8.6, 11.4, 6.8, 3.6, 1.8));
    return {base, minus(outline(polyline({{2.8, 13}, {6, 5.4}, {18, 5.4}, {21.2, 13}}), 1.9), base)};
}

GlyphArt note()
{
    QPainterPath solid = outline(polyline({{9.6, 17.2}, {9.6, 6.4}, {18.6, 4.4}, {18.6, 15.2}}), 2.1);
    solid = plus(solid, ellipse(3.8, 14.6, 6.8, 5.6));
    return {plus(solid, ellipse(12.8, 12.6, 6.8, 5.6)), {}};
}

GlyphArt leaf()
{
    QPainterPath blade(QPointF(5.2, 18.8));
    blade.cubicTo(4.6, 9.6, 10.4, 4.0, 19.8, 4.2);
    blade.cubicTo(20.0, 13.6, 14.4, 19.4, 5.2, 18.8);
    blade.closeSubpath();
    blade.setFillRule(Qt::WindingFill);
    const QPainterPath veined = minus(blade, outline(line({3.4, 20.6}, {13.6, 10.4}), 1.5));
    // The stem follows the same diagonal as the vein, so it is added after the vein is cut; before
    // it, most of the stem would be cut away too.
    return {plus(veined, outline(line({3.4, 20.6}, {5.6, 18.4}), 1.9)), {}};
}

GlyphArt pointer(bool rays)
{
    if (!rays)
        return {pointerArrow(), {}};
    QPainterPath ticks;
    // The parameter hides the rays() helper within this function, so the ticks are given as
    // explicit lines. The arrow moves right and down to make room for them, which puts its tip at
    // (9.6, 6.0).
    for (const QLineF& l : {QLineF(8.2, 4.6, 7.6, 3), QLineF(6, 7.2, 4, 6.8), QLineF(6.2, 11.4, 4.6, 12.6), QLineF(12, 5, 13.2, 3.5)})
        ticks.addPath(line(l.p1(), l.p2()));
    return {moved(pointerArrow(), 2.2, 1.8), outline(ticks, 1.7)};
}

GlyphArt shakenPointer()
{
    return {moved(pointerArrow(), 3, 0),
            motionLines({QLineF(3, 7.4, 6.6, 7.4), QLineF(2, 11.6, 6.6, 11.6), QLineF(3, 15.8, 6.6, 15.8)})};
}

GlyphArt slashedPointer()
{
    return slashed(pointer(false));
}

GlyphArt hand()
{
    QPainterPath solid = rrect(6.4, 6.4, 2.7, 9.0, 1.35);
    solid = plus(solid, rrect(9.5, 4.2, 2.7, 10.0, 1.35));
    solid = plus(solid, rrect(12.6, 4.8, 2.7, 10.0, 1.35));
    solid = plus(solid, rrect(15.7, 7.0, 2.5, 8.0, 1.25));
    solid = plus(solid, rrect(6.4, 11.4, 11.8, 9.4, 4.6));
    solid = plus(solid, outline(line({7.4, 16.2}, {4.2, 12.8}), 2.7));
    // The gaps run along the fingers' sides; a hair wider, so that no edge of the cut coincides with one
    // of the shape (the set operations mishandle coinciding edges and leave a hairline).
    constexpr qreal hair = 0.002;
    // Each x is a finger's right side, and the next finger starts 0.4 further on. The cuts reach
    // down to 12.6, past the palm's top at 11.4, which carries the gaps 1.2 into the palm. The
    // first one spans 9.098 to 9.502.
    for (qreal x : {9.1, 12.2, 15.3})
        solid = minus(solid, rect(x - hair, 3.0, 0.4 + 2 * hair, 9.6));
    return {solid, {}};
}

GlyphArt person(bool walking, bool motion)
{
    // With motion lines the whole figure moves right by 2.2 to make room for them. Every x of the
    // body and legs must include d, or that part would stay behind.
    const qreal d = motion ? 2.2 : 0;
    QPainterPath solid = plus(disc(9.4 + d, 2.6, 5.2), rrect(8.9 + d, 8.8, 6.2, 7.6, 2.6));
    if (walking) {
        QPainterPath legs = line({11.4 + d, 15.2}, {8.6 + d, 20.6});
        legs.addPath(line({12.6 + d, 15.2}, {15.2 + d, 20.6}));
        solid = plus(solid, outline(legs, 2.6));
    } else {
        solid = plus(solid, rrect(9.1 + d, 14.6, 2.6, 6.8, 1.3));
        solid = plus(solid, rrect(12.3 + d, 14.6, 2.6, 6.8, 1.3));
    }
    if (!motion)
        return {solid, {}};
    return {solid, motionLines({QLineF(3.4, 9, 7, 9), QLineF(2.4, 13, 7, 13), QLineF(3.4, 17, 7, 17)})};
}

GlyphArt eject()
{
    return {roundedPolygon({{12, 5}, {19, 13.4}, {5, 13.4}}, 1.8), rrect(4.1, 16.8, 15.8, 2.9, 1.45)};
}

GlyphArt capsLock()
{
    return {roundedPolygon({{12, 4}, {19, 11.4}, {15.2, 11.4}, {15.2, 15.2}, {8.8, 15.2}, {8.8, 11.4}, {5, 11.4}}, 1.5),
            rrect(8.1, 17.8, 7.8, 2.8, 1.2)};
}

GlyphArt bolt()
{
    return {roundedPolygon({{13.6, 3.2}, {5.6, 13.2}, {11, 13.2}, {10, 20.8}, {18.4, 10.4}, {12.8, 10.4}}, 1.6), {}};
}

GlyphArt star()
{
    QPainterPath points;
    for (int i = 0; i < 10; ++i) {
        // Even steps lie on the outer radius and odd ones on the inner, 36 degrees apart, starting
        // at the top point (12, 4.0). The centre is at 12.6 rather than 12 because the lower
        // points reach only about 7 below it, while the top one reaches 8.6 above.
        const QPointF p = polar({12, 12.6}, i % 2 == 0 ? 8.6 : 3.9, (-90 + 36 * i) * M_PI / 180);
        if (i == 0)
            points.moveTo(p);
        else
            points.lineTo(p);
    }
    points.closeSubpath();
    points.setFillRule(Qt::WindingFill);
    return {roundedPolygon(points, 1.6), {}};
}

GlyphArt starOutline()
{
    // The filled star's edge, drawn as a line inside and outside it.
    QPainterPathStroker stroker;
    stroker.setWidth(1.7);
    stroker.setJoinStyle(Qt::RoundJoin);
    stroker.setCapStyle(Qt::RoundCap);
    QPainterPath outline = stroker.createStroke(star().solid);
    // The stroke can overlap itself at the corners. Under Qt's default odd-even rule such overlaps
    // would count as holes, so the winding rule is set before simplified() merges them.
    outline.setFillRule(Qt::WindingFill);
    return {outline.simplified(), {}};
}

GlyphArt house()
{
    const QPainterPath roof = roundedPolygon({{12, 4}, {20.4, 11.2}, {3.6, 11.2}}, 1.8);
    // The walls begin at 10.6, under the roof's lower edge at 11.2, and are cut by the roof so
    // that both meet along it. The door runs on to 20.8, past the walls' bottom at 20.4, so it is
    // open below.
    return {roof, minus(minus(rrect(5.6, 10.6, 12.8, 9.8, 2.2), rrect(10.3, 14.4, 3.4, 6.4, 1.2)), roof)};
}

GlyphArt cap()
{
    QPainterPath crown(QPointF(6.4, 13.2));
    crown.lineTo(6.4, 16.4);
    crown.quadTo(12, 21.4, 17.6, 16.4);
    crown.lineTo(17.6, 13.2);
    // This notch follows the underside of the board, whose lowest corner is at (12, 14.2), and
    // keeps the crown 2 below it.
    crown.lineTo(12, 16.2);
    crown.closeSubpath();
    crown.setFillRule(Qt::WindingFill);
    return {roundedPolygon({{12, 4.6}, {21.4, 9.4}, {12, 14.2}, {2.6, 9.4}}, 1.6),
            plus(crown, outline(line({20.6, 10.4}, {20.6, 15.4}), 1.7))};
}

} // namespace tumblers::Glyphs
