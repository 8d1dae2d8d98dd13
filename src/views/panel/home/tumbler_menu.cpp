/*
 * Fills the context menu of a tumbler from the store's state at the time the menu is built. The
 * first item depends on the kind of tumbler, switches also get a submenu of timers, and the shelf
 * items come last. Handlers keep their own copies of id and open, because the caller's references
 * need not last as long as the menu, and they are tied to the menu, so they go when it does.
 */
#include "views/panel/home/tumbler_menu.h"

#include "model/catalog/off_timer.h"
#include "model/store/tumbler_store.h"
#include "support/localization.h"
#include "views/kit/kit_style.h"

#include <QMenu>

namespace tumblers {

void TumblerMenuItems::fill(QMenu* menu, const TumblerID& id, const std::function<void()>& open)
{
    TumblerStore& store = TumblerStore::shared();
    const bool on = store.states().value(id, false);
    const bool isSwitch = !id.isAction() && !id.isChoice();

    if (id.isChoice()) {
        QObject::connect(menu->addAction(L("Choose…")), &QAction::triggered, menu, [open] { open(); });
    } else {
        const QString title = id.isAction() ? id.actionVerb() : (on ? L("Turn Off") : L("Turn On"));
        QObject::connect(menu->addAction(title), &QAction::triggered, menu, [id, open] {
            // Asked at the click and not when the menu was built, so a tumbler set up in the
            // meantime toggles.
            if (TumblerStore::shared().needsSetup(id))
                open();
            else
                TumblerStore::shared().toggle(id);
        });
    }

    if (isSwitch) {
        QMenu* after = menu->addMenu(L("Turn Off After"));
        // A time chosen for a switch that was off turns it on with that time.
        const auto choose = [id, on](const OffTimer& timer) {
            TumblerStore& store = TumblerStore::shared();
            store.setOffTimer(timer, id);
            if (!on)
                store.toggle(id);
        };
        for (const int minutes : {5, 15, 30, 60, 120, 240}) {
            // Each handler copies its own minutes, as the loop variable is gone by the time an
            // item is triggered.
            QObject::connect(after->addAction(OffTimer::span(minutes)), &QAction::triggered, menu,
                             [choose, minutes] { choose(OffTimer::after(minutes)); });
        }
        QObject::connect(after->addAction(L("Tomorrow Morning")), &QAction::triggered, menu,
                         [choose] { choose(OffTimer::at(6, 0)); });
    }

    menu->addSeparator();
    QObject::connect(menu->addAction(L("Options…")), &QAction::triggered, menu, [open] { open(); });
    ShelfButtons::add(menu, id);
}

bool TumblerMenuItems::opensLeft(const QMenu* menu, const QAction* action)
{
    return KitStyle::submenuOpensLeft(menu, action);
}

QMenu* TumblerMenuItems::make(const TumblerID& id, const std::function<void()>& open, QWidget* parent)
{
    // The kit's style draws it in the appearance of the tile or row it opens from.
    auto* menu = new QMenu(parent);
    fill(menu, id, open);
    return menu;
}

void ShelfButtons::add(QMenu* menu, const TumblerID& id)
{
    const TumblerStore& store = TumblerStore::shared();
    // Hidden is tested first, so a tumbler in both sets counts as hidden; one in neither is on the
    // first shelf.
    const TumblerShelf current = store.hidden().contains(id)   ? TumblerShelf::hidden
                                 : store.folded().contains(id) ? TumblerShelf::more
                                                               : TumblerShelf::first;
    const std::pair<TumblerShelf, QString> shelves[] = {
        {TumblerShelf::first, L("Pin to Overview")},
        {TumblerShelf::more, L("Take Off the Overview")},
        {TumblerShelf::hidden, L("Hide from the Dropdown")},
    };
    for (const auto& [shelf, title] : shelves) {
        // Leaves two of the three shelves on offer: a tumbler now on the more shelf gets the items
        // for first and hidden.
        if (shelf == current)
            continue;
        QObject::connect(menu->addAction(title), &QAction::triggered, menu,
                         [id, shelf] { TumblerStore::shared().put(id, shelf); });
    }
}

} // namespace tumblers
