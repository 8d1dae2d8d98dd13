/*
 * Checks the guard that makes Command-Q quit the front app only after being held for a second. The
 * tap swallows the user's key, queued work starts the hold and shows a note, and when the time is
 * up the guard posts a Command-Q of its own. That one carries a marker, by which the tap lets it
 * through instead of starting another hold. Letting go early, stopping the guard or failing to
 * create events ends the hold without a quit.
 */
#include "kit/fixture.h"
#include "kit/taps.h"
#include "platform/sim/control.h"
#include "support/tumbler_error.h"
#include "system/apps/kept_apps.h"
#include "system/input/quit_guard.h"
#include "views/overlays/hold_note.h"
#include "kit/tumbler_errors.h"

namespace tumblers {
namespace {

namespace sim = platform::sim;
using platform::InputEvent;
using platform::KeyboardEvent;
using testing::passes;
namespace type = platform::eventType;
namespace flag = platform::eventFlag;
namespace key = platform::keyCode;

InputEvent commandQ(bool down, quint64 flags = flag::command)
{
    return InputEvent::key(key::q, down, flags);
}

// A change of modifiers alone, carrying those still down; 0 means that Command was released too.
InputEvent flags(quint64 flags)
{
    InputEvent event = InputEvent::of(type::flagsChanged);
    event.flags = flags;
    return event;
}

class QuitGuardTest : public testing::TumblersTest {
protected:
    // The order counts: trust is needed by start(), and Kite has to be in front for the hold to be
    // about it. The guard is thus already on when a test begins.
    void SetUp() override
    {
        TumblersTest::SetUp();
        sim::setAccessibilityTrusted(true);
        kite = sim::launchApp({"com.example.Kite", "Kite"});
        sim::activateApp(kite);
        guard.tint = QColor(255, 140, 90);
        guard.start();
    }

    // The Command-Q the guard posted: marked, down then up.
    static QList<KeyboardEvent> postedQuit()
    {
        // The comparison includes the marker, so an unmarked Command-Q would fail the tests.
        KeyboardEvent down{key::q, true, flag::command, QuitGuard::ownEventMarker};
        KeyboardEvent up = down;
        up.keyDown = false;
        return {down, up};
    }

