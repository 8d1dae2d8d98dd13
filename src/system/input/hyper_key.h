#pragma once

#include "system/input/pass_tap.h"

#include <QObject>

#include <memory>
#include <mutex>

namespace tumblers {

// Makes F18 (the remapped Caps Lock) act as Shift-Control-Option-Command: while it is held, every
// other key event gets the four modifiers, and F18 itself reaches no app. Main thread, but for
// handle(), which the tap calls on its own thread.
class HyperKey : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    ~HyperKey() override;

    bool isOn() const { return on_; }
    // Throws needsAccessibility when the tap cannot be made.
    void start();
    void stop();

    bool held() const;
    bool handle(quint32 type, platform::InputEvent& event);

private:
    bool on_ = false;
    std::unique_ptr<PassTap> tap_;
    mutable std::mutex lock_;
    bool held_ = false;
};

} // namespace tumblers
