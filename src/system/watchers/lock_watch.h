#pragma once

#include <QObject>

#include <functional>

namespace tumblers {

// Whether the screen is locked or the user's session switched away, for the rules' lock trigger.
// Not read at start: false until the first notification. Main actor.
class LockWatch : public QObject {
    Q_OBJECT
public:
    static LockWatch& shared();

    bool isLocked() const { return locked_; }

    // Called on the main actor right after `isLocked` really changed; the last writer wins.
    void setOnChange(std::function<void()> onChange) { onChange_ = std::move(onChange); }

    // Listens to the lock and session notifications from now on; once.
    void start();
    void set(bool locked);

Q_SIGNALS:
    void lockedChanged();

private:
    bool locked_ = false;
    std::function<void()> onChange_;
    bool started_ = false;
};

} // namespace tumblers
