/*
 * Lays a picture on a painted gradient with a pale disc, keeping the picture's pixel ratio so that
 * it stays sharp.
 */
#pragma once

#include <QColor>
#include <QLinearGradient>
#include <QPainter>
#include <QPixmap>

namespace tumblers::tools {

// A desktop-like backdrop around a picture, so that a translucent surface shows what lies behind it.
inline QPixmap onBackdrop(const QPixmap& picture, bool dark, int margin = 30)
{
    const qreal ratio = picture.devicePixelRatio();
    // Sizes are worked out in logical units and turned back into pixels for the canvas. A 400 by
    // 600 pixel picture at ratio 2 is 200 by 300, with margins of 30 it is 260 by 360, and the
    // canvas gets 520 by 720 pixels.
    const QSize logical = (QSizeF(picture.size()) / ratio).toSize() + QSize(2 * margin, 2 * margin);
    QPixmap canvas(logical * ratio);
    canvas.setDevicePixelRatio(ratio);
    QPainter painter(&canvas);
    QLinearGradient sky(0, 0, logical.width(), logical.height());
    sky.setColorAt(0, dark ? QColor(40, 52, 96) : QColor(150, 190, 240));
    sky.setColorAt(0.55, dark ? QColor(92, 48, 88) : QColor(240, 180, 200));
    sky.setColorAt(1, dark ? QColor(30, 70, 70) : QColor(250, 220, 150));
    painter.fillRect(QRect(QPoint(), logical), sky);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(255, 255, 255, 60));
    painter.drawEllipse(QPointF(logical.width() * 0.8, logical.height() * 0.25), 90, 90);
    painter.drawPixmap(QPointF(margin, margin), picture);
    return canvas;
}

} // namespace tumblers::tools
