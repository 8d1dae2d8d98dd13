/*
 * Checks how PaletteModel fills its two lists: shortcut names come from the output of the
 * shortcuts tool through the refresh task, menu bar icons from the simulated bar through
 * readIcons. The fixture starts the menu bar agent, installs icon hiding and grants Accessibility
 * before a test body runs; the last test withdraws that grant. After changing the bar a test calls
 * readIcons again before it looks at the icons.
 */
#include "kit/fake_tool.h"
#include "kit/fixture.h"
#include "kit/run_task.h"
#include "model/search/palette_model.h"
#include "model/store/tumbler_store.h"
#include "platform/screens/status_bar.h"
#include "platform/sim/apps/workspace_control.h"
#include "platform/sim/input/accessibility_control.h"
#include "platform/sim/screens/menu_bar_control.h"
#include "system/apps/menu_bar_icons.h"

namespace tumblers {
namespace {

using platform::StatusBar;
using platform::StatusImage;

class PaletteModelTest : public testing::TumblersTest {
protected:
    void SetUp() override
    {
        TumblersTest::SetUp();
        platform::sim::startMenuBarAgent();
        platform::sim::installMenuBarHiding();
        platform::sim::setAccessibilityTrusted(true);
    }

    // Another app's item, placed left of those there are.
    static void addItem(const QString& owner, const QString& label = {})
    {
        StatusBar::system().addOtherAppItem(owner, StatusImage{QImage(), false, label});
    }
};

TEST_F(PaletteModelTest, ShortcutNamesAreListedOnceInTheirOrder)
{
    testing::FakeTool("/usr/bin/shortcuts").prints("Alpha\nBeta\nAlpha\n");
    PaletteModel model;
    testing::runTask(model.refresh());
    EXPECT_EQ(model.shortcuts(), QStringList({"Alpha", "Beta"}));
}

TEST_F(PaletteModelTest, IconsAreTitledByTheirOwnerAndNumberedWhenAnOwnerHasSeveral)
{
    ASSERT_TRUE(MenuBarHiding::isAvailable());
    platform::sim::launchApp({"com.example.Kite", "Kite"});
    platform::sim::launchApp({"com.example.Deck", "Deck"});
    // Right to left: Kite's three unlabelled icons, then Deck's one, then Wi-Fi.
    addItem("com.example.Kite");
    addItem("com.example.Kite");
    addItem("com.example.Kite");
    addItem("com.example.Deck");
    platform::sim::addMenuExtra("com.apple.menuextra.wifi", "wifi", "Wi-Fi, Home");
    platform::sim::addMenuExtra("com.apple.menuextra.unknownthing", "", "unknownthing");

    PaletteModel model;
    model.readIcons();
    // The list runs from left to right, so the item added last comes first. An index counts from 0
    // within one owner and the title shows it plus one: Kite's index 1 is "Kite · 2". Deck has a
    // single icon and so no number.
    const QList<PaletteModel::Icon> expected = {
        {"com.apple.menuextra.unknownthing", 0, "unknownthing", false},
        {"com.apple.menuextra.wifi", 0, "Wi-Fi", false},
        {"com.example.Deck", 0, "Deck", false},
        {"com.example.Kite", 0, "Kite \u00B7 1", false},
        {"com.example.Kite", 1, "Kite \u00B7 2", false},
        {"com.example.Kite", 2, "Kite \u00B7 3", false},
    };
    EXPECT_EQ(model.icons(), expected);
    EXPECT_EQ(model.icon("com.example.Kite", 1)->title, QString("Kite \u00B7 2"));
    EXPECT_EQ(model.icon("com.example.Kite", 3), std::nullopt);

    // A labelled icon of an owner with several carries its label.
    addItem("com.example.Deck", "Timer");
    // The new item lands left of Deck's first one and takes index 0, which moves the unlabelled
    // one to index 1. Numbering still counts the labelled neighbour, hence "Deck · 2".
    model.readIcons();
    EXPECT_EQ(model.icon("com.example.Deck", 0)->title, QString("Deck \u00B7 Timer"));
    EXPECT_EQ(model.icon("com.example.Deck", 1)->title, QString("Deck \u00B7 2"));
}

TEST_F(PaletteModelTest, WithoutAccessibilityThereAreNoIcons)
{
    addItem("com.example.Kite");
    PaletteModel model;
    // The planted icon gives the empty list below its meaning: readIcons has to drop what the
    // model held, not merely add nothing.
    model.setIcons({{"x", 0, "X", false}});
    platform::sim::setAccessibilityTrusted(false);
    model.readIcons();
    EXPECT_TRUE(model.icons().isEmpty());
}

} // namespace
} // namespace tumblers
