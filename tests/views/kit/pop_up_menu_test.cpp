/*
 * Runs one sequence over a table of widgets that open menus. Each round builds its widget, queues
 * a zero timer, sends the event that opens the menu, lets the timer's turn click the item, then
 * drains the events and checks what the item did. The flag raised around the opening event is read
 * when the action triggers, which tells whether that event had returned by then. The timer has to
 * be queued before the event is sent, because the event may not return until its menu closes.
 */
#include "system/apps/menu_bar_fixture.h"

#include "model/store/tumbler_store.h"
#include "platform/sim/apps/application_control.h"
#include "system/apps/kept_apps.h"
#include "views/effects/look_picker.h"
#include "views/effects/look_tiles.h"
#include "views/kit/discard.h"
#include "views/settings/kept_apps_section.h"
#include "views/settings/menu_bar_settings.h"
#include "views/settings/settings_kit.h"
#include "views/settings/settings_opener.h"
#include "views/settings/settings_view.h"
#include "views/settings/switch_settings.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QScreen>
#include <QMenu>
#include <QPointer>
#include <QTest>
#include <QTimer>

#include <memory>
#include <vector>

namespace tumblers {
namespace {

using testing::MenuBarTest;

// The text must parse as a colour, because the result is dereferenced unchecked.
RGB popUpMenuHex(const char* text)
{
    return *RGB::fromHex(text);
}

// The first tile with the payload decides: the result is null both when no tile has it and when
// the one that has it is not a T. Callers pass the null on, and the test stops at its check of the
// owner.
template <class T>
T* popUpMenuTile(ShelfGrid* grid, const QString& payload)
{
    for (ShelfTile* tile : grid->tiles()) {
        if (tile->payload() == payload)
            return qobject_cast<T*>(tile);
    }
    return nullptr;
}

class PopUpMenuTest : public MenuBarTest {
protected:
    // Callers cast the body to the pane they expect for the section, so the section and the cast
    // must agree.
    static QWidget* settings(SettingsSection section)
    {
        SettingsOpener::open(section);
        return SettingsOpener::view()->body();
    }

    LookPicker* backdropPicker()
    {
        // The binding reads and writes the shared store, so a look set in the store before the
        // picker is made is the one it starts from.
        auto* picker = new LookPicker(Binding<Look>{[] { return TumblerStore::shared().backdropLook(); },
                                                    [](const Look& look) { TumblerStore::shared().setBackdropLook(look); }},
                                      QColor(Qt::blue));
        held.emplace_back(picker);
        picker->resize(360, 400);
        picker->show();
        return picker;
    }

