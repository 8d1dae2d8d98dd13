// Availability, setup, the refresh of every tumbler's state and the two choice tumblers.

#include "model/store/tumbler_store.h"

#include "model/catalog/custom_switches.h"
#include "model/store/tumbler_entry.h"
#include "support/clock.h"
#include "system/tools/focus.h"
#include "system/helper/helper.h"
#include "system/power/low_power.h"
#include "system/tools/shortcuts.h"
#include "support/notifying.h"

#include <QPointer>

namespace tumblers {

bool TumblerStore::isAvailable(const TumblerID& id)
{
    const TumblerEntry& entry = TumblerEntry::of(id);
    // An entry with its own check is asked on every call and never cached, since its answer may
    // depend on the store. The cache below serves only entries with a probe.
    if (entry.available)
        return entry.available(*this);
    if (!entry.probe)
        return true;
    if (auto it = availability_.find(id); it != availability_.end())
        return it.value();
    const bool available = entry.probe();
    availability_.insert(id, available);
    return available;
}

void TumblerStore::askAvailabilityAgain()
{
    bool changed = false;
    // Replaces the cached answers. A probe that was never cached counts as a change too, and the
    // stamp rises by one per pass, however many answers differ.
    for (const TumblerID& id : TumblerEntry::probed()) {
        const bool available = TumblerEntry::of(id).probe();
        const auto it = availability_.find(id);
        if (it != availability_.end() && it.value() == available)
            continue;
        availability_.insert(id, available);
        changed = true;
    }
    if (changed) {
        ++availabilityStamp_;
        Q_EMIT availabilityStampChanged();
    }
}

bool TumblerStore::needsSetup(const TumblerID& id) const
{
    const auto needsSetup = TumblerEntry::of(id).needsSetup;
    // An entry without this check needs no setup.
    return needsSetup && needsSetup(*this, id);
}

QCoro::Task<> TumblerStore::refresh()
{
    QPointer<TumblerStore> self = this;
    // A snapshot of the order: noteReach changes the scores on each click but leaves shownOrder_
    // alone.
    setShownOrder(smartOrder());

    setAirPodsDevices(co_await AirPods::discover());
    if (!self)
        co_return;
    // The chosen device is kept as long as it is listed, connected or not.
    const bool known = airPodsDevice_ && std::any_of(airPodsDevices_.begin(), airPodsDevices_.end(),
                                                     [&](const auto& d) { return AirPods::sameDevice(d.id, *airPodsDevice_); });
    if (!known) {
        // Fallbacks in falling order: the first connected device, the one used most recently, the
        // first with AirPods in its name, then simply the first. Each step runs only while pick is
        // empty.
        std::optional<QString> pick;
        for (const AirPods::Device& device : airPodsDevices_) {
            if (device.isConnected) {
                pick = device.id;
                break;
            }
        }
        if (!pick && !airPodsDevices_.isEmpty()) {
            QStringList ids;
            for (const AirPods::Device& device : airPodsDevices_)
                ids.append(device.id);
            pick = AirPods::mostRecentlyUsed(ids);
        }
        for (qsizetype i = 0; !pick && i < airPodsDevices_.size(); ++i) {
            if (airPodsDevices_[i].name.contains(QStringLiteral("AirPods"), Qt::CaseInsensitive))
                pick = airPodsDevices_[i].id;
        }
        if (!pick && !airPodsDevices_.isEmpty())
            pick = airPodsDevices_.first().id;
        setAirPodsDevice(pick);
    }

    // An empty list of modes still counts as readable; only a missing result does not. set relies
    // on this flag for Do Not Disturb.
    setFocusReadable(Focus::activeModes().has_value());
    co_await LowPower::probe();
    if (!self)
        co_return;
    askAvailabilityAgain();
    Helper::shared().refresh();
    const auto current = DefaultBrowser::current();
    setNotifying(*this, browser_, current, &TumblerStore::browserChanged);
    setNotifying(*this, dockEdge_, DockPrefs::edge(), &TumblerStore::dockEdgeChanged);
    const std::optional<CapsLock::Role> capsLock = co_await CapsLock::current();
    // The store may have gone during the wait, so this comes before the next use of a member.
    if (!self)
        co_return;
    setNotifying(*this, capsLockEscape_, capsLock.has_value(), &TumblerStore::capsLockEscapeChanged);

    for (const CustomSwitch& item : CustomSwitches::shared().switches()) {
        if (!item.readsState())
            continue;
        const QString line = item.state;
        const Command::Output output = co_await CustomSwitches::run(line);
        if (!self)
            co_return;
        // The command answers through its exit status: 0 means on, anything else off.
        customStates_.insert(TumblerID::custom(item.id), output.status == 0);
        Q_EMIT customStatesChanged();
    }

    // A level moved by hand ends the store's claim on the backlight, so the old level is not to be
    // put back over it. This comes before the states are read, as a state may rest on its undo
    // record. A busy tumbler is skipped because set may be changing the level right now.
    if (undo_.contains(TumblerID::keyboardBacklight) && !busy_.contains(TumblerID::keyboardBacklight) &&
        keyboardMoved())
        setUndoRecord(TumblerID::keyboardBacklight, std::nullopt);

    for (const TumblerID& id : TumblerID::allCases()) {
        // A busy tumbler is between two states; set stores its result when it is done.
        if (!busy_.contains(id))
            states_.insert(id, read(id));
    }
    Q_EMIT statesChanged();
    // Follows the loop because it reads the microphone's entry in states_.
    updateMicSign();

    const std::optional<QStringList> listed = co_await Shortcuts::listing();
    if (!self)
        co_return;
    // A listing that failed empties the lists shown, while the chosen name survives the test
    // below.
    const QStringList names = listed.value_or(QStringList());
    setShortcuts(names);
    setFocusShortcuts(QSet<QString>(names.begin(), names.end()));
    // A chosen shortcut is forgotten only when a listing that worked no longer names it.
    if (listed && shortcutName_ && !names.contains(*shortcutName_))
        setShortcutName(std::nullopt);
}

// Opens a choice much as set opens a switch, dropping the last error with it. Each call needs an
// unmarkBusy at the end, as no guard object does it here.
void TumblerStore::markBusy(const TumblerID& id)
{
    busy_.insert(id);
    Q_EMIT busyChanged();
    if (errors_.remove(id))
        Q_EMIT errorsChanged();
}

void TumblerStore::unmarkBusy(const TumblerID& id)
{
    if (busy_.remove(id))
        Q_EMIT busyChanged();
}

QCoro::Task<> TumblerStore::choose(DefaultBrowser::Browser browser)
{
    const TumblerID id = TumblerID::browser;
    markBusy(id);
    // No error leaves this block, so the code after it is reached and the tumbler does not stay
    // busy. Only a TumblerError is kept for display.
    try {
        co_await DefaultBrowser::set(browser);
    } catch (const TumblerError& error) {
        errors_.insert(id, error);
        Q_EMIT errorsChanged();
    } catch (...) {
    }
    // Read back instead of taken from the argument, so after a failure the browser shown is still
    // the real default.
    const auto current = DefaultBrowser::current();
    setNotifying(*this, browser_, current, &TumblerStore::browserChanged);
    unmarkBusy(id);
}

QCoro::Task<> TumblerStore::choose(DockPrefs::Edge edge)
{
    const TumblerID id = TumblerID::dockPosition;
    markBusy(id);
    bool moved = false;
    try {
        DockPrefs::setEdge(edge);
        moved = true;
    } catch (const TumblerError& error) {
        errors_.insert(id, error);
        Q_EMIT errorsChanged();
    } catch (...) {
    }
    // Gives the move time to take effect before the edge is read back; after a failure there is
    // nothing to wait for.
    if (moved)
        co_await Clock::sleep(300ms);
    setNotifying(*this, dockEdge_, DockPrefs::edge(), &TumblerStore::dockEdgeChanged);
    unmarkBusy(id);
}

} // namespace tumblers
