#pragma once

#include "views/kit/binding.h"

#include <QColor>
#include <QWidget>

#include <optional>

namespace tumblers {

class ScrollSteps;

// The drawing of a minute tape: ticks `gap` points apart standing on the bottom edge, the tick
// nearest `position` under the centre, longest and white; every fifth tick longer and numbered; the
// ticks fade towards the edges. Only the ticks that can show are drawn, whatever the range.
namespace RulerTape {
struct Range {
    qint64 lower = 0;
    qint64 upper = 0;
};
void paint(QPainter& painter, const QRectF& box, double position, Range range, const QColor& tint, qreal gap);
// The ticks a tape of `width` draws around `position`: first and last, or nothing.
std::optional<std::pair<qint64, qint64>> visibleTicks(qreal width, double position, Range range, qreal gap);
} // namespace RulerTape

// Sets a whole number of minutes by dragging a tape of minute ticks under a fixed marker: the tape
// follows the pointer and the value moves in whole minutes, with a haptic tick at each change. The
// wheel and assistive technology's increment and decrement step it by one. While a countdown runs
// (`running`, fractional minutes left) it takes no input and the remaining time glides past the
// marker. No input leaves the value outside the range.
class MinuteRuler : public QWidget {
    Q_OBJECT
public:
    static constexpr qreal gap = 10;

    MinuteRuler(Binding<qint64> value, RulerTape::Range range, const QColor& tint, QWidget* parent = nullptr);

    // Present while a countdown runs; each new reading glides in over a second.
    void setRunning(std::optional<double> minutesLeft);
    std::optional<double> running() const { return running_; }
    // Reads the bound value again; at rest the tape springs to a changed value.
    void refresh();

    // The position the tape is heading for, and the one drawn now.
    double position() const;
    double shownPosition() const { return shown_; }
    RulerTape::Range tapeRange() const;
    bool isDragging() const { return dragged_.has_value(); }
    ScrollSteps* scrollSteps() const { return scroll_; }

    // The drag, step by step, in the ruler's own points (tests drive these as the pointer does).
    void dragChanged(qreal translation);
    void dragEnded();
    // One whole step from the wheel or assistive technology.
    void step(int delta);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void follow(bool animate);
    void showCursor();

    Binding<qint64> value_;
    RulerTape::Range range_;
    QColor tint_;
    std::optional<double> running_;
    std::optional<double> dragged_;
    std::optional<double> grabbed_;
    std::optional<QPointF> pressAt_;
    bool dragStarted_ = false;
    double shown_;
    ScrollSteps* scroll_;
};

} // namespace tumblers
