/*
 * Builds the palette's list as titled groups of entries, from the query, the store, the modes, the
 * preferences and the palette's model. An active query gives search groups, any other gives browse
 * groups, and both paths add their groups through one helper that drops empty ones. An entry
 * carries only its kind and a small payload, an id, a text or an icon's owner and index, so
 * equality and hashing rest on those alone and not on what a row displays.
 */
#include "views/palette/palette_groups.h"

#include "model/app/preferences.h"
#include "model/modes/modes.h"
#include "model/search/calculator.h"
#include "model/search/emoji_index.h"
#include "model/search/palette_model.h"
#include "model/search/panel_search.h"
#include "model/store/tumbler_store.h"
#include "support/localization.h"
#include "support/raw_value.h"

#include <unicode/uchar.h>

namespace tumblers {

// Gives the null id for every kind but a mode, because only a mode's payload holds a QUuid.
QUuid PaletteItem::modeID() const
{
    const QUuid* id = std::get_if<QUuid>(&payload_);
    return id ? *id : QUuid();
}

// Falls back to darkMode, a real tumbler, when the entry is of another kind. Check kind() first,
// since the result alone does not tell the two cases apart.
TumblerID PaletteItem::tumblerID() const
{
    const TumblerID* id = std::get_if<TumblerID>(&payload_);
    return id ? *id : TumblerID::darkMode;
}

// Two payloads carry text: the plain string of an answer, emoji or shortcut, and the owner inside
// an icon. Modes and tumblers give an empty string.
QString PaletteItem::text() const
{
    if (const QString* text = std::get_if<QString>(&payload_))
        return *text;
    if (const Icon* icon = std::get_if<Icon>(&payload_))
        return icon->owner;
    return {};
}

int PaletteItem::iconIndex() const
{
    const Icon* icon = std::get_if<Icon>(&payload_);
    return icon ? icon->index : 0;
}

size_t qHash(const PaletteItem& item, size_t seed)
{
    // The kind goes in first because equality compares it too: an answer and a shortcut that both
    // read "42" are different entries and should seldom share a hash.
    seed = qHashMulti(seed, int(item.kind()));
    switch (item.kind()) {
    case PaletteItem::Kind::mode:
        return qHash(item.modeID(), seed);
    case PaletteItem::Kind::tumbler:
        return qHash(item.tumblerID().rawValue(), seed);
    case PaletteItem::Kind::icon:
        return qHashMulti(seed, item.text(), item.iconIndex());
    // Answers, emoji and shortcuts, whose whole payload is the text.
    default:
        return qHash(item.text(), seed);
    }
}

namespace {

// How many characters of the text begin with a letter.
int letters(const QString& text)
{
    int count = 0;
    // Counts code points and not UTF-16 units, so a letter stored as a surrogate pair counts once.
    for (const char32_t c : text.toUcs4()) {
        if (u_hasBinaryProperty(UChar32(c), UCHAR_ALPHABETIC))
            ++count;
    }
    return count;
}

void paletteGroupsAdd(QList<PaletteGroup>& groups, const QString& id, const QString& title, QList<PaletteItem> items)
{
    // Keeps the rule that a built group is never empty; callers can pass whatever they collected
    // without checking it.
    if (!items.isEmpty())
        groups.append({id, title, std::move(items)});
}

QList<PaletteGroup> searchGroups(const PaletteSources& s)
{
    QList<PaletteGroup> groups;
    const QString& text = s.search.text();
    // Holds a value only when the query can be worked out. It also decides at the end whether
    // emoji are searched.
    const auto answer = Calculator::answer(text);
    if (answer)
        paletteGroupsAdd(groups, QStringLiteral("calc"), L("Calculator"), {PaletteItem::calc(*answer)});

    // Modes and tumblers share one group, with the modes first.
    QList<PaletteItem> found;
    for (const Mode& mode : s.search.modeResults(s.modes))
        found.append(PaletteItem::mode(mode.id));
    for (const TumblerID& id : s.search.results(s.store))
        found.append(PaletteItem::tumbler(id));
    paletteGroupsAdd(groups, QStringLiteral("found"), L("Found"), found);

    QList<PaletteItem> icons;
    for (const PaletteModel::Icon& icon : s.search.iconResults(s.model.icons()))
        icons.append(PaletteItem::icon(icon.owner, icon.index));
    paletteGroupsAdd(groups, QStringLiteral("icons"), L("Menu Bar"), icons);

    QList<PaletteItem> shortcuts;
    for (const QString& name : s.search.shortcutResults(s.model.shortcuts()))
        shortcuts.append(PaletteItem::shortcut(name));
    paletteGroupsAdd(groups, QStringLiteral("shortcuts"), L("Shortcuts"), shortcuts);

    // A word of letters, not one letter in a sum or a conversion.
    if (!answer && letters(text) >= 2) {
        QList<PaletteItem> emoji;
        for (const EmojiIndex::Entry& entry : EmojiIndex::search(text, 8))
            emoji.append(PaletteItem::emoji(entry.character));
        paletteGroupsAdd(groups, QStringLiteral("emoji"), L("Emoji"), emoji);
    }
    return groups;
}

// Lays out the store's tumblers by two tests: the ones that are not folded come first in one
// group, the folded ones follow under their own tumbler group. With the order A, B, C and only B
// folded, the first group holds A and C, and B stands under its group's title.
QList<PaletteGroup> browseGroups(const PaletteSources& s)
{
    QList<PaletteGroup> groups;
    QList<PaletteItem> modes;
    for (const Mode& mode : s.modes.modes())
        modes.append(PaletteItem::mode(mode.id));
    paletteGroupsAdd(groups, QStringLiteral("modes"), L("Modes"), modes);

    const QList<TumblerID> order =
        s.preferences.listOrder() == Preferences::ListOrder::fixed ? s.store.order() : s.store.smartOrder();
    // Unavailable and hidden tumblers are dropped here, once for both loops below. The chosen
    // order is kept, so it also holds inside each group.
    QList<TumblerID> shown;
    for (const TumblerID& id : order) {
        if (s.store.isAvailable(id) && !s.store.hidden().contains(id))
            shown.append(id);
    }
    QList<PaletteItem> first;
    for (const TumblerID& id : shown) {
        if (!s.store.folded().contains(id))
            first.append(PaletteItem::tumbler(id));
    }
    paletteGroupsAdd(groups, QStringLiteral("first"), L("On the Overview"), first);
    // Walks every group, including those with nothing folded in them; these come out empty and are
    // dropped by the helper.
    for (const TumblerGroup group : allCases<TumblerGroup>()) {
        QList<PaletteItem> items;
        for (const TumblerID& id : shown) {
            if (s.store.folded().contains(id) && id.group() == group)
                items.append(PaletteItem::tumbler(id));
        }
        paletteGroupsAdd(groups, QStringLiteral("group-") + rawValue(group), title(group), items);
    }

    QList<PaletteItem> icons;
    for (const PaletteModel::Icon& icon : s.model.icons())
        icons.append(PaletteItem::icon(icon.owner, icon.index));
    paletteGroupsAdd(groups, QStringLiteral("icons"), L("Menu Bar"), icons);

    // An entry is only its name here, so two shortcuts with the same name become equal entries.
    QList<PaletteItem> shortcuts;
    for (const QString& name : s.model.shortcuts())
        shortcuts.append(PaletteItem::shortcut(name));
    paletteGroupsAdd(groups, QStringLiteral("shortcuts"), L("Shortcuts"), shortcuts);
    return groups;
}

} // namespace

QList<PaletteGroup> paletteGroups(const PaletteSources& sources)
{
    return sources.search.isActive() ? searchGroups(sources) : browseGroups(sources);
}

// The position in this flat list runs on across the groups: after a first group of 2 entries, the
// second group's first entry has index 2.
QList<PaletteItem> joinedItems(const QList<PaletteGroup>& groups)
{
    QList<PaletteItem> items;
    for (const PaletteGroup& group : groups)
        items += group.items;
    return items;
}

} // namespace tumblers
