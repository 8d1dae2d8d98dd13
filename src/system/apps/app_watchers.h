#pragma once

#include "system/apps/last_window_watcher.h"
#include "system/apps/leave_hider.h"

#include <QObject>

namespace tumblers {

// The store-owned helpers that watch other apps or keys.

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