    // Owns the parentless widgets the cases make, so that they outlive the function that made them
    // and stay until the fixture goes.
    std::vector<std::unique_ptr<QWidget>> held;
};

// Each of these menus has an item that rebuilds the widget the menu was opened from. The item is
// picked as a click does, from within whatever loop the menu runs; its work must run once the event
// that opened the menu has returned, so that no menu loop is left to turn while the widget it returns
// into has been taken away.
TEST_F(PopUpMenuTest, AnItemsWorkRunsOnceTheEventThatOpenedItsMenuHasReturned)
{
    const QString kite = QStringLiteral("com.example.kite");
    const QString beach = home() + QStringLiteral("/Beach.png");
    TumblerStore& store = TumblerStore::shared();
    // Empty reads as index 0 in the picker's binding, so choosing "Two" is a real change to 1, and
    // the case's check cannot hold before the choice.
    std::optional<int> picked;
    struct Case {
        const char* name;
        // Called in the loop, not when the table is built, so each case sets up the store and its
        // widget just before its own menu opens.
        std::function<QWidget*()> owner;
        QString item;
        std::function<bool()> done;
        bool byPress = false;
    };
    const QList<Case> cases = {
        {"a switch's tile",
         [] {
             auto* pane = qobject_cast<SwitchSettings*>(settings(SettingsSection::switches));
             return popUpMenuTile<SwitchTile>(pane->shelf(TumblerShelf::first), QStringLiteral("darkMode"));
         },
         QStringLiteral("Hide from the Dropdown"), [&store] { return store.hidden().contains(TumblerID::darkMode); }},
        {"an app's tile",
         [&kite] {
             platform::sim::launchApp({kite, QStringLiteral("Kite")});
             KeptAppsSection* apps = qobject_cast<SwitchSettings*>(settings(SettingsSection::switches))->keptApps();
             return popUpMenuTile<AppTile>(apps->shelf(KeptAppsSection::Shelf::hidden), kite);
         },
         QStringLiteral("Hide Other Apps keeps"), [&kite] { return KeptApps::shared().ids().contains(kite); }},
        {"a menu-bar icon's tile",
         [&kite] {
             app(kite, QStringLiteral("Kite"));
             auto* bar = qobject_cast<MenuBarSettings*>(settings(SettingsSection::menuBar));
             TumblerStore::shared().menuBarIcons().scan();
             return popUpMenuTile<MenuBarTile>(bar->shelf(MenuBarIcons::Section::visible), kite);
         },
         QStringLiteral("Hidden"),
         [&kite] {
             return TumblerStore::shared().menuBarIcons().sections().value(kite) == MenuBarIcons::Section::hidden;
         }},
        {"a saved colour's tile",
         [this, &store]() -> QWidget* {
             // The backdrop gets another colour than the saved one, so the tile found by #123456
             // can only stand for the saved colour.
             store.setSavedColors({popUpMenuHex("#123456")});
             store.setBackdropLook(Look::color(popUpMenuHex("#654321")));
             for (QWidget* tile : backdropPicker()->tiles()) {
                 auto* look = qobject_cast<LookTile*>(tile);
                 if (look && look->look() == Look::color(popUpMenuHex("#123456")))
                     return look;
             }
             return nullptr;
         },
         QStringLiteral("Remove"), [&store] { return store.savedColors().isEmpty(); }},
        {"a picture's tile",
         [this, &store, &beach]() -> QWidget* {
             store.setLastImagePath(beach);
             store.setBackdropLook(Look::image(beach, 10, 20));
             for (QWidget* tile : backdropPicker()->tiles()) {
                 auto* picture = qobject_cast<PictureTile*>(tile);
                 if (picture && picture->title() == QStringLiteral("Beach"))
                     return picture;
             }
             return nullptr;
         },
         QStringLiteral("Remove"), [&store] { return !store.lastImagePath().has_value(); }},
        {"a picker's menu",
         [this, &picked] {
             auto* host = new QWidget;
             held.emplace_back(host);
             picked.reset();
             // A choice rebuilds the picker, as a pane that lays itself out again does.
             auto self = std::make_shared<QPointer<SettingsPicker>>();
             // The binding needs the picker before it exists, so it holds a shared pointer that is
             // filled in once the constructor has returned.
             auto* picker = new SettingsPicker(SettingsPicker::Style::menu, {QStringLiteral("One"), QStringLiteral("Two")},
                                               Binding<int>{[&picked] { return picked.value_or(0); },
                                                            [&picked, self](const int& index) {
                                                                picked = index;
                                                                discard(*self);
                                                            }},
                                               host);
             *self = picker;
             picker->resize(120, 24);
             host->show();
             return picker;
         },
         QStringLiteral("Two"), [&picked] { return picked == 1; }, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A QPointer, since the item's work may destroy the widget: it turns null then and does
        // not dangle.
        const QPointer<QWidget> owner = c.owner();
        ASSERT_TRUE(owner);
        bool opening = false;
        // Stays empty until the action triggers, which keeps "never picked" apart from "picked
        // after the event returned".
        std::optional<bool> ranWhileOpening;
        QPointer<QMenu> menu;
        // Fires in whichever loop turns next: the menu's own if the opening event blocks in one,
        // otherwise the one in drain().
        QTimer::singleShot(0, [&] {
            menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            if (!menu)
                return;
            for (QAction* action : menu->actions()) {
                if (action->text() != c.item)
                    continue;
                // Takes the flag as it stands when the action triggers: true while the opening
                // event is still on the stack, false once it has returned.
                QObject::connect(action, &QAction::triggered, [&] { ranWhileOpening = opening; });
                const QPoint at = menu->actionGeometry(action).center();
                // The move comes first, so that the item is the menu's current one when the click
                // lands.
                QTest::mouseMove(menu, at);
                QTest::mouseClick(menu, Qt::LeftButton, {}, at);
                // Control back in the loop that runs now: what the item's work put off runs.
                QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
                return;
            }
            // Without the item, the menu has to be closed here, or a loop it runs would wait for a
            // choice that never comes. The empty result then fails the test below.
            menu->close();
        });
        const QPoint at = owner->rect().center();
        opening = true;
        if (c.byPress) {
            QTest::mousePress(owner, Qt::LeftButton, {}, at);
        } else {
            // A tile may lie below the test screen's edge; the menu opens on the screen all the same.
            QContextMenuEvent event(QContextMenuEvent::Mouse, at, QGuiApplication::primaryScreen()->geometry().center());
            QApplication::sendEvent(owner, &event);
        }
        opening = false;
        // Runs what was put off past the opening event, and the timer too if no menu loop has
        // turned it.
        drain();
        ASSERT_TRUE(ranWhileOpening.has_value()) << "the item was not found or not picked";
        EXPECT_FALSE(*ranWhileOpening) << "the item's work ran while the menu's opening event was under way";
        EXPECT_TRUE(c.done());
        // deleteLater() only posts an event. Delivering it here lets the next check see whether
        // the menu has been disposed of.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // A null pointer proves the deletion, because the item can only have been picked through a
        // menu that was found.
        EXPECT_FALSE(menu) << "the menu stays after it has closed";
    }
}

} // namespace
} // namespace tumblers
