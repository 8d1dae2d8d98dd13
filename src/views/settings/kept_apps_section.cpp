/*
 * Fills two shelves with app tiles from the shared KeptApps list and turns drops, menu choices and
 * the open panel into changes of that list. Tiles are not moved between the grids here: move() and
 * choose() write to KeptApps, and its idsChanged signal runs rebuild(), which makes both sets of
 * tiles anew. App launches and quits take the same path back. A tile therefore holds a snapshot of
 * its app and asks for a move by signal.
 */
#include "views/settings/kept_apps_section.h"

#include "platform/apps/open_panel.h"
#include "platform/apps/workspace.h"
#include "support/localization.h"
#include "system/apps/kept_apps.h"
#include "views/kit/pop_up_menu.h"
#include "views/kit/theme.h"
#include "views/settings/settings_kit.h"

#include <QContextMenuEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPainter>

namespace tumblers {

AppTile::AppTile(const QString& id, const QString& name, const QIcon& icon, bool kept, QWidget* parent)
    : ShelfTile(id, parent), name_(name), icon_(icon), kept_(kept)
{
    setAccessibleName(name);
    setFixedSize(sizeHint());
}

// The height is the 36-pixel icon, a gap of 4 and one line of the label font. paintEvent() starts
// the name at y 40 by the same sum, so icon size, gap and font have to change in both places.
QSize AppTile::sizeHint() const
{
    return {76, 36 + 4 + QFontMetrics(Theme::font(10, QFont::Normal)).height()};
}

void AppTile::paintEvent(QPaintEvent* event)
{
    ShelfTile::paintEvent(event);
    const bool dark = Environment::isDark(this);
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    icon_.paint(&painter, QRect((width() - 36) / 2, 0, 36, 36));
    const QFont font = Theme::font(10, QFont::Normal);
    painter.setFont(font);
    painter.setPen(Theme::primary(dark));
    // The name has just the tile's fixed width, so a long one loses its middle and keeps its start
    // and end.
    painter.drawText(QRect(0, 40, width(), height() - 40), Qt::AlignHCenter | Qt::AlignTop,
                     QFontMetrics(font).elidedText(name_, Qt::ElideMiddle, width()));
}

// The actions have the tile as their context, so Qt drops the connections with it. moveRequested
// has to be const for these lambdas, made in a const method, to emit it.
QMenu* AppTile::makeMenu(QWidget* parent) const
{
    auto* menu = new QMenu(parent);
    const QString id = payload();
    QAction* keeps = menu->addAction(L("Hide Other Apps keeps"), this, [this, id] { Q_EMIT moveRequested(id, true); });
    QAction* hides = menu->addAction(L("Hide Other Apps hides"), this, [this, id] { Q_EMIT moveRequested(id, false); });
    (kept_ ? keeps : hides)->setEnabled(false);
    return menu;
}

void AppTile::contextMenuEvent(QContextMenuEvent* event)
{
    popUpMenu(makeMenu(this), event->globalPos());
}

KeptAppsSection::KeptAppsSection(GroupedForm* form) : QObject(form)
{
    auto shelfSection = [&](const char* symbol, const QString& title, const QString& detail, Shelf shelf) {
        FormSection* section = form->addSection(title);
        section->setHeader(QString::fromLatin1(symbol), detail);
        auto* grid = new ShelfGrid(76);
        grid->setObjectName(QStringLiteral("AppShelf"));
        // The handler outlives this constructor, so it copies shelf, while the enclosing lambda
        // may capture by reference.
        grid->setDropHandler([this, shelf](const QStringList& lines) { move(lines, shelf); });
        section->addRow(grid);
        return std::pair{section, grid};
    };
    auto [keeps, keptGrid] = shelfSection("eye", L("Hide Other Apps keeps"), L("Never hidden."), Shelf::kept);
    kept_ = keptGrid;
    auto* footer = new QWidget;
    auto* row = new QHBoxLayout(footer);
    row->setContentsMargins(0, 4, 0, 6);
    row->setSpacing(12);
    auto* note = new QLabel(L("Screen recorders and call apps start here; a mode keeps more of its own. The app in "
                              "front is never hidden either; when it’s a recorder, neither is the app you used just "
                              "before it."),
                            footer);
    note->setWordWrap(true);
    note->setFont(Theme::font(10, QFont::Normal));
    Environment::setInk(note, [](bool dark) { return Theme::secondary(dark); });
    row->addWidget(note, 1);
    add_ = new SettingsButton(L("Add App…"), 24, footer);
    add_->setObjectName(QStringLiteral("AddApp"));
    connect(add_, &QAbstractButton::clicked, this, &KeptAppsSection::choose);
    row->addWidget(add_, 0, Qt::AlignVCenter);
    keeps->addRow(footer);
    // addSection() appends, so the order of the two calls is the order on the pane.
    hides_ = shelfSection("eye.slash", L("Hide Other Apps hides"), L("Open now, hidden unless in front."), Shelf::hidden)
                 .second;

    // Needs both grids, so it comes after the second shelf.
    rebuild();
    connect(&KeptApps::shared(), &KeptApps::idsChanged, this, &KeptAppsSection::rebuild);
    platform::Workspace& workspace = platform::Workspace::shared();
    connect(&workspace, &platform::Workspace::didLaunchApplication, this, &KeptAppsSection::rebuild);
    connect(&workspace, &platform::Workspace::didTerminateApplication, this, &KeptAppsSection::rebuild);
}

void KeptAppsSection::rebuild()
{
    auto tiles = [this](const QList<KeptApps::App>& apps, bool kept) {
        QList<ShelfTile*> made;
        for (const KeptApps::App& app : apps) {
            auto* tile = new AppTile(app.id, app.name, app.icon, kept);
            connect(tile, &AppTile::moveRequested, this, [this](const QString& id, bool keep) {
                move({id}, keep ? Shelf::kept : Shelf::hidden);
            });
            made.append(tile);
        }
        return made;
    };
    const KeptApps& apps = KeptApps::shared();
    kept_->setTiles(tiles(apps.installed(), true));
    hides_->setTiles(tiles(apps.hideable(), false));
}

// Changes just the list, id by id: three lines dropped on the kept shelf make three keep() calls.
// Dropping on the other shelf stores nothing about that shelf; it takes the id out of the kept
// list.
void KeptAppsSection::move(const QStringList& ids, Shelf shelf)
{
    KeptApps& apps = KeptApps::shared();
    for (const QString& id : ids) {
        if (shelf == Shelf::kept)
            apps.keep(id);
        else
            apps.unkeep(id);
    }
}

void KeptAppsSection::choose()
{
    const std::optional<QList<QUrl>> urls = platform::OpenPanel::chooseApplications(
        {.directory = QStringLiteral("/Applications"), .multipleFiles = true, .prompt = L("Add")});
    // An empty optional means no selection came back, and the kept list stays as it is.
    if (!urls)
        return;
    for (const QUrl& url : *urls) {
        // A chosen item that is no readable bundle with an identifier is passed over.
        if (const std::optional<QString> id = platform::Workspace::shared().bundleIdentifier(url))
            KeptApps::shared().keep(*id);
    }
}

} // namespace tumblers
