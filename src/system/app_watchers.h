#pragma once

#include <QObject>

namespace tumblers {

// The store-owned helpers that watch other apps or keys. So far only their switches; their taps
// and watching come later.

// Hides the app the user leaves.
class LeaveHider : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    bool isOn() const { return on_; }
    void start() { on_ = true; }
    void stop() { on_ = false; }

private:
    bool on_ = false;
};

// Quits an app whose last window closed. Throws needsAccessibility without trust.
class LastWindowWatcher : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    bool isOn() const { return on_; }
    void start();
    void stop() { on_ = false; }

private:
    bool on_ = false;
};

// Holds ⌘Q back so that quitting needs a hold. Throws needsAccessibility when its tap cannot be made.
class QuitGuard : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    bool isOn() const { return on_; }
    void start();
    void stop() { on_ = false; }

private:
    bool on_ = false;
};

// Makes F18 (the remapped Caps Lock) act as Shift-Control-Option-Command.
class HyperKey : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    bool isOn() const { return on_; }
    void start();
    void stop() { on_ = false; }

private:
    bool on_ = false;
};

} // namespace tumblers
