/*
 * Checks the panel's home page: the top part with the tab strip and search bar, and the list part
 * with tiles, rows or search results. The two parts are separate HomePage objects, joined only by
 * the shared preferences, store and dropdown search, so a tab clicked in the one has to show in
 * the other. Most tests choose the tumblers with showOnly(), build the page, act on it and then
 * read its cells or the store. Where the page has to change its content, settle() comes before the
 * new cells are looked up. A request to open a tumbler's page is merely recorded by the callback.
 */
#include "kit/fixture.h"
#include "model/app/preferences.h"
#include "model/search/panel_search.h"
#include "model/store/tumbler_store.h"
#include "platform/sim/control.h"
#include "system/preferences/prefs.h"
#include "views/kit/text_view.h"
#include "views/kit/tooltip.h"
#include "views/panel/home/cell_grid.h"
#include "views/panel/home/search_bar.h"
#include "views/panel/home/small_tile.h"
#include "views/panel/home/tab_strip.h"
#include "views/panel/home/tumbler_row.h"
#include "views/panel/home/tumbler_tile.h"
#include "views/panel/home_page.h"
#include "views/search/search_prompt.h"
#include "views/panel/home/home_test_support.h"

#include <QAccessible>
#include <QContextMenuEvent>
#include <QCursor>
#include <QEnterEvent>
#include <QHelpEvent>
#include <QLineEdit>
#include <QMenu>
#include <QTest>

namespace tumblers {
namespace {

using testing::settle;
using testing::showOnly;

class HomePageTest : public testing::TumblersTest {
protected:
    void SetUp() override
    {
        TumblersTest::SetUp();
        Prefs::set(QStringLiteral("reduceMotion"), true, QStringLiteral("com.apple.universalaccess"));
        // A fixed order keeps the places in the list predictable, as the search test needs when it
        // expects Dark Mode first.
        Preferences::shared().setListOrder(Preferences::ListOrder::fixed);
    }

    // The top and list parts as the panel shows them.
    struct Home {
        // Declared before the two parts because their callbacks write to it. Members are destroyed
        // in reverse order, so it outlives both.
        std::vector<PanelPage> opened;
        HomePage top{HomePage::Part::top, [this](const PanelPage& page) { opened.push_back(page); }};
        HomePage list{HomePage::Part::list, [this](const PanelPage& page) { opened.push_back(page); }};
        Home()
        {
            top.resize(412, 200);
            list.resize(412, 600);
            top.show();
            list.show();
            settle();
        }
    };

    // Finds the cells of one type under the list's present content, or none if there is no
    // content. findChildren() matches derived classes too, so TumblerCell finds tiles and rows
    // alike, whereas TumblerTile or TumblerRow tells the layouts apart.
    template <class T>
    static QList<T*> cells(const HomePage& list)
    {
        return list.content() ? list.content()->findChildren<T*>() : QList<T*>();
    }

