#pragma once

#include <QColor>
#include <QIcon>
#include <QPainterPath>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <optional>

class QPainter;

namespace tumblers {

// One drawing of the icon set: two paths in a 24 × 24 design box (y down), a solid layer in the full
// colour and a soft layer in the same colour at a reduced opacity. Either may be empty.
struct GlyphArt {
    QPainterPath solid;
    QPainterPath soft;
};

namespace Glyphs {

// The art of a symbol name (matched as a whole string), built once and kept for the run; nothing
// when the icon set has no drawing of that name.
std::optional<GlyphArt> art(const QString& symbol);

// The names that have drawings, in the table's order.
QStringList names();

// Whether the art of `symbol` has been built and kept.
bool isCached(const QString& symbol);

// Draws `symbol` centred in the square `box`: the app's own art scaled to the square, or else the
// stand-in's system symbol of that name at 0.78 of the side; an unknown name draws nothing.
void paint(QPainter& painter, const QRectF& box, const QString& symbol, const QColor& color,
           qreal softness);

// `symbol` as a 16-point menu or list image in `color`, made once per symbol and colour.
QIcon icon(const QString& symbol, const QColor& color);

} // namespace Glyphs

// A symbol drawn at a given size and colour; it always takes size × size points.
class GlyphView : public QWidget {
    Q_OBJECT
public:
    GlyphView(const QString& symbol, qreal size, const QColor& color, qreal softness,
              QWidget* parent = nullptr);

    void setSymbol(const QString& symbol);
    void setColor(const QColor& color);
    void setSoftness(qreal softness);
    QString symbol() const { return symbol_; }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString symbol_;
    qreal size_;
    QColor color_;
    qreal softness_;
};

} // namespace tumblers
