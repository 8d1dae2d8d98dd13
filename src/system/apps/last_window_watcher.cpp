/*
 * Polls the windows of running apps through Accessibility and terminates an app whose count falls
 * to zero after windows had been seen. start() launches one looping task that calls tick(), and
 * the cancel token kept in loop_ lets stop() or the destructor end it. Between scans, seen_ is the
 * only memory: it separates an app that lost its windows from one that never showed any.
 */
#include "system/apps/last_window_watcher.h"

#include "platform/input/accessibility.h"
#include "support/localization.h"
#include "platform/screens/screens.h"
#include "support/tasks.h"
#include "system/apps/kept_apps.h"
#include "support/tumbler_error.h"
#include "support/variant_number.h"

#include <QPointer>
#include <QSet>

namespace tumblers {

using platform::AXElement;
using platform::RunningApp;
using platform::Workspace;

namespace {

// The owners of windows in the status-window layer.
QSet<qint32> menuBarItemOwners()
{
    QSet<qint32> owners;
    const std::optional<QVariantList> windows = platform::WindowServer::allWindows();
    if (!windows)
        return owners;
    const qint64 statusLayer = platform::WindowServer::statusWindowLayer();
    for (const QVariant& entry : *windows) {
        const QVariantMap window = entry.toMap();
        const QVariant layer = window.value(QLatin1String(platform::windowKey::layer));
        const QVariant owner = window.value(QLatin1String(platform::windowKey::ownerPID));
        if (isPlatformNumber(layer) && isPlatformNumber(owner) && layer.toLongLong() == statusLayer)
            owners.insert(owner.toInt());
    }
    return owners;
}

} // namespace

LastWindowWatcher::~LastWindowWatcher()
{
    if (loop_)
        loop_->cancel();
}

void LastWindowWatcher::start()
{
    if (on_)
        return;
    if (!platform::Accessibility::isTrusted(false))
        throw TumblerError::needsAccessibility(L("Tumblers needs Accessibility to count an app's windows."));
    on_ = true;
    seen_.clear();
    CancelToken token;
    loop_ = token;
    // Each start has its own token, so a loop still asleep from an earlier start ends instead of
    // running beside the new one. The weak pointer is tested on every pass because the watcher may
    // be destroyed during the sleep.
    startTask([weak = QPointer<LastWindowWatcher>(this), token]() -> QCoro::Task<> {
        while (weak && !token.isCancelled()) {
            const qint64 started = Clock::uptimeMs();
            weak->tick();
            // Measures the 2 s from the start of the scan: a scan of 300 ms leaves 1700 ms to
            // wait, and one of 2500 ms leaves 0 rather than a negative time.
            const qint64 wait = std::max<qint64>(0, started + 2000 - Clock::uptimeMs());
            co_await Clock::sleep(Duration(wait), token);
        }
    });
}

void LastWindowWatcher::stop()
{
    if (loop_)
        loop_->cancel();
    loop_.reset();
    seen_.clear();
    on_ = false;
}

void LastWindowWatcher::tick()
{
    Workspace& workspace = Workspace::shared();
    const qint32 self = workspace.currentApp().pid;
    const QSet<qint32> withMenuBarItem = menuBarItemOwners();
    QSet<qint32> live;
    for (const RunningApp& app : workspace.runningApps()) {
        if (app.policy != platform::ActivationPolicy::regular || !workspace.app(app.pid) || app.pid == self
            || app.bundleID == QLatin1String("com.apple.finder") || KeptApps::shared().keeps(app))
            continue;
        if (withMenuBarItem.contains(app.pid))
            continue;
        // Marked before the windows are read, so an app that fails to answer in this scan keeps
        // its count.
        live.insert(app.pid);

        AXElement element = AXElement::application(app.pid);
        element.setMessagingTimeout(0.2);
        platform::AXError error = platform::AXError::success;
        const QVariant windows = element.attribute(QStringLiteral("AXWindows"), &error);
        // A failed or oddly typed answer means the count is unknown. Treating it as zero would
        // quit an app that was merely busy.
        if (error != platform::AXError::success || windows.metaType() != QMetaType::fromType<QList<AXElement>>())
            continue;
        const int count = int(windows.value<QList<AXElement>>().size());

        const auto entry = seen_.constFind(app.pid);
        if (count > 0) {
            // Keeps the largest count: after 1, 3 and 2 windows the entry is 3, and a later 0
            // leads to the quit below.
            if (entry == seen_.constEnd() || entry.value() < count)
                seen_.insert(app.pid, count);
        } else if (entry != seen_.constEnd() && entry.value() >= 1 && app.finishedLaunching) {
            // Forgotten before the request, so an app that stays open is not asked again on each
            // scan; it must show a window first.
            seen_.remove(app.pid);
            workspace.terminate(app.pid);
        }
    }
    // Drops apps that have quit or become exempt, so a count can't pass to a later process that
    // gets the same pid.
    for (auto it = seen_.begin(); it != seen_.end();) {
        if (live.contains(it.key()))
            ++it;
        else
            it = seen_.erase(it);
    }
}

} // namespace tumblers
