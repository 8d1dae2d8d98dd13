/*
 * Opens the context menus of home-page cells and mode tiles with synthetic pointer events, and
 * checks that an item which replaces the page under the menu leaves both alive until the release
 * returns. Each case sets the shared preferences, modes and search, builds a fresh panel, finds
 * the owning widget and chooses one item. Guarded pointers then tell whether the widget and its
 * menu outlived the event. Queued work and deferred deletions run only after that check, and a
 * page that was left must then be gone.
 */
#include "kit/fixture.h"
#include "model/app/preferences.h"
#include "model/modes/modes.h"
#include "model/search/panel_search.h"
#include "model/store/tumbler_store.h"
#include "system/preferences/prefs.h"
#include "views/panel/home/home_test_support.h"
#include "views/panel/home/tumbler_cell.h"
#include "views/panel/modes/mode_hero.h"
#include "views/panel/panel_view.h"

#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPointer>
#include <QTest>

namespace tumblers {
namespace {

class MenuPagesTest : public testing::TumblersTest {
protected:
    void SetUp() override
    {
        TumblersTest::SetUp();
        Prefs::set(QStringLiteral("reduceMotion"), true, QStringLiteral("com.apple.universalaccess"));
        Modes::shared().setModes({});
    }

    // Opens the context menu of `owner` as a right click does.
    static QMenu* openMenu(QWidget* owner)
    {
        // The event carries the same point twice, in the owner's coordinates and on the screen.
        const QPoint at = owner->rect().center();
        QContextMenuEvent event(QContextMenuEvent::Mouse, at, owner->mapToGlobal(at));
        // sendEvent returns after the handler has run, so the popup can be read straight away.
        // With no popup, or one that is no QMenu, the result is null and the caller's assertion
        // stops the test.
        QApplication::sendEvent(owner, &event);
        return qobject_cast<QMenu*>(QApplication::activePopupWidget());
    }

    // Compares the whole text, so the ellipsis in "Options…" must be the single character. The
    // first match wins; null means there is none.
    static QAction* item(QMenu* menu, const QString& text)
    {
        for (QAction* action : menu->actions()) {
            if (action->text() == text)
                return action;
        }
        return nullptr;
    }

    // Chooses `action` with a press and a release of the pointer on it. The release is delivered on
    // its own, so that what it left behind is seen before anything else runs.
    static void choose(QMenu* menu, QAction* action)
    {
        // The move and the press come first because QMenu acts on a release only when the press
        // was its own and the action under the pointer is the current one.
        const QPoint at = menu->actionGeometry(action).center();
        QTest::mouseMove(menu, at);
        QTest::mousePress(menu, Qt::LeftButton, {}, at);
        // No button is listed as held, since the left one has just gone up.
        QMouseEvent release(QEvent::MouseButtonRelease, QPointF(at), QPointF(menu->mapToGlobal(at)), Qt::LeftButton,
                            Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(menu, &release);
    }
};

// A menu item that opens a page replaces the home page that holds the menu's own cell or tile; the
// menu's release returns into a whole menu and cell, which go once it has.
TEST_F(MenuPagesTest, AnItemThatOpensAPageLeavesItsMenuWholeUntilItsEventReturns)
{
    Mode mode{QUuid::createUuid(), QStringLiteral("Focus"), QStringLiteral("moon.fill"), ModeTint::indigo};
    Mode other{QUuid::createUuid(), QStringLiteral("Calm"), QStringLiteral("moon.fill"), ModeTint::teal};
    struct Case {
        const char* name;
        Preferences::Layout layout;
        QString search;
        TumblerID id;
        bool modeTile;
        QString item;
        PanelPage page;
    };
    // The last column is the page expected after the choice. In the mode cases the id only decides
    // which tumbler the home page lists; the menu belongs to the mode's tile.
    const Case cases[] = {
        {"a row, Options…", Preferences::Layout::list, {}, TumblerID::darkMode, false, "Options…",
         PanelPage::tumbler(TumblerID::darkMode)},
        {"a tile, Options…", Preferences::Layout::tiles, {}, TumblerID::keepAwake, false, "Options…",
         PanelPage::tumbler(TumblerID::keepAwake)},
        {"a search result, Options…", Preferences::Layout::tiles, "dark", TumblerID::darkMode, false, "Options…",
         PanelPage::tumbler(TumblerID::darkMode)},
        {"an action's row, Options…", Preferences::Layout::list, {}, TumblerID::restartFinder, false, "Options…",
         PanelPage::tumbler(TumblerID::restartFinder)},
        {"a choice's row, Choose…", Preferences::Layout::list, {}, TumblerID::dockPosition, false, "Choose…",
         PanelPage::tumbler(TumblerID::dockPosition)},
        {"a mode's tile, What It Does…", Preferences::Layout::tiles, {}, TumblerID::darkMode, true, "What It Does…",
         PanelPage::mode(mode.id)},
        // Items that rebuild the list or the strip that holds the cell, the page staying home.
        {"a row, Take Off the Overview", Preferences::Layout::list, {}, TumblerID::darkMode, false,
         "Take Off the Overview", PanelPage::home()},
        {"a tile, Hide from the Dropdown", Preferences::Layout::tiles, {}, TumblerID::keepAwake, false,
         "Hide from the Dropdown", PanelPage::home()},
        {"a mode's tile, Start", Preferences::Layout::tiles, {}, TumblerID::darkMode, true, "Start", PanelPage::home()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Preferences::shared().setLayout(c.layout);
        // Two modes are set because a single one is shown as a hero, not as a tile.
        Modes::shared().setModes(c.modeTile ? QList<Mode>{mode, other} : QList<Mode>{});
        testing::showOnly({c.id});
        PanelView panel;
        panel.show();
        PanelSearch::dropdown().setText(c.search);
        testing::settle();

        QWidget* owner = nullptr;
        if (c.modeTile) {
            for (ModeTile* tile : panel.findChildren<ModeTile*>()) {
                if (tile->mode().id == mode.id)
                    owner = tile;
            }
        } else {
            // The visibility check keeps the menu off a cell of the same id that is not on the
            // screen.
            for (TumblerCell* cell : panel.findChildren<TumblerCell*>()) {
                if (cell->id() == c.id && cell->isVisible())
                    owner = cell;
            }
        }
        ASSERT_NE(owner, nullptr);
        QPointer<QMenu> menu = openMenu(owner);
        ASSERT_NE(menu, nullptr);
        QAction* action = item(menu, c.item);
        ASSERT_NE(action, nullptr);
        QPointer<QWidget> cell = owner;

        choose(menu, action);
        // These checks must stand before drain(): once queued work runs, the old widgets may
        // rightly go.
        EXPECT_FALSE(cell.isNull()) << "the cell was deleted inside its menu's release";
        EXPECT_FALSE(menu.isNull()) << "the menu was deleted inside its own release";
        EXPECT_EQ(panel.page(), c.page);
        drain();

        // Processing events outside a running event loop leaves deleteLater() requests waiting, so
        // they are delivered by name here.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // Cases that stay home claim nothing about the old cell, as a rebuild may or may not
        // replace it.
        if (c.page != PanelPage::home()) {
            EXPECT_TRUE(cell.isNull()) << "the old page stays";
        }
        // The search outlives the panel, so its text would carry over into the next case.
        PanelSearch::dropdown().setText(QString());
    }
}

} // namespace
} // namespace tumblers
