/*
 * Checks the menu built for one tumbler: which items it lists, what triggering them does to the
 * shared store, and which way its submenu arrow points. The tests put TumblerStore::shared() into
 * a known state, build a menu with TumblerMenuItems::make, then read it as text through titles()
 * or pick an item with find() and trigger it. The state has to be set before make, because the
 * expected items depend on it.
 */
#include "kit/fixture.h"
#include "model/catalog/off_timer.h"
#include "model/store/tumbler_store.h"
#include "views/panel/home/tumbler_menu.h"

#include <QGuiApplication>
#include <QMenu>
#include <QScreen>
#include <QWidget>

#include <memory>

namespace tumblers {
namespace {

class TumblerMenuTest : public testing::TumblersTest {};

// The titles of a menu, "—" for a divider and "Title › a, b" for a submenu.
QStringList titles(const QMenu& menu)
{
    // One string per entry keeps the order, so comparing two lists also catches a moved, missing
    // or extra item.
    QStringList shown;
    for (QAction* action : menu.actions()) {
        if (action->isSeparator()) {
            shown.append(QStringLiteral("—"));
        } else if (QMenu* sub = action->menu()) {
            // Only one level is opened up here; a submenu inside this one would show as its title
            // alone.
            QStringList inner;
            for (QAction* item : sub->actions())
                inner.append(item->text());
            shown.append(action->text() + QStringLiteral(" › ") + inner.join(QStringLiteral(", ")));
        } else {
            shown.append(action->text());
        }
    }
    return shown;
}

// Searches depth first and returns the first match, or null when nothing matches. A submenu's own
// title is compared before its items, so "Turn Off After" gives the parent action and "30 min" the
// action inside it.
QAction* find(const QMenu& menu, const QString& text)
{
    for (QAction* action : menu.actions()) {
        if (action->text() == text)
            return action;
        if (QMenu* sub = action->menu()) {
            if (QAction* inner = find(*sub, text))
                return inner;
        }
    }
    return nullptr;
}

// A single entry, since titles() folds a submenu and its items into one string.
const QString timers = QStringLiteral(
    "Turn Off After › 5 min, 15 min, 30 min, 1 hour, 2 hours, 4 hours, Tomorrow Morning");

TEST_F(TumblerMenuTest, ItemsFollowTheKindStateAndShelf)
{
    struct Case {
        const char* name;
        TumblerID id;
        bool on;
        QSet<TumblerID> hidden;
        QSet<TumblerID> folded;
        QStringList expected;
    };
    const TumblerID files = TumblerID::hiddenFiles;
    // The last items offer the two places where the tumbler is not: a pinned one can be taken off
    // or hidden, a folded one pinned or hidden, a hidden one pinned or taken off. The third row is
    // in both sets and gets the hidden pair, so hidden wins over folded.
    const Case cases[] = {
        {"off switch, pinned", files, false, {}, {},
         {"Turn On", timers, "—", "Options…", "Take Off the Overview", "Hide from the Dropdown"}},
        {"on switch, folded", files, true, {}, {files},
         {"Turn Off", timers, "—", "Options…", "Pin to Overview", "Hide from the Dropdown"}},
        {"hidden and folded counts as hidden", files, false, {files}, {files},
         {"Turn On", timers, "—", "Options…", "Pin to Overview", "Take Off the Overview"}},
        {"action: its verb, no timers", TumblerID::emptyTrash, false, {}, {},
         {"Empty", "—", "Options…", "Take Off the Overview", "Hide from the Dropdown"}},
        {"another action, another verb", TumblerID::flushDNS, false, {}, {},
         {"Flush", "—", "Options…", "Take Off the Overview", "Hide from the Dropdown"}},
        {"choice", TumblerID::dockPosition, false, {}, {},
         {"Choose…", "—", "Options…", "Take Off the Overview", "Hide from the Dropdown"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TumblerStore& store = TumblerStore::shared();
        // All three are set for each row, even when empty, so that the shelf of the row before
        // doesn't decide this row's items.
        store.setStates({{c.id, c.on}});
        store.setHidden(c.hidden);
        store.setFolded(c.folded);
        // With no parent, the unique_ptr is the menu's sole owner. The callback can be empty
        // because nothing is triggered here.
        std::unique_ptr<QMenu> menu(TumblerMenuItems::make(c.id, [] {}, nullptr));
        EXPECT_EQ(titles(*menu), c.expected);
    }
}

TEST_F(TumblerMenuTest, ATimeStoresTheTimerAndTurnsAnOffSwitchOn)
{
    struct Case {
        const char* name;
        bool on;
        QString item;
        OffTimer timer;
        // True when picking the time must also turn the switch on, which is expected only for a
        // switch that starts off.
        bool toggles;
    };
    const Case cases[] = {
        {"off, 30 min", false, QStringLiteral("30 min"), OffTimer::after(30), true},
        {"on, 2 hours", true, QStringLiteral("2 hours"), OffTimer::after(120), false},
        {"off, tomorrow", false, QStringLiteral("Tomorrow Morning"), OffTimer::at(6, 0), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TumblerStore& store = TumblerStore::shared();
        const TumblerID id = TumblerID::keepAwake;
        store.setStates({{id, c.on}});
        // The rows share one tumbler, so a use recorded by an earlier row would otherwise still
        // count in the check below.
        store.setReach({});
        std::unique_ptr<QMenu> menu(TumblerMenuItems::make(id, [] {}, nullptr));
        QAction* item = find(*menu, c.item);
        // Stops the test here when the item is missing, before the pointer is used.
        ASSERT_NE(item, nullptr);
        item->trigger();
        // Durations are in minutes, so "2 hours" must store after(120), while "Tomorrow Morning"
        // stores a time of day, 6:00.
        EXPECT_EQ(store.offTimers().value(id), c.timer);
        // A toggle records the use at once.
        EXPECT_EQ(store.reach().contains(id), c.toggles);
    }
}

TEST_F(TumblerMenuTest, TheMainItemOpensThePageOfATumblerThatNeedsSetup)
{
    TumblerStore& store = TumblerStore::shared();
    // The Focus tumbler needs its two shortcuts first.
    ASSERT_TRUE(store.needsSetup(TumblerID::doNotDisturb));
    // Counts calls of the callback passed to make, which stands for opening the tumbler's page.
    int opened = 0;
    std::unique_ptr<QMenu> menu(TumblerMenuItems::make(TumblerID::doNotDisturb, [&] { ++opened; }, nullptr));
    find(*menu, QStringLiteral("Turn On"))->trigger();
    EXPECT_EQ(opened, 1);
    // No recorded use means the main item opened the page instead of toggling.
    EXPECT_FALSE(store.reach().contains(TumblerID::doNotDisturb));
    // Both items share the callback, so the count goes from 1 to 2.
    find(*menu, QStringLiteral("Options…"))->trigger();
    EXPECT_EQ(opened, 2);
}

TEST_F(TumblerMenuTest, ShelfButtonsMoveTheTumbler)
{
    TumblerStore& store = TumblerStore::shared();
    const TumblerID id = TumblerID::pathBar;
    std::unique_ptr<QMenu> menu(TumblerMenuItems::make(id, [] {}, nullptr));
    find(*menu, QStringLiteral("Hide from the Dropdown"))->trigger();
    EXPECT_TRUE(store.hidden().contains(id));
    // Built again so that the second step starts from the menu of a tumbler that is now hidden.
    menu.reset(TumblerMenuItems::make(id, [] {}, nullptr));
    find(*menu, QStringLiteral("Take Off the Overview"))->trigger();
    // Moving to the folded shelf must also clear the hidden mark, because a tumbler in both sets
    // counts as hidden.
    EXPECT_FALSE(store.hidden().contains(id));
    EXPECT_TRUE(store.folded().contains(id));
}

// A submenu item's arrow points to the side where the submenu opens: left near the screen's right edge.
TEST_F(TumblerMenuTest, TheSubmenuArrowPointsWhereTheSubmenuOpens)
{
    // Declared before the menu so that it is destroyed after it. The unique_ptr then deletes the
    // menu first, which removes it from its parent; the other way round the menu would be deleted
    // twice.
    QWidget host;
    std::unique_ptr<QMenu> menu(TumblerMenuItems::make(TumblerID::darkMode, [] {}, &host));
    QAction* after = find(*menu, QStringLiteral("Turn Off After"));
    ASSERT_NE(after, nullptr);
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    menu->popup(screen.topLeft() + QPoint(10, 10));
    // The submenu is not open yet, so the answer has to come from the room beside the menu, and
    // near the left edge there is room on the right.
    EXPECT_FALSE(TumblerMenuItems::opensLeft(menu.get(), after));
    menu->close();
    // Leaves about 2 pixels between the menu and the right edge, too few for a submenu on that
    // side.
    menu->popup(QPoint(screen.right() - menu->sizeHint().width() - 2, screen.top() + 10));
    EXPECT_TRUE(TumblerMenuItems::opensLeft(menu.get(), after));
    // Once open, the arrow follows where the submenu stands.
    after->menu()->popup(menu->geometry().topLeft() - QPoint(after->menu()->sizeHint().width(), 0));
    // The submenu was just placed one submenu width left of the menu, so its real position must
    // give the same answer.
    EXPECT_TRUE(TumblerMenuItems::opensLeft(menu.get(), after));
    after->menu()->close();
    menu->close();
}

} // namespace
} // namespace tumblers