    qint32 kite = 0;
    QuitGuard guard;
};

TEST_F(QuitGuardTest, HoldingCommandQForASecondQuitsTheFrontAppOnce)
{
    ASSERT_TRUE(testing::tapsRun());
    EXPECT_EQ(sim::taps().first().thread, "Tumblers quit guard");
    EXPECT_FALSE(passes(commandQ(true)));
    drain();
    EXPECT_TRUE(guard.isHolding());
    auto* note = qobject_cast<HoldNote*>(guard.note());
    ASSERT_TRUE(note);
    EXPECT_EQ(note->texts(), (QStringList{"Hold", "⌘", "Q", "to quit Kite"}));
    // Across: (1440 - 360) / 2 = 540. Down: 900 - 32 - 64 = 804.
    EXPECT_EQ(note->geometry(), QRect(540, 900 - 32 - 64, 360, 64));

    // Repeats are swallowed and start nothing.
    InputEvent repeat = commandQ(true);
    repeat.autorepeat = true;
    EXPECT_FALSE(passes(repeat));
    // Together with the next step this makes exactly 1 s: nothing is posted at 900 ms, and both
    // events are there at 1000 ms.
    advance(900ms);
    EXPECT_TRUE(sim::postedEvents().isEmpty());
    advance(100ms);
    EXPECT_EQ(sim::postedEvents(), postedQuit());
    EXPECT_FALSE(guard.note());
    EXPECT_FALSE(guard.isHolding());

    // The posted Command-Q passed the guard's own tap; the user's Q going up does not follow it.
    const QList<InputEvent> delivered = sim::deliveredEvents();
    ASSERT_EQ(delivered.size(), 2);
    EXPECT_EQ(delivered[0].keyCode, key::q);
    EXPECT_EQ(delivered[0].userData, QuitGuard::ownEventMarker);
    // The user's key-down was swallowed, so its key-up is too; otherwise the app would get a
    // release without a press. The 2 s after it show that one hold gives one quit.
    EXPECT_FALSE(passes(commandQ(false)));
    advance(2s);
    EXPECT_EQ(sim::postedEvents().size(), 2);
}

TEST_F(QuitGuardTest, LettingGoEarlyQuitsNothing)
{
    struct Release {
        const char* name;
        QList<InputEvent> events;
        QList<bool> passing;
    };
    // The Q going up is held whatever modifiers it carries, because its key-down was held.
    // Modifier changes pass, as apps must learn that Command is up. In the last case that alone
    // ends the hold, with Q still down.
    const QList<Release> releases{
        {"Q up with Command", {commandQ(false)}, {false}},
        {"Q up after Command", {flags(0), commandQ(false, 0)}, {true, false}},
        {"Q up with Shift pressed since", {commandQ(false, flag::command | flag::shift)}, {false}},
        {"Command let go", {flags(0)}, {true}},
    };
    for (const Release& release : releases) {
        SCOPED_TRACE(release.name);
        EXPECT_FALSE(passes(commandQ(true)));
        drain();
        EXPECT_TRUE(guard.isHolding());
        for (qsizetype i = 0; i < release.events.size(); ++i)
            EXPECT_EQ(passes(release.events[i]), release.passing[i]);
        drain();
        EXPECT_FALSE(guard.isHolding());
        EXPECT_FALSE(guard.note());
        advance(2s);
        EXPECT_TRUE(sim::postedEvents().isEmpty());
        // Whatever is left of the keys afterwards.
        passes(commandQ(false, 0));
        passes(flags(0));
        drain();
    }
}

TEST_F(QuitGuardTest, OtherModifiersPassAndCapsLockDoesNotMatter)
{
    for (const quint64 extra : {flag::shift, flag::option, flag::control}) {
        // Command-Q with a further modifier is a different shortcut, so it must come out unchanged
        // and not merely pass.
        EXPECT_EQ(sim::inject(commandQ(true, flag::command | extra)), commandQ(true, flag::command | extra));
        EXPECT_TRUE(passes(commandQ(false, flag::command | extra)));
    }
    EXPECT_TRUE(passes(InputEvent::key(key::q, true)));
    EXPECT_TRUE(passes(InputEvent::key(key::a, true, flag::command)));
    drain();
    EXPECT_FALSE(guard.isHolding());

    // Caps Lock is a state and not a held key, so its flag is left out of the comparison and the
    // hold starts as usual.
    EXPECT_FALSE(passes(commandQ(true, flag::command | flag::capsLock)));
    drain();
    EXPECT_TRUE(guard.isHolding());
}

TEST_F(QuitGuardTest, ThisAppOrAKeptAppInFrontQuitsAtOnce)
{
    // The user's key is swallowed even here and replaced by the guard's marked pair, posted
    // without any wait on the clock.
    sim::activateApp(platform::Workspace::shared().currentApp().pid);
    EXPECT_FALSE(passes(commandQ(true)));
    drain();
    EXPECT_FALSE(guard.isHolding());
    EXPECT_EQ(sim::postedEvents(), postedQuit());
    EXPECT_FALSE(passes(commandQ(false)));

    KeptApps::shared().keep("com.example.Kite");
    sim::activateApp(kite);
    EXPECT_FALSE(passes(commandQ(true)));
    drain();
    EXPECT_FALSE(guard.note());
    // Posted events add up over the test: one pair from this app, one from the kept one.
    EXPECT_EQ(sim::postedEvents(), postedQuit() + postedQuit());
}

TEST_F(QuitGuardTest, TurningItOffDuringAHoldQuitsNothing)
{
    EXPECT_FALSE(passes(commandQ(true)));
    drain();
    QPointer<QObject> note = guard.note();
    ASSERT_TRUE(qobject_cast<HoldNote*>(note));
    // Stopping mid-hold must cancel the timer and delete the note; the 2 s below would let a
    // forgotten timer post its quit.
    guard.stop();
    drain();
    EXPECT_FALSE(note);
    advance(2s);
    EXPECT_TRUE(sim::postedEvents().isEmpty());
    EXPECT_TRUE(passes(commandQ(true)));
}

TEST_F(QuitGuardTest, WithoutEventsTheHoldEndsWithoutAQuit)
{
    sim::setKeyboardEventsFail(true);
    EXPECT_FALSE(passes(commandQ(true)));
    // The second runs out and posting fails, but the hold must still end, or the guard would stay
    // in it.
    advance(2s);
    EXPECT_FALSE(guard.isHolding());
    EXPECT_TRUE(sim::postedEvents().isEmpty());
}

TEST_F(QuitGuardTest, WithoutAccessibilityItStaysOff)
{
    // SetUp() already started the guard with trust, so it is stopped first to make start() check
    // again.
    guard.stop();
    sim::setAccessibilityTrusted(false);
    const std::optional<TumblerError> error = testing::tumblerErrorOf([&] { guard.start(); });
    ASSERT_TRUE(error) << "no error";
    EXPECT_EQ(error->kind(), TumblerError::Kind::needsAccessibility);
    EXPECT_EQ(error->errorDescription(), QString("Tumblers needs Accessibility to hold ⌘Q back."));
    EXPECT_FALSE(guard.isOn());
}

} // namespace
} // namespace tumblers
