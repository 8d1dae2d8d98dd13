#pragma once

#include "system/overlays/countdown.h"

#include <QWidget>

#include <memory>

namespace tumblers {

class DigitRoll;

// The countdown's face: the figure in large white rounded numerals on a dark rounded square,
// 200 × 200; each new figure rolls down from the last.
class CountdownView : public QWidget {
    Q_OBJECT
public:
    explicit CountdownView(int number, QWidget* parent = nullptr);

    QString text() const;
    void setNumber(int number);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    DigitRoll* roll_;
};

std::unique_ptr<CountdownWindows> makeCountdownWindows();

} // namespace tumblers
