#pragma once

#include "support/clock.h"

#include <QColor>
#include <QPainterPath>
#include <QPointF>
#include <QPointer>

#include <array>
#include <functional>

class QPainter;

namespace tumblers {

// The drawing material the snow kind cards and the wind preview share: the night sky, the confetti
// palette and the paths of an ice crystal and a star. Points are in a space whose y grows downwards.
namespace FlakeArt {

// The sky's three colours, top to bottom.
const std::array<QColor, 3>& sky();
// The confetti palette; colour n is confetti()[n mod 5].
const std::array<QColor, 5>& confetti();
QColor confetti(int n);

// A six-armed crystal, to be stroked: arms from `centre` at `turn` + k·60° (clockwise on screen),
// with two side branches on every arm when `radius` is above 4.
QPainterPath crystal(const QPointF& centre, double radius, double turn);
// A four-pointed star, to be filled: long points of `radius` at `turn` + k·90° from straight up
// (clockwise), the inner corners at 0.26 × `radius`.
QPainterPath star(const QPointF& centre, double radius, double turn);

// White, or a colour, at an opacity (clamped to 0…1).
QColor white(qreal alpha);
QColor faded(QColor color, qreal alpha);
// A crystal stroked with round caps and mitred joins.
void strokeCrystal(QPainter& painter, const QPointF& centre, double radius, double turn, const QColor& color,
                   double width);
// A soft dot: white at `alpha` out to 0.55 of the radius, fading to clear at its edge.
void softDot(QPainter& painter, const QPointF& centre, double radius, double alpha);

} // namespace FlakeArt

// The warm colour of the stars, beside white.
QColor warmStarColor();

// The seconds since 1 January 2001 (UTC) on the app's clock: the time the previews' figures move by.
double previewSeconds();
// Keeps `timeline` calling `tick` every `interval` while `run` holds, and stops it otherwise.
void keepTicking(QPointer<Repeater>& timeline, bool run, Duration interval, QObject* owner,
                 const std::function<void()>& tick);

} // namespace tumblers
