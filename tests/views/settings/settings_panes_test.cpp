/*
 * Exercises the Switches and Menu Bar panes of the settings window, both built from shelves of
 * tiles. The tests open a pane through the real opener, act on it with drops, menus, pickers or
 * clicks, then compare the shared stores with the tiles on the shelves. Apps, menu bar icons, the
 * open panel and the Accessibility grant are simulated, and have to be set up before the step that
 * reads them. Some changes land at once and others after the event queue has run, which is why
 * certain checks come only after a drain.
 */
#include "system/apps/menu_bar_fixture.h"

#include "model/store/tumbler_store.h"
#include "platform/input/accessibility.h"
#include "platform/preferences/preferences.h"
#include "platform/sim/apps/application_control.h"
#include "platform/sim/apps/open_panel_control.h"
#include "system/apps/kept_apps.h"
#include "views/kit/switch_toggle.h"
#include "views/pages/tumbler_cards.h"
#include "views/settings/kept_apps_section.h"
#include "views/settings/menu_bar_settings.h"
#include "views/settings/settings_kit.h"
#include "views/settings/settings_opener.h"
#include "views/settings/settings_view.h"
#include "views/settings/switch_settings.h"
#include "views/system_settings/system_settings_window.h"

#include <QLabel>
#include <QMenu>
#include <QDropEvent>
#include <QMimeData>
#include <QPointer>

namespace tumblers {
namespace {

using testing::MenuBarTest;
using testing::TumblersTest;
using Shelf = TumblerShelf;
using Section = MenuBarIcons::Section;

// Gives the body as a plain widget; callers cast it with qobject_cast, which yields null if
// another pane is showing.
QWidget* openOn(SettingsSection section)
{
    SettingsOpener::open(section);
    return SettingsOpener::view()->body();
}

// Payloads come in tile order, so a comparison with this list checks the arrangement of a shelf as
// well as its contents.
QStringList payloads(ShelfGrid* grid)
{
    QStringList all;
    for (ShelfTile* tile : grid->tiles())
        all.append(tile->payload());
    return all;
}

// Starts each test from a known arrangement of five switches over the three shelves, and offers
// the store's order as raw strings for comparison.
class SwitchSettingsTest : public TumblersTest {
protected:
    void SetUp() override
    {
        TumblersTest::SetUp();
        reset();
    }

    // One order spans the three shelves, and the folded and hidden sets decide which shelf a
    // switch is on: darkMode and dock on the first, snow and wifi on the second, bluetooth on the
    // hidden one. It is separate from SetUp so that a test can return to this state between cases.
    static void reset()
    {
        TumblerStore& store = TumblerStore::shared();
        store.setOrder(ids({"darkMode", "dock", "snow", "wifi", "bluetooth"}));
        store.setFolded({id("snow"), id("wifi")});
        store.setHidden({id("bluetooth")});
    }

