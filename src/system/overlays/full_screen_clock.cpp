/*
 * Opens and closes the full-screen clock as one state made of a window, a key monitor and a
 * keep-awake activity. Clicks and Esc both lead back to close(), through weak pointers that do
 * nothing once the clock is gone. The monitor and the activity start even when no views are
 * installed.
 */
#include "system/overlays/full_screen_clock.h"

#include "platform/screens/screens.h"
#include "system/overlays/clock_windows.h"

namespace tumblers {

namespace {
constexpr quint16 escapeKey = 53;
} // namespace

FullScreenClock::~FullScreenClock()
{
    close();
}

void FullScreenClock::show()
{
    if (open_)
        return;
    const auto screen = platform::Screens::main();
    if (!screen)
        return;
    open_ = true;
    QPointer<FullScreenClock> weak(this);
    if (ClockWindows* windows = ClockWindows::installed()) {
        window_ = windows->showFullScreenClock(platform::Screens::windowGeometry(screen->frame), [weak] {
            if (weak)
                weak->close();
        });
    }
    // Esc is the clock's own: it closes it and goes no further; other keys pass.
    monitor_ = platform::EventMonitors::addLocal(platform::eventMask::keyDown, [weak](const platform::MonitoredEvent& event) {
        if (event.keyCode != escapeKey)
            return true;
        // Closing removes this monitor, so it is queued to run after the handler has returned.
        if (weak) {
            QMetaObject::invokeMethod(
                weak.data(), [weak] { if (weak) weak->close(); }, Qt::QueuedConnection);
        }
        return false;
    });
    awake_ = platform::ProcessActivity::begin(platform::ProcessActivity::userInitiatedDisplayAwake,
                                              QString::fromLatin1(activityReason));
    Q_EMIT openChanged();
}

// Each part is released by its own test, so calling this twice does no harm. The signal goes out
// only if the clock was open, after the state has changed.
void FullScreenClock::close()
{
    if (monitor_) {
        platform::EventMonitors::remove(*monitor_);
        monitor_.reset();
    }
    if (awake_) {
        platform::ProcessActivity::end(*awake_);
        awake_.reset();
    }
    if (window_) {
        if (ClockWindows* windows = ClockWindows::installed())
            windows->close(window_);
        window_ = nullptr;
    }
    if (!open_)
        return;
    open_ = false;
    Q_EMIT openChanged();
}

} // namespace tumblers
