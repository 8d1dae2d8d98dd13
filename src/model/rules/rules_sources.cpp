// The events that ask for an engine pass.

#include "model/rules/rules.h"

#include "model/store/tumbler_store.h"
#include "platform/devices/power.h"
#include "platform/screens/screens.h"
#include "platform/apps/workspace.h"
#include "support/clock.h"
#include "system/watchers/device_watch.h"
#include "system/watchers/lock_watch.h"
#include "system/watchers/wifi_watch.h"

namespace tumblers {

void Rules::start()
{
    if (started_)
        return;
    started_ = true;

    WiFiWatch::shared().start();
    DeviceWatch::shared().start();
    LockWatch::shared().start();
    const auto ask = [] { Rules::shared().changed(); };
    WiFiWatch::shared().setOnChange(ask);
    DeviceWatch::shared().setOnChange(ask);
    LockWatch::shared().setOnChange(ask);

    auto& workspace = platform::Workspace::shared();
    connect(&workspace, &platform::Workspace::didLaunchApplication, this, ask);
    connect(&workspace, &platform::Workspace::didTerminateApplication, this, ask);
    connect(&workspace, &platform::Workspace::didWake, this, ask);
    connect(&platform::ScreenEvents::shared(), &platform::ScreenEvents::parametersChanged, this, ask);
    // Power changes arrive on the main run loop; the pass is asked for on a later turn.
    connect(&platform::power::PowerEvents::shared(), &platform::power::PowerEvents::sourcesChanged, this, ask,
            Qt::QueuedConnection);
    // The timer fires while menus are open too: it is a timer of the clock, not of the event loop's
    // default mode.
    tick_ = Clock::every(std::chrono::seconds(15), this, ask);

    // Placements of rules that were running when the app last quit.
    auto& icons = TumblerStore::shared().menuBarIcons();
    for (auto it = running_.cbegin(); it != running_.cend(); ++it) {
        for (const Change& change : it.value()) {
            if (change.icon && change.section)
                icons.place(*change.icon, change.iconName.value_or(QString()), *change.section, owner(it.key()));
        }
    }
    changed();
}

} // namespace tumblers
