// The store's key and pointer tumblers: keyboard lock, cleaning, Caps Lock, the pointer hider and
// fast key repeat.

#include "kit/clocked_task.h"
#include "kit/fake_library.h"
#include "kit/fake_tool.h"
#include "kit/fixture.h"
#include "kit/taps.h"
#include "model/clocks/clocks.h"
#include "model/store/tumbler_store.h"
#include "platform/sim/control.h"
#include "system/apps/app_watchers.h"
#include "system/input/cleaning_mode.h"
#include "system/input/keyboard_lock.h"
#include "system/preferences/prefs.h"
#include "views/overlays/keyboard_lock_note.h"
#include "kit/tumbler_errors.h"

namespace tumblers {
namespace {

namespace sim = platform::sim;
using platform::InputEvent;
using testing::FakeTool;
using testing::passes;
namespace key = platform::keyCode;

// The tests compare this with the tool's argument as a whole string, so spacing, key order and the
// case of the hex digits all have to match what the store sends.
const QString capsToEscape = "{\"UserKeyMapping\":[{\"HIDKeyboardModifierMappingSrc\":0x700000039,"
                             "\"HIDKeyboardModifierMappingDst\":0x700000029}]}";
const QString capsToF18 = "{\"UserKeyMapping\":[{\"HIDKeyboardModifierMappingSrc\":0x700000039,"
                          "\"HIDKeyboardModifierMappingDst\":0x70000006D}]}";

// Gives each test the shared store with Accessibility already granted. Failures don't surface
// through set, so a test has to look in the store's errors, states or notes after the call.
class StoreKeysTest : public testing::TumblersTest {
protected:
    void SetUp() override
    {
        TumblersTest::SetUp();
        // Granted after the base set-up; the hyper key refuses to start without it, and the one
        // test about that takes it away again.
        sim::setAccessibilityTrusted(true);
    }

    TumblerStore& store() { return TumblerStore::shared(); }

    // Runs the task to its end, moving the manual clock on while it waits (tools run as real processes).
    template <class T>
    void finish(QCoro::Task<T> task)
    {
        // The task is moved in, so the watcher owns it until this function returns.
        auto watched = testing::startClocked(std::move(task));
        // A fatal assertion leaves only this helper, not the calling test, whose own checks still
        // run afterwards.
        ASSERT_TRUE(advanceUntil([&] { return watched.done(); }, 100));
        // set keeps a TumblerError under the tumbler.
        testing::tumblerErrorOf([&] { watched.result(); });
    }

