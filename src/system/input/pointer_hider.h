#pragma once

#include "support/clock.h"

#include <QDateTime>
#include <QObject>
#include <QPointF>
#include <QPointer>

#include <optional>

namespace tumblers {

// Hides the pointer once it has rested for the delay and shows it again as soon as it moves or a
// button is pressed, by looking at it five times a second while on. Main thread.
class PointerHider : public QObject {
    Q_OBJECT
public:
    // How long the pointer rests before it hides; stored as its seconds.
    enum class Delay { two = 2, three = 3, five = 5, ten = 10 };
    Q_ENUM(Delay)

    explicit PointerHider(QObject* parent = nullptr);
    ~PointerHider() override;

    static std::optional<Delay> delayFromSeconds(qint64 seconds);

    Delay delay() const { return delay_; }
    void setDelay(Delay delay) { delay_ = delay; }

    bool isOn() const { return on_; }
    bool isHidden() const { return hidden_; }

    // Throws failed "macOS didn't accept the change." when the window server will not let this
    // background app hide the pointer.
    void start();
    void stop();

private:
    void tick();
    static bool mayHide();

    Delay delay_ = Delay::three;
    bool on_ = false;
    QPointer<Repeater> timer_;
    QPointF last_;
    QDateTime stillSince_;
    bool hidden_ = false;
};

} // namespace tumblers
