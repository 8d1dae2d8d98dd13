/*
 * Checks the mode that blackens the screens and holds back keys and clicks while the user wipes
 * the machine. Events are sent through simulated taps, and passes() tells whether one got through.
 * Holding begins with start(), but windows and the Escape count follow in queued work, so the
 * tests call drain() before looking at them. The mode reports through onEscape, which the fixture
 * answers with stop(), as its owner would.
 */
#include "kit/fixture.h"
#include "kit/taps.h"
#include "platform/sim/control.h"
#include "support/tumbler_error.h"
#include "system/input/cleaning_mode.h"
#include "views/overlays/cleaning_card.h"
#include "kit/tumbler_errors.h"

namespace tumblers {
namespace {

namespace sim = platform::sim;
using platform::InputEvent;
using testing::passes;
namespace type = platform::eventType;
namespace key = platform::keyCode;

class CleaningModeTest : public testing::TumblersTest {
protected:
    // Trust has to be granted before start(), which throws without it. The handler counts its
    // calls as well as stopping the mode, so a test can tell one report from several.
    void SetUp() override
    {
        TumblersTest::SetUp();
        sim::setAccessibilityTrusted(true);
        mode.onEscape = [this] {
            ++escapeCalls;
            mode.stop();
        };
    }

    CleaningMode mode;
    int escapeCalls = 0;
};

TEST_F(CleaningModeTest, KeysAndThePointersClicksAreHeldButThePointerMoves)
{
    mode.start();
    // Gestures, scrolling and drags are held too, not just presses, and so are modifier changes
    // and system-defined events.
    for (const quint32 held : {type::leftMouseDown, type::leftMouseUp, type::rightMouseDown, type::otherMouseUp,
                               type::leftMouseDragged, type::scrollWheel, type::magnify, type::keyUp,
                               type::flagsChanged, type::systemDefined})
        EXPECT_FALSE(passes(InputEvent::of(held))) << held;
    EXPECT_TRUE(passes(InputEvent::of(type::mouseMoved)));

    // Four Escapes are one short of the five needed. The A that follows is held like the rest and
    // sets the count back to 0, so the next loop needs its full five presses and gives a single
    // report.
    for (int i = 0; i < 4; ++i)
        EXPECT_FALSE(passes(InputEvent::key(key::escape, true)));
    EXPECT_FALSE(passes(InputEvent::key(key::a, true)));
    drain();
    EXPECT_EQ(mode.escapes(), 0);
    for (int i = 0; i < 5; ++i)
        EXPECT_FALSE(passes(InputEvent::key(key::escape, true)));
    drain();
    EXPECT_EQ(escapeCalls, 1);
    EXPECT_FALSE(mode.isOn());
    EXPECT_TRUE(passes(InputEvent::of(type::leftMouseDown)));
}

TEST_F(CleaningModeTest, EveryScreenGoesBlackAndOnlyTheMainOneShowsTheCard)
{
    sim::setScreens({sim::makeScreen(1, QRectF(0, 0, 1440, 900), 25, false),
                     sim::makeScreen(2, QRectF(1440, 100, 1920, 1080), 25, false)});
    mode.start();
    // start() returns before the windows exist; they appear once the queued work runs.
    EXPECT_TRUE(mode.windows().isEmpty());
    drain();
    QList<QWidget*> windows;
    for (QObject* window : mode.windows())
        windows.append(qobject_cast<QWidget*>(window));
    ASSERT_EQ(windows.size(), 2);
    EXPECT_EQ(windows[0]->geometry(), QRect(0, 0, 1440, 900));
    // The second screen's frame, top-left: 900 - 100 - 1080 from the main screen's top.
    EXPECT_EQ(windows[1]->geometry(), QRect(1440, -280, 1920, 1080));
    for (QWidget* window : windows) {
        ASSERT_TRUE(window);
        EXPECT_TRUE(window->isVisible());
    }
    // Each window is a plain widget except the main screen's, which is the card. That is why the
    // second cast must give null.
    auto* card = qobject_cast<CleaningCard*>(windows[0]);
    ASSERT_TRUE(card);
    EXPECT_EQ(card->texts(), (QStringList{"Cleaning Mode", "Press Esc five times to finish."}));
    EXPECT_FALSE(qobject_cast<CleaningCard*>(windows[1]));

    passes(InputEvent::key(key::escape, true));
    passes(InputEvent::key(key::escape, true));
    drain();
    // One dot is lit for each Escape so far, so two presses light two.
    EXPECT_EQ(card->litDots(), 2);

    // Screens that come later get no window.
    sim::setScreens({sim::makeScreen(1, QRectF(0, 0, 1440, 900), 25, false)});
    // The mode is still on, so this second start() must neither rebuild the windows nor follow the
    // new list of one screen: two windows remain.
    mode.start();
    EXPECT_EQ(mode.windows().size(), 2);
    // A QPointer turns null when its object is deleted, so the check after stop() shows that the
    // window was destroyed and not merely hidden or taken off the list.
    QPointer<QWidget> second = windows[1];
    mode.stop();
    drain();
    EXPECT_TRUE(mode.windows().isEmpty());
    EXPECT_FALSE(second);
}

TEST_F(CleaningModeTest, WithoutAccessibilityNothingTurnsBlack)
{
    sim::setAccessibilityTrusted(false);
    const std::optional<TumblerError> error = testing::tumblerErrorOf([&] { mode.start(); });
    ASSERT_TRUE(error) << "no error";
    EXPECT_EQ(error->kind(), TumblerError::Kind::needsAccessibility);
    EXPECT_EQ(error->errorDescription(), QString("Tumblers needs Accessibility to hold the keys back."));
    drain();
    EXPECT_FALSE(mode.isOn());
    EXPECT_TRUE(mode.windows().isEmpty());
    // Stopping a mode that failed to start must do no harm.
    mode.stop();
}

TEST_F(CleaningModeTest, ATapThatCannotBeEnabledAgainEndsCleaning)
{
    mode.start();
    drain();
    // The refusal is set before the tap is disabled, so that the attempt to enable it again fails.
    // No Escape is pressed, yet onEscape is called once: the mode uses the same way out, and the
    // user isn't left with black screens over a dead tap.
    sim::setTapEnablingRefused(true);
    sim::disableTaps(type::tapDisabledByTimeout);
    drain();
    EXPECT_FALSE(mode.isOn());
    EXPECT_EQ(escapeCalls, 1);
    EXPECT_TRUE(mode.windows().isEmpty());
    EXPECT_TRUE(passes(InputEvent::of(type::leftMouseDown)));
}

} // namespace
} // namespace tumblers
