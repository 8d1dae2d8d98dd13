/*
 * Checks the lock that holds back the keyboard while the pointer keeps working, and the note shown
 * meanwhile. Keys go through a simulated tap that decides at once whether they pass; counting,
 * reports and the note follow in queued work, which drain() runs. Five Escapes in a row, a tap
 * that can't be enabled again and a dead tap thread each end in onEscape, and it is the handler
 * that unlocks. The note outlives the unlock for about a second, so several tests move the clock
 * to see when it goes.
 */
#include "kit/fixture.h"
#include "kit/taps.h"
#include "platform/sim/control.h"
#include "support/tumbler_error.h"
#include "system/input/keyboard_lock.h"
#include "views/overlays/keyboard_lock_note.h"
#include "kit/tumbler_errors.h"

#include <QTest>

namespace tumblers {
namespace {

namespace sim = platform::sim;
using platform::InputEvent;
namespace type = platform::eventType;
namespace key = platform::keyCode;

using testing::passes;
using testing::tapsRun;

class KeyboardLockTest : public testing::TumblersTest {
protected:
    void SetUp() override
    {
        TumblersTest::SetUp();
        sim::setAccessibilityTrusted(true);
        // The lock doesn't open by itself after five Escapes; it relies on this handler. Turning
        // unlocksOnEscape off lets a test watch a lock whose owner doesn't react.
        lock.onEscape = [this] {
            ++escapeCalls;
            if (unlocksOnEscape)
                lock.unlock();
        };
    }

    // A key going down and up; answers whether the key-down passed.
    bool press(quint16 code)
    {
        const bool down = passes(InputEvent::key(code, true));
        // Sent before drain(), so the lock is still on for the key-up even if the key-down was the
        // fifth Escape.
        EXPECT_FALSE(passes(InputEvent::key(code, false)));
        drain();
        return down;
    }

