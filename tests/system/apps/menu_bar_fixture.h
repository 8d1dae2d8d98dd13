#pragma once

#include "kit/fixture.h"
#include "platform/apps/process_info.h"
#include "platform/apps/workspace.h"
#include "platform/screens/status_bar.h"
#include "platform/sim/apps/workspace_control.h"
#include "platform/sim/input/accessibility_control.h"
#include "platform/sim/screens/menu_bar_control.h"
#include "system/apps/menu_bar_icons.h"
#include "system/preferences/prefs.h"

namespace tumblers::testing {

// A Mac whose menu bar the app may read and hide: the menu-bar agent runs, the hiding framework is
// there and the app is trusted for Accessibility.
class MenuBarTest : public TumblersTest {
protected:
    void SetUp() override
    {
        TumblersTest::SetUp();
        platform::sim::startMenuBarAgent();
        platform::sim::installMenuBarHiding();
        platform::sim::setAccessibilityTrusted(true);
    }

    static QString extra(const QString& name) { return QStringLiteral("com.apple.menuextra.") + name; }

    // A running app with one status item (its title), left of the items there are.
    static platform::StatusItem* app(const QString& bundleID, const QString& name, const QString& title = {})
    {
        if (platform::Workspace::shared().runningApps(bundleID).isEmpty())
            platform::sim::launchApp({bundleID, name, platform::ActivationPolicy::accessory});
        return platform::sim::addAppStatusItem(bundleID, QStringLiteral("circle.fill"), title);
    }

    static QString ownID() { return platform::Workspace::shared().currentApp().bundleID; }

    static QVariant stored(const QString& key) { return Prefs::get(key, platform::appDomain()); }
    static void store(const QString& key, const QVariant& value) { Prefs::set(key, value, platform::appDomain()); }
};

} // namespace tumblers::testing
