/*
 * Fills the palette's two lists, each by its own route. refresh() waits for the shortcut names in
 * a coroutine, while readIcons() gathers the icons in one synchronous pass. Both store their
 * result through the setters, which pair each list with its change signal. icon() searches
 * whatever readIcons() stored last.
 */
#include "model/search/palette_model.h"

#include "model/store/tumbler_store.h"
#include "support/notifying.h"
#include "platform/input/accessibility.h"
#include "system/apps/menu_bar_icons.h"
#include "system/tools/shortcuts.h"

#include <QHash>
#include <QPointer>
#include <QSet>

namespace tumblers {

namespace {
constexpr QLatin1String systemPrefix("com.apple.menuextra.");
}

size_t qHash(const PaletteModel::Icon& icon, size_t seed)
{
    return qHashMulti(seed, icon.owner, icon.index, icon.title, icon.isAway);
}

void PaletteModel::setShortcuts(const QStringList& shortcuts)
{
    setNotifying(*this, shortcuts_, shortcuts, &PaletteModel::shortcutsChanged);
}

void PaletteModel::setIcons(const QList<Icon>& icons)
{
    setNotifying(*this, icons_, icons, &PaletteModel::iconsChanged);
}

QCoro::Task<> PaletteModel::refresh()
{
    // The model may be destroyed while the listing is awaited, so it is checked before any member
    // is touched again.
    QPointer<PaletteModel> self = this;
    const QStringList listed = co_await Shortcuts::list();
    if (!self)
        co_return;
    QStringList names;
    QSet<QString> seen;
    for (const QString& name : listed) {
        if (!seen.contains(name)) {
            seen.insert(name);
            names.append(name);
        }
    }
    setShortcuts(names);
}

void PaletteModel::readIcons()
{
    if (!MenuBarHiding::isAvailable() || !platform::Accessibility::isTrusted(false)) {
        // Clears the list so that icons from an earlier read do not linger.
        setIcons({});
        return;
    }
    MenuBarIcons& menuBar = TumblerStore::shared().menuBarIcons();
    menuBar.scan();
    const QList<MenuBarLeaf> leaves = MenuBarScan::leaves(false);
    // Counted ahead of the titles, because the first icon of an owner must already know whether
    // others follow. Two unlabelled icons named "X" become "X · 1" and "X · 2", with indexes 0 and
    // 1.
    QHash<QString, int> count;
    for (const MenuBarLeaf& leaf : leaves)
        ++count[leaf.owner];

    QList<Icon> icons;
    QHash<QString, int> seen;
    for (const MenuBarLeaf& leaf : leaves) {
        const int index = seen[leaf.owner]++;
        QString title = leaf.name;
        if (count.value(leaf.owner) > 1) {
            title += separator;
            title += leaf.label.isEmpty() ? QString::number(index + 1) : leaf.label;
        }
        icons.append({leaf.owner, index, title, false});
    }
    for (const MenuBarItem& item : menuBar.items()) {
        if (item.id.startsWith(systemPrefix) && !item.systemItem)
            continue;
        // An owner with an icon in the bar is already listed above.
        if (count.contains(item.id))
            continue;
        icons.append({item.id, 0, item.name, true});
    }
    setIcons(icons);
}

std::optional<PaletteModel::Icon> PaletteModel::icon(const QString& owner, int index) const
{
    for (const Icon& icon : icons_) {
        if (icon.owner == owner && icon.index == index)
            return icon;
    }
    return std::nullopt;
}

} // namespace tumblers