    KeyboardLock lock;
    int escapeCalls = 0;
    bool unlocksOnEscape = true;
};

TEST_F(KeyboardLockTest, FiveEscapesInARowEndTheLockAndEveryKeyIsHeldMeanwhile)
{
    lock.lock();
    EXPECT_TRUE(lock.isOn());
    ASSERT_TRUE(tapsRun());
    ASSERT_EQ(sim::taps().size(), 1);
    EXPECT_EQ(sim::taps().first().thread, "Tumblers keyboard lock");
    // 0x5C00 has bits 10, 11, 12 and 14 set: key down, key up, modifier changes and system-defined
    // events. Mouse events aren't in the mask, so the tap doesn't get them at all.
    EXPECT_EQ(sim::taps().first().mask, quint64(0x5C00));

    for (int i = 0; i < 4; ++i)
        EXPECT_FALSE(press(key::escape));
    EXPECT_EQ(lock.escapes(), 4);
    // Another key breaks the run, taking the count from 4 to 0. It is also the first to count as
    // blocked: the four Escapes before it did not.
    EXPECT_FALSE(press(key::a));
    EXPECT_EQ(lock.escapes(), 0);
    EXPECT_EQ(lock.blocked(), 1);

    // Modifiers alone and media keys are held back and count nothing; the pointer still clicks.
    InputEvent shift = InputEvent::of(type::flagsChanged);
    shift.flags = platform::eventFlag::shift;
    EXPECT_FALSE(passes(shift));
    EXPECT_FALSE(passes(InputEvent::of(type::systemDefined)));
    EXPECT_TRUE(passes(InputEvent::of(type::leftMouseDown)));
    EXPECT_TRUE(passes(InputEvent::of(type::scrollWheel)));
    drain();
    EXPECT_EQ(lock.blocked(), 1);

    for (int i = 0; i < 4; ++i)
        EXPECT_FALSE(press(key::escape));
    EXPECT_EQ(escapeCalls, 0);
    EXPECT_TRUE(lock.isOn());
    // Not press(), which would send the key-up while the lock still holds. Here drain() unlocks
    // first, so the key-up and the A after it pass.
    EXPECT_FALSE(passes(InputEvent::key(key::escape, true)));
    drain();
    EXPECT_EQ(escapeCalls, 1);
    EXPECT_FALSE(lock.isOn());
    EXPECT_EQ(lock.phase(), KeyboardLock::Phase::unlocked);
    EXPECT_TRUE(sim::taps().isEmpty());
    EXPECT_TRUE(passes(InputEvent::key(key::escape, false)));
    EXPECT_TRUE(passes(InputEvent::key(key::a, true)));
}

TEST_F(KeyboardLockTest, HeldEscapeRepeatsCountAndASixthCallsAgain)
{
    unlocksOnEscape = false;
    lock.lock();
    InputEvent repeat = InputEvent::key(key::escape, true);
    // The first event is a real press and the other five are repeats. With the lock left on, the
    // fifth and the sixth each call onEscape, so an owner that missed the first call gets another:
    // 6 Escapes, 2 calls.
    for (int i = 0; i < 6; ++i) {
        repeat.autorepeat = i > 0;
        EXPECT_FALSE(passes(repeat));
    }
    drain();
    EXPECT_EQ(lock.escapes(), 6);
    EXPECT_EQ(escapeCalls, 2);
    EXPECT_TRUE(lock.isOn());
}

TEST_F(KeyboardLockTest, LockingTwiceOrUnlockingWhileUnlockedChangesNothing)
{
    lock.unlock();
    // The phase reads locked even before the first lock, and a needless unlock() leaves it so. Use
    // isOn(), not the phase, to learn whether keys are held.
    EXPECT_EQ(lock.phase(), KeyboardLock::Phase::locked);
    lock.lock();
    lock.lock();
    // A second tap would be left behind when the lock ends, so the second lock() must not add one.
    EXPECT_EQ(sim::taps().size(), 1);
}

TEST_F(KeyboardLockTest, WithoutAccessibilityItAsksAndThrows)
{
    sim::setAccessibilityTrusted(false);
    const std::optional<TumblerError> error = testing::tumblerErrorOf([&] { lock.lock(); });
    ASSERT_TRUE(error) << "no error";
    EXPECT_EQ(error->kind(), TumblerError::Kind::needsAccessibility);
    EXPECT_EQ(error->errorDescription(), QString("Tumblers needs Accessibility to hold the keys back."));
    // The system prompt is requested once, in addition to the exception.
    EXPECT_EQ(sim::accessibilityPrompts(), 1);
    EXPECT_FALSE(lock.isOn());
    drain();
    EXPECT_EQ(lock.note(), nullptr);
    EXPECT_TRUE(passes(InputEvent::key(key::a, true)));
}

TEST_F(KeyboardLockTest, TheNoteCountsEscapesAndShowsTheTimeLeft)
{
    const QDateTime off = Clock::now().addSecs(10 * 60);
    // Set before lock(), so that the note has the time from the start. The lambda refers to the
    // local value, which outlives its use here.
    lock.presenter.offTime = [&] { return std::optional(off); };
    lock.lock();
    drain();
    auto* note = qobject_cast<KeyboardLockNote*>(lock.note());
    ASSERT_TRUE(note);
    EXPECT_TRUE(note->isVisible());
    EXPECT_EQ(note->size(), QSize(400, 86));
    // Centred on the main screen, 32 points above the bottom of its visible frame (1440 × 875 of 900).
    EXPECT_EQ(note->geometry(), QRect(520, 900 - 32 - 86, 400, 86));
    EXPECT_EQ(note->title(), "Keyboard locked");
    EXPECT_EQ(note->detail(), "");
    EXPECT_EQ(note->timeLeft(), QString("10:00"));
    // The ring is the part left of the time there was at the lock: 10 of 10 minutes gives 1.0, and
    // 5 of 10 gives 0.5 below.
    EXPECT_DOUBLE_EQ(*note->ringFraction(), 1.0);

    press(key::escape);
    press(key::escape);
    int filled = 0;
    for (const Keycap* cap : note->keycaps())
        filled += cap->filled() ? 1 : 0;
    EXPECT_EQ(filled, 2);

    advance(5min);
    EXPECT_EQ(note->timeLeft(), QString("5:00"));
    EXPECT_DOUBLE_EQ(*note->ringFraction(), 0.5);
    // Eleven minutes in, the off time is one minute past. Text and ring stop at zero and don't go
    // negative.
    advance(6min);
    EXPECT_EQ(note->timeLeft(), QString("0:00"));
    EXPECT_DOUBLE_EQ(*note->ringFraction(), 0.0);

    // The note changes its text at once, without drain(), and drops both time and ring.
    lock.unlock();
    EXPECT_EQ(note->title(), "Unlocked");
    EXPECT_EQ(note->detail(), "The keys are yours again");
    EXPECT_FALSE(note->timeLeft());
    EXPECT_FALSE(note->ringFraction());
}

TEST_F(KeyboardLockTest, WithoutAnOffTimeTheNoteShowsNoTime)
{
    lock.lock();
    drain();
    auto* note = qobject_cast<KeyboardLockNote*>(lock.note());
    ASSERT_TRUE(note);
    EXPECT_FALSE(note->timeLeft());
    EXPECT_FALSE(note->ringFraction());
}

TEST_F(KeyboardLockTest, WithoutAScreenTheLockHoldsWithoutANote)
{
    // The note is optional, the lock is not: with no screen to show it on, keys are still held.
    sim::setScreens({});
    lock.lock();
    drain();
    EXPECT_EQ(lock.note(), nullptr);
    EXPECT_FALSE(passes(InputEvent::key(key::a, true)));
    lock.unlock();
    // Long enough for the note's removal to fall due, which has to cope with there being no note.
    advance(2s);
    EXPECT_FALSE(lock.isOn());
}

TEST_F(KeyboardLockTest, TheNoteGoesAfterTheUnlockUnlessALockComesFirst)
{
    lock.lock();
    drain();
    QPointer<KeyboardLockNote> first = qobject_cast<KeyboardLockNote*>(lock.note());
    ASSERT_TRUE(first);
    lock.unlock();
    // The note is still there 1000 ms after the unlock, and the new lock takes it over instead of
    // making another.
    advance(1000ms);
    lock.lock();
    drain();
    EXPECT_EQ(lock.note(), first);
    EXPECT_EQ(first->title(), "Keyboard locked");
    // Well past the moment the first unlock would have removed the note, so that removal must have
    // been called off by the second lock.
    advance(2s);
    EXPECT_EQ(lock.note(), first);

    lock.unlock();
    // By 1100 ms the lock has let go of the note, although the widget may still be fading.
    advance(1100ms);
    EXPECT_EQ(lock.note(), nullptr);
    // A lock during the fade-out shows a new note.
    lock.lock();
    drain();
    EXPECT_TRUE(lock.note());
    EXPECT_NE(lock.note(), first.data());
}

TEST_F(KeyboardLockTest, ATapTheSystemDisablesIsEnabledAgain)
{
    lock.lock();
    // macOS sends one of these two notices when it switches a tap off. Either must lead to the
    // same tap being enabled again, with no gap in which a key gets through.
    for (const quint32 notice : {type::tapDisabledByTimeout, type::tapDisabledByUserInput}) {
        sim::disableTaps(notice);
        ASSERT_EQ(sim::taps().size(), 1);
        EXPECT_TRUE(sim::taps().first().enabled);
        EXPECT_FALSE(passes(InputEvent::key(key::a, true)));
    }
    drain();
    EXPECT_TRUE(lock.isOn());
}

TEST_F(KeyboardLockTest, ATapThatCannotBeEnabledAgainReleasesTheLock)
{
    lock.lock();
    sim::setTapEnablingRefused(true);
    sim::disableTaps(type::tapDisabledByUserInput);
    drain();
    EXPECT_FALSE(lock.isOn());
    // Reported through onEscape although no Escape was pressed. A lock that can't hold keys must
    // not go on claiming that it does.
    EXPECT_EQ(escapeCalls, 1);
    EXPECT_TRUE(sim::taps().isEmpty());
    EXPECT_TRUE(passes(InputEvent::key(key::a, true)));
}

TEST_F(KeyboardLockTest, ATapThreadThatDiesReleasesTheLock)
{
    lock.lock();
    // The thread must be running before it can be ended.
    ASSERT_TRUE(tapsRun());
    sim::endTapThreads();
    // The end of the thread is noticed from outside the test's own flow, so this waits for it
    // instead of calling drain() once.
    EXPECT_TRUE(testing::awaitUntil([&] { return !lock.isOn(); }));
    EXPECT_EQ(escapeCalls, 1);
    EXPECT_TRUE(passes(InputEvent::key(key::a, true)));
}

} // namespace
} // namespace tumblers
