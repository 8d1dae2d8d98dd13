#pragma once

#include <QColor>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QWidget>

#include "views/panel/surface.h"

namespace tumblers::shots {

// A desktop-like sky over `rect`, so that a translucent surface shows what lies behind it.
inline void paintSky(QPainter& painter, const QRectF& rect, bool dark)
{
    QLinearGradient sky(rect.topLeft(), rect.bottomRight());
    sky.setColorAt(0, dark ? QColor(40, 52, 96) : QColor(150, 190, 240));
    sky.setColorAt(0.55, dark ? QColor(92, 48, 88) : QColor(240, 180, 200));
    sky.setColorAt(1, dark ? QColor(30, 70, 70) : QColor(250, 220, 150));
    painter.fillRect(rect, sky);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(255, 255, 255, 60));
    const qreal sun = std::min(rect.width(), rect.height()) * 0.12 + 40;
    painter.drawEllipse(QPointF(rect.left() + rect.width() * 0.8, rect.top() + rect.height() * 0.25), sun, sun);
    painter.restore();
}

// The picture on the sky with a margin around it.
inline QImage onBackdrop(const QImage& picture, bool dark, int margin = 30)
{
    const qreal ratio = picture.devicePixelRatio();
    const QSize logical = (QSizeF(picture.size()) / ratio).toSize() + QSize(2 * margin, 2 * margin);
    QImage canvas(logical * ratio, QImage::Format_ARGB32_Premultiplied);
    canvas.setDevicePixelRatio(ratio);
    QPainter painter(&canvas);
    paintSky(painter, QRectF(QPointF(), QSizeF(logical)), dark);
    painter.drawImage(QPointF(margin, margin), picture);
    return canvas;
}

// The picture on a plain ground of the panel's surface.
inline QImage onGround(const QImage& picture, const QColor& ground)
{
    QImage canvas(picture.size(), QImage::Format_ARGB32_Premultiplied);
    canvas.setDevicePixelRatio(picture.devicePixelRatio());
    canvas.fill(ground);
    QPainter(&canvas).drawImage(QPointF(), picture);
    return canvas;
}

// A sheet drawn on the panel's surface, behind the controls laid on it.
class PanelSheet : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        Surface::paint(painter, QRectF(rect()), 0, this);
    }
};

} // namespace tumblers::shots
