#include "system/apps/app_hiding.h"

#include "platform/accessibility.h"

namespace tumblers {

void AppHiding::hide(const platform::RunningApp& app)
{
    setHidden(app, true);
}

void AppHiding::setHidden(const platform::RunningApp& app, bool hidden)
{
    // Finder is never asked to hide itself; it goes through Accessibility.
    auto& workspace = platform::Workspace::shared();
    if (app.bundleID != QLatin1String("com.apple.finder") &&
        (hidden ? workspace.hide(app.pid) : workspace.unhide(app.pid)))
        return;
    if (!platform::Accessibility::isTrusted(false))
        return;
    platform::AXElement element = platform::AXElement::application(app.pid);
    element.setMessagingTimeout(0.5);
    element.setAttribute(QStringLiteral("AXHidden"), hidden);
}

} // namespace tumblers
