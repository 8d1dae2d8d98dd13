/*
 * Drives the menu bar item through simulated clicks and a simulated clock, and checks the title,
 * image, tooltip and panel that result. Modes, the timer and the keyboard lock are changed through
 * their shared models, and the shared controller is expected to bring the item into line. Most
 * checks follow a drain(), which lets queued work finish, or an advance(), which moves time on.
 * Two closing tests leave the controller out and look at the drawn glyphs pixel by pixel.
 */
#include "kit/fixture.h"

#include "model/clocks/clocks.h"
#include "model/modes/modes.h"
#include "model/store/tumbler_store.h"
#include "platform/input/event_taps.h"
#include "platform/sim/input/accessibility_control.h"
#include "platform/screens/status_bar.h"
#include "platform/sim/devices/sounds_control.h"
#include "support/notification_center.h"
#include "support/notification_names.h"
#include "system/input/keyboard_lock.h"
#include "platform/apps/application.h"
#include "views/menubar/anchored_panel.h"
#include "views/menubar/menu_bar_glyph.h"
#include "views/menubar/status_item_controller.h"

#include <QVariantAnimation>

namespace tumblers {
namespace {

using platform::StatusItem;
using testing::TumblersTest;

// Starts the shared controller for each test and records the panel's notifications in `posts`, so
// a test can check their order as well as their number.
class StatusItemControllerTest : public TumblersTest {
protected:
    void SetUp() override
    {
        TumblersTest::SetUp();
        controller().start();
        drain();
        // The observers are added after start() and its drain, so whatever starting posts is not
        // counted and `posts` begins empty.
        NotificationCenter::defaultCenter().observe(NotificationName::panelWillOpen, &context,
                                                    [this](const Notification&) { posts.append("willOpen"); });
        NotificationCenter::defaultCenter().observe(NotificationName::showPanelPage, &context,
                                                    [this](const Notification&) { posts.append("page"); });
    }

    static StatusItemController& controller() { return StatusItemController::shared(); }
    // Dereferences the controller's item, so it may be called only once start() has made one.
    static StatusItem& item() { return *controller().item(); }
    static QString title() { return item().title().text; }

    // With no arguments this is a plain left click. The flags carry held modifier keys, such as
    // Option in the tests below.
    static void click(quint64 flags = 0, bool right = false) { item().performClick({right, flags}); }

    void finishFade()
    {
        // Jumps the fade to its last moment instead of waiting for it. Reaching the full duration
        // ends a Qt animation, and the drain then runs whatever follows from that. The panel must
        // already exist.
        QVariantAnimation* fade = controller().panel()->fade();
        fade->setCurrentTime(fade->duration());
        drain();
    }

    // Each call makes a new id, so two modes built from the same name and tint would still be
    // different modes.
    Mode mode(const QString& name, ModeTint tint)
    {
        return Mode{QUuid::createUuid(), name, QStringLiteral("moon"), tint};
    }

