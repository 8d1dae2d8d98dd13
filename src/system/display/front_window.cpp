/*
 * Asks Accessibility for the focused window of the frontmost app and then for its title, falling
 * back to the app's name when either can't be read.
 */
#include "system/display/front_window.h"

#include "platform/input/accessibility.h"
#include "support/localization.h"
#include "platform/apps/workspace.h"
#include "support/tumbler_error.h"

namespace tumblers {

QString FrontWindow::description()
{
    const std::optional<platform::RunningApp> app = platform::Workspace::shared().frontmostApp();
    if (!app)
        throw TumblerError::failed(L("No app is in front."));
    const QString name = app->name;
    if (!platform::Accessibility::isTrusted(false))
        throw TumblerError::needsAccessibility(L("Tumblers needs Accessibility to read the window's title."));
    platform::AXElement element = platform::AXElement::application(app->pid);
    // A request to this element gives up after 0.3 seconds, so that an app which doesn't respond
    // can't hold up the search for its window for long.
    element.setMessagingTimeout(0.3);
    platform::AXError error = platform::AXError::success;
    const platform::AXElement window = element.element(QStringLiteral("AXFocusedWindow"), &error);
    if (error != platform::AXError::success || !window.isValid())
        return name;
    const QVariant title = window.attribute(QStringLiteral("AXTitle"), &error);
    // A title that is missing, empty or not text is no failure for the caller.
    if (error != platform::AXError::success || title.typeId() != QMetaType::QString || title.toString().isEmpty())
        return name;
    return title.toString() + QStringLiteral(" — ") + name;
}

} // namespace tumblers
