#include "system/app_hiding.h"

#include "platform/accessibility.h"

namespace tumblers {

void AppHiding::hide(const platform::RunningApp& app)
{
    // Finder is never asked to hide itself; it goes through Accessibility.
    if (app.bundleID != QLatin1String("com.apple.finder") && platform::Workspace::shared().hide(app.pid))
        return;
    if (!platform::Accessibility::isTrusted(false))
        return;
    platform::AXElement element = platform::AXElement::application(app.pid);
    element.setMessagingTimeout(0.5);
    element.setAttribute(QStringLiteral("AXHidden"), true);
}

} // namespace tumblers
