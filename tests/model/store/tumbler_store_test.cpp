/*
 * Exercises turning tumblers on and off through the store, from the request down to preferences,
 * external tools, notes and errors. set() is a coroutine, so run() steps the manual clock until it
 * ends and failure() collects the error it throws. toggle() may ask through Confirm first and is
 * not awaited; settleToggle() moves time on far enough for it to finish. Fake command-line tools
 * and simulated apps and devices take the place of the Mac, and Confirm::answerWith supplies the
 * user's answer. Undo records, sticky tumblers and the menu-bar choice are checked in the store
 * and in the saved preferences.
 */
#include "model/store/tumbler_store.h"
#include "platform/core/home.h"
#include "platform/preferences/preferences.h"
#include "platform/apps/process_info.h"
#include "support/shared.h"
#include "platform/sim/control.h"
#include "platform/sim/devices/radios_control.h"
#include "platform/apps/workspace.h"
#include "kit/fake_tool.h"
#include "kit/fixture.h"
#include "kit/clocked_task.h"
#include "system/tools/confirm.h"
#include "system/apps/menu_bar_icons.h"
#include "system/preferences/prefs.h"
#include "kit/tumbler_errors.h"

#include <QSignalSpy>

namespace tumblers {
namespace {

using testing::FakeTool;

const QString tumblerStoreApp = QString::fromLatin1(platform::bundleIdentifier);

class TumblerStoreTest : public testing::TumblersTest {
protected:
    TumblerStore& store() { return TumblerStore::shared(); }

    // Runs a store call to its end, moving the manual clock on while it waits.
    void run(QCoro::Task<> task)
    {
        auto watched = testing::startClocked(std::move(task));
        // The limit keeps a task that never ends from hanging the test. A failed assertion returns
        // from run() only, so result() is not asked of an unfinished task.
        ASSERT_TRUE(advanceUntil([&] { return watched.done(); }, 200));
        // Rethrows what the task threw. failure() depends on this to catch the error, and without
        // it a failing set would pass unnoticed.
        watched.result();
    }

    // Expects the call to throw a TumblerError and returns it.
    TumblerError failure(QCoro::Task<> task)
    {
        // The whole run happens inside the callback, so the clock still moves while the failing
        // call waits.
        const std::optional<TumblerError> error = testing::tumblerErrorOf([&] { run(std::move(task)); });
        if (!error)
            ADD_FAILURE() << "no TumblerError";
        // When nothing was thrown the test is already marked as failed; an empty error is returned
        // so that the caller's checks can go on.
        return error.value_or(TumblerError::failed({}));
    }

    // Lets toggle's task run to its end.
    void settleToggle()
    {
        // Sixty steps of 100 ms make 6 s. That is longer than a note lives, so tests that look at
        // a note do so after drain() and before calling this.
        for (int i = 0; i < 60; ++i)
            advance(100ms);
    }

    // Starts a new run of the app over the same simulated Mac.
    void relaunch()
    {
        // The order matters: pending preferences are flushed and the home path is read before the
        // reset, then the same home is set again before a new store reads from it. The clock is
        // also replaced, so a pointer to the earlier one must not be kept.
        platform::sim::flushPreferences();
        const QString keep = platform::home();
        Shared::resetAll();
        platform::sim::setHome(keep);
        clock = platform::sim::useManualClock();
    }

