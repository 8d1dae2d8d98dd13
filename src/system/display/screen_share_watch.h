#pragma once

#include "support/notification_names.h"

#include <QObject>
#include <QPointer>

#include <functional>

namespace tumblers {

class Repeater;

// Whether the screen is being captured or shared now, from the window server's screen-watcher probe.
// Changes are learnt from two window-server notifications and a 1 s poll; each is reported once,
// through onChange and the "ScreenShareWatch.didChange" notification. Without the probe the watch
// stays silent. One shared instance on the GUI thread; started once, never stopped.
class ScreenShareWatch : public QObject {
    Q_OBJECT
public:
    using Probe = bool (*)();

    static ScreenShareWatch& shared();
    ScreenShareWatch();
    ~ScreenShareWatch() override;

    static inline const QString& didChange = NotificationName::screenShareDidChange;

    bool isSharing() const { return isSharing_; }
    // The probe, when this Mac has it.
    Probe present() const { return present_; }
    bool isStarted() const { return !poll_.isNull(); }

    // Called with the new state after every change; one slot, the last writer wins.
    std::function<void(bool)> onChange;

    // Takes the present state silently, registers for the window server's notifications and starts
    // the poll. Once; later calls do nothing.
    void start();
    // Asks the probe and reports a change.
    void check();

private:
    bool isSharing_ = false;
    Probe present_ = nullptr;
    QPointer<Repeater> poll_;
};

} // namespace tumblers
