/*
 * Turns the menu-bar tumbler on and off against a simulated menu bar and compares which owners'
 * icons remain visible. The fixture installs the bar and stores two icons as hidden; run drives
 * the store's task and hands back its error, and shown reads the bar itself, not the store's idea
 * of it. Hiding is checked by two routes: the tumbler with its stored sections, and a placement
 * made directly under an identifier.
 */
#include "kit/clocked_task.h"
#include "kit/fixture.h"
#include "model/store/tumbler_store.h"
#include "platform/apps/process_info.h"
#include "platform/screens/status_bar.h"
#include "platform/sim/input/accessibility_control.h"
#include "platform/sim/screens/menu_bar_control.h"
#include "system/apps/menu_bar_icons.h"
#include "system/preferences/prefs.h"

#include <QTest>

namespace tumblers {
namespace {

namespace sim = platform::sim;

// The menu-bar tumbler with the icons method, on a Mac with a full menu bar.
class MenuBarTumblerTest : public testing::TumblersTest {
protected:
    void SetUp() override
    {
        TumblersTest::SetUp();
        sim::installMenuBar();
        sim::installMenuBarHiding();
        sim::setAccessibilityTrusted(true);
        // Stored before the test first asks for the store, so that the sections are in place when
        // it starts.
        Prefs::set("menuBarSections",
                   QVariantMap{{"com.apple.menuextra.wifi", "hidden"}, {"com.northpeak.Lantern", "hidden"}},
                   platform::appDomain());
    }

    TumblerStore& store() { return TumblerStore::shared(); }

    // Returns the error the task threw, or nothing on success, so EXPECT_FALSE(run(...)) reads as
    // "it worked".
    std::optional<TumblerError> run(bool on)
    {
        auto watched = testing::startClocked(store().set(TumblerID::menuBar, on));
        // Moves the clock in steps of 100 ms for at most two simulated seconds, stopping as soon
        // as the task is done.
        for (int i = 0; i < 20 && !watched.done(); ++i)
            advance(100ms);
        EXPECT_TRUE(watched.done());
        try {
            // Asking for the result rethrows what the task threw; only a TumblerError is turned
            // into a return value.
            watched.result();
        } catch (const TumblerError& error) {
            return error;
        }
        return std::nullopt;
    }

    // The owners of other apps' items the bar shows, right to left.
    static QStringList shown()
    {
        QStringList owners;
        for (platform::StatusItem* item : platform::StatusBar::system().items()) {
            // An owner with several items counts once, and items without an owner are left out.
            // The order follows the bar, which lets the tests compare whole lists.
            if (item->isShown() && !item->owner().isEmpty() && !owners.contains(item->owner()))
                owners << item->owner();
        }
        return owners;
    }
};

TEST_F(MenuBarTumblerTest, TheTumblerTakesExactlyTheChosenIconsAwayAndBringsThemBack)
{
    store().setMenuBarMethod(MenuBarMethod::icons);
    // Taken before anything is hidden, both to work out the expected rest and to check that
    // everything returns in the same order.
    const QStringList all = shown();
    EXPECT_FALSE(store().needsSetup(TumblerID::menuBar));
    EXPECT_FALSE(run(true));
    EXPECT_TRUE(store().states().value(TumblerID::menuBar));
    QStringList rest = all;
    rest.removeAll("com.apple.menuextra.wifi");
    rest.removeAll("com.northpeak.Lantern");
    rest.removeAll("com.apple.menuextra.focusmode"); // unrecognised: never allowed
    EXPECT_EQ(shown(), rest);

    EXPECT_FALSE(run(false));
    EXPECT_EQ(shown(), all);
}

TEST_F(MenuBarTumblerTest, AModesIconStepHidesItsIconWithTheTumblerOff)
{
    // The tumbler is never turned on here: a placement under an identifier hides the icon at once.
    store().menuBarIcons().place("com.driftwood.Tally", "Tally", MenuBarIcons::Section::hidden,
                                 "1B4E28BA-2FA1-11D2-883F-0016D3CCA427");
    EXPECT_FALSE(shown().contains("com.driftwood.Tally"));
    // Stored as hidden too, but that section waits for the tumbler, so it stays visible.
    EXPECT_TRUE(shown().contains("com.apple.menuextra.wifi"));
    // The identifier alone is enough to find and lift the placement.
    store().menuBarIcons().unplace(std::nullopt, "1B4E28BA-2FA1-11D2-883F-0016D3CCA427");
    EXPECT_TRUE(shown().contains("com.driftwood.Tally"));
}

TEST_F(MenuBarTumblerTest, TheTileShowsWhyItCannotHide)
{
    store().setMenuBarMethod(MenuBarMethod::icons);
    sim::setAccessibilityTrusted(false);
    EXPECT_TRUE(store().needsSetup(TumblerID::menuBar));
    const auto error = run(true);
    ASSERT_TRUE(error);
    EXPECT_EQ(error->kind(), TumblerError::Kind::needsAccessibility);
    // The error is both thrown to the caller and kept under the tumbler, where the tile can read
    // it.
    EXPECT_EQ(store().errors().value(TumblerID::menuBar).errorDescription(), error->errorDescription());
    EXPECT_FALSE(store().states().value(TumblerID::menuBar));
}

} // namespace
} // namespace tumblers
