#include "kit/fixture.h"

#include "model/catalog/custom_switches.h"
#include "platform/screens/status_bar.h"
#include "platform/sim/screens/menu_bar_control.h"
#include "views/editors/custom_switch_editor.h"
#include "views/editors/custom_switch_section.h"
#include "views/editors/editor_kit.h"
#include "views/kit/sheet.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLineEdit>
#include <QTest>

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

} // namespace
} // namespace tumblers