    static QStringList titles(const QList<TumblerID>& ids)
    {
        QStringList raw;
        for (const TumblerID& id : ids)
            raw.append(id.rawValue());
        return raw;
    }
};

// The five switches behind the expected sums. The summary test shows an action and two choices
// besides, and these must not change the numbers.
const QList<TumblerID> counted{TumblerID::darkMode, TumblerID::keepAwake, TumblerID::hiddenFiles,
                               TumblerID::fileExtensions, TumblerID::pathBar};

TEST_F(HomePageTest, SummaryCountsSwitchesOnly)
{
    struct Case {
        const char* name;
        QHash<TumblerID, bool> states;
        const char* expected;
    };
    // In the last case Keep Awake is on, Dark Mode has a false entry and three switches have none,
    // which makes 1 on and 4 off. With no switch on, the text is “everything off” and not “0 on”,
    // even if an action or a choice has a true entry.
    const Case cases[] = {
        {"two of five", {{TumblerID::darkMode, true}, {TumblerID::pathBar, true}}, "2 on  ·  3 off"},
        {"none", {}, "everything off"},
        {"only an action and the choices on", {{TumblerID::emptyTrash, true}, {TumblerID::browser, true},
                                               {TumblerID::dockPosition, true}}, "everything off"},
        {"all and an action", {{TumblerID::darkMode, true}, {TumblerID::keepAwake, true}, {TumblerID::hiddenFiles, true},
                               {TumblerID::fileExtensions, true}, {TumblerID::pathBar, true}, {TumblerID::emptyTrash, true}},
         "5 on  ·  0 off"},
        {"a false entry is off", {{TumblerID::darkMode, false}, {TumblerID::keepAwake, true}}, "1 on  ·  4 off"},
    };
    showOnly(counted + QList<TumblerID>{TumblerID::emptyTrash, TumblerID::browser, TumblerID::dockPosition});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TumblerStore::shared().setStates(c.states);
        EXPECT_EQ(HomePage::summary(HomePage::all()), QString::fromUtf8(c.expected));
    }
    // The bar shows it and follows the states.
    TumblerStore::shared().setStates({});
    Home home;
    ASSERT_NE(home.top.searchBar(), nullptr);
    EXPECT_EQ(home.top.searchBar()->summary(), QStringLiteral("everything off"));
    // There is no settle() after this change, so the bar has to have the new summary at once.
    TumblerStore::shared().setStates({{TumblerID::darkMode, true}, {TumblerID::pathBar, true}});
    EXPECT_EQ(home.top.searchBar()->summary(), QStringLiteral("2 on  ·  3 off"));
}

TEST_F(HomePageTest, TabsOfferedPerNonEmptyGroupAndAStoredTabFallsBack)
{
    showOnly({TumblerID::darkMode, TumblerID::emptyTrash});
    const QList<PanelTab> offered = HomePage::tabs(HomePage::all());
    // The tab expected for Dark Mode is worked out from its group, display or screen, and Empty
    // Trash brings in Actions. Groups without a shown tumbler get no tab.
    EXPECT_EQ(offered, (QList<PanelTab>{PanelTab::overview, PanelTab::modes, TumblerID::darkMode.group() ==
                                                                                     TumblerGroup::display
                                                                                 ? PanelTab::display
                                                                                 : PanelTab::screen,
                                        PanelTab::actions}));

    // No Finder switch is shown, so this tab is not on offer. The page falls back to the Overview
    // for display alone and must not overwrite the stored choice.
    Preferences::shared().setPanelTab(PanelTab::finder);
    Home home;
    EXPECT_EQ(home.top.tabStrip()->buttons().size(), offered.size());
    EXPECT_EQ(home.top.tabStrip()->selection(), PanelTab::overview);
    EXPECT_NE(home.top.searchBar(), nullptr);
    EXPECT_EQ(Preferences::shared().panelTab(), PanelTab::finder); // the stored tab stays

    // A click picks a tab, stores it, and the list follows; the search bar leaves.
    home.top.tabStrip()->button(PanelTab::actions)->click();
    settle();
    EXPECT_EQ(Preferences::shared().panelTab(), PanelTab::actions);
    EXPECT_EQ(home.top.searchBar(), nullptr);
    // The tab strip sits in the other part, so a single Empty Trash cell here shows that the
    // choice has reached the list.
    ASSERT_EQ(cells<TumblerCell>(home.list).size(), 1);
    EXPECT_EQ(cells<TumblerCell>(home.list).first()->id(), TumblerID::emptyTrash);

    // The selected tab carries the selected state for assistive technology.
    QAccessibleInterface* tab = QAccessible::queryAccessibleInterface(home.top.tabStrip()->button(PanelTab::actions));
    ASSERT_NE(tab, nullptr);
    EXPECT_EQ(tab->role(), QAccessible::PageTab);
    EXPECT_TRUE(tab->state().selected);
    EXPECT_EQ(tab->text(QAccessible::Name), QStringLiteral("Actions"));
    EXPECT_FALSE(QAccessible::queryAccessibleInterface(home.top.tabStrip()->button(PanelTab::overview))->state().selected);
}

TEST_F(HomePageTest, ALateLeaveOfOneTabKeepsItsNeighbourLit)
{
    TabStrip strip({PanelTab::overview, PanelTab::modes, PanelTab::actions}, PanelTab::overview);
    strip.resize(300, 38);
    strip.show();
    settle();
    // The events are made and sent by hand, so that the test decides their order. A real pointer
    // could not be relied on to deliver the leave late.
    const auto enter = [](QWidget* button) {
        QEnterEvent event(QPointF(5, 5), QPointF(5, 5), button->mapToGlobal(QPointF(5, 5)));
        QApplication::sendEvent(button, &event);
    };
    const auto leave = [](QWidget* button) {
        QEvent event(QEvent::Leave);
        QApplication::sendEvent(button, &event);
    };
    enter(strip.button(PanelTab::modes));
    enter(strip.button(PanelTab::actions)); // the pointer moved on quickly
    leave(strip.button(PanelTab::modes));   // and the first tab's leave came late
    // A leave may clear the hover only if the tab it comes from is still the hovered one. If the
    // leave of Modes cleared it regardless, Actions would go dark under the pointer.
    EXPECT_EQ(strip.hovered(), PanelTab::actions);
    EXPECT_TRUE(strip.button(PanelTab::actions)->isHot());
    EXPECT_FALSE(strip.button(PanelTab::modes)->isHot());

    // The selected tab never shows the hover fill.
    enter(strip.button(PanelTab::overview));
    EXPECT_FALSE(strip.button(PanelTab::overview)->isHot());
    leave(strip.button(PanelTab::overview));
    // Entering the Overview had taken the hover over from Actions, so its own leave is in time and
    // leaves no tab hovered.
    EXPECT_EQ(strip.hovered(), std::nullopt);
}

TEST_F(HomePageTest, OverviewListsPinnedSwitchesAndActionsInBothLayouts)
{
    TumblerStore& store = TumblerStore::shared();
    showOnly({TumblerID::darkMode, TumblerID::keepAwake, TumblerID::pathBar, TumblerID::emptyTrash,
              TumblerID::lockScreen, TumblerID::airPods});
    // Folding is the opposite of pinning: Path Bar drops out of pinned() and Lock Screen out of
    // pinnedActions(), which leaves Empty Trash as the one pinned action.
    store.setFolded({TumblerID::pathBar, TumblerID::lockScreen});
    const QList<TumblerID> all = HomePage::all();
    EXPECT_FALSE(HomePage::pinned(all).contains(TumblerID::pathBar));
    EXPECT_TRUE(HomePage::pinned(all).contains(TumblerID::darkMode));
    EXPECT_EQ(HomePage::pinnedActions(all), QList<TumblerID>{TumblerID::emptyTrash});

    for (auto layout : {Preferences::Layout::tiles, Preferences::Layout::list}) {
        SCOPED_TRACE(layout == Preferences::Layout::tiles ? "tiles" : "list");
        Preferences::shared().setLayout(layout);
        Home home;
        if (layout == Preferences::Layout::tiles) {
            // The count is taken from pinned() instead of being written out, because whether the
            // headphones are among them depends on their availability and state.
            EXPECT_EQ(cells<TumblerTile>(home.list).size(), HomePage::pinned(all).size());
            EXPECT_EQ(cells<ActionTile>(home.list).size(), 1);
            EXPECT_EQ(cells<TumblerRow>(home.list).size(), 0);
        } else {
            EXPECT_EQ(cells<TumblerTile>(home.list).size(), 0);
            // The list layout draws switches and actions with the same kind of row, so Empty Trash
            // adds one to the pinned switches. In tiles it has a type of its own and is counted
            // apart.
            EXPECT_EQ(cells<TumblerRow>(home.list).size(), HomePage::pinned(all).size() + 1);
        }
    }
}

TEST_F(HomePageTest, HeadphonesOnTheOverviewOnlyWhileOn)
{
    TumblerStore& store = TumblerStore::shared();
    store.setAirPodsDevices({{QStringLiteral("aa"), QStringLiteral("Pods"), true, std::nullopt}});
    showOnly({TumblerID::darkMode, TumblerID::airPods});
    if (!store.isAvailable(TumblerID::airPods))
        GTEST_SKIP() << "headphones are not available in this stand-in";
    // The headphones are shown and not folded, yet missing while they are off. For them the state
    // decides, where for other switches the pin is enough.
    EXPECT_FALSE(HomePage::pinned(HomePage::all()).contains(TumblerID::airPods));
    store.setStates({{TumblerID::airPods, true}});
    EXPECT_TRUE(HomePage::pinned(HomePage::all()).contains(TumblerID::airPods));
}

TEST_F(HomePageTest, NothingPinnedShowsTheHintAndNoActionsCaption)
{
    showOnly({TumblerID::darkMode});
    // Folding the only switch leaves the Overview with nothing pinned.
    TumblerStore::shared().setFolded({TumblerID::darkMode});
    Home home;
    // All texts of the content are gathered and the hint is looked for among them, so the test
    // doesn't depend on where the hint stands.
    QStringList texts;
    for (TextView* text : home.list.content()->findChildren<TextView*>())
        texts.append(text->text());
    EXPECT_TRUE(texts.contains(QStringLiteral("Pin switches here from their tiles' menus, or in Settings › Switches.")));
    EXPECT_EQ(cells<ActionTile>(home.list).size(), 0);
}

TEST_F(HomePageTest, SearchAsTheUserTypesArrowsWrapReturnActs)
{
    showOnly({TumblerID::darkMode, TumblerID::doNotDisturb, TumblerID::keepAwake, TumblerID::dockPosition,
              TumblerID::reduceMotion});
    Home home;
    PanelSearch& search = PanelSearch::dropdown();
    EXPECT_TRUE(search.isAvailable());

    QLineEdit* field = home.top.searchBar()->field();
    field->setFocus();
    // Real key presses in the focused field, so the way from the line edit to the shared search is
    // tested as well.
    QTest::keyClicks(field, QStringLiteral("mo"));
    settle();
    ASSERT_NE(home.list.searchResults(), nullptr);
    const QList<TumblerID> results = home.list.searchResults()->results();
    // A wrap shows only with two results or more: with three, Up takes the selection from 0 to 2
    // and Down brings it back to 0.
    ASSERT_GE(results.size(), 2);
    EXPECT_EQ(results.first(), TumblerID::darkMode); // a name word begins with it, first in the order
    EXPECT_TRUE(home.list.searchResults()->rows().first()->isHighlighted());

    // Up from the first wraps to the last; down from the last wraps to the first.
    QTest::keyClick(field, Qt::Key_Up);
    EXPECT_EQ(search.selection(), results.size() - 1);
    EXPECT_TRUE(home.list.searchResults()->rows().last()->isHighlighted());
    QTest::keyClick(field, Qt::Key_Down);
    EXPECT_EQ(search.selection(), 0);
    EXPECT_EQ(field->text(), QStringLiteral("mo")); // the field never saw the arrows

    // Return toggles the highlighted switch.
    TumblerStore::shared().setReach({});
    QTest::keyClick(field, Qt::Key_Return);
    // The store's reach was emptied just before, so Dark Mode can be in it only through this
    // Return.
    EXPECT_TRUE(TumblerStore::shared().reach().contains(TumblerID::darkMode));
    EXPECT_TRUE(home.opened.empty());

    // Return on one that needs setting up, or on a choice, opens its page.
    for (const auto& [query, id] : {std::pair{QStringLiteral("disturb"), TumblerID::doNotDisturb},
                                    std::pair{QStringLiteral("dock"), TumblerID::dockPosition}}) {
        field->clear();
        QTest::keyClicks(field, query);
        // The wanted tumbler need not be the first result, so its place is looked up in the
        // search's own results and selected. indexOf() gives -1 when it is missing, which the next
        // line catches before it is used as a selection.
        const int at = int(search.results(TumblerStore::shared()).indexOf(id));
        ASSERT_GE(at, 0);
        search.setSelection(at);
        QTest::keyClick(field, Qt::Key_Return);
        ASSERT_FALSE(home.opened.empty());
        EXPECT_EQ(home.opened.back(), PanelPage::tumbler(id));
    }
}

TEST_F(HomePageTest, ReturnWithABlankQueryOrNoResultDoesNothing)
{
    showOnly({TumblerID::darkMode});
    Home home;
    // Three ways to leave Return nothing to act on: no query, a query of blanks alone, and one
    // that matches nothing. submit() is called directly, so the field and its key handling play no
    // part.
    for (const QString& text : {QString(), QStringLiteral("   "), QStringLiteral("zebra")}) {
        SCOPED_TRACE(text.toStdString());
        PanelSearch::dropdown().setText(text);
        TumblerStore::shared().setReach({});
        PanelSearch::dropdown().submit();
        EXPECT_TRUE(TumblerStore::shared().reach().isEmpty());
        EXPECT_TRUE(home.opened.empty());
    }
}

TEST_F(HomePageTest, NoMatchSaysNothingCalled)
{
    showOnly({TumblerID::darkMode});
    Home home;
    PanelSearch::dropdown().type(QStringLiteral("zebra"));
    settle();
    ASSERT_NE(home.list.searchResults(), nullptr);
    // Visibility is asked relative to the list part, so the answer is about the text being hidden
    // within it and not about the window.
    EXPECT_TRUE(home.list.searchResults()->emptyText()->isVisibleTo(&home.list));
    EXPECT_EQ(home.list.searchResults()->emptyText()->text(), QStringLiteral("Nothing called “zebra”"));

    // The clear button brings back the Overview.
    home.top.searchBar()->clearButton()->click();
    settle();
    // Null and not merely empty: without a query the results give way to the Overview's own
    // content.
    EXPECT_EQ(home.list.searchResults(), nullptr);
    EXPECT_EQ(PanelSearch::dropdown().text(), QString());
}

TEST_F(HomePageTest, LeavingTheOverviewClearsTheSearchAndStopsTyping)
{
    showOnly({TumblerID::darkMode, TumblerID::emptyTrash});
    Home home;
    PanelSearch& search = PanelSearch::dropdown();
    search.type(QStringLiteral("dark"));
    home.top.tabStrip()->button(PanelTab::actions)->click();
    settle();
    EXPECT_EQ(search.text(), QString());
    // Only the Overview has the search bar, so on another tab the search is not available. Going
    // back makes it available again, but the query doesn't return with it.
    EXPECT_FALSE(search.isAvailable());
    home.top.tabStrip()->button(PanelTab::overview)->click();
    settle();
    EXPECT_TRUE(search.isAvailable());
    EXPECT_EQ(home.list.searchResults(), nullptr);
}

TEST_F(HomePageTest, TileClicksToggleOrOpenThePage)
{
    showOnly({TumblerID::darkMode, TumblerID::dockPosition, TumblerID::doNotDisturb});
    Preferences::shared().setLayout(Preferences::Layout::tiles);
    Home home;
    TumblerStore& store = TumblerStore::shared();
    // The tiles are kept by tumbler, so the clicks below don't depend on their order in the grid.
    QHash<TumblerID, TumblerTile*> tiles;
    for (TumblerTile* tile : cells<TumblerTile>(home.list))
        tiles.insert(tile->id(), tile);
    ASSERT_EQ(tiles.size(), 3);

    // The point (40, 20) lies in the tile's body. The options button has a rectangle of its own,
    // which is clicked further down.
    QTest::mouseClick(tiles[TumblerID::darkMode], Qt::LeftButton, {}, QPoint(40, 20));
    EXPECT_TRUE(store.reach().contains(TumblerID::darkMode));
    EXPECT_TRUE(home.opened.empty());

    // A choice and a tumbler that needs setting up open their pages.
    QTest::mouseClick(tiles[TumblerID::dockPosition], Qt::LeftButton, {}, QPoint(40, 20));
    QTest::mouseClick(tiles[TumblerID::doNotDisturb], Qt::LeftButton, {}, QPoint(40, 20));
    // Two pages in the order of the clicks, so the toggle before them has added none.
    ASSERT_EQ(home.opened.size(), 2u);
    EXPECT_EQ(home.opened[0], PanelPage::tumbler(TumblerID::dockPosition));
    EXPECT_EQ(home.opened[1], PanelPage::tumbler(TumblerID::doNotDisturb));

    // While busy the body ignores clicks; the options button still opens the page.
    store.setReach({});
    // The reach was emptied first, because Dark Mode is still in it from the first click and would
    // make the check below fail.
    store.setBusy({TumblerID::darkMode});
    TumblerTile* dark = tiles[TumblerID::darkMode];
    QTest::mouseClick(dark, Qt::LeftButton, {}, QPoint(40, 20));
    EXPECT_FALSE(store.reach().contains(TumblerID::darkMode));
    QTest::mouseClick(dark, Qt::LeftButton, {}, dark->optionsRect().center().toPoint());
    EXPECT_EQ(home.opened.size(), 3u);
}

TEST_F(HomePageTest, AccessibilityNamesAndValues)
{
    showOnly({TumblerID::darkMode, TumblerID::emptyTrash});
    TumblerStore::shared().setStates({{TumblerID::darkMode, true}});
    for (auto layout : {Preferences::Layout::tiles, Preferences::Layout::list}) {
        Preferences::shared().setLayout(layout);
        Home home;
        QList<TumblerCell*> all = cells<TumblerCell>(home.list);
        TumblerCell* dark = nullptr;
        for (TumblerCell* cell : all) {
            if (cell->id() == TumblerID::darkMode)
                dark = cell;
        }
        ASSERT_NE(dark, nullptr);
        // The interface is fetched once and asked again after the state has changed, so the value
        // has to be worked out at each question and not kept from the first.
        QAccessibleInterface* face = QAccessible::queryAccessibleInterface(dark);
        EXPECT_EQ(face->text(QAccessible::Name), TumblerID::darkMode.title());
        EXPECT_EQ(face->text(QAccessible::Value), QStringLiteral("On"));
        TumblerStore::shared().setStates({});
        EXPECT_EQ(face->text(QAccessible::Value), QStringLiteral("Off"));
        // Turned on again for the second round, which expects “On” from the start.
        TumblerStore::shared().setStates({{TumblerID::darkMode, true}});
    }
}

TEST_F(HomePageTest, RowSwitchTogglesAndTheBodyOpens)
{
    showOnly({TumblerID::darkMode, TumblerID::emptyTrash, TumblerID::dockPosition});
    Preferences::shared().setLayout(Preferences::Layout::list);
    Home home;
    TumblerStore& store = TumblerStore::shared();
    QHash<TumblerID, TumblerRow*> rows;
    for (TumblerRow* row : cells<TumblerRow>(home.list))
        rows.insert(row->id(), row);
    ASSERT_EQ(rows.size(), 3);
    // An action's control is named after the act, while a choice's says “Choose” whatever is to be
    // chosen.
    EXPECT_EQ(rows[TumblerID::emptyTrash]->controlTitle(), QStringLiteral("Empty"));
    EXPECT_EQ(rows[TumblerID::dockPosition]->controlTitle(), QStringLiteral("Choose"));

    TumblerRow* dark = rows[TumblerID::darkMode];
    // A click within the control's rectangle toggles the switch. The next one, at x 60 and halfway
    // down, falls on the row's body and opens the page.
    QTest::mouseClick(dark, Qt::LeftButton, {}, dark->controlRect().center().toPoint());
    EXPECT_TRUE(store.reach().contains(TumblerID::darkMode));
    QTest::mouseClick(dark, Qt::LeftButton, {}, QPoint(60, dark->height() / 2));
    ASSERT_EQ(home.opened.size(), 1u);

    // A busy switch is disabled; the action's pill is not.
    store.setBusy({TumblerID::darkMode, TumblerID::emptyTrash});
    EXPECT_FALSE(dark->controlEnabled());
    EXPECT_TRUE(rows[TumblerID::emptyTrash]->controlEnabled());
}

TEST_F(HomePageTest, ASecondaryClickOpensTheTumblersMenu)
{
    showOnly({TumblerID::darkMode, TumblerID::emptyTrash});
    for (auto layout : {Preferences::Layout::tiles, Preferences::Layout::list}) {
        Preferences::shared().setLayout(layout);
        Home home;
        for (TumblerCell* cell : cells<TumblerCell>(home.list)) {
            SCOPED_TRACE(cell->id().rawValue().toStdString());
            // The event carries the same point twice, in the cell's coordinates and in the
            // screen's, as Qt's own would.
            QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(20, 20), cell->mapToGlobal(QPoint(20, 20)));
            QApplication::sendEvent(cell, &event);
            QMenu* menu = cell->findChild<QMenu*>();
            ASSERT_NE(menu, nullptr);
            EXPECT_TRUE(menu->isVisible());
            // No states have been set, so Dark Mode is off and its menu begins with “Turn On”.
            // Empty Trash has no state to turn on and begins with its act.
            EXPECT_EQ(menu->actions().first()->text(),
                      cell->id() == TumblerID::emptyTrash ? QStringLiteral("Empty") : QStringLiteral("Turn On"));
            // Closed and settled before the next cell's turn, so that two menus are not up at
            // once.
            menu->close();
            settle();
        }
    }
}

