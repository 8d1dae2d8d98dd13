/*
 * Remembers the app in front and, on each activation, tries to hide the one that was there before.
 * current_ carries that memory from one activation to the next, and mayHide() has the last word on
 * the app being left, not on the one arriving.
 */
#include "system/apps/leave_hider.h"

#include "system/apps/app_hiding.h"
#include "system/apps/kept_apps.h"

namespace tumblers {

using platform::RunningApp;
using platform::Workspace;

void LeaveHider::start()
{
    if (on_)
        return;
    on_ = true;
    // Without this the first switch after starting would have no previous app to hide.
    current_ = Workspace::shared().frontmostApp();
    observer_ = connect(&Workspace::shared(), &Workspace::didActivateApplication, this,
                        [this](const RunningApp& app) { activated(app); });
}

void LeaveHider::stop()
{
    if (!on_)
        return;
    disconnect(observer_);
    observer_ = {};
    current_.reset();
    on_ = false;
}

bool LeaveHider::mayHide(const RunningApp& app)
{
    return app.policy == platform::ActivationPolicy::regular && !app.hidden
        && Workspace::shared().app(app.pid).has_value() && app.pid != Workspace::shared().currentApp().pid
        && app.bundleID != QLatin1String("com.apple.finder") && !KeptApps::shared().keeps(app);
}

void LeaveHider::activated(const RunningApp& app)
{
    if (!on_ || !app.isValid())
        return;
    // The memory moves on before any check, so an app that may not be hidden still counts as the
    // one left next time.
    const std::optional<RunningApp> previous = current_;
    current_ = app;
    if (!previous || previous->pid == app.pid)
        return;
    // The app as it is now: it may have been hidden or quit since it was in front.
    const std::optional<RunningApp> now = Workspace::shared().app(previous->pid);
    if (now && mayHide(*now))
        AppHiding::hide(*now);
}

} // namespace tumblers
