#include "kit/fixture.h"

#include "model/catalog/custom_switches.h"
#include "platform/screens/status_bar.h"
#include "platform/sim/screens/menu_bar_control.h"
#include "views/editors/custom_switch_editor.h"
#include "views/editors/custom_switch_section.h"
#include "views/editors/editor_kit.h"
#include "model/search/panel_search.h"
#include "platform/screens/screens.h"
#include "views/kit/sheet.h"
#include "views/menubar/anchored_panel.h"
#include "views/menubar/status_item_controller.h"
#include "views/palette/palette.h"
#include "views/settings/settings_opener.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <QVariantAnimation>
#include <QWindow>

namespace tumblers {
namespace {

using platform::StatusBar;
using platform::StatusItem;
using testing::TumblersTest;

using OtherAppsMenuTest = TumblersTest;

StatusItem* itemOf(const QString& owner)
{
    for (StatusItem* item : StatusBar::system().items()) {
        if (item->owner() == owner)
            return item;
    }
    return nullptr;
}

// Another app's open menu holds the keyboard and the mouse until it closes: Escape closes it and reaches
// no window of the app, and a press outside it closes it without acting on what lies under it. The
// sheet under it keeps what was typed, and takes keys and presses again once the menu is gone.
TEST_F(OtherAppsMenuTest, EscapeAndPressesMeantForItLeaveTheSheetUnderItAsItWas)
{
    platform::sim::installMenuBar();
    StatusItem* lantern = itemOf(QStringLiteral("com.northpeak.Lantern"));
    ASSERT_NE(lantern, nullptr);

    QWidget window;
    window.resize(900, 640);
    window.show();
    int saved = 0;
    auto* sheet = new CustomSwitchEditor(
        CustomSwitchSection::fresh(), true, [&](const CustomSwitch&) { ++saved; }, [] {}, &window);
    presentSheet(sheet, &window);
    QTest::keyClicks(sheet->header()->nameField(), QStringLiteral("VPN"));

    // Keys and presses come from the display, through the sheet's window.
    QWindow* display = sheet->windowHandle();
    platform::sim::openItemMenu(lantern);
    ASSERT_EQ(platform::sim::openMenuOwner(), QStringLiteral("com.northpeak.Lantern"));
    QTest::keyClick(display, Qt::Key_Return);
    QTest::keyClick(display, Qt::Key_Escape);
    drain();
    EXPECT_EQ(platform::sim::openMenuOwner(), std::nullopt);
    EXPECT_TRUE(sheet->isVisible());
    EXPECT_EQ(sheet->header()->nameField()->text(), QStringLiteral("VPN"));
    EXPECT_EQ(sheet->result(), QDialog::Rejected);

    platform::sim::openItemMenu(lantern);
    QAbstractButton* cancel = sheet->footer()->cancelButton();
    QTest::mouseClick(display, Qt::LeftButton, {}, cancel->mapTo(sheet, cancel->rect().center()));
    drain();
    EXPECT_EQ(platform::sim::openMenuOwner(), std::nullopt);
    EXPECT_TRUE(sheet->isVisible());
    EXPECT_EQ(QApplication::activePopupWidget(), nullptr);

    QTest::keyClick(display, Qt::Key_Escape);
    drain();
    EXPECT_FALSE(sheet->isVisible());
    EXPECT_EQ(saved, 0);
}

// A click on the menu bar as the display gives it: a press and a release on the strip, where the item is.
void clickInBar(const StatusItem* item)
{
    QWidget* strip = StatusBar::system().strip();
    const QPoint at = strip->mapFromGlobal(platform::Screens::windowGeometry(item->buttonFrame()).center());
    QTest::mouseClick(strip->windowHandle(), Qt::LeftButton, {}, at);
}

// Keys as the display gives them, to the window that has them.
void typeInto(QWindow* window, const QString& text)
{
    for (const QChar c : text)
        QTest::keyClick(window, c.toLatin1());
}

void finishFading(AnchoredPanel* panel)
{
    QVariantAnimation* fade = panel->fade();
    fade->setCurrentTime(fade->duration());
    ManualClock::drain();
}

// The bar hands a click over: with another app's menu open, one click on the asterisk closes that menu
// and opens the panel; with the panel open, one click on the other app's item opens its menu, which
// stays open once the panel has gone.
TEST_F(OtherAppsMenuTest, TheMenuBarHandsAClickOverToTheItemUnderIt)
{
    StatusItemController& controller = StatusItemController::shared();
    controller.start();
    platform::sim::installMenuBar();
    StatusItem* lantern = itemOf(QStringLiteral("com.northpeak.Lantern"));
    ASSERT_NE(lantern, nullptr);

    platform::sim::openItemMenu(lantern);
    clickInBar(controller.item());
    drain();
    EXPECT_EQ(platform::sim::openMenuOwner(), std::nullopt);
    ASSERT_NE(controller.panel(), nullptr);
    EXPECT_TRUE(controller.panel()->isVisible());

    finishFading(controller.panel());
    clickInBar(lantern);
    drain();
    EXPECT_EQ(platform::sim::openMenuOwner(), QStringLiteral("com.northpeak.Lantern"));
    finishFading(controller.panel());
    EXPECT_FALSE(controller.panel()->isVisible());
    EXPECT_EQ(platform::sim::openMenuOwner(), QStringLiteral("com.northpeak.Lantern"));

    // A click on the item whose menu is open closes it.
    clickInBar(lantern);
    drain();
    EXPECT_EQ(platform::sim::openMenuOwner(), std::nullopt);
}

// The palette opening takes the keyboard from another app's open menu: the menu closes and what is
// typed next reaches the palette's search.
TEST_F(OtherAppsMenuTest, ThePaletteOpeningClosesAnotherAppsMenuAndTakesWhatIsTyped)
{
    platform::sim::installMenuBar();
    StatusItem* lantern = itemOf(QStringLiteral("com.northpeak.Lantern"));
    ASSERT_NE(lantern, nullptr);
    platform::sim::openItemMenu(lantern);
    Palette::open();
    EXPECT_EQ(platform::sim::openMenuOwner(), std::nullopt);
    drain();
    QWidget* palette = Palette::shared().panel()->panel();
    typeInto(palette->windowHandle(), QStringLiteral("dark"));
    drain();
    EXPECT_EQ(PanelSearch::palette().text(), QStringLiteral("dark"));
}

// A link that brings Settings forward closes another app's open menu, and the sheet over Settings comes
// forward with its window, keeps what was typed and takes the keys.
TEST_F(OtherAppsMenuTest, ALinkToSettingsClosesAnotherAppsMenuAndTheSheetComesForwardWithItsWindow)
{
    platform::sim::installMenuBar();
    StatusItem* lantern = itemOf(QStringLiteral("com.northpeak.Lantern"));
    ASSERT_NE(lantern, nullptr);
    SettingsOpener::open(SettingsSection::switches);
    QWidget* window = SettingsOpener::window();
    auto* sheet = new CustomSwitchEditor(CustomSwitchSection::fresh(), true, [](const CustomSwitch&) {}, [] {}, window);
    presentSheet(sheet, window);
    drain();
    QLineEdit* name = sheet->header()->nameField();
    name->setFocus();
    typeInto(sheet->windowHandle(), QStringLiteral("VPN"));
    ASSERT_EQ(name->text(), QStringLiteral("VPN"));

    platform::sim::openItemMenu(lantern);
    SettingsOpener::open(SettingsSection::general);
    EXPECT_EQ(platform::sim::openMenuOwner(), std::nullopt);
    drain();
    EXPECT_TRUE(sheet->isVisible());
    EXPECT_EQ(QApplication::activeWindow(), sheet);
    typeInto(sheet->windowHandle(), QStringLiteral(" Home"));
    drain();
    EXPECT_EQ(name->text(), QStringLiteral("VPN Home"));
    EXPECT_EQ(sheet->result(), QDialog::Rejected);
    EXPECT_TRUE(sheet->isVisible());
}

} // namespace
} // namespace tumblers