TEST_F(HomePageTest, HoverEndsWhenTheMenuClosesAwayFromTheCell)
{
    showOnly({TumblerID::darkMode, TumblerID::emptyTrash});
    for (auto layout : {Preferences::Layout::tiles, Preferences::Layout::list}) {
        Preferences::shared().setLayout(layout);
        Home home;
        TumblerCell* cell = cells<TumblerCell>(home.list).value(0);
        ASSERT_NE(cell, nullptr);
        const QPoint inside(20, 20);
        // Puts the cell into its hovered state. No leave event is sent at any point in this test.
        QEnterEvent enter(inside, inside, cell->mapToGlobal(inside));
        QApplication::sendEvent(cell, &enter);
        ASSERT_TRUE(cell->isHovered());
        QContextMenuEvent event(QContextMenuEvent::Mouse, inside, cell->mapToGlobal(inside));
        QApplication::sendEvent(cell, &event);
        QMenu* menu = cell->findChild<QMenu*>();
        ASSERT_NE(menu, nullptr);
        // The pointer went on to the menu and another row; the cell never heard it leave.
        QCursor::setPos(cell->mapToGlobal(QPoint(cell->width() + 300, cell->height() + 300)));
        menu->close();
        settle();
        // Without a leave event, the cell has to find out for itself, when its menu closes, that
        // the pointer is elsewhere.
        EXPECT_FALSE(cell->isHovered()) << int(layout);
    }
}

