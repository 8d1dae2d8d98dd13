#pragma once

#include <QColor>
#include <QWidget>

namespace tumblers {

// The quit guard's note of a hold: "Hold ⌘ Q to quit <app>" over a bar that fills in one second.
// A floating panel of 360 × 64 points that ignores the mouse.
class HoldNote : public QWidget {
    Q_OBJECT
public:
    HoldNote(const QString& app, const QColor& tint);
    QStringList texts() const;
    // How full the bar is, from 0 to 1.
    double fill() const { return fill_; }

protected:
    void paintEvent(QPaintEvent*) override;

private:
    class Bar;
    QColor tint_;
    double fill_ = 0;
    Bar* bar_ = nullptr;
};

} // namespace tumblers
