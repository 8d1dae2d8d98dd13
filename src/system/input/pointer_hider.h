#pragma once

#include <QObject>

#include <optional>

namespace tumblers {

// Hides a resting pointer. So far only its delay; hiding the pointer comes later.
class PointerHider : public QObject {
    Q_OBJECT
public:
    // How long the pointer rests before it hides; stored as its seconds.
    enum class Delay { two = 2, three = 3, five = 5, ten = 10 };
    Q_ENUM(Delay)

    using QObject::QObject;

    static std::optional<Delay> delayFromSeconds(qint64 seconds);

    Delay delay() const { return delay_; }
    void setDelay(Delay delay) { delay_ = delay; }

private:
    Delay delay_ = Delay::three;
};

} // namespace tumblers
