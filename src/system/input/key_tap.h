#pragma once

#include "system/input/pass_tap.h"

#include <QMutex>

#include <functional>

namespace tumblers {

// Holds every key event back (and, when asked, the pointer's clicks, drags, scrolling and
// gestures; the pointer still moves) and reports each key-down with the count of Escape presses in
// a row. One instance per lock or cleaning run, never started again after stop().
class KeyTap : public QObject {
    Q_OBJECT
public:
    // Key-down, key-up, flags-changed and system-defined (media, volume and brightness keys).
    static constexpr quint64 keyMask = 0x5C00;
    static quint64 pointerMask();

    // `onKey` gets the new Escape count and whether the key was Escape; it is called on the tap's thread.
    KeyTap(bool blocksPointer, std::function<void(int escapes, bool isEscape)> onKey, QObject* parent = nullptr);

    bool start();
    void stop();
    // Called on the main thread when the tap stopped working and can hold nothing back any more.
    std::function<void()>& onLost() { return pass_.onLost; }

    // The decision for one event: every event is dropped; a key-down is counted first.
    bool handle(quint32 type, platform::InputEvent& event);

    static const QString threadName;

private:
    const std::function<void(int, bool)> onKey_;
    QMutex lock_;
    int escapes_ = 0;
    PassTap pass_;
};

} // namespace tumblers