    QObject context;
    QStringList posts;
};

TEST_F(StatusItemControllerTest, StartsAsTheAsteriskWithItsTooltip)
{
    EXPECT_EQ(item().length(), StatusItem::squareLength);
    EXPECT_EQ(item().toolTip(), "Tumblers");
    EXPECT_EQ(item().autosaveName(), "Tumblers.main");
    EXPECT_FALSE(item().removalAllowed());
    EXPECT_EQ(controller().glyphScale(), 2);
    // Copies of a QImage share a cache key until one of them is changed, so equal keys mean that
    // the item holds the very image the glyph cache returned, not one that merely looks the same.
    EXPECT_EQ(item().image().image.cacheKey(), MenuBarGlyph::image(2).image.cacheKey());
    EXPECT_TRUE(item().image().isTemplate);
    EXPECT_FALSE(controller().isTicking());
}

TEST_F(StatusItemControllerTest, AModeShowsItsDotAndTimeEvenWhileTheKeyboardIsLocked)
{
    platform::sim::setAccessibilityTrusted(true); // the lock holds keys back through a tap
    // The lock is taken first and held to the end of the test, so that the mode has to displace
    // the lock's image and later give the place back.
    TumblerStore::shared().keyboardLock().lock();
    drain();
    EXPECT_EQ(item().image().accessibilityDescription, "Keyboard locked");

    Modes& modes = Modes::shared();
    const Mode work = mode("Work", ModeTint::green);
    modes.setModes({work});
    modes.toggle(work.id);
    drain();
    ASSERT_EQ(modes.sessions().size(), 1);
    EXPECT_EQ(item().length(), StatusItem::variableLength);
    EXPECT_EQ(item().imagePosition(), StatusItem::ImagePosition::imageLeading);
    EXPECT_EQ(title(), " 0:00");
    // The second argument of dot() chooses the dimmed dot: a session begins with the full one, and
    // one second later the dimmed one shows.
    EXPECT_EQ(item().image().image.cacheKey(), MenuBarGlyph::dot(ModeTint::green, false).image.cacheKey());
    EXPECT_TRUE(controller().isTicking());

    // Each second the time moves on and the dot blinks.
    advance(1s);
    EXPECT_EQ(title(), " 0:01");
    EXPECT_EQ(item().image().image.cacheKey(), MenuBarGlyph::dot(ModeTint::green, true).image.cacheKey());
    advance(74s);
    // One second and then 74 make 75 seconds in all, shown as 1:15.
    EXPECT_EQ(title(), " 1:15");

    // A second toggle stops the mode. The ticking ends with it, the item returns to its square
    // length, and the lock's image comes back because the keyboard is still locked.
    modes.toggle(work.id);
    drain();
    EXPECT_FALSE(controller().isTicking());
    EXPECT_EQ(item().length(), StatusItem::squareLength);
    EXPECT_EQ(title(), QString());
    EXPECT_EQ(item().image().accessibilityDescription, "Keyboard locked");
}

// A corner chosen, the timer turned on as its tile does: the menu bar and the corner count down, and
// at the end the sound plays, the notice stays and the tile goes off.
TEST_F(StatusItemControllerTest, TheTimerCountsDownInTheMenuBarAndTheCornerUntilItsNotice)
{
    Clocks::shared().setCorner(ScreenCorner::topRight);
    TumblerStore& store = TumblerStore::shared();
    store.toggle(TumblerID::timer);
    drain();
    ASSERT_TRUE(store.states().value(TumblerID::timer));
    // The countdown starts at the full 25 minutes, or 1500 seconds. Ten seconds later 1490 are
    // left, which is 24:50.
    EXPECT_EQ(title(), " 25:00");
    EXPECT_EQ(item().image().image.cacheKey(), MenuBarGlyph::dot(ModeTint::orange, false).image.cacheKey());
    ASSERT_TRUE(Clocks::shared().panel().window());
    advance(10s);
    EXPECT_EQ(title(), " 24:50");

    // Together with the ten seconds already gone this passes the end by ten seconds, so the end is
    // handled within the advance and not exactly at its last step.
    advance(25min);
    EXPECT_FALSE(store.states().value(TumblerID::timer));
    EXPECT_EQ(platform::sim::playedSounds(), (QStringList{"Glass", "Glass"}));
    // The corner panel goes away while the notice keeps its own window, so the two have to be
    // checked apart.
    EXPECT_FALSE(Clocks::shared().panel().window());
    EXPECT_TRUE(Clocks::shared().notice().window());
    EXPECT_EQ(title(), QString());
}

TEST_F(StatusItemControllerTest, TheLatestSessionWinsAndAPassedEndShowsNoNegativeTime)
{
    Modes& modes = Modes::shared();
    const Mode first = mode("First", ModeTint::blue);
    const Mode second = mode("Second", ModeTint::pink);
    modes.setModes({first, second});
    modes.toggle(first.id);
    drain();
    // Gives the first session a ten-minute lead, so that its time could not be mistaken for the
    // second one's.
    advance(600s);
    modes.toggle(second.id);
    drain();
    // With a deadline the title shows the time left instead of the time passed: 90 seconds ahead
    // reads 1:30.
    modes.setDeadlines({{second.id, clock->now().addSecs(90)}});
    drain();
    EXPECT_EQ(title(), " 1:30");
    EXPECT_EQ(item().image().image.cacheKey(), MenuBarGlyph::dot(ModeTint::pink, false).image.cacheKey());
    // An end that has passed before the mode was stopped.
    modes.setDeadlines({{second.id, clock->now().addSecs(-5)}});
    drain();
    // The time left would be minus five seconds here; the title stops at zero.
    EXPECT_EQ(title(), " 0:00");
}

TEST_F(StatusItemControllerTest, OptionClickStartsTheFirstModeOrStopsTheCurrentOne)
{
    Modes& modes = Modes::shared();
    // With no mode to start, an Option-click does nothing at all: it starts no session and does
    // not fall back to opening the panel.
    modes.setModes({});
    click(platform::eventFlag::option);
    drain();
    EXPECT_TRUE(modes.sessions().isEmpty());
    EXPECT_EQ(controller().panel(), nullptr);

    const Mode first = mode("First", ModeTint::blue);
    const Mode second = mode("Second", ModeTint::red);
    modes.setModes({first, second});
    click(platform::eventFlag::option);
    drain();
    ASSERT_EQ(modes.sessions().size(), 1);
    EXPECT_EQ(modes.sessions().first().id, first.id);

    modes.toggle(second.id);
    drain();
    ASSERT_EQ(modes.sessions().size(), 2);
    // Two sessions run now, and the click ends the later one. The first mode's session is the one
    // that remains.
    click(platform::eventFlag::option);
    drain();
    ASSERT_EQ(modes.sessions().size(), 1);
    EXPECT_EQ(modes.sessions().first().id, first.id);
    // The panel is built on demand, so a null pointer here shows that none of the Option-clicks
    // asked for it.
    EXPECT_EQ(controller().panel(), nullptr);
}

TEST_F(StatusItemControllerTest, AfterAMoveOptionClickStartsTheNewFirstMode)
{
    Modes& modes = Modes::shared();
    const Mode first = mode("First", ModeTint::blue);
    const Mode second = mode("Second", ModeTint::red);
    const Mode third = mode("Third", ModeTint::green);
    modes.setModes({first, second, third});
    // Takes the mode at index 2 to the front, which gives Third, First, Second.
    modes.move({2}, 0);
    click(platform::eventFlag::option);
    drain();
    ASSERT_EQ(modes.sessions().size(), 1);
    EXPECT_EQ(modes.sessions().first().id, third.id);
}

TEST_F(StatusItemControllerTest, AClickOpensThePanelAndTheNextClosesIt)
{
    click();
    ASSERT_NE(controller().panel(), nullptr);
    EXPECT_TRUE(controller().panel()->isVisible());
    EXPECT_EQ(posts, QStringList{"willOpen"});
    finishFade();

    click();
    // Closing fades the panel out, so its visibility is checked only after the fade has been
    // brought to its end.
    finishFade();
    EXPECT_FALSE(controller().panel()->isVisible());

    click();
    EXPECT_TRUE(controller().panel()->isVisible());
    // Three clicks give two posts, because closing the panel announces nothing.
    EXPECT_EQ(posts, (QStringList{"willOpen", "willOpen"}));
}

TEST_F(StatusItemControllerTest, OpeningAPageAsksAfterThePanelOpensAndWarmUpBuildsOnce)
{
    // Warming up builds the panel ahead of its first use without showing it or telling observers
    // that it will open.
    controller().warmUp();
    AnchoredPanel* built = controller().panel();
    ASSERT_NE(built, nullptr);
    EXPECT_FALSE(built->isVisible());
    EXPECT_TRUE(posts.isEmpty());

    controller().open(PanelPage::home());
    controller().open(PanelPage::home());
    // The page request has to follow the opening each time, also when the panel is already up, as
    // it is for the second call.
    EXPECT_EQ(posts, (QStringList{"willOpen", "page", "willOpen", "page"}));
    controller().warmUp();
    EXPECT_EQ(controller().panel(), built);
}

TEST(MenuBarGlyph, ImagesAreDrawnOncePerScaleTintAndState)
{
    EXPECT_EQ(MenuBarGlyph::image(2).image.cacheKey(), MenuBarGlyph::image(2).image.cacheKey());
    EXPECT_NE(MenuBarGlyph::image(2).image.cacheKey(), MenuBarGlyph::image(3).image.cacheKey());
    EXPECT_EQ(MenuBarGlyph::image(3).size(), QSizeF(18, 16));
    // At scale 3, 18 by 16 points become 54 by 48 pixels, while size() still answers in points.
    EXPECT_EQ(MenuBarGlyph::image(3).image.size(), QSize(54, 48));
    EXPECT_EQ(MenuBarGlyph::mark(2).size(), QSizeF(22, 16));
    EXPECT_TRUE(MenuBarGlyph::image(2).isTemplate);
    EXPECT_TRUE(MenuBarGlyph::mark(2).isTemplate);
    EXPECT_TRUE(MenuBarGlyph::lock().isTemplate);
    EXPECT_EQ(MenuBarGlyph::lock().accessibilityDescription, "Keyboard locked");
    EXPECT_GT(MenuBarGlyph::lock().image.pixelColor(16, 21).alpha(), 200); // the lock's body
    for (int tint = 0; tint < 12; ++tint) {
        const auto full = MenuBarGlyph::dot(ModeTint(tint), false);
        const auto dimmed = MenuBarGlyph::dot(ModeTint(tint), true);
        EXPECT_FALSE(full.isTemplate);
        EXPECT_EQ(full.size(), QSizeF(12, 12));
        EXPECT_NE(full.image.cacheKey(), dimmed.image.cacheKey());
        EXPECT_EQ(full.image.cacheKey(), MenuBarGlyph::dot(ModeTint(tint), false).image.cacheKey());
        // The dot is an 8 pt circle, full or at 45 %.
        const QPoint centre(12, 12);
        EXPECT_EQ(full.image.pixelColor(centre).alpha(), 255);
        // 45 % of 255 is 114.75, so about 115; the tolerance of 2 leaves room for rounding.
        EXPECT_NEAR(dimmed.image.pixelColor(centre).alpha(), 115, 2);
        // The dot's radius is 8 pixels around (12, 12), and (1, 1) lies more than 15 pixels from
        // there, so it must stay clear.
        EXPECT_EQ(full.image.pixelColor(1, 1).alpha(), 0);
    }
}

TEST(MenuBarGlyph, TheAsteriskHasSixStrokesAroundAnEmptyCentreAndTheMarkThreeHoles)
{
    const QImage asterisk = MenuBarGlyph::image(2).image;
    // Centre (9, 8) is empty; the upward stroke at (9, 13) is drawn (image y runs down).
    EXPECT_EQ(asterisk.pixelColor(18, 16).alpha(), 0);
    // Point (9, 13) counts from the bottom of a 16 point image, so at scale 2 its pixel is x = 18
    // and y = (16 - 13) * 2 = 6.
    EXPECT_GT(asterisk.pixelColor(18, 6).alpha(), 200);
    // The stroke opposite, 3 points above the bottom edge: (16 - 3) * 2 = 26.
    EXPECT_GT(asterisk.pixelColor(18, 26).alpha(), 200);
    const QImage mark = MenuBarGlyph::mark(2).image;
    EXPECT_EQ(mark.pixelColor(12, 16).alpha(), 0);  // hole at (6, 8)
    EXPECT_GT(mark.pixelColor(17, 16).alpha(), 200); // pill between the holes
}

} // namespace
} // namespace tumblers
