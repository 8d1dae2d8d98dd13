// The simulated Mac's accessibility display flags follow the stored universal-access settings.

#include "platform/preferences/preferences.h"
#include "platform/apps/workspace.h"

namespace tumblers::platform {

bool Workspace::accessibilityDisplayShouldReduceMotion() const
{
    const QVariant stored = preferences::copyValue(QStringLiteral("reduceMotion"),
                                                   QStringLiteral("com.apple.universalaccess"));
    return stored.typeId() == QMetaType::Bool && stored.toBool();
}

} // namespace tumblers::platform
