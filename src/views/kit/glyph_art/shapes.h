#pragma once

#include "views/kit/glyphs.h"

#include <QPainterPath>
#include <QPointF>

#include <initializer_list>

// The building blocks of the icon set's drawings, in design-box units (24 × 24, y down). Every path is
// filled with the non-zero rule; lines become filled outlines with round caps and joins.
namespace tumblers::GlyphShapes {

// A rectangle with square corners.
QPainterPath rect(qreal x, qreal y, qreal w, qreal h);
// A rectangle with continuous-curvature corners of radius r (0: square corners).
QPainterPath rrect(qreal x, qreal y, qreal w, qreal h, qreal r);
// A filled circle of diameter d whose bounding box starts at (x, y).
QPainterPath disc(qreal x, qreal y, qreal d);
QPainterPath ellipse(qreal x, qreal y, qreal w, qreal h);

// Open lines and arcs, to be turned into outlines.
QPainterPath line(QPointF from, QPointF to);
QPainterPath polyline(std::initializer_list<QPointF> points);
// Adds to `path` an arc about `centre` from `startDegrees` to `endDegrees` through increasing angles
// (clockwise on screen), continuing the current subpath when `connect` is true.
void addArc(QPainterPath& path, QPointF centre, qreal radius, qreal startDegrees, qreal endDegrees,
            bool connect = false);
QPainterPath arc(QPointF centre, qreal radius, qreal startDegrees, qreal endDegrees);
QPainterPath polygon(std::initializer_list<QPointF> points);

// The filled outline of a line or shape, `width` wide (round caps and joins, miter limit 10).
QPainterPath outline(const QPainterPath& path, qreal width);
// A closed shape united with its own outline: corners round off, the shape grows by width / 2.
QPainterPath roundedPolygon(const QPainterPath& closed, qreal width);
QPainterPath roundedPolygon(std::initializer_list<QPointF> points, qreal width);
// A shape united with its outline of the given width (it grows by width / 2).
QPainterPath grown(const QPainterPath& path, qreal outlineWidth);

// Set operations with the non-zero rule, accurate on curves.
QPainterPath plus(const QPainterPath& a, const QPainterPath& b);
QPainterPath minus(const QPainterPath& a, const QPainterPath& b);
QPainterPath meet(const QPainterPath& a, const QPainterPath& b);
// The parts of a shape above, below, left of or right of a line.
QPainterPath above(const QPainterPath& path, qreal y);
QPainterPath below(const QPainterPath& path, qreal y);
QPainterPath leftOf(const QPainterPath& path, qreal x);
QPainterPath rightOf(const QPainterPath& path, qreal x);

// Turned about `pivot` by `degrees` (positive: clockwise on screen).
QPainterPath rotated(const QPainterPath& path, QPointF pivot, qreal degrees);
QPainterPath moved(const QPainterPath& path, qreal dx, qreal dy);
// Mirrored left to right about x = 12.
QPainterPath mirrored(const QPainterPath& path);
GlyphArt mirrored(const GlyphArt& art);
GlyphArt moved(const GlyphArt& art, qreal dx, qreal dy);

// The four-point star: four quadratic curves through the tips, controls at 0.2 r on the diagonals.
QPainterPath fourPointStar(qreal cx, qreal cy, qreal r);

// The slash of an off state: a 5.2 wide cut through both layers and a 2.1 wide bar in the solid one.
GlyphArt slashed(const GlyphArt& art);
// A filled base with an X of the given reach cut out of it.
GlyphArt crossed(const QPainterPath& base, qreal reach);
// The outline of a short text in the heavy rounded lettering font at `size`, the centre of its
// bounding box on `at`; empty when the text has no outline.
QPainterPath text(const QString& string, qreal size, QPointF at);

} // namespace tumblers::GlyphShapes
