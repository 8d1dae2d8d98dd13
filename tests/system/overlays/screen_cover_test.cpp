/*
 * Shows the covers on simulated screens and checks the windows they make, then drives them with
 * pointer moves, app switches and stepped time. The covers share one pattern: show() makes a
 * window for each screen, a changed arrangement remakes them and hide() drops them, so windows are
 * fetched anew after such a step. The menu-bar cover adds a lift that waits on the pointer, and
 * the backdrop a target app below whose windows it is placed. Simulated state is set first, and
 * drain() or advance() then lets the cover react before anything is checked.
 */
#include "kit/fixture.h"
#include "platform/sim/control.h"
#include "platform/sim/input/event_monitors_control.h"
#include "platform/sim/screens/effect_windows_control.h"
#include "system/apps/kept_apps.h"
#include "system/overlays/screen_cover.h"
#include "views/overlays/look_view.h"

namespace tumblers {
namespace {

using namespace platform;
using namespace std::chrono_literals;

class ScreenCoverTest : public testing::TumblersTest {
protected:
    static QList<ScreenInfo> twoScreens()
    {
        return {sim::makeScreen(1, QRectF(0, 0, 1440, 900), 25, false),
                sim::makeScreen(2, QRectF(1440, 0, 1920, 1080), 25, false)};
    }
    // Null when the window holds another kind of view or none, so it also serves to check that a
    // look view is there.
    static LookView* lookView(EffectWindow* window) { return qobject_cast<LookView*>(window->contentView()); }
};

TEST_F(ScreenCoverTest, EveryScreenGetsAWindowAndAChangedArrangementRemakesThem)
{
    sim::setScreens(twoScreens());
    DesktopCover cover;
    cover.show();
    ASSERT_EQ(cover.windows().size(), 2);
    EXPECT_EQ(cover.windows()[0]->frame(), QRectF(0, 0, 1440, 900));
    EXPECT_EQ(cover.windows()[1]->frame(), QRectF(1440, 0, 1920, 1080));

    // The remaining screen also moves to the origin, so a window merely kept for it would still
    // stand at x 1440.
    sim::setScreens({sim::makeScreen(2, QRectF(0, 0, 1920, 1080), 25, false)});
    drain();
    ASSERT_EQ(cover.windows().size(), 1);
    EXPECT_EQ(cover.windows()[0]->frame(), QRectF(0, 0, 1920, 1080));

    cover.hide();
    EXPECT_TRUE(cover.windows().isEmpty());
    sim::setScreens(twoScreens());
    drain();
    EXPECT_FALSE(cover.isShown()) << "a hidden cover follows no arrangement";

    // No screens: no windows, so the cover counts as hidden.
    sim::setScreens({});
    cover.show();
    EXPECT_FALSE(cover.isShown());
}

TEST_F(ScreenCoverTest, WindowsOfEachKind)
{
    DesktopCover desktop;
    Backdrop backdrop;
    MenuBarCover bar;
    desktop.look = Look::color(RGB{1, 0, 0});
    desktop.show();
    backdrop.show();
    bar.show();
    const struct {
        const char* name;
        ScreenCover& cover;
        // The desktop cover stands one level above the icons, which hides them, yet below ordinary
        // windows at 0, the level the backdrop shares with them.
        qint64 level;
    } cases[] = {
        {"desktop cover", desktop, EffectWindow::levelForKey(WindowLevelKey::desktopIcon) + 1},
        {"backdrop", backdrop, 0},
        {"menu-bar cover", bar, 26},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(c.cover.windows().size(), 1);
        EffectWindow* window = c.cover.windows()[0];
        EXPECT_EQ(window->level(), c.level);
        EXPECT_EQ(window->collectionBehavior(), 337u);
        EXPECT_TRUE(window->isOpaque());
        EXPECT_FALSE(window->hasShadow());
        EXPECT_TRUE(window->isVisible());
        // The countdown and snow windows expect 0 here, as they are left out of captures.
        EXPECT_EQ(window->sharingType(), 1) << "covers show in recordings";
    }
    EXPECT_EQ(desktop.windows()[0]->backgroundColor(), QColor(255, 0, 0));
    ASSERT_TRUE(lookView(desktop.windows()[0]));
    EXPECT_EQ(lookView(desktop.windows()[0])->look(), Look::color(RGB{1, 0, 0}));
    // The bar has to follow the pointer to know when to lift, so it asks for moved events.
    EXPECT_TRUE(bar.windows()[0]->acceptsMouseMovedEvents());
    EXPECT_FALSE(desktop.windows()[0]->acceptsMouseMovedEvents());
    EXPECT_TRUE(qobject_cast<ClockBar*>(bar.windows()[0]->contentView()));

    // A new style takes effect with the next show(), which therefore has to work on a cover that
    // is already up. The window is fetched again each time, as it may have been replaced.
    bar.style = MenuBarCover::Style::black;
    bar.show();
    EXPECT_EQ(bar.windows()[0]->contentView(), nullptr);
    EXPECT_EQ(bar.windows()[0]->backgroundColor(), QColor(Qt::black));
    bar.style = MenuBarCover::Style::glass;
    bar.show();
    EXPECT_FALSE(bar.windows()[0]->isOpaque());
    EXPECT_TRUE(qobject_cast<GlassBar*>(bar.windows()[0]->contentView()));
}

TEST_F(ScreenCoverTest, BarHeight)
{
    const struct {
        const char* name;
        ScreenInfo screen;
        // The screen's own bar height counts, but no less than 24: 37 beside a notch stays, while
        // 20 and 0 both become 24.
        double height;
    } cases[] = {
        {"menu bar", sim::makeScreen(1, QRectF(0, 0, 1440, 900), 25, false), 25},
        {"notch", sim::makeScreen(1, QRectF(0, 0, 1512, 982), 37, true), 37},
        {"short menu bar", sim::makeScreen(1, QRectF(0, 0, 1440, 900), 20, false), 24},
        {"no menu bar", sim::makeScreen(1, QRectF(0, 0, 1440, 900), 0, false), 24},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(MenuBarCover::barHeight(c.screen), c.height);
    }
    MenuBarCover bar;
    bar.show();
    // The y axis runs up from the bottom of the screen, so a 25-point bar on 900 points starts at
    // 875.
    EXPECT_EQ(bar.windows()[0]->frame(), QRectF(0, 875, 1440, 25));
}

TEST_F(ScreenCoverTest, AnEqualLookRendersNothingAgain)
{
    DesktopCover cover;
    MenuBarCover bar;
    cover.show();
    bar.show();
    // Held across both apply() calls, which have to change this view in place and not remake the
    // window.
    LookView* view = lookView(cover.windows()[0]);
    const int renders = view->renders();
    // A new cover already has this look, so applying it again must cost nothing.
    cover.apply(Look::mesh("graphite"));
    EXPECT_EQ(view->renders(), renders);
    cover.apply(Look::gradient(RGB{0, 0, 0}, RGB{1, 1, 1}, 45));
    EXPECT_EQ(view->renders(), renders + 1);
    EXPECT_TRUE(view->image().isNull()) << "a gradient after a mesh clears the image";
    bar.apply(Look::mesh("ocean")); // bars show no look
    EXPECT_TRUE(qobject_cast<ClockBar*>(bar.windows()[0]->contentView()));
}

class MenuBarCoverTest : public ScreenCoverTest {
protected:
    void SetUp() override
    {
        ScreenCoverTest::SetUp();
        bar.show();
    }
    // The strip is y 875 to 900 in the Mac's coordinates.
    static void move(double y, bool held = false) { sim::movePointerInOtherApp(QPointF(700, y), held); }
    double alpha() const { return bar.windows()[0]->alpha(); }

