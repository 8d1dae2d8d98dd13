/*
 * Builds the right-click menu and its "Switches" submenu from the current state of the store, the
 * modes and the updater. Each mode, switch, browser and dock edge is written into its action as a
 * string, and the action's trigger passes the action to the controller, which parses that string
 * back. The strings written here must therefore stay in the form the controller's handlers read.
 * Submenus are parented to the menu above them, so deleting the top menu frees the whole tree.
 */
#include "views/menubar/status_menu.h"

#include "model/app/updater.h"
#include "model/catalog/tumbler_group.h"
#include "model/catalog/tumbler_id.h"
#include "model/feedback/review_client.h"
#include "model/modes/modes.h"
#include "model/store/tumbler_store.h"
#include "platform/apps/application.h"
#include "platform/input/key_equivalents.h"
#include "support/localization.h"
#include "system/apps/default_browser.h"
#include "system/preferences/dock_prefs.h"
#include "views/kit/glyphs.h"
#include "views/menubar/status_item_controller.h"
#include "views/pages/choice_lists.h"
#include "views/settings/about_settings.h"

#include <QApplication>
#include <QHash>
#include <QMenu>
#include <QPainter>
#include <QPalette>

namespace tumblers {

namespace {

QString version()
{
    return ReviewClient::appVersion();
}

QAction* statusMenuAdd(QMenu* menu, const QString& title, const QString& symbol, const QColor& ink)
{
    QAction* action = menu->addAction(title);
    // Without a symbol the item keeps no icon.
    if (!symbol.isEmpty())
        action->setIcon(Glyphs::icon(symbol, ink));
    return action;
}

} // namespace

QMenu* StatusMenu::makeSwitches(StatusItemController& controller, QWidget* parent)
{
    TumblerStore& store = TumblerStore::shared();
    auto* menu = new QMenu(L("Switches"), parent);
    // Icons are tinted with the menu's own text colour so that they match the titles beside them.
    const QColor ink = menu->palette().color(QPalette::Text);
    // The order here is the order in the menu, and a group left out of this list does not appear.
    const QList<TumblerGroup> groups = {TumblerGroup::screen, TumblerGroup::display, TumblerGroup::focus,
                                        TumblerGroup::time,   TumblerGroup::sound,   TumblerGroup::connections,
                                        TumblerGroup::system, TumblerGroup::finder,  TumblerGroup::yours,
                                        TumblerGroup::actions};
    for (const TumblerGroup group : groups) {
        // The visible tumblers are gathered first, so a group with none leaves neither a separator
        // nor a heading behind.
        QList<TumblerID> kept;
        for (const TumblerID& id : tumblers(group)) {
            if (store.isAvailable(id) && !store.hidden().contains(id))
                kept << id;
        }
        if (kept.isEmpty())
            continue;
        // Separates groups from one another; the first group that is shown gets no line above it.
        if (!menu->isEmpty())
            menu->addSeparator();
        menu->addSection(menuName(group));
        for (const TumblerID& id : kept) {
            // Read once, so the symbol and the check mark of an item show the same state.
            const bool on = store.read(id);
            QAction* action = statusMenuAdd(menu, id.menuName(), id.symbol(on), ink);
            // throwSwitch() turns this raw value back into an id.
            action->setData(id.rawValue());
            // Actions and choices have no on or off state to tick.
            if (!id.isAction() && !id.isChoice()) {
                action->setCheckable(true);
                action->setChecked(on);
            }
            // Disabled while the tumbler still needs setting up or is busy, so it cannot be thrown
            // again from this menu in the meantime.
            action->setEnabled(!store.needsSetup(id) && !store.busy().contains(id));
            // The browser and the dock position open a submenu of choices and are not connected to
            // throwSwitch(); every other tumbler is.
            if (id == TumblerID::browser) {
                auto* browsers = new QMenu(id.menuName(), menu);
                const auto current = store.browser();
                for (const DefaultBrowser::Browser& browser : DefaultBrowser::all()) {
                    QAction* item = browsers->addAction(browser.name);
                    item->setData(browser.id);
                    item->setCheckable(true);
                    // With no current browser known, no entry is ticked.
                    item->setChecked(current && current->id == browser.id);
                    // The controller is the context object, so the connection ends with it. The
                    // captured item is the sender itself and is therefore alive whenever this
                    // runs.
                    QObject::connect(item, &QAction::triggered, &controller,
                                     [&controller, item] { controller.chooseBrowser(item); });
                }
                action->setMenu(browsers);
            } else if (id == TumblerID::dockPosition) {
                auto* edges = new QMenu(id.menuName(), menu);
                for (const DockPrefs::Edge edge : {DockPrefs::Edge::left, DockPrefs::Edge::bottom, DockPrefs::Edge::right}) {
                    QAction* item = edges->addAction(dockEdgeTitle(edge));
                    // The same raw value that chooseDockEdge() compares with.
                    item->setData(rawValue(edge));
                    item->setCheckable(true);
                    item->setChecked(store.dockEdge() == edge);
                    QObject::connect(item, &QAction::triggered, &controller,
                                     [&controller, item] { controller.chooseDockEdge(item); });
                }
                action->setMenu(edges);
            } else {
                QObject::connect(action, &QAction::triggered, &controller,
                                 [&controller, action] { controller.throwSwitch(action); });
            }
        }
    }
    return menu;
}

QMenu* StatusMenu::make(StatusItemController& controller, QWidget* parent)
{
    Modes& modes = Modes::shared();
    auto* menu = new QMenu(parent);
    const QColor ink = menu->palette().color(QPalette::Text);
    menu->addSection(QStringLiteral("Tumblers ") + version());

    for (const Mode& mode : modes.modes()) {
        // Start and stop items carry the same id and call the same toggle; just the title and the
        // icon depend on whether the mode has a session.
        const bool running = modes.session(mode.id).has_value();
        QAction* action = running ? statusMenuAdd(menu, L("Stop %1").arg(mode.name), QStringLiteral("arrow.uturn.backward.circle"), ink)
                                  : statusMenuAdd(menu, L("Start %1").arg(mode.name), mode.symbol, ink);
        // QUuid::fromString reads this form without braces too, so toggleMode() gets the same id
        // back.
        action->setData(mode.id.toString(QUuid::WithoutBraces));
        // A mode that is still being worked on cannot be toggled from here.
        action->setEnabled(!modes.working().contains(mode.id));
        QObject::connect(action, &QAction::triggered, &controller, [&controller, action] { controller.toggleMode(action); });
    }

    // Parented to the menu, so showMenu()'s single deleteLater() covers it as well.
    QMenu* switches = makeSwitches(controller, menu);
    QAction* switchesItem = menu->addMenu(switches);
    switchesItem->setIcon(Glyphs::icon(QStringLiteral("switch.2"), ink));
    menu->addSeparator();

    const Updater& updater = Updater::shared();
    QAction* update = nullptr;
    // Both variants trigger the same check. A known version changes the title and the icon and
    // leaves the item enabled; without one, the item depends on the updater being configured.
    if (const auto available = updater.availableVersion()) {
        update = statusMenuAdd(menu, L("Install Tumblers %1…").arg(*available), QStringLiteral("arrow.down.circle"), ink);
    } else {
        update = statusMenuAdd(menu, L("Check for Updates…"), QStringLiteral("arrow.triangle.2.circlepath"), ink);
        update->setEnabled(Updater::isConfigured());
    }
    QObject::connect(update, &QAction::triggered, &controller, [&controller] { controller.checkForUpdates(); });
    QObject::connect(statusMenuAdd(menu, L("Copy Diagnostic Report"), QStringLiteral("stethoscope"), ink), &QAction::triggered,
                     &controller, [&controller] { controller.copyReport(); });
    QAction* feedback = statusMenuAdd(menu, L("Send Feedback…"), QStringLiteral("envelope"), ink);
    // As About's "Write…": a build that names no support address has no one to write to.
    feedback->setEnabled(AboutSettings::supportAddress().has_value());
    QObject::connect(feedback, &QAction::triggered, &controller, [&controller] { controller.sendFeedback(); });
    menu->addSeparator();
    QObject::connect(statusMenuAdd(menu, L("About Tumblers"), QStringLiteral("info.circle"), ink), &QAction::triggered,
                     &controller, [&controller] { controller.openAbout(); });
    QAction* settings = statusMenuAdd(menu, L("Settings…"), QStringLiteral("gearshape"), ink);
    settings->setShortcut(platform::commandKey(Qt::Key_Comma));
    QObject::connect(settings, &QAction::triggered, &controller, [&controller] { controller.openSettings(); });
    menu->addSeparator();
    QAction* quit = menu->addAction(L("Quit Tumblers"));
    quit->setShortcut(platform::commandKey(Qt::Key_Q));
    // Quitting needs nothing from the controller, so the menu itself is the context here.
    QObject::connect(quit, &QAction::triggered, menu, [] { platform::Application::terminate(); });
    return menu;
}

} // namespace tumblers
