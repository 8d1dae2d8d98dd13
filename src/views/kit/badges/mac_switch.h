#pragma once

#include <QColor>

#include <optional>

class QPainter;
class QRectF;

namespace tumblers {

// The app's own switch: a capsule track `width` wide and 0.6 × width high with a white knob, filled
// with a gradient of the tint when on.
namespace MacSwitch {

qreal trackHeight(qreal width);
qreal knobDiameter(qreal width);

// The colour the on track is made from: the tint (a very light one darkened), or the accent colour.
QColor onBase(const std::optional<QColor>& tint);

// Paints the switch into `track` (width × trackHeight). `position` runs from 0 (off, knob leading)
// to 1 (on, knob trailing); the fill and the glow cross-fade with it. A disabled switch is drawn at
// 0.45 opacity.
void paint(QPainter& painter, const QRectF& track, qreal position, const std::optional<QColor>& tint,
           bool enabled, bool isDark, bool withGlow = true);
// The glow of a tinted switch alone, which reaches past the track; nothing without a tint or while
// off. `blur` 4 points is the switch's own.
constexpr qreal glowBlur = 4;
void paintGlow(QPainter& painter, const QRectF& track, qreal position, const std::optional<QColor>& tint,
               bool enabled, qreal blur = glowBlur);

} // namespace MacSwitch

} // namespace tumblers
