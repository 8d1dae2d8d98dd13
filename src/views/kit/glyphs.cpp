#include "views/kit/glyphs.h"

#include <QPainter>
#include <QPaintEvent>

#include <cmath>

namespace tumblers {

namespace Glyphs {

std::optional<GlyphArt> art(const QString& symbol)
{
    Q_UNUSED(symbol);
    return std::nullopt;
}

void paint(QPainter& painter, const QRectF& box, const QString& symbol, const QColor& color,
           qreal softness)
{
    if (box.width() <= 0)
        return;
    const auto drawing = art(symbol);
    if (!drawing)
        return;
    const qreal scale = box.width() / 24.0;
    QTransform toBox;
    toBox.translate(box.left(), box.top());
    toBox.scale(scale, scale);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    QColor soft = color;
    soft.setAlphaF(color.alphaF() * std::clamp(softness, 0.0, 1.0));
    painter.fillPath(toBox.map(drawing->soft), soft);
    painter.fillPath(toBox.map(drawing->solid), color);
    painter.restore();
}

} // namespace Glyphs

GlyphView::GlyphView(const QString& symbol, qreal size, const QColor& color, qreal softness,
                     QWidget* parent)
    : QWidget(parent), symbol_(symbol), size_(size), color_(color), softness_(softness)
{
    const int side = int(std::ceil(size_));
    setFixedSize(side, side);
    setAttribute(Qt::WA_TranslucentBackground);
}

void GlyphView::setSymbol(const QString& symbol)
{
    if (symbol_ == symbol)
        return;
    symbol_ = symbol;
    update();
}

void GlyphView::setColor(const QColor& color)
{
    if (color_ == color)
        return;
    color_ = color;
    update();
}

void GlyphView::setSoftness(qreal softness)
{
    if (softness_ == softness)
        return;
    softness_ = softness;
    update();
}

QSize GlyphView::sizeHint() const
{
    const int side = int(std::ceil(size_));
    return {side, side};
}

void GlyphView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const QRectF square((width() - size_) / 2, (height() - size_) / 2, size_, size_);
    Glyphs::paint(painter, square, symbol_, color_, softness_);
}

} // namespace tumblers
