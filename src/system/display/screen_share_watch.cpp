/*
 * Turns a yes-or-no probe of the window server into change events. start() takes a baseline; after
 * that, two notifications and a poll lead to check(), which compares the probe's answer with
 * isSharing_ and reports only a difference. The notification callback has no object of its own and
 * reaches the watch through the living pointer, which the constructor sets and the destructor
 * clears.
 */
#include "system/display/screen_share_watch.h"

#include "platform/runtime/frameworks.h"
#include "support/clock.h"
#include "support/notification_center.h"
#include "support/shared.h"
#include "support/logging.h"

#include <QCoreApplication>

#include <atomic>
#include <cstdint>

namespace tumblers {

namespace {

const QString coreGraphicsPath = QStringLiteral("/System/Library/Frameworks/CoreGraphics.framework/CoreGraphics");
const QString skyLightPath = QStringLiteral("/System/Library/PrivateFrameworks/SkyLight.framework/SkyLight");

using NotifyProc = void (*)(std::uint32_t type, void* data, std::uint32_t length, void* context);
using RegisterNotifyProc = std::int32_t (*)(NotifyProc proc, std::uint32_t type, void* context);

// The living watch, read only on the GUI thread.
ScreenShareWatch* living = nullptr;

// The window server calls this on a thread of its own: it only queues a check on the GUI thread.
void notified(std::uint32_t, void*, std::uint32_t, void*)
{
    // Without an application object there is no event loop to queue on, so the notice is dropped.
    if (QCoreApplication* app = QCoreApplication::instance()) {
        QMetaObject::invokeMethod(
            app,
            [] {
                // Tested when the queued call runs, since the watch may have been destroyed after
                // the notice was queued.
                if (living)
                    living->check();
            },
            Qt::QueuedConnection);
    }
}

} // namespace

ScreenShareWatch& ScreenShareWatch::shared()
{
    return Shared::instance<ScreenShareWatch>();
}

ScreenShareWatch::ScreenShareWatch()
{
    living = this;
    present_ = platform::frameworks::function<Probe>(coreGraphicsPath, "CGSIsScreenWatcherPresent");
    if (!present_) {
        qCInfo(logScreenShare, "CGSIsScreenWatcherPresent is not on this Mac; Recording Mode won't start by itself");
    }
}

ScreenShareWatch::~ScreenShareWatch()
{
    // A later instance may have taken over the pointer, so only its current holder clears it.
    if (living == this)
        living = nullptr;
}

void ScreenShareWatch::start()
{
    // A non-null poll_ marks the watch as started, which keeps a second call from registering the
    // callback twice.
    if (!present_ || poll_)
        return;
    isSharing_ = present_();
    if (const auto registerProc = platform::frameworks::function<RegisterNotifyProc>(skyLightPath, "SLSRegisterNotifyProc")) {
        registerProc(&notified, 1502, nullptr);
        registerProc(&notified, 1503, nullptr);
    }
    // The poll starts even when the registration function is missing; changes are then found by
    // polling alone.
    poll_ = Clock::every(1s, this, [this] { check(); });
}

void ScreenShareWatch::check()
{
    if (!present_)
        return;
    const bool sharing = present_();
    if (sharing == isSharing_)
        return;
    // Stored before anyone is told, so a check() made from a callback sees the new state and
    // doesn't report it again.
    isSharing_ = sharing;
    qCInfo(logScreenShare, "screen capture %s", sharing ? "began" : "ended");
    if (onChange)
        onChange(sharing);
    NotificationCenter::defaultCenter().post(didChange, QVariant::fromValue(static_cast<QObject*>(this)));
}

} // namespace tumblers
