/*
 * Carries out the Shortcuts actions against the shared TumblerStore and Modes. The three switch
 * actions funnel into SwitchActions::set and the two start actions into ModeActions::start, while
 * the remaining ones ask the store or the modes directly. Switching and reading a tumbler both
 * wait for a store refresh first, so that they decide on current states. Refusals leave as
 * SwitchFailure with a localized sentence.
 */
#include "model/hotkeys/shortcuts_actions.h"

#include "model/modes/modes.h"
#include "model/store/tumbler_store.h"
#include "support/localization.h"
#include "support/tumbler_error.h"
#include "system/apps/default_browser.h"

#include <algorithm>

namespace tumblers {

namespace {

// Minutes as an off-timer; ten years at most, so that the deadline stays a date.
OffTimer minutesTimer(qint64 minutes)
{
    // The cap is 5,270,400 minutes; 30 stays 30, while a larger request is cut down to the cap.
    return OffTimer::after(std::min<qint64>(minutes, 10LL * 366 * 24 * 60));
}

} // namespace

QCoro::Task<> SwitchActions::set(TumblerID id, std::optional<bool> on, std::optional<qint64> minutes)
{
    TumblerStore& store = TumblerStore::shared();
    co_await store.refresh();
    if (!store.isAvailable(id))
        throw SwitchFailure(L("Not on this Mac."));
    if (id.isChoice())
        throw SwitchFailure(L("Use Set Default Browser for this one."));
    if (store.needsSetup(id))
        throw SwitchFailure(L("Set it up in Tumblers first: open the dropdown and click the switch."));

    // An action is always on here, whatever was asked. Otherwise an explicit on or off wins, and
    // with neither the current state is inverted; a tumbler without a state counts as off, so
    // toggling turns it on.
    const bool target = id.isAction() || on.value_or(!store.states().value(id, false));
    const auto stored = store.offTimers().constFind(id);
    // Copied out before setOffTimer changes the table, because the iterator may not outlive that
    // change.
    const std::optional<OffTimer> noted =
        stored == store.offTimers().constEnd() ? std::nullopt : std::optional<OffTimer>(*stored);
    const bool timed = target && minutes.has_value();
    if (timed && *minutes >= 1)
        store.setOffTimer(minutesTimer(*minutes), id);

    // The error is held back so that the off-timer is put back after a failed switch as well.
    std::exception_ptr failure;
    try {
        co_await store.set(id, target);
    } catch (...) {
        failure = std::current_exception();
    }
    // The stored off-timer is what it was; the off-time this run got stays.
    if (timed) {
        // Read again after the wait, so only this tumbler's entry is put back and changes made to
        // others meanwhile survive.
        QHash<TumblerID, OffTimer> timers = store.offTimers();
        if (noted)
            timers.insert(id, *noted);
        else
            timers.remove(id);
        store.setOffTimers(std::move(timers));
    }
    // Only a TumblerError is reworded; another exception passes on as it was thrown.
    if (failure) {
        try {
            std::rethrow_exception(failure);
        } catch (const TumblerError& error) {
            throw SwitchFailure(error.errorDescription());
        }
    }
}

QCoro::Task<> ModeActions::start(QUuid id, std::optional<qint64> minutes)
{
    Modes& modes = Modes::shared();
    std::optional<Mode> mode = modes.mode(id);
    if (!mode)
        throw SwitchFailure(L("That mode is gone from Tumblers."));
    // A running mode keeps the session and timer it has; new minutes do not extend it.
    if (modes.session(id))
        co_return;
    // The timer goes on this local copy, which is what start receives. Zero or negative minutes
    // leave the mode's own timer.
    if (minutes && *minutes >= 1)
        mode->timer = minutesTimer(*minutes);
    co_await modes.start(*mode, false);
}

QCoro::Task<> TurnSwitchOn::perform() const
{
    co_await SwitchActions::set(tumbler, true, minutes);
}

QCoro::Task<> TurnSwitchOff::perform() const
{
    co_await SwitchActions::set(tumbler, false, std::nullopt);
}

QCoro::Task<> ToggleSwitch::perform() const
{
    co_await SwitchActions::set(tumbler, std::nullopt, std::nullopt);
}

QCoro::Task<bool> SwitchIsOn::perform() const
{
    TumblerStore& store = TumblerStore::shared();
    co_await store.refresh();
    co_return store.states().value(tumbler, false);
}

QCoro::Task<> SetDefaultBrowser::perform() const
{
    const QList<DefaultBrowser::Browser> browsers = DefaultBrowser::all();
    // The first browser whose name contains the text wins, whatever the case.
    const auto found = std::find_if(browsers.begin(), browsers.end(), [this](const DefaultBrowser::Browser& browser) {
        return browser.name.contains(name, Qt::CaseInsensitive);
    });
    if (found == browsers.end())
        throw SwitchFailure(L("No browser called “%1”.").arg(name));
    TumblerStore& store = TumblerStore::shared();
    co_await store.choose(*found);
    // A failed choice is found in the store's errors, so it has to be looked up after the wait.
    const auto error = store.errors().constFind(TumblerID::browser);
    if (error != store.errors().constEnd())
        throw SwitchFailure(error->errorDescription());
}

QCoro::Task<> StartMode::perform() const
{
    co_await ModeActions::start(mode.id, minutes);
}

QCoro::Task<> StopMode::perform() const
{
    co_await Modes::shared().stop(mode.id, false);
}

QCoro::Task<bool> ModeIsOn::perform() const
{
    co_return Modes::shared().session(mode.id).has_value();
}

QCoro::Task<> StartRecordingMode::perform() const
{
    co_await ModeActions::start(Mode::recordingID(), minutes);
}

QCoro::Task<> StopRecordingMode::perform() const
{
    co_await Modes::shared().stop(Mode::recordingID(), false);
}

QCoro::Task<bool> RecordingModeIsOn::perform() const
{
    co_return Modes::shared().session(Mode::recordingID()).has_value();
}

} // namespace tumblers
