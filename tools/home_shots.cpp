// Renders the panel's home page offscreen to PNG files at 2x for people to look at: tiles and list,
// dark and light; a tile in each state; the context menu; the search with results and with none; a
// tab. home_shots [folder].

#include "model/app/preferences.h"
#include "model/catalog/off_timer.h"
#include "model/search/panel_search.h"
#include "model/store/tumbler_store.h"
#include "support/clock.h"
#include "support/shared.h"
#include "system/preferences/prefs.h"
#include "views/kit/theme.h"
#include "views/panel/home/small_tile.h"
#include "views/panel/home/tumbler_menu.h"
#include "views/panel/home/tumbler_row.h"
#include "views/panel/home/tumbler_tile.h"
#include "views/panel/panel_view.h"

#include "backdrop.h"

#include <QApplication>
#include <QDir>
#include <QMenu>
#include <QPainter>
#include <QTemporaryDir>
#include <QVBoxLayout>

using namespace tumblers;

namespace {

// Set in main before the first picture, as save() reads it.
QString folder;

QString scheme(bool dark)
{
    return dark ? QStringLiteral("dark") : QStringLiteral("light");
}

// A picture that can't be written gives a warning and the run goes on with the next one.
void save(const QPixmap& picture, const QString& name)
{
    const QString path = QDir(folder).filePath(name + QStringLiteral(".png"));
    if (!picture.save(path))
        qWarning("could not write %s", qPrintable(path));
}

void setLook(bool dark, Preferences::Layout layout)
{
    Preferences::shared().setAppearance(dark ? Preferences::Appearance::dark : Preferences::Appearance::light);
    Preferences::shared().setLayout(layout);
}

// Handling events can post new ones, such as a layout asked for by a resize, so one round may not
// be enough. Four rounds keep it bounded.
void settle()
{
    for (int i = 0; i < 4; ++i)
        QApplication::processEvents();
}

// Builds a new panel for each picture, so it starts from the preferences and store as they are
// now. The first settle() lets the contents arrive before adjustSize() measures them, and the
// second lets them take their places at the new size.
QPixmap grabPanel()
{
    PanelView panel;
    panel.show();
    settle();
    panel.adjustSize();
    settle();
    return panel.grab();
}

// Some tumblers on, one busy, one with an error, one with an off-time, one that needs setting up.
void stage()
{
    // The shared store is what the pictures have in common, so staging once before they are drawn
    // serves them all.
    TumblerStore& store = TumblerStore::shared();
    QHash<TumblerID, bool> states;
    for (const TumblerID& id : {TumblerID::darkMode, TumblerID::keepAwake, TumblerID::nightShift, TumblerID::wifi,
                                TumblerID::bluetooth})
        states.insert(id, true);
    store.setStates(states);
    store.setBusy({TumblerID::trueTone});
    store.setErrors({{TumblerID::grayscale, TumblerError::failed(QStringLiteral("macOS didn't accept the change."))}});
    // 25 minutes and 20 seconds is 1520 seconds, so more than 25 minutes are left during the first
    // 20 seconds of the run.
    store.setDeadlines({{TumblerID::keepAwake, Clock::now().addSecs(25 * 60 + 20)}});
}

// One tile of each state on a card of the panel's ground.
void tileStates(bool dark)
{
    TumblerStore& store = TumblerStore::shared();
    QWidget sheet;
    Environment::setDark(&sheet, dark);
    Environment::setPanelContext(&sheet, dark ? PanelContext::black : PanelContext::window);
    // Keeps the grabbed sheet see-through where nothing is drawn; the ground is filled in under it
    // further down.
    sheet.setAttribute(Qt::WA_TranslucentBackground);
    auto* column = new QVBoxLayout(&sheet);
    column->setContentsMargins(14, 14, 14, 14);
    column->setSpacing(8);
    // These match what stage() set: Dark Mode is on, True Tone busy, Keep Awake on with an
    // off-time, and Grayscale has an error. Hidden Files and Do Not Disturb are left as the store
    // has them.
    for (const TumblerID& id : {TumblerID::hiddenFiles, TumblerID::darkMode, TumblerID::trueTone,
                                TumblerID::doNotDisturb, TumblerID::keepAwake, TumblerID::grayscale}) {
        auto* tile = new TumblerTile(id, [] {}, &sheet);
        tile->setFixedWidth(200);
        column->addWidget(tile);
    }
    auto* rows = new QVBoxLayout;
    for (const TumblerID& id : {TumblerID::darkMode, TumblerID::trueTone, TumblerID::emptyTrash, TumblerID::browser}) {
        auto* row = new TumblerRow(id, [] {}, &sheet);
        row->setFixedWidth(404);
        rows->addWidget(row);
    }
    column->addLayout(rows);
    Q_UNUSED(store);
    // The rows are 404 wide and the margins 14 on either side, which makes 432.
    sheet.resize(432, sheet.sizeHint().height());
    sheet.show();
    settle();
    QPixmap content = sheet.grab();
    QPixmap canvas(content.size());
    canvas.setDevicePixelRatio(content.devicePixelRatio());
    canvas.fill(dark ? Theme::ground() : QColor(236, 236, 236));
    // The temporary painter ends with this statement, so the canvas is no longer being painted on
    // when it is saved.
    QPainter(&canvas).drawPixmap(0, 0, content);
    save(canvas, QStringLiteral("home-tile-states-%1").arg(scheme(dark)));
}

void contextMenu(bool dark)
{
    QWidget host;
    Environment::setDark(&host, dark);
    QMenu* menu = TumblerMenuItems::make(TumblerID::hiddenFiles, [] {}, &host);
    // The menu is never popped up, so it has to be given its size before it is grabbed.
    menu->adjustSize();
    QPixmap picture = menu->grab();
    for (QAction* action : menu->actions()) {
        if (QMenu* sub = action->menu()) {
            // The submenu opens beside its item, as it does on screen.
            sub->adjustSize();
            const QPixmap inner = sub->grab();
            const qreal ratio = picture.devicePixelRatio();
            // Measured from the picture so far, which is wider than the menu once a submenu has
            // been joined to it.
            const QSizeF outer = QSizeF(picture.size()) / ratio;
            const QRect item = menu->actionGeometry(action);
            // The submenu overlaps the picture by 4 and starts 5 above its item. With a 200 by 300
            // menu, a 150 by 100 submenu and an item at 250, the result is 200 - 4 + 150 = 346
            // wide and 250 - 5 + 100 = 345 high. A submenu that ends higher up leaves the height
            // at 300.
            const QSizeF both(outer.width() - 4 + QSizeF(inner.size()).width() / ratio,
                              std::max(outer.height(), item.top() - 5 + QSizeF(inner.size()).height() / ratio));
            QPixmap joined((both * ratio).toSize());
            joined.setDevicePixelRatio(ratio);
            joined.fill(Qt::transparent);
            QPainter painter(&joined);
            painter.drawPixmap(QPointF(0, 0), picture);
            painter.drawPixmap(QPointF(outer.width() - 4, item.top() - 5), inner);
            // The painter must let go of the pixmap before it is assigned to another one.
            painter.end();
            picture = joined;
        }
    }
    save(tools::onBackdrop(picture, dark), QStringLiteral("home-context-menu-%1").arg(scheme(dark)));
    delete menu;
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // Read when QApplication starts, like the platform above, so both are set before it.
    qputenv("QT_SCALE_FACTOR", "2");
    // The run gets a temporary home of its own, set before the app starts. Being declared before
    // the app, it is destroyed after it, when the folder is removed.
    QTemporaryDir home;
    qputenv("TUMBLERS_HOME", QFile::encodeName(home.path()));
    QApplication app(argc, argv);
    folder = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("shots");
    QDir().mkpath(folder);
    // Pictures of things at rest: fades and springs end at once.
    Prefs::set(QStringLiteral("reduceMotion"), true, QStringLiteral("com.apple.universalaccess"));

    stage();
    for (bool dark : {true, false}) {
        for (auto layout : {Preferences::Layout::tiles, Preferences::Layout::list}) {
            setLook(dark, layout);
            Preferences::shared().setPanelTab(PanelTab::overview);
            save(tools::onBackdrop(grabPanel(), dark),
                 QStringLiteral("home-%1-%2").arg(layout == Preferences::Layout::tiles ? QStringLiteral("tiles")
                                                                                       : QStringLiteral("list"),
                                                  scheme(dark)));
        }
        // The loop above ends on the list layout, so tiles are put back for the pictures that
        // follow.
        setLook(dark, Preferences::Layout::tiles);
        tileStates(dark);
        contextMenu(dark);

        Preferences::shared().setPanelTab(PanelTab::display);
        save(tools::onBackdrop(grabPanel(), dark), QStringLiteral("home-tab-display-%1").arg(scheme(dark)));
        Preferences::shared().setPanelTab(PanelTab::actions);
        save(tools::onBackdrop(grabPanel(), dark), QStringLiteral("home-tab-actions-%1").arg(scheme(dark)));
        Preferences::shared().setPanelTab(PanelTab::overview);

        for (const QString& query : {QStringLiteral("mode"), QStringLiteral("zebra")}) {
            // The panel is shown before the query is typed, so the search opens in a live panel.
            // Its size is adjusted only after that, since the results change how much there is to
            // show.
            PanelView panel;
            panel.show();
            settle();
            PanelSearch::dropdown().setText(query);
            PanelSearch::dropdown().setSelection(query == QStringLiteral("mode") ? 1 : 0);
            settle();
            panel.adjustSize();
            settle();
            save(tools::onBackdrop(panel.grab(), dark),
                 QStringLiteral("home-search-%1-%2").arg(query == QStringLiteral("mode") ? QStringLiteral("results")
                                                                                        : QStringLiteral("nothing"),
                                                          scheme(dark)));
            // The search is shared and outlives this panel; without clearing it, the next panel
            // would start with the old query.
            PanelSearch::dropdown().setText(QString());
        }
    }
    // The panels are gone by now, while the app and the temporary home still exist.
    Shared::resetAll();
    return 0;
}
