// The simulated Mac's system symbols: simple line drawings of our own for the names the app shows
// outside its icon set. Each is drawn in a 24 × 24 box: primary lines and fills in the full colour,
// secondary ones at a lower opacity.

#include "platform/screens/system_symbols.h"

#include <QHash>
#include <QPainter>
#include <QPainterPath>
#include <QPainterPathStroker>

#include <cmath>
#include <functional>

namespace tumblers::platform {

namespace {

// Turns a symbol name into a small vector drawing and paints it with QPainter. A static table maps
// names to functions that build a Symbol from QPainterPath pieces; drawSystemSymbol looks the name
// up, runs its function, strokes the line paths, merges them with the fills of the same layer and
// paints the secondary layer beneath the primary one. Table entries fill a Symbol by position, so
// the order of its four paths matters: `{}` skips one, and paths left off the end stay empty. The
// table is the sole shared state; it is built on first use and then just read.
struct Symbol {
    QPainterPath lines;          // stroked, primary
    QPainterPath fills;          // filled, primary
    QPainterPath secondaryLines; // stroked, secondary
    QPainterPath secondaryFills; // filled, secondary
};

// Multiplies the caller's alpha instead of replacing it, so a colour at alpha 0.5 gives a
// secondary layer at 0.225.
constexpr qreal secondaryOpacity = 0.45;

// Angles follow the screen, where y grows downwards: 0 is right, 90 below, -90 above. So
// polar({12, 12}, 9, 90) is (12, 21). QPainterPath::arcTo counts the other way round, so its
// angles can't be passed here unchanged.
QPointF polar(QPointF centre, qreal radius, qreal degrees)
{
    const qreal a = degrees * M_PI / 180;
    return centre + QPointF(std::cos(a), std::sin(a)) * radius;
}

// Each inner list becomes its own open polyline, because its first point is a moveTo. Callers that
// need a closed outline call closeSubpath on the result, which closes just the last polyline.
QPainterPath lines(std::initializer_list<std::initializer_list<QPointF>> strokes)
{
    QPainterPath path;
    for (const auto& stroke : strokes) {
        bool first = true;
        for (const QPointF& p : stroke) {
            if (first)
                path.moveTo(p);
            else
                path.lineTo(p);
            first = false;
        }
    }
    return path;
}

QPainterPath circle(QPointF centre, qreal radius)
{
    QPainterPath path;
    path.addEllipse(centre, radius, radius);
    return path;
}

// An arc through increasing angles (clockwise on screen), ending in an arrowhead.
QPainterPath arrowArc(QPointF centre, qreal radius, qreal from, qreal to, qreal head)
{
    // The path starts on the arc's first point, so the loop begins at step 1; its last step lands
    // on `to`, where the arrowhead has its tip.
    QPainterPath path(polar(centre, radius, from));
    const int steps = 48;
    for (int i = 1; i <= steps; ++i)
        path.lineTo(polar(centre, radius, from + (to - from) * i / steps));
    const QPointF tip = polar(centre, radius, to);
    // The onward tangent is `to` + 90 only while the angles increase; with `from` above `to` the
    // head would point backwards. For `to` = 290 the direction is 380, that is 20 degrees, and the
    // two barbs leave the tip at 160 and 240 degrees.
    const qreal direction = to + 90; // the tangent at the end, pointing onward
    // Barb, tip and barb form one polyline, so that the stroker joins them at the tip instead of
    // leaving two loose ends there.
    path.moveTo(polar(tip, head, direction + 180 - 40));
    path.lineTo(tip);
    path.lineTo(polar(tip, head, direction + 180 + 40));
    return path;
}

QPainterPath dot(QPointF centre, qreal radius = 1.4)
{
    return circle(centre, radius);
}

// The second circle bites the upper right out of the first. Their centres are about 6 apart, more
// than the difference of the radii (1) and less than their sum (15), so the outlines cross and
// leave two horns; a bite wholly inside would leave a ring.
QPainterPath crescent()
{
    return circle({11.5, 12.5}, 8).subtracted(circle({16, 8.5}, 7));
}

QPainterPath uturn(qreal scale, QPointF offset)
{
    QPainterPath path(QPointF(4.5, 10));
    path.lineTo(14, 10);
    // arcTo counts angles anticlockwise from the right, so 90 is the top of the rectangle, (14,
    // 10), where the pen already is. The sweep of -180 runs clockwise round the right side to (14,
    // 19). If the rectangle moved away from the pen, arcTo would add a joining line.
    path.arcTo(QRectF(9.5, 10, 9, 9), 90, -180);
    path.lineTo(10, 19);
    path.moveTo(8.5, 5.5);
    path.lineTo(4, 10);
    path.lineTo(8.5, 14.5);
    // QTransform applies the call written last first: points are scaled, then moved, so `offset`
    // is in units of the box and isn't scaled itself.
    QTransform t;
    t.translate(offset.x(), offset.y());
    t.scale(scale, scale);
    return t.map(path);
}

QPainterPath inCircle(const QPainterPath& mark)
{
    // Shrinks the mark about the box's centre: read from the bottom up, the centre moves to the
    // origin, the mark is scaled and moved back. A point at (12, 20) lands on (12, 16.4). Line
    // width isn't affected, because stroking happens later in drawSystemSymbol.
    QTransform t;
    t.translate(12, 12);
    t.scale(0.55, 0.55);
    t.translate(-12, -12);
    return t.map(mark);
}

QPainterPath roundedBox(const QRectF& rect, qreal radius)
{
    QPainterPath path;
    path.addRoundedRect(rect, radius, radius);
    return path;
}

// Arcs centred on `centre`, opening towards `direction` degrees (0 right, 90 down), `span` wide.
QPainterPath waves(QPointF centre, std::initializer_list<qreal> radii, qreal direction, qreal span)
{
    QPainterPath path;
    for (qreal radius : radii) {
        // The moveTo starts a separate arc for this radius, so that no line links it to the
        // previous one. With direction -90 and span 90 an arc runs from -135 to -45 degrees,
        // centred on straight up.
        path.moveTo(polar(centre, radius, direction - span / 2));
        const int steps = 24;
        for (int i = 1; i <= steps; ++i)
            path.lineTo(polar(centre, radius, direction - span / 2 + span * i / steps));
    }
    return path;
}

// A rounded screen frame with a Dock bar at one edge and an arrow pointing to that edge.
Symbol dockEdge(int edge) // 0 left, 1 bottom, 2 right
{
    QPainterPath frame;
    frame.addRoundedRect(QRectF(2.5, 4, 19, 16), 3, 3);
    QPainterPath bar;
    QPainterPath arrow;
    switch (edge) {
    case 0:
        // The corner radius is half the bar's 3 units of thickness, which makes its ends fully
        // round. The arrow stops at 11.5, clear of the bar's inner side at 8.
        bar.addRoundedRect(QRectF(5, 7.5, 3, 9), 1.5, 1.5);
        arrow = lines({{{17.5, 12}, {11.5, 12}}, {{14.2, 9.3}, {11.5, 12}, {14.2, 14.7}}});
        break;
    case 1:
        bar.addRoundedRect(QRectF(7.5, 15, 9, 3), 1.5, 1.5);
        arrow = lines({{{12, 6.5}, {12, 11.5}}, {{9.5, 9}, {12, 11.5}, {14.5, 9}}});
        break;
    // Any value other than 0 and 1 draws the right edge.
    default:
        bar.addRoundedRect(QRectF(16, 7.5, 3, 9), 1.5, 1.5);
        arrow = lines({{{6.5, 12}, {12.5, 12}}, {{9.8, 9.3}, {12.5, 12}, {9.8, 14.7}}});
        break;
    }
    return Symbol{arrow, bar, frame};
}

QPainterPath gearOutline()
{
    // Eight teeth around a ring: each tooth a flat top between two slanted flanks.
    QPainterPath gear;
    const QPointF centre(12, 12);
    for (int k = 0; k < 8; ++k) {
        // Tooth k is centred on `a`: its foot spans 16.5 degrees to either side at radius 7, its
        // top 9 degrees at radius 9.6. The next tooth's foot starts 28.5 degrees after `a`, so a
        // straight root of 12 degrees lies between them.
        const qreal a = 45.0 * k;
        const QPointF points[] = {polar(centre, 7, a - 22.5 + 6), polar(centre, 9.6, a - 9),
                                  polar(centre, 9.6, a + 9), polar(centre, 7, a + 22.5 - 6)};
        for (int i = 0; i < 4; ++i) {
            // Just the very first point is a moveTo. The teeth must form one subpath for
            // closeSubpath to join the last foot to the first.
            if (k == 0 && i == 0)
                gear.moveTo(points[i]);
            else
                gear.lineTo(points[i]);
        }
    }
    gear.closeSubpath();
    return gear;
}

// Returns a reference to one hash that lives as long as the program, so iterators from separate
// calls can be compared. The entries hold functions, not paths: a drawing is built when it is
// asked for.
const QHash<QString, std::function<Symbol()>>& table()
{
    static const QHash<QString, std::function<Symbol()>> symbols = {
        {"gearshape", [] { return Symbol{gearOutline().united(circle({12, 12}, 3))}; }},
        {"envelope",
         [] {
             QPainterPath body;
             body.addRoundedRect(QRectF(3, 5.5, 18, 13), 2.5, 2.5);
             // addPath appends the open flap as it is. united would treat it as a filled area and
             // merge it into the body, losing the line.
             body.addPath(lines({{{3.8, 7}, {12, 13.2}, {20.2, 7}}}));
             return Symbol{body};
         }},
        {"stethoscope",
         [] {
             QPainterPath tube(QPointF(6, 3.5));
             tube.lineTo(6, 8.5);
             tube.cubicTo(6, 12, 8, 14, 10, 14);
             tube.cubicTo(12, 14, 14, 12, 14, 8.5);
             tube.lineTo(14, 3.5);
             // The stem is a second subpath that starts at the lowest point of the U, (10, 14). It
             // ends at (18.5, 14.6), just inside the disc, whose lower rim is at 14.7.
             tube.moveTo(10, 14);
             tube.lineTo(10, 16.5);
             tube.cubicTo(10, 19.5, 12, 21, 14.5, 21);
             tube.cubicTo(17, 21, 18.5, 19.5, 18.5, 16.8);
             tube.lineTo(18.5, 14.6);
             return Symbol{tube, circle({18.5, 12.3}, 2.4), {}, dot({6, 3.5}, 1.3).united(dot({14, 3.5}, 1.3))};
         }},
        {"arrow.up.forward.app",
         [] {
             QPainterPath square;
             square.addRoundedRect(QRectF(3.5, 3.5, 17, 17), 4.5, 4.5);
             // The empty braces stand for the fills, so that the square becomes a secondary line
             // behind the arrow.
             return Symbol{lines({{{8.5, 15.5}, {15.5, 8.5}}, {{10, 8.5}, {15.5, 8.5}, {15.5, 14}}}), {}, square};
         }},
        {"lock.shield.fill",
         [] {
             QPainterPath shield(QPointF(12, 2.5));
             shield.lineTo(19.5, 5.5);
             shield.lineTo(19.5, 11);
             shield.cubicTo(19.5, 16, 16.2, 19.5, 12, 21.5);
             shield.cubicTo(7.8, 19.5, 4.5, 16, 4.5, 11);
             shield.lineTo(4.5, 5.5);
             shield.closeSubpath();
             QPainterPath body;
             body.addRoundedRect(QRectF(8.6, 11, 6.8, 5.6), 1.2, 1.2);
             QPainterPath shackle(QPointF(10.1, 11));
             shackle.lineTo(10.1, 9.6);
             // The arc starts at the rectangle's left middle, (10.1, 9.4); arcTo first draws the
             // short line there from 9.6. It then passes over the top and comes down on the right
             // at x 13.9.
             shackle.arcTo(QRectF(10.1, 7.2, 3.8, 4.4), 180, -180);
             shackle.lineTo(13.9, 11);
             return Symbol{shackle, body, {}, shield};
         }},
        {"dock.arrow.left.rectangle", [] { return dockEdge(0); }},
        {"dock.arrow.down.rectangle", [] { return dockEdge(1); }},
        {"dock.arrow.right.rectangle", [] { return dockEdge(2); }},
        {"light.max",
         [] {
             // A lit lamp: a half disc on a base, with long rays above it.
             QPainterPath lamp;
             lamp.moveTo(5, 18);
             // The rectangle's centre is (12, 18), so the arc goes from (5, 18) over the top to
             // (19, 18), and closing the subpath draws the flat underside.
             lamp.arcTo(QRectF(5, 11, 14, 14), 180, -180);
             lamp.closeSubpath();
             QPainterPath rays;
             // These are polar's angles, where 270 is straight up: 180 to 360 fans from left over
             // the top to right in steps of 36. The rays start at radius 9.5, which leaves a gap
             // round the lamp's 7.
             for (qreal degrees : {180.0, 216.0, 252.0, 288.0, 324.0, 360.0}) {
                 rays.moveTo(polar({12, 18}, 9.5, degrees));
                 rays.lineTo(polar({12, 18}, 12.5, degrees));
             }
             rays.addPath(lines({{{3.5, 20.5}, {20.5, 20.5}}}));
             return Symbol{rays, lamp};
         }},
        {"chevron.right", [] { return Symbol{lines({{{9, 5}, {16, 12}, {9, 19}}})}; }},
        {"chevron.left", [] { return Symbol{lines({{{15, 5}, {8, 12}, {15, 19}}})}; }},
        {"chevron.up", [] { return Symbol{lines({{{5, 15.5}, {12, 8.5}, {19, 15.5}}})}; }},
        {"chevron.down", [] { return Symbol{lines({{{5, 8.5}, {12, 15.5}, {19, 8.5}}})}; }},
        {"chevron.up.chevron.down",
         [] { return Symbol{lines({{{7.5, 9.5}, {12, 5}, {16.5, 9.5}}, {{7.5, 14.5}, {12, 19}, {16.5, 14.5}}})}; }},
        {"xmark", [] { return Symbol{lines({{{6, 6}, {18, 18}}, {{18, 6}, {6, 18}}})}; }},
        {"xmark.circle.fill",
         [] { return Symbol{lines({{{8.5, 8.5}, {15.5, 15.5}}, {{15.5, 8.5}, {8.5, 15.5}}}), {}, {}, circle({12, 12}, 10)}; }},
        {"checkmark", [] { return Symbol{lines({{{5, 12.5}, {10, 17.5}, {19, 6.5}}})}; }},
        {"checkmark.circle.fill",
         [] { return Symbol{lines({{{7.5, 12.5}, {10.5, 15.5}, {16.5, 8.5}}}), {}, {}, circle({12, 12}, 10)}; }},
        {"plus", [] { return Symbol{lines({{{12, 4}, {12, 20}}, {{4, 12}, {20, 12}}})}; }},
        {"minus", [] { return Symbol{lines({{{4, 12}, {20, 12}}})}; }},
        {"minus.circle", [] { return Symbol{lines({{{7.5, 12}, {16.5, 12}}}), {}, circle({12, 12}, 9.5)}; }},
        {"equal", [] { return Symbol{lines({{{5, 9}, {19, 9}}, {{5, 15}, {19, 15}}})}; }},
        {"magnifyingglass",
         [] {
             QPainterPath path = circle({10, 10}, 6.5);
             // The moveTo keeps the handle apart from the circle. On the diagonal the rim is at
             // about 14.6, so a handle starting at 14.8 is joined to it by the width of the
             // strokes.
             path.moveTo(14.8, 14.8);
             path.lineTo(20, 20);
             return Symbol{path};
         }},
        {"ellipsis", [] { return Symbol{{}, dot({5, 12}, 1.8).united(dot({12, 12}, 1.8)).united(dot({19, 12}, 1.8))}; }},
        {"info.circle", [] { return Symbol{lines({{{12, 11}, {12, 17}}}), dot({12, 7.5}), circle({12, 12}, 9.5)}; }},
        {"questionmark.circle",
         [] {
             QPainterPath mark(QPointF(9.2, 9.6));
             mark.cubicTo(9.2, 7.6, 10.5, 6.5, 12, 6.5);
             mark.cubicTo(13.7, 6.5, 14.9, 7.6, 14.9, 9.1);
             mark.cubicTo(14.9, 11.2, 12, 11.4, 12, 13.8);
             return Symbol{mark, dot({12, 17.2}), circle({12, 12}, 9.5)};
         }},
        {"exclamationmark.triangle.fill",
         [] {
             QPainterPath triangle = lines({{{12, 3.5}, {21.5, 19.5}, {2.5, 19.5}}});
             // A fill closes itself, but the stroke would lack the left side without this.
             triangle.closeSubpath();
             // The triangle is both stroked and filled: the round joins soften its corners and
             // make it larger by half the line width.
             return Symbol{lines({{{12, 9}, {12, 13.5}}}), dot({12, 16.6}), triangle, triangle};
         }},
        {"arrow.up", [] { return Symbol{lines({{{12, 20}, {12, 4}}, {{5, 11}, {12, 4}, {19, 11}}})}; }},
        {"arrow.down.circle", [] { return Symbol{inCircle(lines({{{12, 4}, {12, 20}}, {{5, 13}, {12, 20}, {19, 13}}})), {}, circle({12, 12}, 9.5)}; }},
        {"arrow.down.circle.fill",
         [] { return Symbol{inCircle(lines({{{12, 4}, {12, 20}}, {{5, 13}, {12, 20}, {19, 13}}})), {}, {}, circle({12, 12}, 10)}; }},
        {"arrow.clockwise", [] { return Symbol{arrowArc({12, 12.5}, 7.5, 0, 290, 4)}; }},
        {"arrow.triangle.2.circlepath",
         [] {
             // Two arcs of 130 degrees, half a turn apart, leave gaps of 50 degrees between one
             // arrow's tip and the other's tail.
             QPainterPath arrows = arrowArc({12, 12}, 7.5, 200, 330, 3.5);
             arrows.addPath(arrowArc({12, 12}, 7.5, 20, 150, 3.5));
             return Symbol{arrows};
         }},
        {"arrow.uturn.backward", [] { return Symbol{uturn(1, {0, 0})}; }},
        {"arrow.uturn.backward.circle", [] { return Symbol{inCircle(uturn(1, {0, -1.5})), {}, circle({12, 12}, 9.5)}; }},
        {"arrow.uturn.backward.circle.fill",
         [] { return Symbol{inCircle(uturn(1, {0, -1.5})), {}, {}, circle({12, 12}, 10)}; }},
        {"play.fill",
         [] {
             QPainterPath triangle = lines({{{8, 5}, {19, 12}, {8, 19}}});
             triangle.closeSubpath();
             // Stroking the same outline that is filled rounds the corners, as the stroker uses
             // round joins.
             return Symbol{triangle, triangle};
         }},
        {"stop.fill",
         [] {
             QPainterPath square;
             square.addRoundedRect(QRectF(6, 6, 12, 12), 2, 2);
             return Symbol{{}, square};
         }},
        {"stop.circle",
         [] {
             QPainterPath square;
             square.addRoundedRect(QRectF(9, 9, 6, 6), 1, 1);
             return Symbol{{}, square, circle({12, 12}, 9.5)};
         }},
        {"forward.end.fill",
         [] {
             QPainterPath triangle = lines({{{5, 6}, {14, 12}, {5, 18}}});
             triangle.closeSubpath();
             return Symbol{lines({{{17, 6}, {17, 18}}}), triangle};
         }},
        {"arrowtriangle.up.fill",
         [] {
             QPainterPath triangle = lines({{{12, 6}, {19, 17}, {5, 17}}});
             triangle.closeSubpath();
             return Symbol{triangle, triangle};
         }},
        {"circle.fill", [] { return Symbol{{}, circle({12, 12}, 9)}; }},
        {"circle.dotted",
         [] {
             // At radius 9, neighbouring dots are about 4.7 apart and 2.2 wide. They don't
             // overlap, so addPath is enough and no union is needed.
             QPainterPath dots;
             for (int k = 0; k < 12; ++k)
                 dots.addPath(dot(polar({12, 12}, 9, 30 * k), 1.1));
             return Symbol{{}, dots};
         }},
        {"circle.dashed",
         [] {
             QPainterPath dashes;
             for (int k = 0; k < 8; ++k) {
                 // A dash covers 24 of its 45 degrees, from 12 before to 12 after its centre. The
                 // gap of 21 degrees is about 3.3 units long, and the round caps take up one line
                 // width of it: at bold, 2.4, some 0.9 remains.
                 dashes.moveTo(polar({12, 12}, 9, 45 * k - 12));
                 for (int i = 1; i <= 6; ++i)
                     dashes.lineTo(polar({12, 12}, 9, 45 * k - 12 + 4 * i));
             }
             return Symbol{dashes};
         }},
        {"pin.fill",
         [] {
             QPainterPath head;
             head.addRoundedRect(QRectF(7, 3.5, 10, 9), 2.5, 2.5);
             return Symbol{lines({{{12, 12.5}, {12, 20.5}}, {{5.5, 12.5}, {18.5, 12.5}}}), head};
         }},
        {"moon", [] { return Symbol{crescent()}; }},
        {"moon.fill", [] { return Symbol{crescent(), crescent()}; }},
        {"moon.zzz",
         [] { return Symbol{crescent(), {}, lines({{{15, 3.5}, {19, 3.5}, {15, 8}, {19, 8}}})}; }},
        {"moon.stars.fill",
         [] { return Symbol{crescent(), crescent(), {}, dot({18.5, 5}, 1.5).united(dot({20, 10.5}, 1))}; }},
        {"moon.circle.fill",
         [] {
             QTransform t;
             t.translate(12, 12);
             t.scale(0.6, 0.6);
             t.translate(-12, -12);
             // The moon is cut out of the disc and then filled in the primary colour. With a
             // translucent colour it would otherwise lie on top of the secondary disc and come out
             // darker.
             return Symbol{{}, t.map(crescent()), {}, circle({12, 12}, 10).subtracted(t.map(crescent()))};
         }},
        {"eye",
         [] {
             QPainterPath almond(QPointF(2.5, 12));
             // A quadratic curve gets halfway to its control point, so the lids reach y 7.25 and
             // 16.75 and clear the iris, which spans 8.8 to 15.2.
             almond.quadTo(12, 2.5, 21.5, 12);
             almond.quadTo(12, 21.5, 2.5, 12);
             return Symbol{almond, circle({12, 12}, 3.2)};
         }},
        {"eye.slash",
         [] {
             QPainterPath almond(QPointF(2.5, 12));
             almond.quadTo(12, 2.5, 21.5, 12);
             almond.quadTo(12, 21.5, 2.5, 12);
             // A new subpath of the same stroked path, so the slash merges with the lids and iris
             // into one primary area.
             almond.moveTo(4, 4);
             almond.lineTo(20, 20);
             return Symbol{almond, circle({12, 12}, 3.2)};
         }},
        {"lock.fill",
         [] {
             QPainterPath body;
             body.addRoundedRect(QRectF(5.5, 11, 13, 10), 2.2, 2.2);
             QPainterPath shackle(QPointF(8.25, 11));
             shackle.lineTo(8.25, 8);
             // The arc starts at (8.25, 8), exactly where the pen is, and ends at (15.75, 8) for
             // the line down to the body.
             shackle.arcTo(QRectF(8.25, 3.5, 7.5, 9), 180, -180);
             shackle.lineTo(15.75, 11);
             return Symbol{shackle, body};
         }},
        {"lock.open.fill",
         [] {
             QPainterPath body;
             body.addRoundedRect(QRectF(3.5, 11, 12, 10), 2.2, 2.2);
             QPainterPath shackle(QPointF(12.5, 11));
             shackle.lineTo(12.5, 7.5);
             shackle.arcTo(QRectF(12.5, 3, 7.5, 8), 180, -180);
             // The free end stops at y 9.5, above the body's top at 11, and at x 20 it is well
             // right of the body's side at 15.5. That is what makes the lock look open.
             shackle.lineTo(20, 9.5);
             return Symbol{shackle, body};
         }},
        {"power",
         [] {
             // The ring runs clockwise from -55 through 290 degrees to 235, which leaves a gap of
             // 70 centred on straight up, where the bar passes through.
             QPainterPath ring(polar({12, 13}, 8, -55));
             for (int i = 1; i <= 40; ++i)
                 ring.lineTo(polar({12, 13}, 8, -55 + 290.0 * i / 40));
             ring.moveTo(12, 3.5);
             ring.lineTo(12, 12);
             return Symbol{ring};
         }},
        {"clock", [] { return Symbol{lines({{{12, 6.5}, {12, 12}, {15.8, 14.2}}}), {}, circle({12, 12}, 9.5)}; }},
        {"infinity",
         [] {
             QPainterPath loop(QPointF(12, 12));
             // The loop passes (12, 12) twice. The control points on either side of a pass lie on
             // one line through it, such as (9, 16) and (15, 8), so the curve crosses without a
             // kink; move them in pairs.
             loop.cubicTo(9, 8, 4, 7.5, 4, 12);
             loop.cubicTo(4, 16.5, 9, 16, 12, 12);
             loop.cubicTo(15, 8, 20, 7.5, 20, 12);
             loop.cubicTo(20, 16.5, 15, 16, 12, 12);
             return Symbol{loop};
         }},
        {"app.badge",
         [] {
             QPainterPath square;
             square.addRoundedRect(QRectF(3.5, 5, 15.5, 15.5), 4, 4);
             // The badge is a secondary fill, so it is painted before the square's corner and lies
             // beneath its line.
             return Symbol{square, {}, {}, dot({18.5, 5.5}, 3.2)};
         }},
        {"aqi.medium",
         [] {
             // Three soft blots of a mesh.
             return Symbol{{}, dot({8, 9}, 4.5).united(dot({16, 8}, 3.5)).united(dot({13, 16}, 4.5))};
         }},
        {"desktopcomputer",
         [] {
             QPainterPath screen;
             screen.addRoundedRect(QRectF(3, 4, 18, 12), 1.5, 1.5);
             screen.addPath(lines({{{12, 16}, {12, 19.5}}, {{8, 20}, {16, 20}}}));
             return Symbol{screen};
         }},
        {"photo.badge.plus",
         [] {
             QPainterPath frame;
             frame.addRoundedRect(QRectF(2.5, 6, 15, 12), 2, 2);
             QPainterPath hill(QPointF(4, 16.5));
             hill.lineTo(8.5, 11.5);
             hill.lineTo(12, 15);
             hill.lineTo(14, 13);
             hill.lineTo(16, 16.5);
             frame.addPath(hill);
             frame.addPath(lines({{{19, 2.5}, {19, 9.5}}, {{15.5, 6}, {22.5, 6}}}));
             return Symbol{frame};
         }},
        {"eyedropper",
         [] {
             QPainterPath pipe(QPointF(4, 20));
             // The two sides start from the shared tip at (4, 20) and then run parallel, both
             // moving 8.5 right and 8.5 up.
             pipe.lineTo(5, 16);
             pipe.lineTo(13.5, 7.5);
             pipe.moveTo(4, 20);
             pipe.lineTo(8, 19);
             pipe.lineTo(16.5, 10.5);
             QPainterPath bulb;
             bulb.addRoundedRect(QRectF(14, 3, 7, 7), 3.5, 3.5);
             pipe.addPath(lines({{{12, 6}, {18, 12}}}));
             return Symbol{pipe, bulb};
         }},
        {"drop.fill",
         [] {
             QPainterPath drop(QPointF(12, 3));
             drop.cubicTo(15, 8, 18.5, 11.5, 18.5, 14.5);
             drop.cubicTo(18.5, 18.5, 15.5, 21, 12, 21);
             drop.cubicTo(8.5, 21, 5.5, 18.5, 5.5, 14.5);
             drop.cubicTo(5.5, 11.5, 9, 8, 12, 3);
             return Symbol{{}, drop};
         }},
        {"battery.75percent",
         [] {
             // The charge is inset 2 units from the case's left, top and bottom lines, so that
             // even the bold stroke, reaching 1.2 inwards, doesn't touch it.
             return Symbol{QPainterPath(), roundedBox({4.5, 9.5, 11.5, 5}, 1.2).united(roundedBox({20.5, 10.5, 1.5, 3}, 0.7)),
                           roundedBox({2.5, 7.5, 17, 9}, 2.5)};
         }},
        {"wifi", [] { return Symbol{waves({12, 18}, {5, 9.5}, -90, 90), dot({12, 18}, 1.8)}; }},
        {"dot.radiowaves.left.and.right",
         [] { return Symbol{waves({12, 12}, {5, 9}, 0, 80).united(waves({12, 12}, {5, 9}, 180, 80)), dot({12, 12}, 2)}; }},
        {"speaker.wave.2.fill",
         [] {
             QPainterPath cone(QPointF(3, 9.5));
             cone.lineTo(6.5, 9.5);
             cone.lineTo(11.5, 5);
             cone.lineTo(11.5, 19);
             cone.lineTo(6.5, 14.5);
             cone.lineTo(3, 14.5);
             cone.closeSubpath();
             return Symbol{waves({11.5, 12}, {4.5, 8.5}, 0, 80), cone};
         }},
        {"clock.fill",
         [] {
             QPainterPath hands;
             hands.moveTo(12, 6.5);
             hands.lineTo(12, 12);
             hands.lineTo(15.8, 14.2);
             // The hands have no area of their own, so they are stroked into one before they are
             // cut out of the disc. The width is fixed here: the cut doesn't follow the symbol's
             // weight.
             QPainterPathStroker stroker;
             stroker.setWidth(1.8);
             stroker.setCapStyle(Qt::RoundCap);
             return Symbol{{}, circle({12, 12}, 9.5).subtracted(stroker.createStroke(hands))};
         }},
        {"switch.2",
         [] {
             return Symbol{lines({{{4, 8}, {20, 8}}, {{4, 16}, {20, 16}}}),
                           dot({15.5, 8}, 3).united(dot({8.5, 16}, 3))};
         }},
        {"display",
         [] { return Symbol{lines({{{12, 17}, {12, 20}}, {{8, 20.5}, {16, 20.5}}}), {}, roundedBox({3, 4, 18, 13}, 2)}; }},
        {"keyboard.fill",
         [] {
             QPainterPath keys;
             // `x` is a key's centre: 6 gives a key from 5 to 7, and the next starts at 8.5. The
             // keys are subtracted from the case, so the background shows through them.
             for (qreal x : {6.0, 9.5, 13.0, 16.5})
                 keys.addRect(x - 1, 9, 2, 2);
             keys.addRect(8, 13.5, 8, 1.8);
             return Symbol{{}, roundedBox({2.5, 6, 19, 12}, 2.5).subtracted(keys)};
         }},
        {"airplayvideo",
         [] {
             // The outline is left open between x 7 and 17 at the bottom, where the triangle
             // stands.
             QPainterPath screen = lines({{{7, 17}, {4, 17}, {4, 4}, {20, 4}, {20, 17}, {17, 17}}});
             QPainterPath cone(QPointF(12, 13));
             cone.lineTo(17, 20.5);
             cone.lineTo(7, 20.5);
             cone.closeSubpath();
             return Symbol{screen, cone};
         }},
        {"water.waves",
         [] {
             // This local path hides the function `waves` within the lambda.
             QPainterPath waves;
             for (qreal y : {7.0, 12.0, 17.0}) {
                 waves.moveTo(3, y);
                 // The control points 2.5 above the line lift the crest by 1.875. The second curve
                 // mirrors the first below the line, and both have the same slope where they meet
                 // at x 12.
                 waves.cubicTo(6, y - 2.5, 9, y - 2.5, 12, y);
                 waves.cubicTo(15, y + 2.5, 18, y + 2.5, 21, y);
             }
             return Symbol{waves};
         }},
        // The background sounds' symbols.
        {"waveform.path",
         [] {
             return Symbol{lines({{{2.5, 12}, {5, 12}, {7, 7}, {9.5, 18}, {12, 4}, {14.5, 20}, {17, 8}, {19, 14},
                                   {21.5, 12}}})};
         }},
        {"waveform.path.ecg",
         [] { return Symbol{lines({{{2.5, 13}, {7, 13}, {9, 9}, {11.5, 19}, {14, 5}, {16, 13}, {21.5, 13}}})}; }},
        {"cloud.rain.fill",
         [] {
             // The left circle and the box both reach down to y 14.5, which gives the cloud its
             // flat base. The union turns the overlapping shapes into one outline.
             const QPainterPath cloud =
                 circle({8.5, 10}, 4.5).united(circle({14, 8.5}, 5.5)).united(roundedBox({4, 9, 16.5, 5.5}, 2.75));
             return Symbol{lines({{{8, 17.5}, {6.5, 21}}, {{12, 17.5}, {10.5, 21}}, {{16, 17.5}, {14.5, 21}}}), cloud};
         }},
        {"person.2.wave.2.fill",
         [] {
             QPainterPath people = circle({9, 8}, 3.2).united(circle({15.5, 9}, 2.6));
             QPainterPath bodies;
             bodies.moveTo(3.5, 19.5);
             bodies.cubicTo(3.5, 14.5, 6, 12.8, 9, 12.8);
             bodies.cubicTo(12, 12.8, 14.5, 14.5, 14.5, 19.5);
             bodies.closeSubpath();
             bodies.moveTo(13.5, 13.6);
             bodies.cubicTo(14.2, 13.2, 14.8, 13.1, 15.5, 13.1);
             bodies.cubicTo(18, 13.1, 20, 14.8, 20, 19.5);
             bodies.lineTo(15.8, 19.5);
             // The second body's left side curves along the first one's shoulder without touching
             // it; at the bottom they are 1.3 apart, 14.5 against 15.8. This gap keeps the two
             // figures distinct in one colour.
             bodies.cubicTo(15.8, 16.8, 15, 14.8, 13.5, 13.6);
             bodies.closeSubpath();
             return Symbol{{}, people.united(bodies), waves({9, 8}, {6, 8.5}, -90, 70)};
         }},
        {"humidity.fill",
         [] {
             QPainterPath drop(QPointF(12, 3.5));
             drop.cubicTo(15, 8, 18.5, 11.5, 18.5, 14.5);
             drop.cubicTo(18.5, 18.5, 15.5, 21, 12, 21);
             drop.cubicTo(8.5, 21, 5.5, 18.5, 5.5, 14.5);
             drop.cubicTo(5.5, 11.5, 9, 8, 12, 3.5);
             QPainterPath wave;
             wave.moveTo(6, 15);
             wave.cubicTo(8, 13, 10, 13, 12, 15);
             wave.cubicTo(14, 17, 16, 17, 18, 15);
             QPainterPathStroker stroker;
             stroker.setWidth(1.6);
             // The round caps take the cut to x 5.2 and 18.8, just past the drop's sides near 5.5
             // and 18.5, so it parts the drop into an upper and a lower piece.
             stroker.setCapStyle(Qt::RoundCap);
             return Symbol{{}, drop.subtracted(stroker.createStroke(wave))};
         }},
        {"sailboat.fill",
         [] {
             QPainterPath sails(QPointF(11, 3));
             sails.lineTo(11, 15);
             sails.lineTo(4, 15);
             sails.closeSubpath();
             // The gap between the sails, from x 11 to 12.5, stands for the mast, as the one
             // between y 15 and 16.5 separates them from the hull.
             sails.moveTo(12.5, 5.5);
             sails.lineTo(19, 15);
             sails.lineTo(12.5, 15);
             sails.closeSubpath();
             QPainterPath hull(QPointF(3, 16.5));
             hull.lineTo(21, 16.5);
             hull.lineTo(18, 20.5);
             hull.lineTo(6, 20.5);
             hull.closeSubpath();
             return Symbol{{}, sails.united(hull)};
         }},
        {"bus.fill",
         [] {
             QPainterPath windows;
             windows.addRoundedRect(QRectF(6.5, 6, 11, 5), 1, 1);
             QPainterPath lights = dot({8, 15}, 1.3).united(dot({16, 15}, 1.3));
             // The wheels start at y 17, inside the body that ends at 18.5, so the union gives one
             // shape with two feet. Windows and lamps are then cut out as holes.
             QPainterPath body = roundedBox({5, 3, 14, 15.5}, 3)
                                     .united(roundedBox({6.5, 17, 3, 4}, 1))
                                     .united(roundedBox({14.5, 17, 3, 4}, 1));
             return Symbol{{}, body.subtracted(windows).subtracted(lights)};
         }},
        {"tram.fill",
         [] {
             QPainterPath windows;
             windows.addRoundedRect(QRectF(7, 7.5, 10, 4.5), 1, 1);
             QPainterPath lights = dot({9, 15.5}, 1.2).united(dot({15, 15.5}, 1.2));
             QPainterPath body = roundedBox({5.5, 5, 13, 14}, 3.5);
             return Symbol{lines({{{9.5, 2.5}, {14.5, 2.5}}, {{12, 2.5}, {12, 5}}, {{8.5, 19}, {6.5, 21.5}},
                                  {{15.5, 19}, {17.5, 21.5}}}),
                           body.subtracted(windows).subtracted(lights)};
         }},
    };
    return symbols;
}

qreal strokeWidth(SymbolWeight weight)
{
    switch (weight) {
    case SymbolWeight::regular:
        return 1.7;
    case SymbolWeight::medium:
        return 1.9;
    case SymbolWeight::semibold:
        return 2.1;
    case SymbolWeight::bold:
        return 2.4;
    }
    // Reached only by a value that is none of the four weights; it is drawn as semibold.
    return 2.1;
}

} // namespace

// Asks the same table as drawSystemSymbol, so both give the same answer for a name. The match is
// exact, including case.
bool hasSystemSymbol(const QString& name)
{
    return table().contains(name);
}

// The result tells whether the name is known, not whether anything was painted. `frame` supplies
// just the centre: its size neither scales nor clips the symbol, which is `pointSize` square.
bool drawSystemSymbol(QPainter& painter, const QString& name, const QRectF& frame, qreal pointSize,
                      SymbolWeight weight, const QColor& color)
{
    const auto found = table().constFind(name);
    if (found == table().constEnd())
        return false;
    // Comes after the lookup, so that a known name still yields true when there is no size to draw
    // at.
    if (pointSize <= 0)
        return true;
    // Builds the paths anew on each call; nothing is cached between draws.
    const Symbol symbol = (*found)();
    QColor secondary = color;
    secondary.setAlphaF(float(color.alphaF() * secondaryOpacity));
    // Lines and fills of one layer make one area, so that a translucent colour does not darken where
    // they overlap. A fill keeps its own fill rule: the holes that set operations cut are holes only
    // under it.
    QPainterPathStroker stroker;
    stroker.setWidth(strokeWidth(weight));
    stroker.setCapStyle(Qt::RoundCap);
    stroker.setJoinStyle(Qt::RoundJoin);
    const auto layer = [&](const QPainterPath& lines, const QPainterPath& fills) {
        QPainterPath area = fills;
        // Without lines the fills are returned untouched, which spares a union and keeps their
        // exact outline.
        if (!lines.isEmpty())
            area = area.united(stroker.createStroke(lines));
        return area;
    };

    // Paired with restore below, so the caller gets its transform and render hints back.
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    // The move is in the caller's units, so it must come before the scale. For a frame of 40 × 20
    // at the origin and a point size of 16, the box's corner goes to (12, 2) and the box covers 12
    // to 28 by 2 to 18.
    painter.translate(frame.center() - QPointF(pointSize / 2, pointSize / 2));
    painter.scale(pointSize / 24, pointSize / 24);
    // Secondary goes first, so that marks such as a tick stay on top of their disc. An empty layer
    // paints nothing.
    painter.fillPath(layer(symbol.secondaryLines, symbol.secondaryFills), secondary);
    painter.fillPath(layer(symbol.lines, symbol.fills), color);
    painter.restore();
    return true;
}

} // namespace tumblers::platform
