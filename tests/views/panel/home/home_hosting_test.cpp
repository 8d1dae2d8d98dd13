/*
 * Checks that the panel opened by the status item stays up while a tile's context menu is open,
 * even when a click lands in another app, and that the same click closes it once the menu is gone.
 * The fixture opens the panel with two switches shown, so the test starts with it already up.
 */
#include "kit/fixture.h"
#include "model/store/tumbler_store.h"
#include "platform/screens/screens.h"
#include "platform/sim/control.h"
#include "platform/sim/input/event_monitors_control.h"
#include "platform/sim/screens/screens_control.h"
#include "system/preferences/prefs.h"
#include "views/menubar/anchored_panel.h"
#include "views/menubar/status_item_controller.h"
#include "views/panel/home/tumbler_cell.h"
#include "views/panel/home/home_test_support.h"
#include "views/panel/panel_view.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QMenu>
#include <QVariantAnimation>

namespace tumblers {
namespace {

// The home page inside the panel that the status item opens.
class HomeHostingTest : public testing::TumblersTest {
protected:
    void SetUp() override
    {
        TumblersTest::SetUp();
        // Stored before the panel is opened, so that the opening already goes by it.
        Prefs::set(QStringLiteral("reduceMotion"), true, QStringLiteral("com.apple.universalaccess"));
        testing::showOnly({TumblerID::darkMode, TumblerID::hiddenFiles});
        StatusItemController::shared().start();
        StatusItemController::shared().open();
        drain();
    }

    static AnchoredPanel* panel() { return StatusItemController::shared().panel(); }
};

TEST_F(HomeHostingTest, ThePanelStaysOpenWhileATilesMenuIsUp)
{
    ASSERT_NE(panel(), nullptr);
    auto* root = qobject_cast<PanelView*>(panel()->root());
    ASSERT_NE(root, nullptr);
    QList<TumblerCell*> cells = root->findChildren<TumblerCell*>();
    ASSERT_FALSE(cells.isEmpty());
    TumblerCell* cell = cells.first();
    QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(10, 10), cell->mapToGlobal(QPoint(10, 10)));
    QApplication::sendEvent(cell, &event);
    // The cell is the menu's parent, which is how the menu is found.
    QMenu* menu = cell->findChild<QMenu*>();
    ASSERT_NE(menu, nullptr);
    ASSERT_TRUE(menu->isVisible());

    const QPointF outside(100, 100);
    platform::sim::setPointer(outside);
    platform::sim::clickInOtherApp(outside);
    drain();
    EXPECT_TRUE(panel()->isVisible());

    menu->close();
    // Lets the menu finish closing before the next click.
    drain();
    platform::sim::clickInOtherApp(outside);
    drain();
    // Qt holds the time to the animation's duration, so 10 seconds takes any shorter fade to its
    // end.
    if (QVariantAnimation* fade = panel()->fade())
        fade->setCurrentTime(10'000);
    drain();
    EXPECT_FALSE(panel()->visibility().isShown());
}

} // namespace
} // namespace tumblers
