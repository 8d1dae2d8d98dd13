#pragma once

#include <QColor>
#include <QFont>
#include <QRectF>
#include <QString>

class QPainter;

namespace tumblers::CellPaint {

// Draws `text` in `box` on at most `lines` lines, wrapping at words: the font shrinks down to 0.85 of
// its size before the last line is cut with an ellipsis. `flags` aligns it (Qt::AlignLeft/HCenter with
// Qt::AlignTop/VCenter).
void fittedText(QPainter& painter, const QRectF& box, const QString& text, const QFont& font, const QColor& color,
                int lines, int flags);

// The mark in a tile's corner: "exclamationmark" in the warning colour with an error, else
// "chevron.right" in the secondary style, bold, on a faint circle of `frame`.
void cornerMark(QPainter& painter, const QRectF& frame, qreal fontSize, bool hasError, bool isDark);

// A symbol of the system set at a point size, centred in `box`.
void symbol(QPainter& painter, const QRectF& box, const QString& name, qreal points, const QColor& color);

// A capsule button with a title, as the kit's pill draws it.
void pill(QPainter& painter, const QRectF& box, const QString& title, qreal hover, bool isDark);
qreal pillWidth(const QString& title);

// A continuous rounded rectangle filled with `fill` and, when `border` is valid, a 1 pt border inside
// its edge. Drawn from pictures of its corners made once per radius, colours and pixel ratio, so that
// a cell's surface costs a few image draws instead of filling and stroking the curve.
void surface(QPainter& painter, const QRectF& rect, qreal radius, const QColor& fill, const QColor& border);

// The surface of a tile fading between its off and on colours (`on` from 0 to 1).
void paintSurface(QPainter& painter, const QRectF& rect, qreal radius, const QColor& offFill, const QColor& offBorder,
                  const QColor& onFill, const QColor& onBorder, qreal on);

// The colour with its opacity multiplied.
QColor faded(QColor color, qreal opacity);
// Between two colours.
QColor blend(const QColor& from, const QColor& to, qreal fraction);

} // namespace tumblers::CellPaint
