#pragma once

#include "model/modes/mode.h"

#include <QWidget>

class QPainter;

namespace tumblers {

// A mode's round mark: a disc in its tint with its symbol in white, glowing while lit; dimmed to a
// tinted ring and symbol while off.
void paintModeMark(QPainter& painter, const QRectF& rect, const Mode& mode, bool isOn, bool dark);

// The mark as a widget of its own; hidden from accessibility (the row around it carries the label).
class ModeMark : public QWidget {
    Q_OBJECT
public:
    ModeMark(const Mode& mode, bool isOn, qreal size, QWidget* parent = nullptr);
    void setMode(const Mode& mode, bool isOn);
    bool isOn() const { return isOn_; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    Mode mode_;
    bool isOn_;
    qreal size_;
};

} // namespace tumblers