    void set(const TumblerID& id, bool on) { finish(store().set(id, on)); }
};

TEST_F(StoreKeysTest, TheKeyboardLockShowsTheOffTimeInItsNote)
{
    set(TumblerID::keyboardLock, true);
    drain();
    // The cast gives null for a missing note or one of another class, so the assertion below has
    // to come before the first use of the pointer.
    auto* note = qobject_cast<KeyboardLockNote*>(store().keyboardLock().note());
    ASSERT_TRUE(note);
    // No off-timer was set here, so this is the time the lock starts with by itself.
    EXPECT_EQ(note->timeLeft(), QString("5:00"));
    EXPECT_EQ(note->tint(), TumblerID::keyboardLock.tint());
    set(TumblerID::keyboardLock, false);
    // The same note object is read after the lock ends: it must outlive the switch-off, with its
    // countdown gone and its tint changed from the tumbler's own to a fixed green.
    EXPECT_EQ(note->timeLeft(), std::nullopt);
    EXPECT_EQ(note->tint(), QColor(0x5B, 0xD6, 0x8A));
}

TEST_F(StoreKeysTest, CleaningBlacksTheScreensOutUntilFiveEscapes)
{
    set(TumblerID::cleaning, true);
    drain();
    EXPECT_TRUE(store().states().value(TumblerID::cleaning));
    EXPECT_EQ(store().cleaning().windows().size(), 1);
    // A click is swallowed while cleaning is on; the same event passes again at the end of the
    // test.
    EXPECT_FALSE(passes(InputEvent::of(platform::eventType::leftMouseDown)));
    // Even the fifth Escape, the one that ends cleaning, is swallowed and doesn't reach the app in
    // front.
    for (int i = 0; i < 5; ++i)
        EXPECT_FALSE(passes(InputEvent::key(key::escape, true)));
    // The end of cleaning is checked only after the clock has moved on, not straight after the
    // last key.
    advance(100ms);
    EXPECT_FALSE(store().states().value(TumblerID::cleaning));
    EXPECT_TRUE(store().cleaning().windows().isEmpty());
    EXPECT_TRUE(passes(InputEvent::of(platform::eventType::leftMouseDown)));
}

TEST_F(StoreKeysTest, AStopwatchStoppedAfterAnHourSaysWhen)
{
    set(TumblerID::stopwatch, true);
    // 3725 s is 3600 + 120 + 5, so one hour, two minutes and five seconds; minutes and seconds are
    // padded to two digits in the note.
    advance(3725s);
    set(TumblerID::stopwatch, false);
    EXPECT_EQ(store().notes().value(TumblerID::stopwatch), "Stopped at 1:02:05");
}

TEST_F(StoreKeysTest, AStopwatchThatWasNotCountingSaysNothingWhenTurnedOff)
{
    set(TumblerID::stopwatch, false);
    // Without a running count there is no elapsed time to report, so no entry is made at all, not
    // even an empty one.
    EXPECT_FALSE(store().notes().contains(TumblerID::stopwatch));
}

TEST_F(StoreKeysTest, RemappingCapsLockToEscapeOrTheHyperKey)
{
    FakeTool hidutil("/usr/bin/hidutil");
    // The tool's answer when no mapping is set; the fake gives it to whichever call asks.
    hidutil.prints("(null)\n");
    set(TumblerID::capsLockEscape, true);
    EXPECT_TRUE(store().states().value(TumblerID::capsLockEscape));
    EXPECT_EQ(hidutil.lastCall(), (QStringList{"property", "--set", capsToEscape}));
    EXPECT_FALSE(store().hyperKey().isOn());

    // The role changes while the tumbler is on. Turning it on again replaces the Escape mapping
    // with the F18 one and starts the hyper key.
    store().setCapsLockRole(CapsLock::Role::hyper);
    set(TumblerID::capsLockEscape, true);
    EXPECT_EQ(hidutil.lastCall(), (QStringList{"property", "--set", capsToF18}));
    EXPECT_TRUE(store().hyperKey().isOn());
    // With Caps Lock sending F18, the hyper key has to swallow that key, or apps would receive it
    // as well.
    EXPECT_FALSE(passes(InputEvent::key(key::f18, true)));

    set(TumblerID::capsLockEscape, false);
    // Switching off writes an empty mapping list whichever role was active, and then F18 passes
    // through again.
    EXPECT_EQ(hidutil.lastCall(), (QStringList{"property", "--set", "{\"UserKeyMapping\":[]}"}));
    EXPECT_FALSE(store().hyperKey().isOn());
    EXPECT_FALSE(store().states().value(TumblerID::capsLockEscape));
    EXPECT_TRUE(passes(InputEvent::key(key::f18, true)));
}

TEST_F(StoreKeysTest, AFailedRemappingStopsTheHyperKey)
{
    FakeTool hidutil("/usr/bin/hidutil");
    // The tool runs but reports failure, so the store must undo the part that had no error of its
    // own: the hyper key.
    hidutil.exits(1);
    store().setCapsLockRole(CapsLock::Role::hyper);
    set(TumblerID::capsLockEscape, true);
    EXPECT_EQ(store().errors().value(TumblerID::capsLockEscape).errorDescription(),
              QString("macOS didn't accept the change."));
    EXPECT_FALSE(store().states().value(TumblerID::capsLockEscape));
    EXPECT_FALSE(store().hyperKey().isOn());
    // A passing F18 shows that the key events are no longer being caught, beyond what isOn
    // reports.
    EXPECT_TRUE(passes(InputEvent::key(key::f18, true)));
}

TEST_F(StoreKeysTest, WithoutAccessibilityTheHyperKeyLeavesTheMappingAlone)
{
    FakeTool hidutil("/usr/bin/hidutil");
    sim::setAccessibilityTrusted(false);
    store().setCapsLockRole(CapsLock::Role::hyper);
    set(TumblerID::capsLockEscape, true);
    EXPECT_EQ(store().errors().value(TumblerID::capsLockEscape).kind(), TumblerError::Kind::needsAccessibility);
    // Permission is checked before the tool is started, so Caps Lock can't be left sending F18
    // with nothing listening for it.
    EXPECT_TRUE(hidutil.calls().isEmpty());
}

TEST_F(StoreKeysTest, TheRefreshReadsCapsLocksMappingBack)
{
    FakeTool hidutil("/usr/bin/hidutil");
    // The tool prints usages in decimal: 30064771129 is 0x700000039 and 30064771181 is
    // 0x70000006D, the same pair as in capsToF18. The reading has to match both forms.
    hidutil.prints("(\n    {\n    HIDKeyboardModifierMappingDst = 30064771181;\n"
                   "    HIDKeyboardModifierMappingSrc = 30064771129;\n}\n)\n");
    finish(store().refresh());
    EXPECT_TRUE(store().states().value(TumblerID::capsLockEscape));
    // A user's own Escape key is no remapped Caps Lock.
    hidutil.prints("(\n    {\n    HIDKeyboardModifierMappingDst = 30064771113;\n"
                   "    HIDKeyboardModifierMappingSrc = 30064771296;\n}\n)\n");
    finish(store().refresh());
    // The target is Escape here, but the source 30064771296 is 0x7000000E0 and not Caps Lock, so
    // the source decides.
    EXPECT_FALSE(store().states().value(TumblerID::capsLockEscape));
}

TEST_F(StoreKeysTest, ThePointerHiderRunsWithTheStoredDelay)
{
    // Has to live as long as the test: without this library the hider can't be turned on, as the
    // next test shows.
    testing::FakeLibrary graphics(TUMBLERS_FAKE_CORE_GRAPHICS, testing::coreGraphicsPath);
    store().setPointerDelay(PointerHider::Delay::five);
    set(TumblerID::hidePointer, true);
    EXPECT_TRUE(store().states().value(TumblerID::hidePointer));
    // The two steps bracket the five-second delay: nothing at 4.8 s, hidden at 5.2 s.
    advance(4800ms);
    EXPECT_EQ(sim::pointerHideCount(), 0);
    advance(400ms);
    EXPECT_EQ(sim::pointerHideCount(), 1);
    set(TumblerID::hidePointer, false);
    EXPECT_FALSE(store().states().value(TumblerID::hidePointer));
    // Each hide must be matched by a show, so the count goes back to zero when the tumbler is
    // turned off.
    EXPECT_EQ(sim::pointerHideCount(), 0);
}

TEST_F(StoreKeysTest, ThePointerHiderFailsWithoutTheWindowServersLeave)
{
    set(TumblerID::hidePointer, true);
    EXPECT_EQ(store().errors().value(TumblerID::hidePointer).errorDescription(),
              QString("macOS didn't accept the change."));
    EXPECT_FALSE(store().states().value(TumblerID::hidePointer));
}

TEST_F(StoreKeysTest, ARepeatedKeyRepeatTurnOnKeepsTheFirstRecord)
{
    Prefs::set("KeyRepeat", qint64(6), Prefs::global);
    Prefs::set("InitialKeyRepeat", qint64(25), Prefs::global);
    set(TumblerID::keyRepeat, true);
    // The record joins the two earlier values, KeyRepeat first and InitialKeyRepeat second.
    EXPECT_EQ(store().undo().value(TumblerID::keyRepeat), QStringList{"6:25"});
    set(TumblerID::keyRepeat, true);
    // By now the preferences hold the fast values. Recording them again would lose 6 and 25, and
    // switching off could no longer restore them.
    EXPECT_EQ(store().undo().value(TumblerID::keyRepeat), QStringList{"6:25"});
    set(TumblerID::keyRepeat, false);
    EXPECT_EQ(Prefs::get("KeyRepeat", Prefs::global), QVariant(qint64(6)));
    EXPECT_EQ(Prefs::get("InitialKeyRepeat", Prefs::global), QVariant(qint64(25)));
    // A used record is dropped, so the next switch-on records afresh.
    EXPECT_FALSE(store().undo().contains(TumblerID::keyRepeat));
}

} // namespace
} // namespace tumblers
