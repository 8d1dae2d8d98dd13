// The clocks' windows: the corner clock, notices, the microphone sign and the full-screen clock, as
// the app's installed windows put them on the simulated screen.

#include "model/clocks/clocks.h"

#include "kit/fixture.h"
#include "kit/run_task.h"
#include "platform/apps/app_windows.h"
#include "platform/sim/apps/process_activity_control.h"
#include "platform/sim/screens/screens_control.h"
#include "system/overlays/mic_sign.h"

#include <QApplication>
#include <QKeyEvent>
#include <QTest>
#include <QWidget>

namespace tumblers {
namespace {

namespace sim = platform::sim;
using platform::WindowAttributes;
using testing::runTask;

// A window of the app that counts the keys that reach it.
class KeyCounter : public QWidget {
public:
    // Goes up only for a key press delivered here; one that is taken on its way leaves it as it
    // was.
    int keys = 0;

protected:
    void keyPressEvent(QKeyEvent*) override { ++keys; }
};

// Gives null for an object that is no QWidget. macFrame uses the result unchecked, so it needs a
// window that exists.
QWidget* widget(QObject* window)
{
    return qobject_cast<QWidget*>(window);
}

// A window's frame in the Mac's coordinates.
QRectF macFrame(QObject* window)
{
    // Qt measures y down from the top, the Mac up from the bottom. On a screen 900 high, a window
    // 70 high with its Qt top at 41 gets the Mac y 900 - 41 - 70 = 789.
    return platform::Screens::fromQt(QRectF(widget(window)->geometry()));
}

class ClockPanelsTest : public testing::TumblersTest {
protected:
    Clocks& clocks() { return Clocks::shared(); }
};

TEST_F(ClockPanelsTest, TheCornerClockSitsInItsCornerAndMovesThere)
{
    clocks().startStopwatch();
    EXPECT_FALSE(clocks().panel().window()) << "no corner chosen";
    clocks().setCorner(ScreenCorner::topRight);
    QObject* window = clocks().panel().window();
    ASSERT_TRUE(window);
    // The screen is 1440 by 900 with 25 kept free at the top, and the panel stays 16 from the
    // edges: x = 1440 - 188 - 16 = 1236, y = 900 - 25 - 16 - 70 = 789. At the bottom left both are
    // just the 16.
    EXPECT_EQ(macFrame(window), QRectF(1236, 789, 188, 70));
    clocks().setCorner(ScreenCorner::bottomLeft);
    EXPECT_EQ(clocks().panel().window(), window) << "the same panel moves";
    EXPECT_EQ(macFrame(window), QRectF(16, 16, 188, 70));

    const WindowAttributes attributes = WindowAttributes::of(widget(window));
    EXPECT_EQ(attributes.level, 25);
    EXPECT_EQ(attributes.collection, 337u);
    EXPECT_EQ(attributes.sharing, WindowAttributes::Sharing::none);
    EXPECT_TRUE(attributes.ignoresMouse);
    EXPECT_TRUE(widget(window)->testAttribute(Qt::WA_TransparentForMouseEvents));

    // Choosing no corner drops the window although the stopwatch still counts.
    clocks().setCorner(std::nullopt);
    EXPECT_FALSE(clocks().panel().window());
}

TEST_F(ClockPanelsTest, TheCornerClockStaysWhileAnyClockCounts)
{
    clocks().setCorner(ScreenCorner::topLeft);
    clocks().startStopwatch();
    // The focus session starts before the stopwatch stops, so at least one clock counts
    // throughout. The panel goes only with the last of them.
    runTask(clocks().startFocus());
    clocks().stopStopwatch();
    EXPECT_TRUE(clocks().panel().isShown());
    runTask(clocks().stopFocus());
    EXPECT_FALSE(clocks().panel().isShown());
}

TEST_F(ClockPanelsTest, ANoticeSitsAboveTheDockAndTakesClicksWithoutActivating)
{
    NoticePanel& notice = clocks().notice();
    notice.show("timer", Qt::red, "Title", QStringLiteral("A line"), false);
    ASSERT_TRUE(notice.window());
    // Centred: x = (1440 - 380) / 2 = 530. The height depends on the content: 84 with a line of
    // text, 64 with the title alone, as checked below.
    EXPECT_EQ(macFrame(notice.window()), QRectF(530, 28, 380, 84));
    const WindowAttributes attributes = WindowAttributes::of(widget(notice.window()));
    EXPECT_EQ(attributes.level, 25);
    EXPECT_EQ(attributes.collection, 337u);
    EXPECT_EQ(attributes.sharing, WindowAttributes::Sharing::none);
    // Unlike the corner clock, a notice has to receive the mouse, since a click dismisses it. The
    // non-activating settings keep the notice from taking the focus from the app in use.
    EXPECT_FALSE(attributes.ignoresMouse);
    EXPECT_TRUE(attributes.nonActivating);
    EXPECT_TRUE(widget(notice.window())->testAttribute(Qt::WA_ShowWithoutActivating));

    notice.show("timer", Qt::red, "Title", std::nullopt, false);
    EXPECT_EQ(macFrame(notice.window()).height(), 64);
}

TEST_F(ClockPanelsTest, ANewNoticeReplacesTheOldOneAndGetsItsOwnTenSeconds)
{
    NoticePanel& notice = clocks().notice();
    notice.show("eye", Qt::blue, "First", std::nullopt, false);
    // A QPointer turns null when its window is deleted, so the check after the fade can accept a
    // window that is gone as well as one that is only hidden.
    QPointer<QObject> first = notice.window();
    advance(3s);
    notice.show("eye", Qt::blue, "Second", std::nullopt, false);
    QPointer<QObject> second = notice.window();
    advance(300ms);
    drain();
    EXPECT_TRUE(!first || !widget(first)->isVisible()) << "the first fades out and closes";
    // The clock is now 12.3 s past the first notice and 9.3 s past the second. A closing time left
    // over from the first would have struck at 10 s and taken the second away. One more second
    // brings the second past its own ten.
    advance(9s);
    EXPECT_EQ(notice.window(), second.data()) << "not closed by the first one's time";
    advance(1s);
    EXPECT_FALSE(notice.window());

    notice.show("timer", Qt::red, "Stays", std::nullopt, true);
    advance(60s);
    EXPECT_TRUE(notice.window());
}

TEST_F(ClockPanelsTest, AClickAnywhereOnTheNoticeDismissesIt)
{
    NoticePanel& notice = clocks().notice();
    notice.show("timer", Qt::red, "Time", QStringLiteral("A line"), true);
    // The click goes to the child under the point, not to the window itself, so the test fails if
    // a child keeps the click from dismissing the notice.
    QWidget* card = widget(notice.window())->childAt(150, 20);
    ASSERT_TRUE(card);
    QTest::mouseClick(card, Qt::LeftButton, {}, QPoint(150, 20));
    EXPECT_FALSE(notice.window());
}

TEST_F(ClockPanelsTest, ANoticeStillFadingOutClosesWithItsPanel)
{
    QPointer<QObject> first;
    QPointer<QObject> second;
    {
        // The panel has a block of its own so that it is destroyed while the first window is still
        // fading: no time is advanced between these calls.
        NoticePanel notice;
        notice.show("timer", Qt::red, "First", std::nullopt, true);
        first = notice.window();
        notice.show("timer", Qt::red, "Second", std::nullopt, true);
        second = notice.window();
        notice.close();
        ASSERT_TRUE(first && second);
    }
    // Deletions asked for with deleteLater wait for the event loop, which does not run here. This
    // delivers them at once, and the QPointers of deleted windows turn null.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(first) << "its close after the fade never comes once the panel is gone";
    EXPECT_FALSE(second);
}

TEST_F(ClockPanelsTest, TheMicrophoneSignSitsOnEveryScreenAndFollowsScreenChanges)
{
    MicSign sign;
    sign.show(false);
    ASSERT_EQ(sign.panels().size(), 1);
    // Centred, with a gap of 8 under the 25 at the top: x = (1440 - 120) / 2 = 660, y = 900 - 25 -
    // 8 - 30 = 837.
    EXPECT_EQ(macFrame(sign.panels()[0]), QRectF(660, 837, 120, 30));
    const WindowAttributes attributes = WindowAttributes::of(widget(sign.panels()[0]));
    EXPECT_TRUE(attributes.ignoresMouse);
    EXPECT_EQ(attributes.sharing, WindowAttributes::Sharing::none);

    QObject* first = sign.panels()[0];
    sign.show(true);
    EXPECT_EQ(sign.panels(), QList<QObject*>{first}) << "only the look changes";
    EXPECT_TRUE(sign.model().live());

    // The sign gets no call here and has to notice the new screen itself. The second panel is
    // placed by its own screen's origin and size: x = 2340 and y = 1080 - 25 - 8 - 30 = 1017.
    sim::setScreens({sim::makeScreen(1, QRectF(0, 0, 1440, 900), 25, false),
                     sim::makeScreen(2, QRectF(1440, 0, 1920, 1080), 25, false)});
    ASSERT_EQ(sign.panels().size(), 2);
    EXPECT_EQ(macFrame(sign.panels()[1]), QRectF(1440 + 960 - 60, 1055 - 38, 120, 30));

    sign.hide();
    EXPECT_TRUE(sign.panels().isEmpty());
    sim::setScreens({sim::makeScreen(1, QRectF(0, 0, 1440, 900), 25, false)});
    EXPECT_TRUE(sign.panels().isEmpty()) << "hidden: screens change nothing";
    sign.hide();
}

TEST_F(ClockPanelsTest, TheFullScreenClockOpensOnceAndEscClosesIt)
{
    FullScreenClock& full = clocks().fullScreen();
    full.show();
    full.show();
    QWidget* window = widget(full.window());
    ASSERT_TRUE(window);
    // Counts the app's real windows, because window() gives just one and would not reveal a second
    // one opened by the repeated show.
    int clocksOpen = 0;
    for (QWidget* top : QApplication::topLevelWidgets())
        clocksOpen += top->objectName() == "fullScreenClock" && top->isVisible();
    EXPECT_EQ(clocksOpen, 1);
    EXPECT_EQ(macFrame(window), QRectF(0, 0, 1440, 900));
    const WindowAttributes attributes = WindowAttributes::of(window);
    EXPECT_EQ(attributes.level, 1000);
    EXPECT_EQ(attributes.collection, 321u);
    EXPECT_EQ(attributes.sharing, WindowAttributes::Sharing::standard);
    EXPECT_TRUE(attributes.canBecomeKey);
    ASSERT_EQ(sim::activeProcessActivities().size(), 1);
    EXPECT_EQ(sim::activeProcessActivities()[0].reason, "Tumblers clock, full screen");
    EXPECT_EQ(sim::activeProcessActivities()[0].options, 0x10000FFFFFFull);

    // The keys are sent to a widget outside the clock. Esc can close the clock without reaching
    // this widget only if it is caught before delivery.
    KeyCounter target;
    QKeyEvent other(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, QStringLiteral("a"));
    QApplication::sendEvent(&target, &other);
    drain();
    EXPECT_EQ(target.keys, 1) << "other keys pass";
    EXPECT_TRUE(full.isOpen());

    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier, QStringLiteral("\x1b"));
    QApplication::sendEvent(&target, &escape);
    drain();
    EXPECT_EQ(target.keys, 1) << "Esc is swallowed";
    EXPECT_FALSE(full.isOpen());
    EXPECT_TRUE(sim::activeProcessActivities().isEmpty());
}

TEST_F(ClockPanelsTest, WithoutAMainScreenNothingShows)
{
    // The screens go before anything is shown, so each window has to cope with having no place.
    // The full-screen clock must not begin a process activity either, as no closing window would
    // end it.
    sim::setScreens({});
    clocks().setCorner(ScreenCorner::topRight);
    clocks().startStopwatch();
    clocks().notice().show("timer", Qt::red, "Title", std::nullopt, false);
    clocks().fullScreen().show();
    EXPECT_FALSE(clocks().panel().window());
    EXPECT_FALSE(clocks().notice().window());
    EXPECT_FALSE(clocks().fullScreen().isOpen());
    EXPECT_TRUE(sim::activeProcessActivities().isEmpty());
}

} // namespace
} // namespace tumblers
