#include "views/panel/home/tumbler_menu.h"

#include "model/catalog/off_timer.h"
#include "model/store/tumbler_store.h"
#include "support/localization.h"
#include "views/kit/theme.h"
#include "views/kit/tooltip.h"

#include <QMenu>
#include <QPainter>
#include <QScreen>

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

namespace {
// A menu whose submenu items point their arrow to the side where the submenu opens: right, or left
// where the screen has no room on the right.
class PanelMenu : public QMenu {
public:
    using QMenu::QMenu;

protected:
    void paintEvent(QPaintEvent* event) override
    {
        QMenu::paintEvent(event);
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const bool dark = property("tumblers.menuDark").toBool();
        for (QAction* action : actions()) {
            if (!action->menu() || !action->isVisible())
                continue;
            const QRect item = actionGeometry(action);
            const bool active = activeAction() == action;
            const QColor ink = active ? QColor(Qt::white) : dark ? QColor(255, 255, 255, 225) : QColor(0, 0, 0, 220);
            painter.setPen(QPen(ink, 1.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
            const QPointF centre(item.right() - 14, item.center().y() + 0.5);
            const qreal dx = TumblerMenuItems::opensLeft(this, action) ? 2 : -2;
            painter.drawPolyline(QPolygonF({centre + QPointF(dx, -4), centre + QPointF(-dx, 0), centre + QPointF(dx, 4)}));
        }
    }
};

// A menu in the panel's look: rounded, in the appearance of the surface it opens from, the rounded font.
void style(QMenu* menu, bool dark)
{
    const QString sheet = QStringLiteral(
        "QMenu { background: %1; border: 1px solid %2; border-radius: 8px; padding: 5px 0px; }"
        "QMenu::item { color: %3; padding: 4px 22px 4px 14px; margin: 0px 5px; border-radius: 5px; }"
        "QMenu::item:selected { background: #0A84FF; color: white; }"
        "QMenu::item:disabled { color: %4; }"
        "QMenu::separator { height: 1px; background: %2; margin: 5px 12px; }"
        // The arrow of a submenu item is drawn by PanelMenu, towards the side the submenu opens.
        "QMenu::right-arrow { image: none; width: 8px; height: 8px; margin-right: 6px; }");
    menu->setStyleSheet(sheet.arg(dark ? QStringLiteral("rgba(40, 40, 44, 245)") : QStringLiteral("rgba(246, 246, 246, 245)"),
                                  dark ? QStringLiteral("rgba(255, 255, 255, 28)") : QStringLiteral("rgba(0, 0, 0, 30)"),
                                  dark ? QStringLiteral("rgba(255, 255, 255, 225)") : QStringLiteral("rgba(0, 0, 0, 220)"),
                                  dark ? QStringLiteral("rgba(255, 255, 255, 90)") : QStringLiteral("rgba(0, 0, 0, 80)")));
    menu->setProperty("tumblers.menuDark", dark);
    const QList<QMenu*> menus = QList<QMenu*>{menu} + menu->findChildren<QMenu*>();
    for (QMenu* each : menus) {
        each->setFont(Theme::font(13, QFont::Medium));
        each->setWindowFlag(Qt::FramelessWindowHint);
        each->setWindowFlag(Qt::NoDropShadowWindowHint);
        each->setAttribute(Qt::WA_TranslucentBackground);
        shapeWindow(each, 8);
    }
}
} // namespace

bool TumblerMenuItems::opensLeft(const QMenu* menu, const QAction* action)
{
    const QMenu* sub = action->menu();
    if (!sub)
        return false;
    if (sub->isVisible())
        return sub->geometry().center().x() < menu->geometry().center().x();
    const QScreen* screen = menu->screen();
    if (!screen)
        return false;
    return menu->mapToGlobal(QPoint(menu->width(), 0)).x() + sub->sizeHint().width() >
           screen->availableGeometry().right();
}

QMenu* TumblerMenuItems::make(const TumblerID& id, const std::function<void()>& open, QWidget* parent)
{
    auto* menu = new PanelMenu(parent);
    fill(menu, id, open);
    style(menu, parent ? Environment::isDark(parent) : true);
    return menu;
}

void ShelfButtons::add(QMenu* menu, const TumblerID& id)
{
    const TumblerStore& store = TumblerStore::shared();
    const TumblerShelf current = store.hidden().contains(id)   ? TumblerShelf::hidden
                                 : store.folded().contains(id) ? TumblerShelf::more
                                                               : TumblerShelf::first;
    const std::pair<TumblerShelf, QString> shelves[] = {
        {TumblerShelf::first, L("Pin to Overview")},
        {TumblerShelf::more, L("Take Off the Overview")},
        {TumblerShelf::hidden, L("Hide from the Dropdown")},
    };
    for (const auto& [shelf, title] : shelves) {
        if (shelf == current)
            continue;
        QObject::connect(menu->addAction(title), &QAction::triggered, menu,
                         [id, shelf] { TumblerStore::shared().put(id, shelf); });
    }
}

} // namespace tumblers