// The corner button of both tiles: it opens the page even while busy, has its own tooltip, and the
// body beside it toggles (or not while busy) with the tile's own tooltip.
TEST_F(HomePageTest, TheCornerButtonOfEitherTileOpensThePageAndExplainsItself)
{
    TumblerStore& store = TumblerStore::shared();
    // Both tiles count into the same variable, which is set back to 0 for each case.
    int opened = 0;
    TumblerTile tile(TumblerID::darkMode, [&] { ++opened; });
    SmallTile small(TumblerID::darkMode, [&] { ++opened; });
    tile.resize(200, tile.height());
    small.resize(96, SmallTile::height);
    struct Case {
        TumblerCell* cell;
        QPointF corner;
        // Empty for a tile whose body shows no tooltip: the large tile has none, the small one
        // gives the tumbler's summary.
        QString bodyTip;
    };
    const Case cases[] = {{&tile, tile.optionsRect().center(), QString()},
                          {&small, small.cornerRect().center(), TumblerID::darkMode.summary()}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.cell->metaObject()->className());
        c.cell->show();
        opened = 0;
        store.setReach({});
        store.setBusy({TumblerID::darkMode});
        // The point at x 8, halfway down, is in the body of either tile and clear of the corner
        // button. While busy this click does nothing, the corner click takes the count from 0 to
        // 1, and the later body click toggles and leaves it at 1.
        QTest::mouseClick(c.cell, Qt::LeftButton, {}, QPoint(8, c.cell->height() / 2));
        EXPECT_FALSE(store.reach().contains(TumblerID::darkMode));
        QTest::mouseClick(c.cell, Qt::LeftButton, {}, c.corner.toPoint());
        EXPECT_EQ(opened, 1);
        store.setBusy({});
        QTest::mouseClick(c.cell, Qt::LeftButton, {}, QPoint(8, c.cell->height() / 2));
        EXPECT_TRUE(store.reach().contains(TumblerID::darkMode));
        EXPECT_EQ(opened, 1);

        // Sends the event Qt sends when the pointer rests on a widget, then reads the text from
        // the accessible name of the tooltip that is up. No tooltip gives an empty string.
        const auto tipAt = [&](const QPoint& at) {
            QHelpEvent help(QEvent::ToolTip, at, c.cell->mapToGlobal(at));
            QApplication::sendEvent(c.cell, &help);
            QWidget* shown = Tooltip::shown();
            return shown ? shown->accessibleName() : QString();
        };
        EXPECT_EQ(tipAt(c.corner.toPoint()), QStringLiteral("Options and timer"));
        // The corner's tooltip may still be up at this point. For the large tile the expected text
        // is empty, so asking over the body has to take that tooltip away as well as bring none.
        EXPECT_EQ(tipAt(QPoint(8, c.cell->height() / 2)), c.bodyTip);
        // Hidden before the next tile's turn, so that its readings cannot pick up this one's text.
        Tooltip::hide();
    }
}

