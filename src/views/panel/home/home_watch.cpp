/*
 * Merges the store's many change signals, the compact preference and a timer into the single
 * signal `changed`, which carries no detail, so listeners read the state again themselves. The
 * timer runs only while the store has deadlines.
 */
#include "views/panel/home/home_watch.h"

#include "model/app/preferences.h"
#include "model/store/tumbler_store.h"
#include "support/shared.h"

namespace tumblers {

HomeWatch& HomeWatch::shared()
{
    return Shared::instance<HomeWatch>();
}

HomeWatch::HomeWatch()
{
    tick_.setInterval(15000);
    connect(&tick_, &QTimer::timeout, this, &HomeWatch::changed);
    const auto relay = [this] { Q_EMIT changed(); };
    TumblerStore* store = &TumblerStore::shared();
    // The signals in this list must share one signature for the loop to compile; deadlinesChanged
    // stands apart because it also has to start or stop the timer.
    for (auto signal : {&TumblerStore::statesChanged, &TumblerStore::errorsChanged, &TumblerStore::busyChanged,
                        &TumblerStore::notesChanged, &TumblerStore::focusShortcutsChanged,
                        &TumblerStore::airPodsDevicesChanged, &TumblerStore::airPodsDeviceChanged,
                        &TumblerStore::browserChanged, &TumblerStore::dockEdgeChanged,
                        &TumblerStore::availabilityStampChanged, &TumblerStore::desktopIconsMethodChanged,
                        &TumblerStore::menuBarMethodChanged, &TumblerStore::shortcutNameChanged,
                        &TumblerStore::backdropLookChanged, &TumblerStore::desktopLookChanged,
                        &TumblerStore::hiddenChanged, &TumblerStore::foldedChanged})
        connect(store, signal, this, relay);
    connect(store, &TumblerStore::deadlinesChanged, this, [this] {
        followDeadlines();
        Q_EMIT changed();
    });
    connect(&Preferences::shared(), &Preferences::compactChanged, this, relay);
    // Deadlines may already exist when the watch is created, and no signal would announce them.
    followDeadlines();
}

void HomeWatch::followDeadlines()
{
    if (TumblerStore::shared().deadlines().isEmpty())
        tick_.stop();
    else if (!tick_.isActive())
        tick_.start();
}

} // namespace tumblers
