/*
 * Builds the pane that sorts switches onto shelves and keeps it in step with TumblerStore. A drop
 * goes from a grid or tile to drop(), which reads the ids, and on to move(), which writes the
 * shelf and the order to the store. The store's signals then run rebuild(), which hands the tiles
 * to the grids, so the store decides what is shown and a drop never rearranges widgets directly.
 * Shelves are found by the integer value of their TumblerShelf.
 */
#include "views/settings/switch_settings.h"

#include "views/editors/custom_switch_section.h"

#include "model/store/tumbler_store.h"
#include "support/localization.h"
#include "views/kit/badges/icon_badge.h"
#include "views/kit/pop_up_menu.h"
#include "views/kit/theme.h"
#include "views/panel/home/tumbler_menu.h"
#include "views/settings/kept_apps_section.h"
#include "views/settings/settings_kit.h"

#include <QContextMenuEvent>
#include <QHash>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QVBoxLayout>

namespace tumblers {

namespace {

struct SwitchSettingsShelfLook {
    TumblerShelf shelf;
    const char* symbol;
    const char* title;
    const char* detail;
};

// The order matters: grids are appended to shelves_ in this order and looked up by
// int(TumblerShelf), so a row's position has to equal its shelf's value. The texts go through L()
// when the pane is built.
const SwitchSettingsShelfLook switchSettingsShelfLooks[] = {
    {TumblerShelf::first, "pin.fill", "On the Overview", "The first tab, each time the dropdown opens."},
    {TumblerShelf::more, "chevron.down", "In its tab", "In its group's tab."},
    {TumblerShelf::hidden, "eye.slash", "Hidden", "Not in the dropdown."},
};

} // namespace

// Availability is read once, here; rebuild() replaces the tile when the store's answer differs.
SwitchTile::SwitchTile(const TumblerID& id, QWidget* parent)
    : ShelfTile(id.rawValue(), parent), id_(id), available_(TumblerStore::shared().isAvailable(id))
{
    setAccessibleName(id.tileTitle());
    setToolTip(available_ ? id.summary() : L("Not on this Mac"));
    setFixedSize(84, 60);
}

// ShelfGrid::place() sizes tiles from this hint, so it has to agree with the fixed size above and
// with the 84-wide columns of the grids.
QSize SwitchTile::sizeHint() const
{
    return {84, 60};
}

void SwitchTile::paintEvent(QPaintEvent* event)
{
    // The tint goes down first; the face is drawn over it from a pixmap with a transparent ground,
    // so the tint shows through around the badge and title.
    ShelfTile::paintEvent(event);
    const bool dark = Environment::isDark(this);
    const QString text = id_.tileTitle();
    const QString symbol = id_.symbol(false);
    const qreal ratio = devicePixelRatioF();
    // The badge and title are drawn once and kept: tiles move often (every drop shifts a shelf's tiles)
    // and their faces change seldom.
    const QString key = QStringList{text, symbol, id_.tint().name(QColor::HexArgb), QString::number(ratio),
                                    QString::number(width()), QString::number(height()),
                                    QString::number(int(dark) * 2 + int(available_))}
                            .join(QLatin1Char('\n'));
    // The key holds what the face is drawn from. Anything new that affects the drawing has to join
    // it, or the old picture stays. Its last number packs two flags: dark and unavailable gives 2,
    // dark and available 3.
    if (key != faceKey_) {
        faceKey_ = key;
        // Allocated in device pixels, 168 by 120 for an 84 by 60 tile at ratio 2; with the ratio
        // set on the pixmap, the drawing below stays in logical units.
        face_ = QPixmap(size() * ratio);
        face_.setDevicePixelRatio(ratio);
        face_.fill(Qt::transparent);
        QPainter painter(&face_);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setOpacity(available_ ? 1.0 : 0.45);
        const QFont font = Theme::font(10, QFont::Normal);
        const qreal textHeight = QFontMetricsF(font).height();
        // Badge, gap and title are centred as one block: with text 13 high it is 48, so the badge
        // starts at 6 and the title at 41.
        const qreal top = (height() - (30 + 5 + textHeight)) / 2;
        BadgeFace badge;
        badge.symbol = symbol;
        badge.tint = id_.tint();
        paintIconBadge(painter, QRectF((width() - 30) / 2.0, top, 30, 30), badge);
        // The title may shrink to 0.8 of its size before it is cut short.
        QFont fitted = font;
        const qreal room = width() - 4;
        const qreal natural = QFontMetricsF(font).horizontalAdvance(text);
        // The room is 80 wide. A title of 90 is scaled by 0.89 and fits; one of 120 would need
        // 0.67, stops at 0.8 and is elided below.
        if (natural > room)
            fitted.setPointSizeF(font.pointSizeF() * std::max(0.8, room / natural));
        painter.setFont(fitted);
        painter.setPen(Theme::primary(dark));
        painter.drawText(QRectF(2, top + 35, room, textHeight), Qt::AlignCenter,
                         QFontMetrics(fitted).elidedText(text, Qt::ElideRight, int(room)));
    }
    QPainter painter(this);
    painter.drawPixmap(0, 0, face_);
}

void SwitchTile::contextMenuEvent(QContextMenuEvent* event)
{
    auto* menu = new QMenu(this);
    ShelfButtons::add(menu, id_);
    popUpMenu(menu, event->globalPos());
}

SwitchSettings::SwitchSettings(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("SwitchSettings"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    form_ = new GroupedForm(this);
    layout->addWidget(form_);

    form_->addSectionWidget(new CustomSwitchSection);

    for (const SwitchSettingsShelfLook& look : switchSettingsShelfLooks) {
        FormSection* section = form_->addSection(L(look.title));
        section->setHeader(look.symbol, L(look.detail));
        auto* grid = new ShelfGrid(84);
        grid->setObjectName(QStringLiteral("SwitchShelf"));
        grid->setEmptyText(L("Drag a switch here"));
        const TumblerShelf shelf = look.shelf;
        // A drop on the grid's free area names no tile to go before, so the switches go after the
        // last one on that shelf.
        grid->setDropHandler([this, shelf](const QStringList& lines) { drop(shelf, lines, std::nullopt); });
        section->addRow(grid);
        shelves_.append(grid);
    }
    auto* note = new QLabel(L("Drag a switch to another shelf, or right-click it. The order here is the dropdown's "
                              "when it's set to the order you set."),
                            form_->content());
    note->setWordWrap(true);
    note->setFont(Theme::font(10, QFont::Normal));
    Environment::setInk(note, [](bool dark) { return Theme::secondary(dark); });
    form_->addSection({})->addRow(note);

    kept_ = new KeptAppsSection(form_);
    // Runs after the loop above because it indexes shelves_ by shelf, and fills the grids once
    // before any signal arrives.
    rebuild();

    TumblerStore& store = TumblerStore::shared();
    connect(&store, &TumblerStore::orderChanged, this, &SwitchSettings::rebuild);
    connect(&store, &TumblerStore::hiddenChanged, this, &SwitchSettings::rebuild);
    connect(&store, &TumblerStore::foldedChanged, this, &SwitchSettings::rebuild);
}

// Returns null when the shelf's value has no grid.
ShelfGrid* SwitchSettings::shelf(TumblerShelf shelf) const
{
    return shelves_.value(int(shelf));
}

void SwitchSettings::rebuild()
{
    TumblerStore& store = TumblerStore::shared();
    // The tiles already made are moved, not made again; a tile whose availability changed is made anew.
    QHash<QString, SwitchTile*> made;
    for (ShelfGrid* grid : std::as_const(shelves_)) {
        // The cast relies on these grids holding nothing but the SwitchTiles that rebuild() puts
        // there.
        for (ShelfTile* tile : grid->tiles())
            made.insert(tile->payload(), static_cast<SwitchTile*>(tile));
    }
    QList<QList<ShelfTile*>> tiles(shelves_.size());
    for (const TumblerID& id : store.order()) {
        const TumblerShelf on = store.shelf(id);
        // Taken out of the map, so an id listed twice gets a second tile and not the same one
        // again. Tiles left in the map are in no new list, and setTiles() removes them.
        SwitchTile* tile = made.take(id.rawValue());
        // A tile that changes shelf gets its new parent here, before any setTiles() call: its old
        // grid then sees a foreign parent and leaves it alone. A replaced tile is still its grid's
        // child, so that grid deletes it.
        if (!tile || tile->isAvailable() != store.isAvailable(id))
            tile = new SwitchTile(id);
        else if (tile->parentWidget() != shelves_.at(int(on)))
            tile->setParent(shelves_.at(int(on)));
        // Set again on each rebuild because it captures the shelf, which may have changed for a
        // tile that was kept.
        tile->setDropHandler([this, on, id](const QStringList& lines) { drop(on, lines, id); });
        tiles[int(on)].append(tile);
    }
    for (qsizetype i = 0; i < shelves_.size(); ++i)
        shelves_.at(i)->setTiles(tiles.at(i));
}

// Lines that are not ids are skipped. The rest keep their order, since each is put right before
// the same tile or at the shelf's end: a and b dropped on x give a, b, x.
void SwitchSettings::drop(TumblerShelf shelf, const QStringList& lines, const std::optional<TumblerID>& before)
{
    for (const QString& line : lines) {
        if (const std::optional<TumblerID> id = TumblerID::fromRaw(line))
            move(*id, shelf, before);
    }
}

void SwitchSettings::move(const TumblerID& id, TumblerShelf shelf, const std::optional<TumblerID>& before)
{
    // A tile dropped on itself stays put; below, its id would be taken out of the list before
    // being looked up as the target.
    if (before && *before == id)
        return;
    TumblerStore& store = TumblerStore::shared();
    store.put(id, shelf);
    QList<TumblerID> order = store.order();
    order.removeAll(id);
    // Looked up after the removal, so the index fits the shortened list: moving d before b in a,
    // b, c, d finds b at 1 and gives a, d, b, c. A target missing from the order gives -1 and is
    // treated as no target.
    const qsizetype target = before ? order.indexOf(*before) : -1;
    if (target >= 0) {
        order.insert(target, id);
    } else {
        // With no target the id goes after the last one already on that shelf: if a and b of a, b,
        // c, d are on it, moving d gives a, b, d, c. For an empty shelf it goes to the end of the
        // whole order.
        qsizetype after = -1;
        for (qsizetype i = order.size() - 1; i >= 0; --i) {
            if (store.shelf(order.at(i)) == shelf) {
                after = i;
                break;
            }
        }
        if (after >= 0)
            order.insert(after + 1, id);
        else
            order.append(id);
    }
    store.setOrder(order);
}

} // namespace tumblers