// After Escape empties the focused field, its caret stands before the prompt, not across its first letter.
TEST_F(HomePageTest, TheFieldsCaretStandsBeforeThePrompt)
{
    Home home;
    QLineEdit* field = home.top.searchBar()->field();
    field->setFocus();
    QTest::keyClicks(field, QStringLiteral("mo"));
    PanelSearch::dropdown().setText(QString()); // what Escape does
    settle();
    SearchPrompt* prompt = home.top.searchBar()->prompt();
    ASSERT_TRUE(prompt->isVisible());
    // The caret's rectangle comes in the field's coordinates, while the prompt is a widget of its
    // own. The start of its text is therefore carried over through screen coordinates before the
    // two are compared.
    const QRect caret = field->inputMethodQuery(Qt::ImCursorRectangle).toRect();
    const int textStart = field->mapFromGlobal(prompt->mapToGlobal(prompt->contentsRect().topLeft())).x();
    EXPECT_GT(textStart, caret.right());
}

TEST_F(HomePageTest, CellsFollowCompactNotesAndErrors)
{
    TumblerStore& store = TumblerStore::shared();
    // The cells stand alone, without a page, and follow the store and the preferences by
    // themselves. Nothing here calls settle(), so each change has to show in them at once.
    TumblerTile tile(TumblerID::darkMode, [] {});
    TumblerRow row(TumblerID::darkMode, [] {});
    ActionTile action(TumblerID::emptyTrash, [] {});
    SmallTile small(TumblerID::darkMode, [] {});
    EXPECT_EQ(tile.height(), 54);
    EXPECT_EQ(row.height(), 44);
    EXPECT_EQ(tile.statusLine(), TumblerID::darkMode.stateText(false));

    Preferences::shared().setCompact(true);
    EXPECT_EQ(tile.height(), 40);
    EXPECT_EQ(row.height(), 34);
    EXPECT_EQ(tile.statusLine(), QString()); // no status line when compact
    // Set back before the errors are tried, as a compact tile has no status line to show them in.
    Preferences::shared().setCompact(false);

    // A note replaces the action's name; an error its tooltip.
    EXPECT_EQ(action.caption(), TumblerID::emptyTrash.tileTitle());
    EXPECT_EQ(action.toolTip(), TumblerID::emptyTrash.summary());
    store.setNotes({{TumblerID::emptyTrash, QStringLiteral("Emptied")}});
    EXPECT_EQ(action.caption(), QStringLiteral("Emptied"));
    store.setErrors({{TumblerID::emptyTrash, TumblerError::failed(QStringLiteral("The Trash is locked."))}});
    EXPECT_EQ(action.toolTip(), QStringLiteral("The Trash is locked."));

    // The status line says what went wrong.
    store.setErrors({{TumblerID::darkMode, TumblerError::needsAccessibility(QStringLiteral("x"))}});
    // The line gives a short text for this kind of error, not the message “x” that came with it.
    // The small tile is asked for the error in its state instead.
    EXPECT_EQ(tile.statusLine(), QStringLiteral("Needs permission"));
    EXPECT_TRUE(small.state().error.has_value());
}

