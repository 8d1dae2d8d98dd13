// The menu-bar icons' model: the sections the user chose, the names last seen, how hidden icons come
// back, and what modes and rules place.

#include "system/apps/menu_bar_icons.h"
#include "support/logging.h"

#include "platform/apps/process_info.h"
#include "platform/apps/workspace.h"
#include "platform/screens/system_symbols.h"
#include "support/localization.h"
#include "support/raw_value.h"
#include "support/stored_value.h"
#include "system/apps/clock_relay.h"
#include "system/preferences/prefs.h"

#include <QIcon>
#include <QPainter>
#include <QUrl>

#include <algorithm>

namespace tumblers {

namespace {

// Keeps what the user chose for each icon, loads it from preferences at construction, and works
// out where an icon belongs at the moment. A setter replaces its member, saves it and signals only
// a real change; setNames() has no signal, and setItems() and setActive() save nothing. place()
// and away() lay the placements over the user's sections, which count only while active_ is set,
// and the later placement of an icon wins. While held_ is set, move() also calls apply(), and
// setReveal() and setShowsMark() refresh the mark.
const QString menuBarIconsSystemPrefix = QStringLiteral("com.apple.menuextra.");
const QString sectionsKey = QStringLiteral("menuBarSections");
const QString namesKey = QStringLiteral("menuBarNames");
const QString revealKey = QStringLiteral("menuBarReveal");
const QString showsMarkKey = QStringLiteral("menuBarShowsMark");
constexpr int clockCode = 2;

// The dictionary stored under `key` when its values are all texts; none for anything else, which a
// present value notes.
std::optional<QHash<QString, QString>> storedTexts(const QString& key)
{
    const QVariant value = Prefs::get(key, platform::appDomain());
    if (!isStoredAs(value, QMetaType::QVariantMap, logMenuBar(), key))
        return std::nullopt;
    QHash<QString, QString> texts;
    const QVariantMap map = value.toMap();
    for (auto it = map.begin(); it != map.end(); ++it) {
        if (it.value().typeId() != QMetaType::QString) {
            // One value that is not a text rejects the whole dictionary, so a caller gets every
            // entry or none.
            noteUnreadable(logMenuBar(), key);
            return std::nullopt;
        }
        texts.insert(it.key(), it.value().toString());
    }
    return texts;
}

QHash<QString, MenuBarIcons::Section> readSections()
{
    QHash<QString, MenuBarIcons::Section> sections;
    const auto stored = storedTexts(sectionsKey);
    if (!stored)
        return sections;
    for (auto it = stored->begin(); it != stored->end(); ++it) {
        // An entry whose text names no section is skipped: {a: hidden, b: junk} loads only a, and
        // b then reads as visible through the default in items() and place().
        if (const auto section = fromRaw<MenuBarIcons::Section>(it.value()))
            sections.insert(it.key(), *section);
    }
    return sections;
}

MenuBarIcons::Reveal storedReveal()
{
    const QVariant value = Prefs::get(revealKey, platform::appDomain());
    if (!isStoredAs(value, QMetaType::QString, logMenuBar(), revealKey))
        return MenuBarIcons::Reveal::hoverMark;
    return fromRaw<MenuBarIcons::Reveal>(value.toString()).value_or(MenuBarIcons::Reveal::hoverMark);
}

bool isHiding(MenuBarIcons::Section section)
{
    return section != MenuBarIcons::Section::visible;
}

// The system symbol that stands for an item.
QString symbolOf(const QString& id)
{
    static const QHash<QString, QString> symbols = {
        {QStringLiteral("battery"), QStringLiteral("battery.75percent")},
        {QStringLiteral("wifi"), QStringLiteral("wifi")},
        {QStringLiteral("bluetooth"), QStringLiteral("dot.radiowaves.left.and.right")},
        {QStringLiteral("sound"), QStringLiteral("speaker.wave.2.fill")},
        {QStringLiteral("clock"), QStringLiteral("clock.fill")},
        {QStringLiteral("controlcenter"), QStringLiteral("switch.2")},
        {QStringLiteral("focusmode"), QStringLiteral("moon.fill")},
        {QStringLiteral("display"), QStringLiteral("display")},
        {QStringLiteral("displays"), QStringLiteral("display")},
        {QStringLiteral("textinput"), QStringLiteral("keyboard.fill")},
        {QStringLiteral("keyboard"), QStringLiteral("keyboard.fill")},
        {QStringLiteral("screen-mirroring"), QStringLiteral("airplayvideo")},
    };
    // The table's keys lack the prefix, so com.apple.menuextra.wifi is looked up as wifi. An id
    // without an entry, such as an ordinary app's, gets the plain circle.
    QString rest = id;
    rest.remove(menuBarIconsSystemPrefix);
    return symbols.value(rest, QStringLiteral("circle.fill"));
}

} // namespace

size_t qHash(const MenuBarItem& item, size_t seed)
{
    const QRectF frame = item.frame.normalized();
    return qHashMulti(seed, item.id, item.name, frame.x(), frame.y(), frame.width(), frame.height(),
                      item.systemItem.value_or(-1), item.systemItem.has_value());
}

QImage MenuBarItem::icon(int side) const
{
    QImage image(side * 2, side * 2, QImage::Format_ARGB32_Premultiplied);
    // Set before painting so that painters work in points: for side 18 the image has 36 by 36
    // pixels, while both drawings below fill an 18 by 18 rectangle.
    image.setDevicePixelRatio(2);
    image.fill(Qt::transparent);
    if (!id.startsWith(menuBarIconsSystemPrefix)) {
        if (const auto url = platform::Workspace::shared().urlForApplication(id)) {
            const QIcon appIcon = platform::Workspace::shared().icon(url->toLocalFile());
            if (!appIcon.isNull()) {
                QPainter painter(&image);
                appIcon.paint(&painter, QRect(0, 0, side, side));
                return image;
            }
        }
    }
    // Reached by system extras and by apps without a location or an icon; the latter get the
    // circle, as long as the platform has that symbol.
    const QString symbol = symbolOf(id);
    if (!platform::hasSystemSymbol(symbol))
        return QImage();
    QPainter painter(&image);
    platform::drawSystemSymbol(painter, symbol, QRectF(0, 0, side, side), side * 0.8, platform::SymbolWeight::medium,
                               QColor(128, 128, 128));
    painter.end();
    image.setText(QStringLiteral("Description"), name);
    return image;
}

// Fills the members directly instead of through the setters, so loading neither writes back nor
// signals. An unreadable map becomes an empty one, and held_ and active_ start false, so
// construction alone hides nothing.
MenuBarIcons::MenuBarIcons(QObject* parent)
    : QObject(parent),
      sections_(readSections()),
      names_(storedTexts(namesKey).value_or(QHash<QString, QString>())),
      reveal_(storedReveal()),
      showsMark_(storedBool(Prefs::get(showsMarkKey, platform::appDomain()), logMenuBar(), showsMarkKey).value_or(true))
{
}

MenuBarIcons::~MenuBarIcons() = default;

bool MenuBarIcons::isUnrecognisedExtra(const QString& id)
{
    return id.startsWith(menuBarIconsSystemPrefix) && !MenuBarScan::systemItem(id);
}

void MenuBarIcons::setSections(const QHash<QString, Section>& sections)
{
    // Compared before the assignment overwrites the old map. An equal map is still saved below,
    // without a signal.
    const bool changed = sections != sections_;
    sections_ = sections;
    QVariantMap stored;
    for (auto it = sections_.begin(); it != sections_.end(); ++it)
        stored.insert(it.key(), rawValue(it.value()));
    Prefs::set(sectionsKey, stored, platform::appDomain());
    if (changed)
        Q_EMIT sectionsChanged();
}

void MenuBarIcons::setNames(const QHash<QString, QString>& names)
{
    names_ = names;
    QVariantMap stored;
    for (auto it = names_.begin(); it != names_.end(); ++it)
        stored.insert(it.key(), it.value());
    Prefs::set(namesKey, stored, platform::appDomain());
}

void MenuBarIcons::setReveal(Reveal reveal)
{
    const bool changed = reveal != reveal_;
    reveal_ = reveal;
    Prefs::set(revealKey, rawValue(reveal), platform::appDomain());
    // An open reveal is folded first. The mark then depends on the new value: with showsMark_
    // false, going from top to hoverMark makes updateMark() create it.
    if (held_) {
        setRevealed(false);
        updateMark();
    }
    if (changed)
        Q_EMIT revealChanged();
}

void MenuBarIcons::setShowsMark(bool shows)
{
    const bool changed = shows != showsMark_;
    showsMark_ = shows;
    Prefs::set(showsMarkKey, shows, platform::appDomain());
    if (held_)
        updateMark();
    if (changed)
        Q_EMIT showsMarkChanged();
}

void MenuBarIcons::setItems(const QList<MenuBarItem>& items)
{
    if (items == items_)
        return;
    items_ = items;
    Q_EMIT itemsChanged();
}

void MenuBarIcons::setActive(bool active)
{
    if (active_ == active)
        return;
    active_ = active;
    Q_EMIT activeChanged();
}

QList<MenuBarItem> MenuBarIcons::items(Section section) const
{
    QList<MenuBarItem> found;
    for (const MenuBarItem& item : items_) {
        const bool unrecognised = item.id.startsWith(menuBarIconsSystemPrefix) && !item.systemItem;
        // An extra without a code reads as alwaysHidden whatever sections_ holds for it, and an
        // icon without an entry as visible. Placements play no part here, unlike in place().
        const Section own = unrecognised ? Section::alwaysHidden : sections_.value(item.id, Section::visible);
        if (own == section)
            found.append(item);
    }
    return found;
}

int MenuBarIcons::hiddenCount() const
{
    return int(std::count_if(sections_.begin(), sections_.end(), isHiding));
}

void MenuBarIcons::move(const QString& id, Section section)
{
    const auto item = std::find_if(items_.begin(), items_.end(), [&](const MenuBarItem& i) { return i.id == id; });
    if (item != items_.end() && item->id.startsWith(menuBarIconsSystemPrefix)
        && (!item->systemItem || *item->systemItem == clockCode) && isHiding(section))
        return;
    // Works on a copy so that setSections() can still compare with the old map and signal the
    // change.
    QHash<QString, Section> sections = sections_;
    // Visible is stored as no entry: moving a to visible turns {a: hidden} into an empty map.
    if (section == Section::visible)
        sections.remove(id);
    else
        sections.insert(id, section);
    setSections(sections);
    if (held_)
        apply();
}

QList<QPair<QString, QString>> MenuBarIcons::known() const
{
    const QString own = platform::Workspace::shared().currentApp().bundleID;
    QSet<QString> scanned;
    for (const MenuBarItem& item : items_)
        scanned.insert(item.id);
    QList<QPair<QString, QString>> found;
    for (auto it = names_.begin(); it != names_.end(); ++it) {
        const QString& id = it.key();
        if (!own.isEmpty() && id == own)
            continue;
        if (id.startsWith(menuBarIconsSystemPrefix)) {
            const auto code = MenuBarScan::systemItem(id);
            // These are the extras that move() will not hide, so they are not offered for placing
            // either.
            if (!code || *code == clockCode)
                continue;
        }
        found.append({id, it.value()});
    }
    std::sort(found.begin(), found.end(), [&](const auto& a, const auto& b) {
        const bool aScanned = scanned.contains(a.first);
        if (aScanned != scanned.contains(b.first))
            return aScanned;
        const int order = localizedStandardCompare(a.second, b.second);
        // names_ is a hash without a fixed order, so equal names fall back to the id to keep the
        // result the same from call to call.
        return order != 0 ? order < 0 : a.first < b.first;
    });
    return found;
}

int MenuBarIcons::placedCount() const
{
    QSet<QString> ids;
    for (const Placement& placement : placements_)
        ids.insert(placement.id);
    return int(ids.size());
}

MenuBarIcons::Section MenuBarIcons::place(const QString& id) const
{
    // Searched from the back because the later placement wins: after a hidden and then a visible
    // one for the same icon, the answer is visible, even if the user's section hides it.
    for (auto it = placements_.rbegin(); it != placements_.rend(); ++it) {
        if (it->id == id)
            return it->section;
    }
    return active_ ? sections_.value(id, Section::visible) : Section::visible;
}

QHash<QString, MenuBarIcons::Section> MenuBarIcons::away() const
{
    QHash<QString, Section> away = active_ ? sections_ : QHash<QString, Section>();
    // Going forward, each insert overwrites the one before, so the last placement wins as in
    // place().
    for (const Placement& placement : placements_)
        away.insert(placement.id, placement.section);
    // Visible entries go only now, as they must first override: sections {a: hidden, b: hidden}
    // with a placed visible leave just b.
    away.removeIf([](const auto& entry) { return entry.value() == Section::visible; });
    return away;
}

bool MenuBarIcons::engaged() const
{
    // While active_ is set this holds even with no icon in a hiding section; without it, a
    // placement to visible alone is not enough.
    return active_ || std::any_of(placements_.begin(), placements_.end(),
                                  [](const Placement& p) { return isHiding(p.section); });
}

} // namespace tumblers
