// The panel's home page: tiles and list, a tile in each state, the context menu, the search with
// results and with none, a tab; dark and light.

#include "shots.h"

#include "backdrop.h"

#include "model/app/preferences.h"
#include "model/search/panel_search.h"
#include "model/store/tumbler_store.h"
#include "support/clock.h"
#include "views/kit/theme.h"
#include "views/panel/home/tumbler_menu.h"
#include "views/panel/home/tumbler_row.h"
#include "views/panel/home/tumbler_tile.h"
#include "views/panel/panel_view.h"

#include <QApplication>
#include <QMenu>
#include <QPainter>
#include <QVBoxLayout>

namespace tumblers::shots {

namespace {

// Registers pictures of the panel's home page, its tiles and rows in different states, a context
// menu and the search, in dark and light. stage() fills the shared TumblerStore and homeSetLook()
// the shared Preferences, and the widgets are built after that, so they start out with the right
// content. Panel pictures are settled, resized to their content and settled again before the grab.
// The results are laid over a backdrop or a plain ground at the end.
QString homeScheme(bool dark)
{
    return dark ? QStringLiteral("dark") : QStringLiteral("light");
}

// The layout defaults to tiles, so a caller that names none also undoes a list layout left by an
// earlier picture.
void homeSetLook(bool dark, Preferences::Layout layout = Preferences::Layout::tiles)
{
    Preferences::shared().setAppearance(dark ? Preferences::Appearance::dark : Preferences::Appearance::light);
    Preferences::shared().setLayout(layout);
}

// Handling one event can post others, such as a repaint after a layout change, so the queue is run
// four times. No time is waited for, so timers that are not yet due do not fire.
void homeSettle()
{
    for (int i = 0; i < 4; ++i)
        QApplication::processEvents();
}

// Some tumblers on, one busy, one with an error, one with an off-time.
void stage()
{
    TumblerStore& store = TumblerStore::shared();
    QHash<TumblerID, bool> states;
    for (const TumblerID& id : {TumblerID::darkMode, TumblerID::keepAwake, TumblerID::nightShift, TumblerID::wifi,
                                TumblerID::bluetooth})
        states.insert(id, true);
    store.setStates(states);
    store.setBusy({TumblerID::trueTone});
    store.setErrors({{TumblerID::grayscale, TumblerError::failed(QStringLiteral("macOS didn't accept the change."))}});
    // 25 * 60 + 20 is 1520 seconds. The extra 20 seconds keep the time left above 25 minutes while
    // the picture is being built.
    store.setDeadlines({{TumblerID::keepAwake, Clock::now().addSecs(25 * 60 + 20)}});
}

QImage grabPanel(bool dark)
{
    PanelView panel;
    panel.show();
    homeSettle();
    panel.adjustSize();
    homeSettle();
    return onBackdrop(grab(&panel), dark);
}

QImage homeHome(bool dark, Preferences::Layout layout, PanelTab tab)
{
    stage();
    homeSetLook(dark, layout);
    // The tab is chosen before grabPanel() builds the panel, so the panel opens on it and no
    // switch has to be waited for.
    Preferences::shared().setPanelTab(tab);
    return grabPanel(dark);
}

// One tile of each state, then rows, on a card of the panel's ground.
QImage tileStates(bool dark)
{
    stage();
    homeSetLook(dark);
    QWidget sheet;
    Environment::setDark(&sheet, dark);
    Environment::setPanelContext(&sheet, dark ? PanelContext::black : PanelContext::window);
    // The sheet paints no background of its own, so the ground added by onGround() shows between
    // the tiles.
    sheet.setAttribute(Qt::WA_TranslucentBackground);
    auto* column = new QVBoxLayout(&sheet);
    column->setContentsMargins(14, 14, 14, 14);
    column->setSpacing(8);
    // After stage(), hiddenFiles and doNotDisturb are in none of its lists, darkMode is on,
    // trueTone is busy, keepAwake is on with a deadline and grayscale has an error.
    for (const TumblerID& id : {TumblerID::hiddenFiles, TumblerID::darkMode, TumblerID::trueTone,
                                TumblerID::doNotDisturb, TumblerID::keepAwake, TumblerID::grayscale}) {
        auto* tile = new TumblerTile(id, [] {}, &sheet);
        tile->setFixedWidth(200);
        column->addWidget(tile);
    }
    auto* rows = new QVBoxLayout;
    for (const TumblerID& id : {TumblerID::darkMode, TumblerID::trueTone, TumblerID::emptyTrash, TumblerID::browser}) {
        auto* row = new TumblerRow(id, [] {}, &sheet);
        // The sheet's width of 432 less the two side margins of 14 leaves 404 for a row.
        row->setFixedWidth(404);
        rows->addWidget(row);
    }
    column->addLayout(rows);
    sheet.resize(432, sheet.sizeHint().height());
    sheet.show();
    homeSettle();
    return onGround(grab(&sheet), dark ? Theme::ground() : QColor(236, 236, 236));
}

// The context menu with its submenu open beside its item, as on screen.
QImage contextMenu(bool dark)
{
    homeSetLook(dark);
    QWidget host;
    Environment::setDark(&host, dark);
    // Declared after host, so the menu is deleted first. A Qt child that is deleted before its
    // parent is taken off the parent's list, and so is not deleted a second time.
    std::unique_ptr<QMenu> menu(TumblerMenuItems::make(TumblerID::hiddenFiles, [] {}, &host));
    menu->adjustSize();
    QImage picture = grab(menu.get());
    // A submenu is a window of its own and is not part of the menu's grab. It is grabbed
    // separately and joined to the picture, which grows with it.
    for (QAction* action : menu->actions()) {
        QMenu* sub = action->menu();
        if (!sub)
            continue;
        sub->adjustSize();
        const QImage inner = grab(sub);
        const qreal ratio = picture.devicePixelRatio();
        // Image sizes count device pixels, while menu geometry is in logical units. Dividing by
        // the ratio brings both to one unit: 480 pixels at a ratio of 2 are 240.
        const QSizeF outer = QSizeF(picture.size()) / ratio;
        const QSizeF innerSize = QSizeF(inner.size()) / ratio;
        const QRect item = menu->actionGeometry(action);
        // The submenu overlaps the menu's right edge by 4 and starts 5 above its item. With a menu
        // 240 wide and an item at 60, it lands at (236, 55).
        const QPointF at(outer.width() - 4, item.top() - 5);
        // The canvas reaches to the submenu's right edge and to the lower of the two bottoms. A
        // submenu of 180 by 90 at (236, 55), beside a menu 200 high, gives 416 by 200.
        const QSizeF both(at.x() + innerSize.width(), std::max(outer.height(), at.y() + innerSize.height()));
        QImage joined((both * ratio).toSize(), QImage::Format_ARGB32_Premultiplied);
        // Set before painting starts, so that the drawing below can use logical coordinates.
        joined.setDevicePixelRatio(ratio);
        joined.fill(Qt::transparent);
        QPainter painter(&joined);
        painter.drawImage(QPointF(0, 0), picture);
        painter.drawImage(at, inner);
        painter.end();
        picture = joined;
    }
    return onBackdrop(picture, dark);
}

QImage search(bool dark, const QString& query, int selection)
{
    stage();
    homeSetLook(dark);
    PanelView panel;
    panel.show();
    homeSettle();
    // The query lives in a shared search object, not in the panel. It is set once the panel is
    // showing, and before the selection, which is meant for this query's results.
    PanelSearch::dropdown().setText(query);
    PanelSearch::dropdown().setSelection(selection);
    homeSettle();
    panel.adjustSize();
    homeSettle();
    return onBackdrop(grab(&panel), dark);
}

// Eight pictures in two looks make 16. The closures hold copies of dark, because they run after
// the loop has ended.
const bool homeAdded = [] {
    for (bool dark : {true, false}) {
        const QString s = homeScheme(dark);
        add({QStringLiteral("home-tiles-") + s,
             [dark] { return homeHome(dark, Preferences::Layout::tiles, PanelTab::overview); }});
        add({QStringLiteral("home-list-") + s,
             [dark] { return homeHome(dark, Preferences::Layout::list, PanelTab::overview); }});
        add({QStringLiteral("home-tab-display-") + s,
             [dark] { return homeHome(dark, Preferences::Layout::tiles, PanelTab::display); }});
        add({QStringLiteral("home-tab-actions-") + s,
             [dark] { return homeHome(dark, Preferences::Layout::tiles, PanelTab::actions); }});
        add({QStringLiteral("home-tile-states-") + s, [dark] { return tileStates(dark); }});
        add({QStringLiteral("home-context-menu-") + s, [dark] { return contextMenu(dark); }});
        add({QStringLiteral("home-search-results-") + s, [dark] { return search(dark, QStringLiteral("mode"), 1); }});
        add({QStringLiteral("home-search-nothing-") + s, [dark] { return search(dark, QStringLiteral("zebra"), 0); }});
    }
    return true;
}();

} // namespace

} // namespace tumblers::shots
