#pragma once

#include "views/kit/theme.h"

#include <QColor>
#include <QFont>
#include <QObject>
#include <QString>

#include <functional>

class QFontMetricsF;
class QPainter;

namespace tumblers {

// The advance every figure takes where digits are set in equal cells: the width of the zero, as in
// fonts with tabular figures. A cell as wide as the widest figure (a 4 is far wider than a 1 in the
// rounded face) would set every figure apart from its neighbours while the colon stays close.
qreal figureWidth(const QFontMetricsF& metrics);

// The numeric text transition shared by steppers, countdowns and clock faces. Digits stand in cells
// of equal width (`figureWidth`), so a changing number keeps its place; when the text
// changes, each character that differs slides out while its successor slides in (upwards when
// counting up, downwards when counting down) and the characters that stay glide to their new places.
// The move runs under the caller's spring, at once under Reduce motion.
class DigitRoll : public QObject {
    Q_OBJECT
public:
    enum class Direction { up, down };

    // `changed` runs on every step of the move, so that the host repaints.
    DigitRoll(const QString& text, std::function<void()> changed, QObject* owner);

    QString text() const { return text_; }
    // Rolls to `text`; the same text does nothing.
    void roll(const QString& text, Direction direction, const Spring& spring);
    // Shows `text` without a move.
    void set(const QString& text);
    bool isRolling() const { return progress_ < 1; }

    // The width of `text` in `font` with equal-width digits.
    static qreal width(const QString& text, const QFont& font);
    // Draws the text (and the move under way) in `box`, aligned left, right or centred in it and
    // centred vertically.
    void paint(QPainter& painter, const QRectF& box, const QFont& font, const QColor& color,
               Qt::Alignment alignment = Qt::AlignCenter) const;

private:
    QString text_;
    QString previous_;
    Direction direction_ = Direction::up;
    qreal progress_ = 1;
    std::function<void()> changed_;
};

} // namespace tumblers