    // Dereferences the result unchecked, so raw must be a known identifier. Strings that are not
    // switches go to drop() as they are and must not pass through here.
    static TumblerID id(const QString& raw) { return *TumblerID::fromRaw(raw); }
    static QList<TumblerID> ids(const QStringList& raws)
    {
        QList<TumblerID> all;
        for (const QString& raw : raws)
            all.append(id(raw));
        return all;
    }
    static QStringList order()
    {
        QStringList all;
        for (const TumblerID& id : TumblerStore::shared().order())
            all.append(id.rawValue());
        return all;
    }
    SwitchSettings* pane() { return qobject_cast<SwitchSettings*>(openOn(SettingsSection::switches)); }
};

// A drop takes the dragged switches out of the order, puts them back as one run in the order they
// were dragged, and moves them to the target shelf. With a tile to land on, the run goes before
// that tile; without one, it goes after the shelf's last switch.
TEST_F(SwitchSettingsTest, DropsMoveTumblersBetweenAndWithinShelves)
{
    struct Case {
        QString name;
        Shelf shelf;
        QStringList dropped;
        std::optional<QString> before;
        QStringList order;
        QStringList folded, hidden;
    };
    // In the first case, taking darkMode out leaves dock, snow, wifi, bluetooth; the second shelf
    // ends with wifi, so darkMode goes between wifi and bluetooth. In the third, snow and
    // bluetooth remain and the three go before bluetooth, with wifi leaving the folded set as it
    // enters the hidden one. Unknown and empty strings change nothing.
    const QList<Case> cases = {
        {"free area of In its tab", Shelf::more, {"darkMode"}, {}, {"dock", "snow", "wifi", "darkMode", "bluetooth"},
         {"snow", "wifi", "darkMode"}, {"bluetooth"}},
        {"its own tile", Shelf::first, {"darkMode"}, "darkMode", {"darkMode", "dock", "snow", "wifi", "bluetooth"},
         {"snow", "wifi"}, {"bluetooth"}},
        {"three on a tile", Shelf::hidden, {"wifi", "darkMode", "dock"}, "bluetooth",
         {"snow", "wifi", "darkMode", "dock", "bluetooth"}, {"snow"}, {"wifi", "darkMode", "dock", "bluetooth"}},
        {"not a tumbler", Shelf::first, {"com.example.app", ""}, {}, {"darkMode", "dock", "snow", "wifi", "bluetooth"},
         {"snow", "wifi"}, {"bluetooth"}},
        {"folded back to the overview", Shelf::first, {"wifi"}, {}, {"darkMode", "dock", "wifi", "snow", "bluetooth"},
         {"snow"}, {"bluetooth"}},
    };
    for (const Case& test : cases) {
        // The cases share one store, so each has to start from the same arrangement and not from
        // the result of the case before.
        reset();
        SwitchSettings* switches = pane();
        switches->drop(test.shelf, test.dropped, test.before ? std::optional(id(*test.before)) : std::nullopt);
        EXPECT_EQ(order(), test.order) << test.name.toStdString();
        const QList<TumblerID> folded = ids(test.folded);
        // Folded and hidden are sets, so the order in which a case lists them does not matter
        // here.
        EXPECT_EQ(TumblerStore::shared().folded(), QSet<TumblerID>(folded.begin(), folded.end())) << test.name.toStdString();
        const QList<TumblerID> hidden = ids(test.hidden);
        EXPECT_EQ(TumblerStore::shared().hidden(), QSet<TumblerID>(hidden.begin(), hidden.end())) << test.name.toStdString();
    }
}

TEST_F(SwitchSettingsTest, ADropOnAnEmptyShelfGoesToTheVeryEndAndTheShelvesRedraw)
{
    // Unfolding snow and wifi leaves the second shelf empty and puts both on the first.
    TumblerStore::shared().setFolded({});
    SwitchSettings* switches = pane();
    EXPECT_EQ(switches->shelf(Shelf::more)->emptyText(), "Drag a switch here");
    EXPECT_EQ(payloads(switches->shelf(Shelf::first)), (QStringList{"darkMode", "dock", "snow", "wifi"}));
    switches->drop(Shelf::more, {"darkMode"}, std::nullopt);
    // An empty shelf has no last switch to follow, so darkMode goes to the end of the whole order,
    // even past the hidden bluetooth.
    EXPECT_EQ(order(), (QStringList{"dock", "snow", "wifi", "bluetooth", "darkMode"}));
    EXPECT_EQ(payloads(switches->shelf(Shelf::more)), QStringList{"darkMode"});
    EXPECT_EQ(switches->shelf(Shelf::more)->emptyText(), "");
    // Either form of the saved order passes, a single string or a list; what matters is that the
    // drop reached the preferences.
    EXPECT_TRUE(Prefs::get(QStringLiteral("tumblerOrder"), platform::appDomain()).toString().contains("darkMode") ||
                Prefs::get(QStringLiteral("tumblerOrder"), platform::appDomain()).toStringList().contains("darkMode"));
}

TEST_F(SwitchSettingsTest, ADropTakesEachNonEmptyLineInOrder)
{
    SwitchSettings* switches = pane();
    QMimeData data;
    // Mixes both line endings with a blank line and a trailing break: the carriage return must not
    // stay on "dock", and the empty lines must not become entries.
    data.setText(QStringLiteral("dock\r\n\nsnow\n"));
    EXPECT_EQ(droppedLines(&data), (QStringList{"dock", "snow"}));
    switches->drop(Shelf::hidden, droppedLines(&data), std::nullopt);
    EXPECT_EQ(order(), (QStringList{"darkMode", "wifi", "bluetooth", "dock", "snow"}));
    EXPECT_EQ(payloads(switches->shelf(Shelf::hidden)), (QStringList{"bluetooth", "dock", "snow"}));
}

TEST_F(SwitchSettingsTest, ADropMovesTheTilesThatExistAndEachShelfHoldsOnlyItsOwnInOrder)
{
    SwitchSettings* switches = pane();
    // Index 1 is dock in the starting arrangement. The QPointer turns null if the tile is
    // destroyed, which is how the test tells a moved tile from a rebuilt one.
    const QPointer<ShelfTile> dock = switches->shelf(Shelf::first)->tiles().at(1);
    switches->drop(Shelf::hidden, {"dock"}, id("bluetooth"));
    switches->drop(Shelf::more, {"bluetooth"}, id("snow"));
    // Carries out pending deleteLater() calls, since a discarded tile would otherwise still be
    // alive and the next check would pass wrongly.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_TRUE(dock);
    EXPECT_EQ(dock->parentWidget(), switches->shelf(Shelf::hidden));
    for (const Shelf shelf : {Shelf::first, Shelf::more, Shelf::hidden}) {
        ShelfGrid* grid = switches->shelf(shelf);
        // Comparing the grid's direct children with its tile list catches a tile left behind on
        // its old shelf, and a child order that differs from the tile order.
        EXPECT_EQ(grid->findChildren<ShelfTile*>(QString(), Qt::FindDirectChildrenOnly), grid->tiles());
        for (ShelfTile* tile : grid->tiles())
            EXPECT_TRUE(tile->isVisibleTo(grid)) << tile->payload().toStdString();
    }
    // The first drop gives darkMode, snow, wifi, dock, bluetooth; the second takes bluetooth to
    // just before snow, so this shelf reads bluetooth, snow, wifi.
    EXPECT_EQ(payloads(switches->shelf(Shelf::more)), (QStringList{"bluetooth", "snow", "wifi"}));
}

TEST_F(SwitchSettingsTest, AMenuShelfChangeLeavesTheOrderAndUnavailableTilesAreDimmed)
{
    SwitchSettings* switches = pane();
    // put() changes the shelf and not the order, unlike a drop. darkMode therefore comes before
    // bluetooth on the hidden shelf, as it does in the order.
    TumblerStore::shared().put(id("darkMode"), Shelf::hidden);
    EXPECT_EQ(order(), (QStringList{"darkMode", "dock", "snow", "wifi", "bluetooth"}));
    EXPECT_EQ(payloads(switches->shelf(Shelf::hidden)), (QStringList{"darkMode", "bluetooth"}));
    for (ShelfTile* tile : switches->findChildren<ShelfTile*>()) {
        // The search runs over the whole pane, so tiles of another kind, for which the cast gives
        // null, are passed over along with hidden ones.
        auto* swatch = qobject_cast<SwitchTile*>(tile);
        if (!swatch || swatch->isHidden())
            continue;
        // The equality works both ways: an unavailable switch must carry this tooltip and an
        // available one must not.
        EXPECT_EQ(swatch->toolTip() == "Not on this Mac", !swatch->isAvailable());
    }
}

// The section for kept apps is part of the Switches pane, so it is reached by opening that pane.
class KeptAppsSectionTest : public TumblersTest {
protected:
    KeptAppsSection* section()
    {
        return qobject_cast<SwitchSettings*>(openOn(SettingsSection::switches))->keptApps();
    }
    static QStringList kept() { return KeptApps::shared().ids(); }
};

TEST_F(KeptAppsSectionTest, DropsAndMenusKeepOrUnkeepAndTheOpenPanelKeepsReadableBundles)
{
    platform::sim::installApp({QStringLiteral("com.example.kite"), QStringLiteral("/Applications/Kite.app")});
    // An app without an identifier cannot be kept; it is offered below next to a proper one and
    // has to be left out.
    platform::sim::installApp({QString(), QStringLiteral("/Applications/Nothing.app")});
    KeptApps::shared().setIds({});
    KeptAppsSection* apps = section();
    apps->move({"com.example.kite"}, KeptAppsSection::Shelf::kept);
    EXPECT_EQ(kept(), QStringList{"com.example.kite"});
    EXPECT_EQ(payloads(apps->shelf(KeptAppsSection::Shelf::kept)), QStringList{"com.example.kite"});
    apps->move({"com.example.kite"}, KeptAppsSection::Shelf::hidden);
    EXPECT_TRUE(kept().isEmpty());

    // The answer has to be in place before the click, because the result is read right after it
    // with no drain.
    platform::sim::answerApplicationPanel(QStringList{"/Applications/Kite.app", "/Applications/Nothing.app"});
    apps->addButton()->click();
    EXPECT_EQ(kept(), QStringList{"com.example.kite"});
    const auto options = platform::sim::lastApplicationPanel();
    ASSERT_TRUE(options);
    EXPECT_EQ(*options, (platform::OpenPanel::ApplicationOptions{"/Applications", true, "Add"}));

    // A panel that ends without an answer must leave the kept apps as they were.
    platform::sim::answerApplicationPanel(std::nullopt);
    apps->addButton()->click();
    EXPECT_EQ(kept(), QStringList{"com.example.kite"});
}

TEST_F(KeptAppsSectionTest, LaunchesAndQuitsRebuildHidesWithOneTilePerApp)
{
    KeptApps::shared().setIds({});
    KeptAppsSection* apps = section();
    ShelfGrid* hides = apps->shelf(KeptAppsSection::Shelf::hidden);
    EXPECT_FALSE(payloads(hides).contains("com.example.kite"));
    // Two processes run under one identifier: the shelf shows a single tile for them, keeps it
    // when the first quits and drops it once none is left.
    const qint32 first = platform::sim::launchApp({QStringLiteral("com.example.kite"), QStringLiteral("Kite")});
    platform::sim::launchApp({QStringLiteral("com.example.kite"), QStringLiteral("Kite")});
    EXPECT_EQ(payloads(hides).count("com.example.kite"), 1);
    platform::sim::quitApp(first);
    EXPECT_EQ(payloads(hides).count("com.example.kite"), 1);
    for (const auto& app : platform::Workspace::shared().runningApps(QStringLiteral("com.example.kite")))
        platform::sim::quitApp(app.pid);
    EXPECT_FALSE(payloads(hides).contains("com.example.kite"));
}

class MenuBarSettingsTest : public MenuBarTest {
protected:
    MenuBarSettings* pane() { return qobject_cast<MenuBarSettings*>(openOn(SettingsSection::menuBar)); }
    static MenuBarIcons& icons() { return TumblerStore::shared().menuBarIcons(); }
};

// Checks which moves turn icon hiding on: leaving an icon visible does not, the clock is refused,
// and sending an ordinary icon to the hidden section does.
TEST_F(MenuBarSettingsTest, ADropOnHiddenSwitchesHidingOnAndTheClockIsRefused)
{
    app(QStringLiteral("com.example.kite"), QStringLiteral("Kite"));
    platform::sim::addMenuExtra(extra("clock"), "clock.fill", "Clock");
    MenuBarSettings* bar = pane();
    ASSERT_TRUE(bar->isTrusted());
    icons().scan();
    // Hiding has to be off at the start, or the later checks could not credit the drop with
    // switching it on.
    ASSERT_FALSE(icons().active());

    bar->move(QStringLiteral("com.example.kite"), Section::visible);
    drain();
    EXPECT_FALSE(icons().active());

    bar->move(extra("clock"), Section::hidden);
    drain();
    EXPECT_FALSE(icons().active());
    // Being empty shows that the refused clock left no entry, and neither did the move of kite to
    // the section it was already in.
    EXPECT_TRUE(icons().sections().isEmpty());

    bar->move(QStringLiteral("com.example.kite"), Section::hidden);
    EXPECT_EQ(icons().sections().value(QStringLiteral("com.example.kite")), Section::hidden);
    // The switch shows the icons' state, not the click, until the store has switched.
    EXPECT_FALSE(bar->hidingSwitch()->toggle()->isOn());
    // The section is recorded as soon as move() returns, but hiding itself comes on when the
    // queued work has run.
    drain();
    EXPECT_TRUE(icons().active());
    EXPECT_TRUE(bar->hidingSwitch()->toggle()->isOn());
    EXPECT_EQ(payloads(bar->shelf(Section::hidden)), QStringList{"com.example.kite"});
}

TEST_F(MenuBarSettingsTest, TheClocksMenuOffersOnlyVisible)
{
    platform::sim::addMenuExtra(extra("clock"), "clock.fill", "Clock");
    MenuBarSettings* bar = pane();
    icons().scan();
    for (ShelfTile* tile : bar->shelf(Section::visible)->tiles()) {
        auto* icon = qobject_cast<MenuBarTile*>(tile);
        if (icon->item().id != extra("clock"))
            continue;
        EXPECT_EQ(icon->toolTip(), "Stays in the bar.");
        // The menu is made without a parent, so the unique_ptr has to own it.
        std::unique_ptr<QMenu> menu(icon->makeMenu(nullptr));
        QStringList enabled;
        for (QAction* action : menu->actions())
            if (action->isEnabled())
                enabled.append(action->text());
        // Compares the enabled entries alone, so the menu may still list other sections as long as
        // they are disabled.
        EXPECT_EQ(enabled, QStringList{"Visible"});
    }
}

TEST_F(MenuBarSettingsTest, SpacingWritesTheCurrentHostGlobalDomain)
{
    namespace prefs = platform::preferences;
    const QString host = QString::fromLatin1(prefs::anyApplicationCurrentHost);
    MenuBarSettings* bar = pane();
    EXPECT_EQ(bar->spacingPicker()->current(), 0);
    // Each row pairs a picker index with the two values it must write; an invalid QVariant means
    // that the key must be absent. Index 0 comes last so that it has to remove the values written
    // by the rows before it, and starting with 2 makes the first choice a real change from 0.
    const struct {
        int index;
        QVariant spacing, padding;
    } cases[] = {{2, qint64(6), qint64(5)}, {1, qint64(10), qint64(8)}, {0, QVariant(), QVariant()}};
    for (const auto& c : cases) {
        bar->spacingPicker()->choose(c.index);
        EXPECT_EQ(prefs::copyValue("NSStatusItemSpacing", host), c.spacing);
        EXPECT_EQ(prefs::copyValue("NSStatusItemSelectionPadding", host), c.padding);
    }
}

TEST_F(MenuBarSettingsTest, TheMarkSwitchFollowsTheRevealAndPlacementsShowAFooter)
{
    MenuBarSettings* bar = pane();
    // The second way of revealing disables the mark switch, and going back to the first must
    // enable it again.
    bar->revealPicker()->choose(1);
    EXPECT_FALSE(bar->markSwitch()->isEnabled());
    bar->revealPicker()->choose(0);
    EXPECT_TRUE(bar->markSwitch()->isEnabled());
    EXPECT_EQ(bar->placementFooter(), "");
    // The last argument names who made the placement. unplace() with that same name and no
    // particular icon takes it back, and the footer goes with it.
    icons().place(QStringLiteral("com.example.kite"), QStringLiteral("Kite"), Section::hidden, QStringLiteral("MODE"));
    EXPECT_EQ(bar->placementFooter(), "A mode or a rule has moved some icons for now. They go back when it ends.");
    icons().unplace(std::nullopt, QStringLiteral("MODE"));
    EXPECT_EQ(bar->placementFooter(), "");
}

TEST_F(MenuBarSettingsTest, TrustGrantedThenComingBackSwapsTheCardForTheContent)
{
    // Trust is withdrawn before the pane opens, so that it is built with the card and without a
    // hiding switch.
    platform::sim::setAccessibilityTrusted(false);
    MenuBarSettings* bar = pane();
    EXPECT_FALSE(bar->isTrusted());
    EXPECT_EQ(bar->hidingSwitch(), nullptr);
    EXPECT_NE(bar->findChild<AccessCard*>(), nullptr);
    app(QStringLiteral("com.example.kite"), QStringLiteral("Kite"));
    platform::sim::setAccessibilityTrusted(true);
    // Coming back to the app is what has the pane look at the grant again; no drain follows, so
    // the swap must be done when this returns.
    platform::sim::bringAppBack();
    EXPECT_TRUE(bar->isTrusted());
    ASSERT_NE(bar->hidingSwitch(), nullptr);
    // kite joined the bar while the card was up, so the new content has to pick it up without the
    // test asking for a scan.
    EXPECT_TRUE(payloads(bar->shelf(Section::visible)).contains("com.example.kite"));
}

// The card's button opens System Settings on Accessibility, where the person allows Tumblers; back in
// the app, the pane shows its content.
TEST_F(MenuBarSettingsTest, AllowingTumblersInSystemSettingsSwapsTheCardForTheContent)
{
    platform::sim::setAccessibilityTrusted(false);
    MenuBarSettings* bar = pane();
    auto* card = bar->findChild<AccessCard*>();
    ASSERT_NE(card, nullptr);
    ASSERT_NE(card->button(), nullptr);
    EXPECT_EQ(card->button()->text(), "Open System Settings");
    card->button()->click();
    SystemSettingsWindow* settings = SystemSettingsWindow::current();
    ASSERT_NE(settings, nullptr);
    EXPECT_TRUE(settings->isVisible());
    EXPECT_EQ(settings->windowTitle(), "System Settings");
    EXPECT_EQ(settings->sectionTitle(), "Privacy & Security");
    EXPECT_EQ(settings->paneTitle(), "Accessibility");
    ASSERT_NE(settings->appSwitch(), nullptr);
    // The switch starts off because trust was withdrawn above; clicking it is what grants trust in
    // this test, in place of the direct call to the simulation.
    EXPECT_FALSE(settings->appSwitch()->isOn());
    settings->appSwitch()->click();
    EXPECT_TRUE(platform::Accessibility::isTrusted(false));
    // No explicit return to the app is simulated here: closing the window and draining must be
    // enough for the pane to notice.
    settings->close();
    drain();
    EXPECT_TRUE(bar->isTrusted());
    EXPECT_NE(bar->hidingSwitch(), nullptr);
    // The card must be gone from the widget tree and not just hidden, since findChild() would
    // still find a hidden one.
    EXPECT_EQ(bar->findChild<AccessCard*>(), nullptr);
}

TEST_F(MenuBarSettingsTest, WithoutTheFacilityOnlyTheCardShows)
{
    // Trust is left as the fixture gives it, so the card shows here for lack of the hiding
    // facility and not for lack of a grant.
    platform::sim::removeMenuBarHiding();
    MenuBarSettings* bar = pane();
    EXPECT_EQ(bar->hidingSwitch(), nullptr);
    EXPECT_NE(bar->findChild<AccessCard*>(), nullptr);
}

} // namespace
} // namespace tumblers
