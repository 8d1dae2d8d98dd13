/*
 * Hides or shows another app by asking the workspace first and, when that fails, by writing the
 * app's AXHidden attribute through Accessibility.
 */
#include "system/apps/app_hiding.h"

#include "platform/input/accessibility.h"

namespace tumblers {

void AppHiding::hide(const platform::RunningApp& app)
{
    setHidden(app, true);
}

AppHiding::Outcome AppHiding::setHidden(const platform::RunningApp& app, bool hidden)
{
    // Finder is never asked to hide itself; it goes through Accessibility.
    auto& workspace = platform::Workspace::shared();
    if (app.bundleID != QLatin1String("com.apple.finder") &&
        (hidden ? workspace.hide(app.pid) : workspace.unhide(app.pid)))
        return Outcome::done;
    // Checked only after the request failed, so an app that takes it needs no Accessibility trust.
    if (!platform::Accessibility::isTrusted(false))
        return Outcome::needsAccessibility;
    platform::AXElement element = platform::AXElement::application(app.pid);
    // Set before the write, so that an unresponsive app is waited for under this limit.
    element.setMessagingTimeout(0.5);
    return element.setAttribute(QStringLiteral("AXHidden"), hidden) == platform::AXError::success ? Outcome::done
                                                                                                   : Outcome::refused;
}

} // namespace tumblers
