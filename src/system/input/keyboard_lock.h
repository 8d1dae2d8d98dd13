#pragma once

#include <QObject>

#include <functional>

namespace tumblers {

// Locks the keyboard for cleaning until Escape is pressed five times. So far only its switch and the
// Escape callback the store installs; the key tap and the note come later.
class KeyboardLock : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool isOn READ isOn NOTIFY isOnChanged)
public:
    using QObject::QObject;

    bool isOn() const { return on_; }
    void lock();
    void unlock();

    // Called when five Escape presses in a row ask to end the lock.
    std::function<void()> onEscape;

Q_SIGNALS:
    void isOnChanged();

private:
    bool on_ = false;
};

// Blocks keys and clicks behind black screens while the Mac is cleaned. So far only its switch and
// the Escape callback.
class CleaningMode : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool isOn READ isOn NOTIFY isOnChanged)
public:
    using QObject::QObject;

    bool isOn() const { return on_; }
    void start();
    void stop();

    std::function<void()> onEscape;

Q_SIGNALS:
    void isOnChanged();

private:
    bool on_ = false;
};

} // namespace tumblers
