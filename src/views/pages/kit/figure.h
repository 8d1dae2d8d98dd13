#pragma once

#include "views/kit/binding.h"

#include <QColor>
#include <QObject>
#include <QWidget>

#include <functional>

class QAbstractButton;
class QLineEdit;

namespace tumblers {

// Turns scroll-wheel motion over a widget into whole steps of +1 or −1, without taking the widget's
// clicks or hover: one step per 8 points of motion (a wheel notch), the rest carried to the next
// event; motion the other way first uses up what is carried. Deltas are the device's pixels when it
// gives them, else its angle in eighths of a degree / 15.
class ScrollSteps : public QObject {
    Q_OBJECT
public:
    // Follows the wheel over `over` and the children it has now.
    static ScrollSteps* install(QWidget* over, std::function<void(int)> onStep);

    // Adds a vertical delta in points and reports the whole steps it completes.
    void scroll(qreal deltaY);
    qreal carry() const { return carry_; }
    void setOnStep(std::function<void(int)> onStep) { onStep_ = std::move(onStep); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    ScrollSteps(QWidget* over, std::function<void(int)> onStep);

    std::function<void(int)> onStep_;
    qreal carry_ = 0;
};

// A large two-digit number with a caption, as in a duration planner. It can be typed (clamped into
// the range), stepped with the arrows that show while the pointer is over it or it has focus, with
// the up and down keys while it has focus, and with the wheel; stepping past either end wraps round
// to the other.
class Figure : public QWidget {
    Q_OBJECT
public:
    struct Range {
        qint64 lower = 0;
        qint64 upper = 0;
    };

    Figure(const QString& label, Binding<qint64> value, Range range, qint64 step, const QColor& tint,
           QWidget* parent = nullptr);

    // Changes the value by `delta`, wrapping to the opposite bound past either end.
    void bump(qint64 delta);
    // Takes a typed text as the field's commit does: clamped into the range, not rounded to the step.
    void type(const QString& text);
    // Reads the bound value again.
    void refresh();

    QString shownText() const;
    bool arrowsShown() const;
    bool isHovered() const { return hovered_; }
    QLineEdit* field() const { return field_; }
    QAbstractButton* upArrow() const { return up_; }
    QAbstractButton* downArrow() const { return down_; }
    ScrollSteps* scrollSteps() const { return scroll_; }

    // One arrow button of a figure.
    static QAbstractButton* arrow(const QString& symbol, std::function<void()> action, QWidget* parent);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void showArrows();
    QString format(qint64 value) const;

    QString label_;
    Binding<qint64> value_;
    Range range_;
    qint64 step_;
    QColor tint_;
    QLineEdit* field_;
    QAbstractButton* up_;
    QAbstractButton* down_;
    ScrollSteps* scroll_;
    bool hovered_ = false;
    qreal arrowOpacity_ = 0;
};

} // namespace tumblers
