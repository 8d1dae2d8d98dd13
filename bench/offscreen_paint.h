#pragma once

#include <QImage>
#include <QWidget>

namespace tumblers::bench {

// A transparent image at 2x for a widget of `size` points.
inline QImage canvas(QSize size)
{
    QImage image(size * 2, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(2);
    return image;
}

// Paints the widget and its children into the image, cleared first, as a window's repaint does.
inline void paint(QWidget& widget, QImage& image)
{
    image.fill(Qt::transparent);
    widget.render(&image, {}, {}, QWidget::DrawChildren);
}

} // namespace tumblers::bench