    MenuBarCover bar;
};

TEST_F(MenuBarCoverTest, LiftsAfterAPauseInTheStripAndLowersAfterALongerOneOutside)
{
    move(880);
    // The pause is 180 ms, tried one millisecond short and then in full.
    advance(179ms);
    EXPECT_FALSE(bar.isLifted());
    advance(1ms);
    EXPECT_TRUE(bar.isLifted());
    // Lifting leaves the window where it is and makes it invisible and click-through, so clicks
    // reach the real menu bar beneath.
    EXPECT_EQ(alpha(), 0);
    EXPECT_TRUE(bar.windows()[0]->ignoresMouseEvents());

    // A lifted bar reaches 2 points beyond its edges.
    move(873.5);
    advance(1s);
    EXPECT_TRUE(bar.isLifted());
    // The strip starts at 875 and a lifted bar reaches down to 873, so 873.5 still counted as
    // inside and 872 is outside. Lowering then takes 700 ms.
    move(872);
    advance(699ms);
    EXPECT_TRUE(bar.isLifted());
    advance(1ms);
    EXPECT_FALSE(bar.isLifted());
    EXPECT_EQ(alpha(), 1);
    EXPECT_FALSE(bar.windows()[0]->ignoresMouseEvents());

    // Lowered, only the strip counts.
    move(874);
    advance(1s);
    EXPECT_FALSE(bar.isLifted());
}

TEST_F(MenuBarCoverTest, QuickCrossingsChangeNothing)
{
    // The pointer leaves after 100 of the 180 ms, so the pending lift has to be dropped; the 2
    // seconds that follow would reveal a late one.
    move(880);
    advance(100ms);
    move(500);
    advance(2s);
    EXPECT_FALSE(bar.isLifted());

    move(880);
    advance(200ms);
    ASSERT_TRUE(bar.isLifted());
    move(500);
    // 600 ms outside is short of the 700 needed, and coming back to the strip has to cancel the
    // lowering altogether.
    advance(600ms);
    move(890);
    advance(2s);
    EXPECT_TRUE(bar.isLifted());
}

TEST_F(MenuBarCoverTest, AHeldButtonKeepsItLifted)
{
    move(880);
    advance(200ms);
    move(500, true);
    advance(2s);
    EXPECT_TRUE(bar.isLifted());
    // Letting go of the button does not count as leaving the strip, so it starts no wait.
    sim::setPointer(QPointF(700, 500), false);
    advance(2s);
    EXPECT_TRUE(bar.isLifted()) << "stays up until the pointer enters and leaves again";
    move(880);
    move(500);
    advance(700ms);
    EXPECT_FALSE(bar.isLifted());
}

TEST_F(MenuBarCoverTest, HidingRemovesTheMonitorsAndThePendingChange)
{
    // Counted while the bar is shown, so hide() has to remove exactly the two monitors it
    // installed.
    const int monitors = EventMonitors::count();
    // Starts the wait for a lift, which gives hide() a pending change to drop.
    move(880);
    bar.hide();
    EXPECT_EQ(EventMonitors::count(), monitors - 2);
    advance(1s);
    EXPECT_FALSE(bar.isLifted());
    EXPECT_FALSE(bar.pointerInBar());
}

class BackdropTest : public ScreenCoverTest {
protected:
    void SetUp() override
    {
        ScreenCoverTest::SetUp();
        a = sim::launchApp({"com.example.a", "A"});
        b = sim::launchApp({"com.example.b", "B"});
        kept = sim::launchApp({"com.example.kept", "Kept"});
        KeptApps::shared().setIds({"com.example.kept"});
        own = Workspace::shared().currentApp().pid;
    }
    // All windows share one frame because only their owner and order matter to the backdrop.
    static sim::WindowSpec window(qint32 pid, qint64 number) { return {pid, number, QRectF(100, 100, 800, 600)}; }
    EffectWindow* first() const { return backdrop.windows()[0]; }

