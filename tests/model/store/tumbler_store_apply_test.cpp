/*
 * Drives TumblerStore::set through its tumblers on a simulated Mac and checks both what changed
 * outside and what the store keeps: states, undo records, notes and deadlines. Turning a tumbler
 * on may save what it replaced; turning it off uses that record and then drops it. Fake tools,
 * simulated apps, volumes and input stand in for the system. Each test sets up its conditions,
 * calls run, and reads the store and the simulation afterwards.
 */
#include "model/catalog/custom_switches.h"
#include "model/store/tumbler_store.h"
#include "platform/sim/control.h"
#include "platform/apps/workspace.h"
#include "kit/clocked_task.h"
#include "kit/fake_tool.h"
#include "kit/fixture.h"
#include "system/apps/kept_apps.h"
#include "system/input/keyboard_lock.h"
#include "system/overlays/mic_sign.h"
#include "system/preferences/prefs.h"
#include "kit/tumbler_errors.h"

#include <QClipboard>
#include <QGuiApplication>

namespace tumblers {
namespace {

class ApplyTest : public testing::TumblersTest {
protected:
    TumblerStore& store() { return TumblerStore::shared(); }

    // Runs set to its end, moving the manual clock on while it waits; answers the TumblerError it threw.
    std::optional<TumblerError> run(const TumblerID& id, bool on)
    {
        auto watched = testing::startClocked(store().set(id, on));
        // Tools run as real processes: the clock moves only while none runs.
        EXPECT_TRUE(advanceUntil([&] { return watched.done(); }, 100));
        // Here result() throws what the task threw. No error gives an empty optional, so
        // EXPECT_FALSE(run(...)) in the tests says that the switch went through.
        return testing::tumblerErrorOf([&] { watched.result(); });
    }
};

TEST_F(ApplyTest, AlertSoundsRememberTheVolumeTheyMuted)
{
    // Kept in a variable, since the test asks it for its last call and later changes what it
    // answers.
    testing::FakeTool osascript("/usr/bin/osascript");
    Prefs::set("com.apple.sound.beep.volume", 0.4, Prefs::global); // 8 %
    // On means muted. The stored 0.4 is recorded as "8" before the volume goes to 0, and turning
    // off sends that 8 back.
    EXPECT_FALSE(run(TumblerID::alertSounds, true));
    EXPECT_EQ(store().undo().value(TumblerID::alertSounds), QStringList{"8"});
    EXPECT_EQ(osascript.lastCall(), (QStringList{"-e", "set volume alert volume 0"}));
    EXPECT_FALSE(run(TumblerID::alertSounds, false));
    EXPECT_EQ(osascript.lastCall(), (QStringList{"-e", "set volume alert volume 8"}));
    EXPECT_FALSE(store().undo().contains(TumblerID::alertSounds));

    // Without a record the volume comes back at 75; a refused change keeps the record for a retry.
    EXPECT_FALSE(run(TumblerID::alertSounds, false));
    EXPECT_EQ(osascript.lastCall(), (QStringList{"-e", "set volume alert volume 75"}));
    store().adoptUndoRecord(QStringList{"30"}, TumblerID::alertSounds);
    // From here on the tool fails. The run must report an error and leave "30" in place; were the
    // record dropped, a second try would fall back to 75.
    osascript.printsError("execution error: no (-1)").exits(1);
    EXPECT_TRUE(run(TumblerID::alertSounds, false));
    EXPECT_EQ(store().undo().value(TumblerID::alertSounds), QStringList{"30"});
}

TEST_F(ApplyTest, HidingTheOtherAppsRecordsThemAndShowsOnlyThoseAgain)
{
    const qint32 notes = platform::sim::launchApp({"com.example.notes", "Notes"});
    const qint32 mail = platform::sim::launchApp({"com.apple.mail", "Mail"});
    const qint32 hiddenAlready = platform::sim::launchApp({"com.example.old", "Old"});
    platform::Workspace::shared().hide(hiddenAlready);
    platform::sim::launchApp({"com.example.agent", "Agent", platform::ActivationPolicy::accessory});
    // A kept app is left showing, so of the apps followed here only Notes is both hidden by the
    // run and written down.
    KeptApps::shared().keep("com.apple.mail");

    EXPECT_FALSE(run(TumblerID::otherApps, true));
    const QStringList record = store().undo().value(TumblerID::otherApps);
    // An entry is the pid, a space and the bundle id; turning off needs both to find the app
    // again.
    EXPECT_TRUE(record.contains(QString("%1 com.example.notes").arg(notes)));
    EXPECT_FALSE(record.contains(QString("%1 com.apple.mail").arg(mail)));
    EXPECT_FALSE(record.contains(QString("%1 com.example.old").arg(hiddenAlready)));
    EXPECT_TRUE(platform::Workspace::shared().app(notes)->hidden);
    EXPECT_FALSE(platform::Workspace::shared().app(mail)->hidden);
    EXPECT_TRUE(store().states().value(TumblerID::otherApps));

    EXPECT_FALSE(run(TumblerID::otherApps, false));
    EXPECT_FALSE(platform::Workspace::shared().app(notes)->hidden);
    // Old was hidden before the run and so never recorded; showing it now would undo the user's
    // own choice.
    EXPECT_TRUE(platform::Workspace::shared().app(hiddenAlready)->hidden);
    EXPECT_FALSE(store().undo().contains(TumblerID::otherApps));
}

// An app that refuses to hide, with no Accessibility to make it, is not recorded as hidden.
TEST_F(ApplyTest, HidingRecordsOnlyTheAppsThatHidAndAsksForAccessibility)
{
    // Keeps the regular apps already running out of the way, so the record can be compared as a
    // whole. The two apps launched afterwards are not kept and are the ones the run tries to hide.
    for (const auto& app : platform::Workspace::shared().runningApps()) {
        if (app.policy == platform::ActivationPolicy::regular)
            KeptApps::shared().keep(app.bundleID);
    }
    const qint32 notes = platform::sim::launchApp({"com.example.notes", "Notes"});
    const qint32 stubborn = platform::sim::launchApp(
        {"com.example.stubborn", "Stubborn", platform::ActivationPolicy::regular, {}, /*refusesHide=*/true});

    const auto error = run(TumblerID::otherApps, true);
    ASSERT_TRUE(error);
    EXPECT_EQ(error->kind(), TumblerError::Kind::needsAccessibility);
    EXPECT_EQ(platform::sim::accessibilityPrompts(), 1);
    // The record is written although the run ends in an error. Notes really did hide, and without
    // its entry turning off could not bring it back.
    EXPECT_EQ(store().undo().value(TumblerID::otherApps), QStringList{QString("%1 com.example.notes").arg(notes)});
    EXPECT_FALSE(platform::Workspace::shared().app(stubborn)->hidden);

    // With trust the stubborn app is hidden through Accessibility and recorded.
    run(TumblerID::otherApps, false);
    platform::sim::setAccessibilityTrusted(true);
    EXPECT_FALSE(run(TumblerID::otherApps, true));
    EXPECT_TRUE(store().undo().value(TumblerID::otherApps).contains(QString("%1 com.example.stubborn").arg(stubborn)));
}

// After a relaunch a recorded pid may belong to another app: only pid and bundle id together show one.
TEST_F(ApplyTest, TurningOffShowsOnlyAppsWhosePidAndBundleIdBothMatch)
{
    const qint32 notes = platform::sim::launchApp({"com.example.notes", "Notes"});
    const qint32 stranger = platform::sim::launchApp({"com.example.stranger", "Stranger"});
    platform::Workspace::shared().hide(notes);
    platform::Workspace::shared().hide(stranger);
    // One entry matches in full, one has the right pid under another bundle id, and one is a bare
    // pid with no bundle id. The first alone may show its app.
    store().adoptUndoRecord(QStringList{QString("%1 com.example.notes").arg(notes),
                                        QString("%1 com.example.other").arg(stranger), QString::number(stranger)},
                            TumblerID::otherApps);

    EXPECT_FALSE(run(TumblerID::otherApps, false));
    EXPECT_FALSE(platform::Workspace::shared().app(notes)->hidden);
    EXPECT_TRUE(platform::Workspace::shared().app(stranger)->hidden);
    // The record is spent as a whole, even though two of its entries matched no app.
    EXPECT_FALSE(store().undo().contains(TumblerID::otherApps));
}

TEST_F(ApplyTest, NothingToHideLeavesAnEmptyRecordThatReadsOff)
{
    for (const auto& app : platform::Workspace::shared().runningApps()) {
        if (app.policy == platform::ActivationPolicy::regular)
            KeptApps::shared().keep(app.bundleID);
    }
    EXPECT_FALSE(run(TumblerID::otherApps, true));
    // Asks for the key itself, because value() answers an empty list for a missing record too. The
    // empty record stays, yet the tumbler reads off, as nothing is hidden.
    EXPECT_TRUE(store().undo().contains(TumblerID::otherApps));
    EXPECT_TRUE(store().undo().value(TumblerID::otherApps).isEmpty());
    EXPECT_FALSE(store().states().value(TumblerID::otherApps));
}

TEST_F(ApplyTest, LowPowerNeedsTheMacsSettingAndTheHelper)
{
    // The tool lists displaysleep and sleep as the capabilities and no low power setting, which is
    // enough to refuse the switch with this reason.
    testing::FakeTool("/usr/bin/pmset").prints("Capabilities for AC Power:\n displaysleep\n sleep\n");
    const auto notOnThisMac = run(TumblerID::lowPower, true);
    ASSERT_TRUE(notOnThisMac);
    EXPECT_EQ(notOnThisMac->errorDescription(), QString("Not on this Mac."));
}

TEST_F(ApplyTest, AnActionRunsWhatever)
{
    QGuiApplication::clipboard()->setText("secret");
    // An action has no off position: asked with false, it still clears the clipboard.
    EXPECT_FALSE(run(TumblerID::clearClipboard, false));
    EXPECT_TRUE(QGuiApplication::clipboard()->text().isEmpty());
    EXPECT_EQ(store().notes().value(TumblerID::clearClipboard), QString("Cleared"));
    // The default of true makes a missing state fail, so the store must hold an explicit false
    // after the action.
    EXPECT_FALSE(store().states().value(TumblerID::clearClipboard, true));
}

TEST_F(ApplyTest, ChoiceTumblersChangeNothingHere)
{
    EXPECT_FALSE(run(TumblerID::browser, true));
    EXPECT_FALSE(run(TumblerID::dockPosition, false));
    // A missing state reads as false here too; what counts is that neither call reports an error
    // or turns the tumbler on.
    EXPECT_FALSE(store().states().value(TumblerID::browser));
}

TEST_F(ApplyTest, UserDefinedTumblersThatAreGoneOrUnfinished)
{
    // A fresh UUID belongs to no switch in the list, as when a switch is deleted while something
    // still refers to its ID.
    const TumblerID gone = TumblerID::custom(QUuid::createUuid());
    const auto goneError = run(gone, true);
    ASSERT_TRUE(goneError);
    EXPECT_EQ(goneError->errorDescription(), QString("This switch is gone."));

    // The draft has a name and nothing else set, so it is found but cannot run. That gives
    // needsSetup, a different refusal from that of a switch which is gone.
    CustomSwitch draft;
    draft.name = "Backup";
    CustomSwitches::shared().setSwitches({draft});
    const auto unfinished = run(TumblerID::custom(draft.id), true);
    ASSERT_TRUE(unfinished);
    EXPECT_EQ(unfinished->kind(), TumblerError::Kind::needsSetup);
    EXPECT_EQ(unfinished->errorDescription(), QString("Finish setting it up in Settings › Switches."));
}

TEST_F(ApplyTest, TheKeyboardLocksUntilEscapeEndsIt)
{
    platform::sim::setAccessibilityTrusted(true);
    EXPECT_FALSE(run(TumblerID::keyboardLock, true));
    EXPECT_TRUE(store().states().value(TumblerID::keyboardLock));
    // Exact equality holds because the clock is moved by hand: no time passes between setting the
    // deadline and this check. The lock runs for five minutes, 300 seconds.
    EXPECT_EQ(store().deadlines().value(TumblerID::keyboardLock), Clock::now().addSecs(5 * 60));
    // inject answers false for a key that is held back. Each of the five presses is swallowed, the
    // one that ends the lock included, while the letter typed after it gets through.
    for (int i = 0; i < 5; ++i)
        EXPECT_FALSE(platform::sim::inject(platform::InputEvent::key(platform::keyCode::escape, true)));
    // Moves the clock on before the state is read, so the store need not follow the last press at
    // once.
    advance(100ms);
    EXPECT_FALSE(store().states().value(TumblerID::keyboardLock));
    EXPECT_FALSE(store().keyboardLock().isOn());
    EXPECT_TRUE(platform::sim::inject(platform::InputEvent::key(platform::keyCode::a, true)));
}

TEST_F(ApplyTest, TheKeyboardLockNeedsAccessibility)
{
    platform::sim::setAccessibilityTrusted(false);
    const auto error = run(TumblerID::keyboardLock, true);
    ASSERT_TRUE(error);
    EXPECT_EQ(error->kind(), TumblerError::Kind::needsAccessibility);
    // The refusal says why the permission is needed, and the system's own prompt is asked for
    // exactly once.
    EXPECT_EQ(error->errorDescription(), QString("Tumblers needs Accessibility to hold the keys back."));
    EXPECT_FALSE(store().states().value(TumblerID::keyboardLock));
    EXPECT_EQ(platform::sim::accessibilityPrompts(), 1);
}

TEST_F(ApplyTest, KeepAwakeHoldsItsAssertionWhileOn)
{
    EXPECT_FALSE(run(TumblerID::keepAwake, true));
    EXPECT_TRUE(store().states().value(TumblerID::keepAwake));
    // Two hours, 7200 seconds, counted from the same manual clock.
    EXPECT_EQ(store().deadlines().value(TumblerID::keepAwake), Clock::now().addSecs(120 * 60));
    EXPECT_FALSE(run(TumblerID::keepAwake, false));
    EXPECT_FALSE(store().states().value(TumblerID::keepAwake));
}

TEST_F(ApplyTest, PushToTalkOpensTheMutedMicrophoneOnce)
{
    // On means muted, so talking opens the microphone for a while without turning the tumbler off.
    EXPECT_FALSE(run(TumblerID::microphone, true));
    ASSERT_TRUE(store().states().value(TumblerID::microphone));
    EXPECT_TRUE(store().micSign().isShown());
    store().talk(false); // nothing to end
    EXPECT_FALSE(store().talking());

    store().talk(true);
    EXPECT_TRUE(store().talking());
    EXPECT_TRUE(store().micSign().live());
    EXPECT_TRUE(store().read(TumblerID::microphone)); // open, but the tumbler is still on
    // Starts are not counted: after two of them a single talk(false) ends the talking.
    store().talk(true);
    EXPECT_TRUE(store().talking());

    store().talk(false);
    EXPECT_FALSE(store().talking());
    EXPECT_TRUE(store().read(TumblerID::microphone));

    EXPECT_FALSE(run(TumblerID::microphone, false));
    store().talk(true); // the tumbler is off: nothing
    EXPECT_FALSE(store().talking());
}

TEST_F(ApplyTest, ActionsThatNeedAChoiceOrHaveNothingToDo)
{
    const struct {
        TumblerID id;
        TumblerError::Kind kind;
        QString sentence;
    } refusals[] = {
        {TumblerID::airPods, TumblerError::Kind::needsSetup, "Pick your headphones first."},
        {TumblerID::runShortcut, TumblerError::Kind::needsSetup, "Pick a shortcut first."},
    };
    for (const auto& c : refusals) {
        const auto error = run(c.id, true);
        ASSERT_TRUE(error) << c.id.rawValue().toStdString();
        EXPECT_EQ(error->kind(), c.kind);
        EXPECT_EQ(error->errorDescription(), c.sentence);
    }

    // With its off timer set to never, the timer has no length to run for and refuses instead of
    // starting.
    store().setOffTimers({{TumblerID::timer, OffTimer::never()}});
    const auto noTime = run(TumblerID::timer, true);
    ASSERT_TRUE(noTime);
    EXPECT_EQ(noTime->errorDescription(), QString("Set a time first."));

    QGuiApplication::clipboard()->clear();
    // An empty clipboard is no error: the action succeeds and says in its note that there was
    // nothing to do.
    EXPECT_FALSE(run(TumblerID::pastePlain, true));
    EXPECT_EQ(store().notes().value(TumblerID::pastePlain), QString("Nothing to paste"));
}

TEST_F(ApplyTest, DesktopIconsByEachMethod)
{
    // The desktop setting: a key that was unset is removed again.
    store().setDesktopIconsMethod(DesktopIconsMethod::desktopSetting);
    EXPECT_FALSE(run(TumblerID::desktopIcons, true));
    EXPECT_EQ(Prefs::get("StandardHideDesktopIcons", "com.apple.WindowManager"), QVariant(true));
    EXPECT_TRUE(store().states().value(TumblerID::desktopIcons));
    EXPECT_FALSE(run(TumblerID::desktopIcons, false));
    // An invalid value means that the key is absent. Writing false would look the same on the
    // desktop but leave behind a setting the user never made.
    EXPECT_FALSE(Prefs::get("StandardHideDesktopIcons", "com.apple.WindowManager").isValid());

    // Finder: the old value comes back and Finder restarts.
    store().setDesktopIconsMethod(DesktopIconsMethod::finder);
    // This key has the opposite sense: it says whether icons are drawn, so turning the tumbler on
    // writes false and turning it off restores the earlier true.
    Prefs::set("CreateDesktop", true, "com.apple.finder");
    const qint32 finder = platform::Workspace::shared().runningApps("com.apple.finder").value(0).pid;
    EXPECT_FALSE(run(TumblerID::desktopIcons, true));
    EXPECT_EQ(Prefs::get("CreateDesktop", "com.apple.finder"), QVariant(false));
    // A different pid shows that Finder was started again and is not the process seen before the
    // switch.
    EXPECT_NE(platform::Workspace::shared().runningApps("com.apple.finder").value(0).pid, finder);
    EXPECT_FALSE(run(TumblerID::desktopIcons, false));
    EXPECT_EQ(Prefs::get("CreateDesktop", "com.apple.finder"), QVariant(true));

    // The cover: read from the cover itself.
    store().setDesktopIconsMethod(DesktopIconsMethod::cover);
    // The method changes only after the tumbler was turned off, so the state read here belongs to
    // the cover and not to a leftover Finder setting.
    EXPECT_FALSE(run(TumblerID::desktopIcons, true));
    EXPECT_TRUE(store().desktopCover().isShown());
    EXPECT_TRUE(store().states().value(TumblerID::desktopIcons));
}

TEST_F(ApplyTest, TheMenuBarHidesByTheSystemsOwnSetting)
{
    store().setMenuBarMethod(MenuBarMethod::autoHide);
    // Drops posts from earlier work, so that the count of one below belongs to this switch alone.
    platform::sim::clearDistributedPosts();
    EXPECT_FALSE(run(TumblerID::menuBar, true));
    EXPECT_EQ(Prefs::get("_HIHideMenuBar", Prefs::global), QVariant(true));
    ASSERT_EQ(platform::sim::distributedPosts().size(), 1);
    EXPECT_EQ(platform::sim::distributedPosts()[0].name, QString("AppleInterfaceMenuBarHidingChangedNotification"));
    EXPECT_TRUE(store().states().value(TumblerID::menuBar));
    // The setting is a plain on or off, and this method leaves no undo record for it.
    EXPECT_FALSE(store().undo().contains(TumblerID::menuBar));
}

TEST_F(ApplyTest, RunningTheChosenShortcut)
{
    testing::FakeTool shortcuts("/usr/bin/shortcuts");
    store().setShortcutName(QString("Morning Routine"));
    EXPECT_FALSE(run(TumblerID::runShortcut, true));
    // The name travels as one argument, space included, and is not split into two words.
    EXPECT_EQ(shortcuts.lastCall(), (QStringList{"run", "Morning Routine"}));
    EXPECT_EQ(store().notes().value(TumblerID::runShortcut), QString("Ran"));
}

TEST_F(ApplyTest, EjectingNamesTheFirstVolumeInUse)
{
    EXPECT_FALSE(run(TumblerID::ejectDisks, true));
    EXPECT_EQ(store().notes().value(TumblerID::ejectDisks), QString("Nothing to eject"));

    platform::sim::mountVolume({"Photos"});
    const QUrl busy = platform::sim::mountVolume({"Backup"});
    const QUrl alsoBusy = platform::sim::mountVolume({"Archive"});
    // Photos stays free while two volumes are in use. The note names Backup, mounted before
    // Archive; by alphabet it would have been the other one. A busy volume is reported in the note
    // and not as an error.
    platform::sim::setVolumeBusy(busy, true);
    platform::sim::setVolumeBusy(alsoBusy, true);
    EXPECT_FALSE(run(TumblerID::ejectDisks, true));
    EXPECT_EQ(store().notes().value(TumblerID::ejectDisks), QString("“Backup” is in use"));
}

} // namespace
} // namespace tumblers