    static QVariant stored(const QString& key) { return Prefs::get(key, tumblerStoreApp); }
};

// --- Preference flips and undo records ---------------------------------------------------------

TEST_F(TumblerStoreTest, APreferenceFlipKeepsWhatItOverwroteAndPutsItBack)
{
    // Finder's process id is kept so that a different one afterwards proves Finder was restarted
    // to pick up the preference.
    const qint32 finder = platform::Workspace::shared().runningApps("com.apple.finder").value(0).pid;
    run(store().set(TumblerID::pathBar, true));
    EXPECT_EQ(Prefs::get("ShowPathbar", "com.apple.finder"), QVariant(true));
    // The key did not exist before, which is recorded as the token "unset". A record is a list of
    // tokens, and it is saved under undoTokens as soon as the flip is made.
    EXPECT_EQ(store().undo().value(TumblerID::pathBar), QStringList{"unset"});
    EXPECT_EQ(stored("undoTokens"), QVariant(QVariantMap{{"pathBar", QVariantList{"unset"}}}));
    EXPECT_TRUE(store().states().value(TumblerID::pathBar));
    EXPECT_NE(platform::Workspace::shared().runningApps("com.apple.finder").value(0).pid, finder);

    // A preference that was missing comes back as the opposite of the on-value, not missing.
    run(store().set(TumblerID::pathBar, false));
    EXPECT_EQ(Prefs::get("ShowPathbar", "com.apple.finder"), QVariant(false));
    EXPECT_FALSE(store().undo().contains(TumblerID::pathBar));
    EXPECT_EQ(stored("undoTokens"), QVariant(QVariantMap{}));
    EXPECT_FALSE(store().states().value(TumblerID::pathBar));
}

// Booleans and the integers 0 and 1 are recorded as "true" or "false". Anything else, such as 2 or
// "YES", becomes "unset", and turning off then writes the opposite of the on-value. So 2 comes
// back as false and not as 2.
TEST_F(TumblerStoreTest, TheRecordHoldsTheTokenOfTheOldValue)
{
    const struct {
        QVariant before;
        QString token;
        QVariant afterOff;
    } cases[] = {
        {true, "true", true},       {false, "false", false}, {qint64(0), "false", false}, {qint64(1), "true", true},
        {qint64(2), "unset", false}, {"YES", "unset", false}, {QVariant(), "unset", false},
    };
    for (const auto& c : cases) {
        // Each case overwrites what the one before left. In the first, the value was already true,
        // so turning off puts true back: off restores the old value and doesn't force the
        // opposite.
        Prefs::set("TALLogoutSavesState", c.before, "com.apple.loginwindow");
        run(store().set(TumblerID::reopenWindows, true));
        EXPECT_EQ(store().undo().value(TumblerID::reopenWindows), QStringList{c.token}) << c.token.toStdString();
        EXPECT_EQ(Prefs::get("TALLogoutSavesState", "com.apple.loginwindow"), QVariant(true));
        run(store().set(TumblerID::reopenWindows, false));
        EXPECT_EQ(Prefs::get("TALLogoutSavesState", "com.apple.loginwindow"), c.afterOff) << c.token.toStdString();
    }
}

TEST_F(TumblerStoreTest, TurningAFlipOnTwiceReplacesItsRecord)
{
    // Here the on-value is false, as the key disables the effect. The first turn-on records "true"
    // and writes false; the second reads that false and records it instead, so turning off writes
    // false and the earlier true is gone.
    Prefs::set("CGDisableCursorLocationMagnification", true, Prefs::global);
    run(store().set(TumblerID::shakeToFind, true));
    run(store().set(TumblerID::shakeToFind, true));
    EXPECT_EQ(store().undo().value(TumblerID::shakeToFind), QStringList{"false"});
    run(store().set(TumblerID::shakeToFind, false));
    EXPECT_EQ(Prefs::get("CGDisableCursorLocationMagnification", Prefs::global), QVariant(false));
}

TEST_F(TumblerStoreTest, UndoRecordsSurviveARelaunch)
{
    Prefs::set("WarnOnEmptyTrash", false, "com.apple.finder");
    run(store().set(TumblerID::trashWarning, true));
    relaunch();
    // The record must come from the preferences, since the store that made it was dropped by the
    // relaunch. Turning off in the new run still restores the old false.
    EXPECT_EQ(store().undo().value(TumblerID::trashWarning), QStringList{"false"});
    run(store().set(TumblerID::trashWarning, false));
    EXPECT_EQ(Prefs::get("WarnOnEmptyTrash", "com.apple.finder"), QVariant(false));
}

TEST_F(TumblerStoreTest, AdoptingARecordNeverOverwritesOne)
{
    // An absent record adds nothing, while an empty list is a record in its own right and blocks
    // the later one.
    store().adoptUndoRecord(std::nullopt, TumblerID::pathBar);
    EXPECT_FALSE(store().undo().contains(TumblerID::pathBar));
    store().adoptUndoRecord(QStringList{}, TumblerID::pathBar);
    EXPECT_EQ(store().undo().value(TumblerID::pathBar), QStringList{});
    // value() gives an empty list for an absent key too, so only contains() can tell the two
    // apart.
    EXPECT_TRUE(store().undo().contains(TumblerID::pathBar));
    store().adoptUndoRecord(QStringList{"true"}, TumblerID::pathBar);
    EXPECT_EQ(store().undo().value(TumblerID::pathBar), QStringList{});
}

TEST_F(TumblerStoreTest, ADamagedRecordWritesTheOppositeOfTheOnValue)
{
    // Tokens are matched exactly, so "True" with a capital is not recognised and is handled as
    // though no old value were known.
    store().adoptUndoRecord(QStringList{"True"}, TumblerID::statusBar);
    run(store().set(TumblerID::statusBar, false));
    EXPECT_EQ(Prefs::get("ShowStatusBar", "com.apple.finder"), QVariant(false));
}

// --- Setting ------------------------------------------------------------------------------------

TEST_F(TumblerStoreTest, AFailingBackEndStoresItsErrorAndReadsTheStateAgain)
{
    // Hiding the Dock goes through System Events, which refuses here.
    Prefs::set("autohide", true, "com.apple.dock");
    // With an off timer set and the Dock reading back as on, a deadline could easily be started by
    // mistake. The checks below show that a failed set leaves no deadline and no on-since time.
    store().setOffTimers({{TumblerID::dock, OffTimer::after(30)}});
    FakeTool osascript("/usr/bin/osascript");
    osascript.printsError("execution error: System Events got an error: Connection is invalid. (-609)").exits(1);
    const TumblerError error = failure(store().set(TumblerID::dock, false));
    // The message shown to the user drops the "execution error:" prefix and the trailing error
    // number.
    EXPECT_EQ(error.errorDescription(), QString("System Events got an error: Connection is invalid."));
    EXPECT_EQ(store().errors().value(TumblerID::dock).errorDescription(), error.errorDescription());
    EXPECT_TRUE(store().states().value(TumblerID::dock)); // read back: still hidden
    EXPECT_FALSE(store().busy().contains(TumblerID::dock));
    EXPECT_TRUE(store().deadlines().isEmpty());
    EXPECT_TRUE(store().onSince().isEmpty());

    // The next set clears the error.
    osascript.printsError("").exits(0);
    run(store().set(TumblerID::dock, false));
    EXPECT_FALSE(store().errors().contains(TumblerID::dock));
    EXPECT_EQ(osascript.lastCall(),
              (QStringList{"-e", "tell application \"System Events\" to set autohide of dock preferences to false"}));
}

TEST_F(TumblerStoreTest, ABusyTumblerIsLeftAlone)
{
    // Started but not run to its end: drain() takes it to its first wait, where the tumbler is
    // marked busy.
    auto first = testing::startClocked(store().set(TumblerID::restartDock, true));
    drain();
    ASSERT_TRUE(store().busy().contains(TumblerID::restartDock));
    // Created after the first call has begun, so it counts only what the second one changes.
    QSignalSpy states(&store(), &TumblerStore::statesChanged);
    auto second = testing::startClocked(store().set(TumblerID::restartDock, true));
    drain();
    // The second call ends at once without an error, and it must leave the busy mark alone,
    // because that belongs to the first call.
    EXPECT_TRUE(second.done());
    EXPECT_EQ(states.count(), 0);
    EXPECT_TRUE(store().busy().contains(TumblerID::restartDock));
    for (int i = 0; i < 50 && !first.done(); ++i)
        advance(100ms);
    EXPECT_TRUE(first.done());
    EXPECT_FALSE(store().busy().contains(TumblerID::restartDock));
}

TEST_F(TumblerStoreTest, AnActionIsStoredAsOffAndLeavesANoteForFourSeconds)
{
    // An action runs whichever state is asked for, so even false restarts Finder.
    run(store().set(TumblerID::restartFinder, false));
    // The default of true makes this fail when no entry exists, so it proves that off was stored
    // explicitly.
    EXPECT_FALSE(store().states().value(TumblerID::restartFinder, true));
    EXPECT_EQ(store().notes().value(TumblerID::restartFinder), QString("Restarted"));
    advance(3900ms);
    EXPECT_TRUE(store().notes().contains(TumblerID::restartFinder));
    advance(200ms);
    EXPECT_FALSE(store().notes().contains(TumblerID::restartFinder));
}

TEST_F(TumblerStoreTest, ANewerNoteKeepsItsOwnFourSeconds)
{
    Confirm::answerWith([](auto&&...) { return true; });
    store().toggle(TumblerID::quitApps); // nothing to quit
    drain();
    EXPECT_EQ(store().notes().value(TumblerID::quitApps), QString("Nothing to quit"));
    advance(2s);
    // Gives the second run something to quit, so that its note has a different text from the
    // first.
    platform::sim::launchApp({"com.example.notes", "Notes"});
    run(store().set(TumblerID::quitApps, true));
    EXPECT_EQ(store().notes().value(TumblerID::quitApps), QString("Asked to quit"));
    advance(3s); // 5 s after the first note
    EXPECT_EQ(store().notes().value(TumblerID::quitApps), QString("Asked to quit"));
    // That makes 4 s for the second note. The removal planned for the first note fell due 2 s into
    // this one's life and had to leave the newer text in place.
    advance(1s);
    EXPECT_FALSE(store().notes().contains(TumblerID::quitApps));
}

TEST_F(TumblerStoreTest, StickyTumblersAreRememberedForTheNextLaunch)
{
    run(store().set(TumblerID::snow, true));
    EXPECT_TRUE(store().stickyOn().contains(TumblerID::snow));
    EXPECT_EQ(stored("stickyOn"), QVariant(QVariantList{"snow"}));
    run(store().set(TumblerID::backdrop, true));
    // The backdrop is on as well but isn't sticky, so the remembered set still holds only snow.
    EXPECT_EQ(store().stickyOn(), QSet<TumblerID>{TumblerID::snow});
    run(store().set(TumblerID::snow, false));
    EXPECT_TRUE(store().stickyOn().isEmpty());
    EXPECT_EQ(stored("stickyOn"), QVariant(QVariantList{}));
}

TEST_F(TumblerStoreTest, OffTimesAndOnSinceFollowTheRequestedState)
{
    run(store().set(TumblerID::backdrop, true));
    // Without an off timer, turning on records the start time but no deadline.
    EXPECT_FALSE(store().deadlines().contains(TumblerID::backdrop));
    const QDateTime first = store().onSince().value(TumblerID::backdrop);
    EXPECT_EQ(first, Clock::now());

    store().setOffTimers({{TumblerID::backdrop, OffTimer::after(30)}});
    advance(1min);
    // Setting a tumbler that is already on counts as a new start: the 30 minutes run from this
    // moment and the on-since time moves forward by the minute that passed.
    run(store().set(TumblerID::backdrop, true));
    EXPECT_EQ(store().deadlines().value(TumblerID::backdrop), Clock::now().addSecs(30 * 60));
    EXPECT_EQ(store().onSince().value(TumblerID::backdrop), Clock::now());
    EXPECT_NE(store().onSince().value(TumblerID::backdrop), first);

    run(store().set(TumblerID::backdrop, false));
    EXPECT_FALSE(store().deadlines().contains(TumblerID::backdrop));
    EXPECT_FALSE(store().onSince().contains(TumblerID::backdrop));
}

TEST_F(TumblerStoreTest, HolidaySnowEndsOnTheSeventhOfJanuary)
{
    // The end falls on midnight in local time, so the zone is fixed to make it match the UTC date
    // built below.
    qputenv("TZ", "UTC");
    clock->setNow(QDateTime(QDate(2026, 12, 15), QTime(10, 0), Qt::UTC));
    const QDateTime seventh(QDate(2027, 1, 7), QTime(0, 0), Qt::UTC);

    // Two ends compete here. The 120 minutes (7200 s) come before the seventh of January and win
    // as the deadline, while snowEnds still keeps the date. With the timers cleared below, the
    // date itself becomes the deadline.
    store().setOffTimers({{TumblerID::snow, OffTimer::after(120)}});
    run(store().set(TumblerID::snow, true));
    EXPECT_EQ(store().deadlines().value(TumblerID::snow), Clock::now().addSecs(7200));
    EXPECT_EQ(store().snowEnds(), seventh);

    store().setOffTimers({});
    run(store().set(TumblerID::snow, true));
    EXPECT_EQ(store().deadlines().value(TumblerID::snow), seventh);

    // Takes effect on running snow straight away, removing both the end date and the deadline that
    // came from it.
    store().setSnowAfterHolidays(false); // while snow runs
    EXPECT_FALSE(store().deadlines().contains(TumblerID::snow));
    EXPECT_EQ(store().snowEnds(), std::nullopt);

    // On the second of March the setting is on again, but no end date is given, so snow started
    // now stays without a deadline.
    clock->setNow(QDateTime(QDate(2027, 3, 2), QTime(10, 0), Qt::UTC));
    store().setSnowAfterHolidays(true);
    run(store().set(TumblerID::snow, true));
    EXPECT_EQ(store().snowEnds(), std::nullopt);
    EXPECT_FALSE(store().deadlines().contains(TumblerID::snow));
}

// --- Confirmation -------------------------------------------------------------------------------

TEST_F(TumblerStoreTest, TurningBluetoothOffAsksWhenInputDevicesAreConnected)
{
    // Two connected devices should be named in the question. The headphones are connected but are
    // not an input device, and the trackpad is not connected, so neither appears.
    platform::sim::setBluetoothDevices({{"aa-01", "Magic Keyboard", true, 5},
                                        {"aa-02", "Headphones", true, 4},
                                        {"aa-03", "Magic Mouse", true, 5},
                                        {"aa-04", "Old Trackpad", false, 5}});
    QStringList asked;
    Confirm::answerWith([&](const QString& message, const QString& detail, const QString& button) {
        asked << message << detail << button;
        return false;
    });
    store().toggle(TumblerID::bluetooth); // no state yet: turns on, never asks
    settleToggle();
    EXPECT_TRUE(asked.isEmpty());

    // The turn-on above failed, so the state is set by hand; only a tumbler that is on leads to
    // the question.
    store().setStates({{TumblerID::bluetooth, true}});
    store().toggle(TumblerID::bluetooth);
    settleToggle();
    EXPECT_EQ(asked, (QStringList{"Turn off Bluetooth?",
                                  "Magic Keyboard and Magic Mouse stop working until Bluetooth is back on.",
                                  "Turn Off"}));
    // Cancel: nothing was set, so the error of the first (library-less) turn-on is still there.
    EXPECT_TRUE(store().states().value(TumblerID::bluetooth));
    EXPECT_TRUE(store().errors().contains(TumblerID::bluetooth));
}

TEST_F(TumblerStoreTest, EmptyingTheTrashAsksOnlyWhenThereIsSomethingInIt)
{
    FakeTool osascript("/usr/bin/osascript");
    int asked = 0;
    Confirm::answerWith([&](const QString& message, auto&&...) {
        ++asked;
        EXPECT_EQ(message, QString("Empty the Trash?"));
        return true;
    });

    // The same fake tool answers both the count and the emptying. With a count of 0 the toggle
    // stops after that one call, which the call count below confirms.
    osascript.prints("0\n");
    store().toggle(TumblerID::emptyTrash);
    drain();
    EXPECT_EQ(asked, 0);
    EXPECT_EQ(store().notes().value(TumblerID::emptyTrash), QString("Already empty"));
    settleToggle();
    EXPECT_EQ(osascript.calls().size(), 1);

    osascript.prints("12\n");
    store().toggle(TumblerID::emptyTrash);
    // Only drain() is used before reading the note, because settling for 6 s would outlast it.
    drain();
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(osascript.lastCall(), (QStringList{"-e", "tell application \"Finder\" to empty trash"}));
    EXPECT_EQ(store().notes().value(TumblerID::emptyTrash), QString("Emptied"));
    settleToggle();

    // A Trash that cannot be counted is emptied without asking.
    osascript.printsError("execution error: Not authorized to send Apple events to Finder. (-1743)").exits(1);
    store().toggle(TumblerID::emptyTrash);
    // The fake now fails for the emptying as well, so the error kept is the one from that step.
    // The question count staying at 1 shows that the failed count led to no new question.
    settleToggle();
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(store().errors().value(TumblerID::emptyTrash).kind(), TumblerError::Kind::needsPermission);
}

TEST_F(TumblerStoreTest, QuittingTheOtherAppsNamesThemAndSparesTheFrontApp)
{
    const qint32 notes = platform::sim::launchApp({"com.example.notes", "Notes"});
    const qint32 mail = platform::sim::launchApp({"com.apple.mail", "Mail"});
    const qint32 front = platform::sim::launchApp({"com.example.editor", "Editor"});
    // An accessory app is left out of the question, which names only Notes and Mail.
    platform::sim::launchApp({"com.example.helper", "Helper", platform::ActivationPolicy::accessory});
    // Makes Editor the front app explicitly, since launching Helper came after it and the front
    // app is the one to be spared.
    platform::sim::activateApp(front);
    QString detail;
    Confirm::answerWith([&](const QString&, const QString& text, const QString& button) {
        detail = text;
        EXPECT_EQ(button, QString("Quit Apps"));
        return true;
    });
    store().toggle(TumblerID::quitApps);
    settleToggle();
    EXPECT_EQ(detail, QString("Notes and Mail will quit. An app with unsaved work asks about it first."));
    EXPECT_FALSE(platform::Workspace::shared().app(notes));
    EXPECT_FALSE(platform::Workspace::shared().app(mail));
    EXPECT_TRUE(platform::Workspace::shared().app(front));
    // Finder is running too, yet it is neither named in the question nor quit.
    EXPECT_EQ(platform::Workspace::shared().runningApps("com.apple.finder").size(), 1);
}

// --- The menu-bar record ------------------------------------------------------------------------

TEST_F(TumblerStoreTest, HidingTheChosenIconsSwitchesToTheIconsMethodFirst)
{
    // Starts from a cover that is really on screen, so the test can see it taken down before the
    // method changes. Otherwise it would stay up with no method in charge of it.
    store().setMenuBarMethod(MenuBarMethod::cover);
    run(store().set(TumblerID::menuBar, true));
    ASSERT_TRUE(store().menuBarCover().isShown());

    store().hideChosenIcons(true);
    settleToggle();
    EXPECT_FALSE(store().menuBarCover().isShown());
    EXPECT_EQ(store().menuBarMethod(), MenuBarMethod::icons);
    // This Mac offers no icon hiding: the turn-on fails with its sentence and nothing is remembered.
    EXPECT_EQ(store().errors().value(TumblerID::menuBar).errorDescription(), QString("This macOS doesn't offer it."));
    EXPECT_FALSE(store().menuBarStays());
    // The change of method is saved even though the turn-on that followed it failed.
    EXPECT_EQ(stored("menuBarMethod"), QVariant("icons"));
}

TEST_F(TumblerStoreTest, ToggledWithTheCoverTheMenuBarIsNotRecordedAsHidingIcons)
{
    // Set to true beforehand so that the false below shows the toggle clearing it, in the store
    // and in the preferences, and isn't just a default.
    store().setMenuBarStays(true);
    store().setMenuBarMethod(MenuBarMethod::cover);
    store().toggle(TumblerID::menuBar);
    settleToggle();
    EXPECT_TRUE(store().states().value(TumblerID::menuBar));
    EXPECT_FALSE(store().menuBarStays());
    EXPECT_EQ(stored("menuBarStays"), QVariant(false));
}

} // namespace
} // namespace tumblers