    Backdrop backdrop;
    qint32 a = 0, b = 0, kept = 0, own = 0;
};

TEST_F(BackdropTest, StandsJustBelowTheTargetsFrontRun)
{
    // The list runs front to back. The target's front run is 11 and 12, since this app's own
    // window 5 between them does not break it. Window 20 of another app does, so 13 is left behind
    // and the backdrop goes below 12.
    sim::setWindows({window(a, 11), window(own, 5), window(a, 12), window(b, 20), window(a, 13)});
    sim::activateApp(a);
    backdrop.show();
    ASSERT_EQ(backdrop.target()->pid, a);
    EXPECT_EQ(first()->orderedBelow(), -1) << "in front until placed";
    advance(79ms);
    EXPECT_EQ(first()->orderedBelow(), -1);
    // The backdrop is placed 80 ms after show(), and not a millisecond sooner.
    advance(1ms);
    EXPECT_EQ(first()->orderedBelow(), 12);

    // A target without windows: the back of the level.
    sim::activateApp(b);
    sim::setWindows({window(a, 11)});
    advance(80ms);
    EXPECT_EQ(backdrop.target()->pid, b);
    EXPECT_EQ(first()->orderedBelow(), 0);

    // A kept app is no target once there is one.
    sim::activateApp(kept);
    advance(80ms);
    EXPECT_EQ(backdrop.target()->pid, b);

    backdrop.hide();
    EXPECT_EQ(backdrop.target()->pid, b) << "the target stays when hidden";
}

TEST_F(BackdropTest, AClickOnTheBackdropHandsActivationBack)
{
    sim::activateApp(b);
    backdrop.show();
    advance(80ms);
    ASSERT_EQ(backdrop.target()->pid, b);

    // A kept app in front leaves the target; a click on the backdrop brings the target back.
    sim::activateApp(kept);
    // None of this app's other windows lies under this point, so the activation below is taken for
    // a click on the backdrop.
    sim::setPointer(QPointF(50, 50));
    backdrop.activated(Workspace::shared().currentApp());
    EXPECT_EQ(Workspace::shared().frontmostApp()->pid, b);

    // Over another of this app's windows: nothing.
    sim::activateApp(kept);
    QWidget settings;
    // The pointer is still at (50, 50), which this window now covers. The rectangle is given in
    // the Mac's coordinates and converted, as Qt counts y from the top.
    settings.setGeometry(Screens::windowGeometry(QRectF(0, 0, 400, 300)));
    settings.show();
    backdrop.activated(Workspace::shared().currentApp());
    EXPECT_EQ(Workspace::shared().frontmostApp()->pid, kept);
}

} // namespace
} // namespace tumblers
