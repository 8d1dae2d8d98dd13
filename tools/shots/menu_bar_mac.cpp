/*
 * Fits out a simulated Mac for pictures of its menu bar: the menu bar agent and hiding come first,
 * then the trust the caller chose, two system extras and three accessory apps, each launched
 * before its status item is added under the same id.
 */
#include "menu_bar_mac.h"

#include "platform/sim/apps/workspace_control.h"
#include "platform/sim/input/accessibility_control.h"
#include "platform/sim/screens/menu_bar_control.h"

#include <utility>

namespace tumblers::shots {

void menuBarMac(bool trusted)
{
    platform::sim::startMenuBarAgent();
    platform::sim::installMenuBarHiding();
    platform::sim::setAccessibilityTrusted(trusted);
    platform::sim::addMenuExtra(QStringLiteral("com.apple.menuextra.clock"), "clock.fill", "Clock");
    platform::sim::addMenuExtra(QStringLiteral("com.apple.menuextra.wifi"), "wifi", "Wi-Fi");
    // std::pair turns both literals into const char*, so names of different lengths share one type
    // and fit one braced list.
    for (const auto& [id, name] : {std::pair{"com.example.kite", "Kite"}, std::pair{"com.example.lantern", "Lantern"},
                                   std::pair{"com.example.otter", "Otter Notes"}}) {
        platform::sim::launchApp({QString::fromLatin1(id), QString::fromLatin1(name), platform::ActivationPolicy::accessory});
        platform::sim::addAppStatusItem(QString::fromLatin1(id), QStringLiteral("circle.fill"), {});
    }
}

} // namespace tumblers::shots
