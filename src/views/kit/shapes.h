#pragma once

#include <QColor>
#include <QImage>
#include <QPainterPath>
#include <QRectF>

class QPainter;

namespace tumblers {

// A rounded rectangle with continuous corners: each corner eases into its straight edges over about
// 1.28 × `radius` instead of meeting them at the end of a circular arc. The radius is capped by the
// rectangle's shorter side.
QPainterPath continuousRect(const QRectF& rect, qreal radius);
// A capsule: a continuous rectangle whose radius is half its height.
QPainterPath capsule(const QRectF& rect);

// Blurs a premultiplied picture's alpha with three box passes each way (close to a Gaussian of that
// radius in pixels); the colour becomes black.
void blurAlpha(QImage& image, int radius);
// Colours a picture with `color`, keeping its alpha as a mask.
void tintAlpha(QImage& image, const QColor& color);

// A soft glow or coloured shadow of a rounded shape: the shape filled with `color` and blurred by
// `blur` points, drawn centred on `rect` (moved by `offset`). The blurred picture is made once per
// size, radius, colour, blur and pixel ratio and kept.
void paintGlow(QPainter& painter, const QRectF& rect, qreal radius, const QColor& color, qreal blur,
               const QPointF& offset = {});
// How far past its shape (before the offset) a glow of `blur` points reaches at this pixel ratio:
// about one and a half times the blur. Nothing when the blur is under a pixel, where no glow is drawn
// but the shape itself.
qreal glowReach(qreal blur, qreal ratio);

} // namespace tumblers