// Counts paints of every cell.
class PaintCounter : public QObject {
public:
    // Keyed by the object that got the event. One that was not painted has no entry, and value()
    // then gives 0 for it.
    QHash<QObject*, int> paints;
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            ++paints[watched];
        // False lets the paint go on, so counting doesn't change what is drawn.
        return false;
    }
};

TEST_F(HomePageTest, AOneTumblerChangeRepaintsOnlyItsCell)
{
    showOnly({TumblerID::darkMode, TumblerID::keepAwake, TumblerID::hiddenFiles, TumblerID::pathBar});
    Preferences::shared().setLayout(Preferences::Layout::tiles);
    HomePage list(HomePage::Part::list, [](const PanelPage&) {});
    list.resize(412, 600);
    list.show();
    settle();
    // Made and installed after the page has settled, so the first paint of each cell is not
    // counted.
    PaintCounter counter;
    TumblerCell* changed = nullptr;
    for (TumblerCell* cell : list.content()->findChildren<TumblerCell*>()) {
        cell->installEventFilter(&counter);
        if (cell->id() == TumblerID::pathBar)
            changed = cell;
    }
    ASSERT_NE(changed, nullptr);
    // One entry changes in a map that the store takes as a whole, so the cells have to tell for
    // themselves whether their own tumbler is concerned.
    TumblerStore::shared().setStates({{TumblerID::pathBar, true}});
    settle();
    EXPECT_GT(counter.paints.value(changed), 0);
    // The filter sits on TumblerCells alone, so each key can be cast back to one to name it in the
    // message. Cells without a paint are not in the map and pass without being visited.
    for (auto [cell, count] : counter.paints.asKeyValueRange()) {
        if (cell != changed) {
            EXPECT_EQ(count, 0) << static_cast<TumblerCell*>(cell)->id().rawValue().toStdString();
        }
    }
}

} // namespace
} // namespace tumblers
