/*
 * Builds, combines and transforms the vector paths that icon drawings are made of. Primitives such
 * as rectangles, ellipses and polygons come back as closed paths with the winding fill, while
 * lines and arcs stay open until outline() turns them into filled shapes. The set operations
 * plus(), minus() and meet() share one route: both operands are enlarged, combined, cleared of
 * degenerate contours and scaled back. The cuts along a line, the rounded polygons and the
 * finished slash and cross marks are compositions of these. The functions keep no state, so they
 * can be called in any order.
 */
#include "views/kit/glyph_art/shapes.h"

#include <QPainterPathStroker>
#include <QTransform>

#include <algorithm>
#include <cmath>

namespace tumblers::GlyphShapes {

namespace {

// Set operations and outlines flatten curves with a tolerance in path units; working on the design box
// enlarged this many times keeps the flattened edges smooth at large sizes.
constexpr qreal fine = 8.0;

QPainterPath winding(QPainterPath path)
{
    path.setFillRule(Qt::WindingFill);
    return path;
}

// Transforms keep the fill rule: set operations give back contours that do not cross, meant for the
// even-odd rule, which cover the same area as the non-zero operands did.
QPainterPath enlarged(const QPainterPath& path)
{
    return QTransform::fromScale(fine, fine).map(path);
}

QPainterPath shapesReduced(const QPainterPath& path)
{
    return QTransform::fromScale(1 / fine, 1 / fine).map(path);
}

// Set operations can leave contours of no area, or spikes that run out and back along one line, where
// edges of the operands coincide (a cut whose side runs along a side of the shape); they would draw as
// hairlines. The results hold only straight lines, so their contours are rebuilt without them.
QPolygonF withoutSpikes(QPolygonF contour)
{
    // The tolerance is in enlarged units, so it stays at a millionth of a design unit whatever
    // `fine` is.
    constexpr qreal tolerance = 1e-6 * fine;
    // A closed polygon repeats its first point at the end. Dropping the copy makes the wrap-around
    // neighbours below real neighbours.
    if (contour.size() > 1 && contour.first() == contour.last())
        contour.removeLast();
    bool changed = true;
    // Removing the tip of a spike can leave a repeated point or a shorter spike behind it, so
    // passes go on until one removes nothing or fewer than three points remain.
    while (changed && contour.size() >= 3) {
        changed = false;
        for (qsizetype i = 0; i < contour.size() && contour.size() >= 3; ++i) {
            const QPointF before = contour[(i + contour.size() - 1) % contour.size()];
            const QPointF at = contour[i];
            const QPointF after = contour[(i + 1) % contour.size()];
            const QPointF in = at - before, out = after - at;
            const qreal cross = in.x() * out.y() - in.y() * out.x();
            const qreal dot = in.x() * out.x() + in.y() * out.y();
            const bool repeated = QLineF(before, at).length() < tolerance;
            // The cross product is near zero for points on one line, and the negative dot product
            // tells a reversal from a straight run. Going (0,0), (8,0), (4,0) gives cross 0 and
            // dot -32, so the middle point goes; with (12,0) as the third point the dot is 32 and
            // it stays.
            const bool turnsBack = std::abs(cross) < tolerance * (QLineF(before, at).length() + QLineF(at, after).length()) && dot < 0;
            if (repeated || turnsBack) {
                contour.remove(i);
                changed = true;
                // The next point has moved into this slot, so the index steps back to test it too.
                --i;
            }
        }
    }
    return contour;
}

QPainterPath withoutSlivers(const QPainterPath& path)
{
    // Enlarged areas grow with the square of the scale: the limit is 0.0064 here, which is 0.0001
    // square design units.
    constexpr qreal least = 1e-4 * fine * fine;
    QPainterPath kept;
    kept.setFillRule(path.fillRule());
    for (const QPolygonF& found : path.toSubpathPolygons()) {
        const QPolygonF contour = withoutSpikes(found);
        qreal area = 0;
        for (qsizetype i = 0; i < contour.size(); ++i) {
            const QPointF& a = contour[i];
            const QPointF& b = contour[(i + 1) % contour.size()];
            // The shoelace sum gives twice the area, with a sign that depends on the direction of
            // the contour. Its absolute value is compared below, so holes and outer contours are
            // judged alike.
            area += a.x() * b.y() - b.x() * a.y();
        }
        if (contour.size() < 3 || std::abs(area) / 2 < least)
            continue;
        kept.addPolygon(contour);
        kept.closeSubpath();
    }
    return kept;
}

constexpr qreal radians(qreal degrees)
{
    return degrees * M_PI / 180.0;
}

// One continuous-curvature corner: `corner` is the rectangle's corner point, `in` the direction of the
// edge that arrives there and `out` the direction of the edge that leaves it.
void addCorner(QPainterPath& path, QPointF corner, QPointF in, QPointF out, qreal r)
{
    // Gives a point by its distance before the corner on the arriving edge and after it on the
    // leaving edge, both in multiples of r. One set of numbers thus serves all four corners.
    const auto at = [&](qreal back, qreal forward) { return corner - in * (back * r) + out * (forward * r); };
    // The path must already stand 1.52866471 r before the corner, since the first curve starts
    // from the current point. The last curve ends the same distance after it, where the caller's
    // next straight edge begins.
    path.cubicTo(at(1.08849323, 0), at(0.86840689, 0), at(0.66993427, 0.06549600));
    path.cubicTo(at(0.43207714, 0.12644730), at(0.12644730, 0.43207714), at(0.06549600, 0.66993427));
    path.cubicTo(at(0, 0.86840689), at(0, 1.08849323), at(0, 1.52866471));
}

} // namespace

QPainterPath rect(qreal x, qreal y, qreal w, qreal h)
{
    QPainterPath path;
    path.addRect(QRectF(x, y, w, h));
    return winding(path);
}

QPainterPath rrect(qreal x, qreal y, qreal w, qreal h, qreal r)
{
    if (r <= 0)
        return rect(x, y, w, h);
    constexpr qreal reach = 1.52866471;
    const qreal half = std::min(w, h) / 2;
    QPainterPath path;
    // Two corners on one side need twice the reach. The 1.8 by 3.8 box with radius 0.9 has half
    // 0.9 but a reach of about 1.38, so it takes this branch and becomes a capsule.
    if (r * reach > half) {
        // Too small for the continuous corner's reach: plain round corners, at most a capsule.
        const qreal round = std::min(r, half);
        path.addRoundedRect(QRectF(x, y, w, h), round, round);
        return winding(path);
    }
    const qreal left = x, top = y, right = x + w, bottom = y + h;
    path.moveTo(left + reach * r, top);
    path.lineTo(right - reach * r, top);
    addCorner(path, {right, top}, {1, 0}, {0, 1}, r);
    path.lineTo(right, bottom - reach * r);
    addCorner(path, {right, bottom}, {0, 1}, {-1, 0}, r);
    path.lineTo(left + reach * r, bottom);
    addCorner(path, {left, bottom}, {-1, 0}, {0, -1}, r);
    path.lineTo(left, top + reach * r);
    addCorner(path, {left, top}, {0, -1}, {1, 0}, r);
    path.closeSubpath();
    return winding(path);
}

QPainterPath disc(qreal x, qreal y, qreal d)
{
    return ellipse(x, y, d, d);
}

QPainterPath ellipse(qreal x, qreal y, qreal w, qreal h)
{
    QPainterPath path;
    path.addEllipse(QRectF(x, y, w, h));
    return winding(path);
}

QPainterPath line(QPointF from, QPointF to)
{
    QPainterPath path(from);
    path.lineTo(to);
    return path;
}

QPainterPath polyline(std::initializer_list<QPointF> points)
{
    QPainterPath path;
    bool first = true;
    for (const QPointF& p : points) {
        if (first)
            path.moveTo(p);
        else
            path.lineTo(p);
        first = false;
    }
    return path;
}

void addArc(QPainterPath& path, QPointF centre, qreal radius, qreal startDegrees, qreal endDegrees,
            bool connect)
{
    const auto point = [&](qreal a) { return centre + QPointF(std::cos(a), std::sin(a)) * radius; };
    const auto tangent = [&](qreal a) { return QPointF(-std::sin(a), std::cos(a)) * radius; };
    const qreal start = radians(startDegrees), end = radians(endDegrees);
    if (connect)
        path.lineTo(point(start));
    else
        path.moveTo(point(start));
    // Each cubic covers at most 90 degrees. The small subtraction keeps rounding from adding a
    // piece: a full turn that computes as a hair over 4 still gives 4 pieces.
    const int pieces = std::max(1, int(std::ceil((end - start) / radians(90) - 1e-9)));
    const qreal step = (end - start) / pieces;
    // The usual handle length for a circular arc as a cubic, relative to the radius: about 0.5523
    // for a 90 degree piece. The tangents already carry the radius.
    const qreal k = 4.0 / 3.0 * std::tan(step / 4);
    for (int i = 0; i < pieces; ++i) {
        const qreal a0 = start + i * step, a1 = a0 + step;
        path.cubicTo(point(a0) + tangent(a0) * k, point(a1) - tangent(a1) * k, point(a1));
    }
}

QPainterPath arc(QPointF centre, qreal radius, qreal startDegrees, qreal endDegrees)
{
    QPainterPath path;
    addArc(path, centre, radius, startDegrees, endDegrees);
    return path;
}

QPainterPath polygon(std::initializer_list<QPointF> points)
{
    QPainterPath path = polyline(points);
    path.closeSubpath();
    return winding(path);
}

QPainterPath outline(const QPainterPath& path, qreal width)
{
    QPainterPathStroker stroker;
    stroker.setWidth(width * fine);
    stroker.setCapStyle(Qt::RoundCap);
    stroker.setJoinStyle(Qt::RoundJoin);
    stroker.setMiterLimit(10);
    // Stroking happens at the enlarged scale, so the width is enlarged as well and the result is
    // brought back down.
    return shapesReduced(stroker.createStroke(enlarged(path)));
}

QPainterPath roundedPolygon(const QPainterPath& closed, qreal width)
{
    return plus(closed, outline(closed, width));
}

QPainterPath roundedPolygon(std::initializer_list<QPointF> points, qreal width)
{
    return roundedPolygon(polygon(points), width);
}

QPainterPath grown(const QPainterPath& path, qreal outlineWidth)
{
    return plus(path, outline(path, outlineWidth));
}

QPainterPath plus(const QPainterPath& a, const QPainterPath& b)
{
    // An empty operand returns the other one untouched, so its curves are not flattened and its
    // fill rule stays as it was.
    if (b.isEmpty())
        return a;
    if (a.isEmpty())
        return b;
    return shapesReduced(withoutSlivers(enlarged(a).united(enlarged(b))));
}

QPainterPath minus(const QPainterPath& a, const QPainterPath& b)
{
    if (a.isEmpty() || b.isEmpty())
        return a;
    return shapesReduced(withoutSlivers(enlarged(a).subtracted(enlarged(b))));
}

QPainterPath meet(const QPainterPath& a, const QPainterPath& b)
{
    if (a.isEmpty() || b.isEmpty())
        return {};
    return shapesReduced(withoutSlivers(enlarged(a).intersected(enlarged(b))));
}

// Far enough beyond the design box to hold any part of a drawing.
constexpr qreal far = 100;

QPainterPath above(const QPainterPath& path, qreal y)
{
    // The cutting rectangle starts at -100 and is y + 100 high, so its lower edge falls exactly on
    // y: for y = 12 it is 112 high.
    return meet(path, rect(-far, -far, 2 * far, y + far));
}

QPainterPath below(const QPainterPath& path, qreal y)
{
    return meet(path, rect(-far, y, 2 * far, far));
}

QPainterPath leftOf(const QPainterPath& path, qreal x)
{
    return meet(path, rect(-far, -far, x + far, 2 * far));
}

QPainterPath rightOf(const QPainterPath& path, qreal x)
{
    return meet(path, rect(x, -far, far, 2 * far));
}

QPainterPath rotated(const QPainterPath& path, QPointF pivot, qreal degrees)
{
    QTransform turn;
    // A point passes through these steps from the last to the first: the pivot goes to the origin,
    // the turn is made there, and the pivot goes back.
    turn.translate(pivot.x(), pivot.y());
    turn.rotate(degrees);
    turn.translate(-pivot.x(), -pivot.y());
    return turn.map(path);
}

QPainterPath moved(const QPainterPath& path, qreal dx, qreal dy)
{
    return path.translated(dx, dy);
}

QPainterPath mirrored(const QPainterPath& path)
{
    // Maps x to 24 - x, so 5 becomes 19 and 12 stays where it is.
    return QTransform(-1, 0, 0, 1, 24, 0).map(path);
}

GlyphArt mirrored(const GlyphArt& art)
{
    return {mirrored(art.solid), mirrored(art.soft)};
}

GlyphArt moved(const GlyphArt& art, qreal dx, qreal dy)
{
    return {moved(art.solid, dx, dy), moved(art.soft, dx, dy)};
}

QPainterPath fourPointStar(qreal cx, qreal cy, qreal r)
{
    // With r = 5 the controls lie 1 from the centre on both axes while the tips lie 5 away, which
    // pulls the sides inward.
    const qreal c = 0.2 * r;
    QPainterPath path(QPointF(cx, cy - r));
    path.quadTo(cx + c, cy - c, cx + r, cy);
    path.quadTo(cx + c, cy + c, cx, cy + r);
    path.quadTo(cx - c, cy + c, cx - r, cy);
    path.quadTo(cx - c, cy - c, cx, cy - r);
    path.closeSubpath();
    return winding(path);
}

GlyphArt slashed(const GlyphArt& art)
{
    const QPainterPath slash = line({4.4, 4.4}, {19.6, 19.6});
    // Both layers lose the wide band before the bar is added, so a gap of (5.2 - 2.1) / 2 = 1.55
    // stays clear on either side of the bar.
    const QPainterPath cut = outline(slash, 5.2);
    return {plus(minus(art.solid, cut), outline(slash, 2.1)), minus(art.soft, cut)};
}

GlyphArt crossed(const QPainterPath& base, qreal reach)
{
    // The reach runs from the centre to the ends of the strokes on each axis: 4 gives 8 to 16. The
    // round caps go a further 1.1 beyond.
    const qreal lo = 12 - reach, hi = 12 + reach;
    const QPainterPath x = plus(outline(line({lo, lo}, {hi, hi}), 2.2), outline(line({hi, lo}, {lo, hi}), 2.2));
    return {minus(base, x), {}};
}

} // namespace tumblers::GlyphShapes
