#pragma once

#include "views/kit/binding.h"
#include "views/kit/buttons.h"

#include <QString>

#include <functional>
#include <memory>

namespace tumblers {

class DigitRoll;

// A minus button, a value and a plus button on a capsule, bound to an integer. Minus goes down by the
// step that applies just below the value and never below the range; plus goes up by the step at the
// value and never above it. Held buttons repeat. A changed value rolls its digits (counting up).
class StepPill : public QWidget {
    Q_OBJECT
public:
    struct Range {
        qint64 lower = 0;
        qint64 upper = 0;
    };

    StepPill(Binding<qint64> value, Range range, std::function<qint64(qint64)> step,
             std::function<QString(qint64)> reading, QWidget* parent = nullptr);

    void minus();
    void plus();
    // Reads the bound value again; a changed one rolls in.
    void refresh();
    QString shownText() const;
    QAbstractButton* minusButton() const { return minus_; }
    QAbstractButton* plusButton() const { return plus_; }

    // One round end button with a symbol; held down, it repeats its action.
    static QAbstractButton* button(const QString& symbol, std::function<void()> action, QWidget* parent);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void write(qint64 next);
    QRectF valueRect() const;

    Binding<qint64> value_;
    Range range_;
    std::function<qint64(qint64)> step_;
    std::function<QString(qint64)> reading_;
    QAbstractButton* minus_;
    QAbstractButton* plus_;
    DigitRoll* roll_;
};

} // namespace tumblers
