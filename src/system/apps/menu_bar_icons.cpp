#include "system/apps/menu_bar_icons.h"

#include "platform/apps/workspace.h"
#include "platform/input/accessibility.h"
#include "platform/runtime/frameworks.h"
#include "platform/screens/status_bar.h"
#include "platform/screens/system_symbols.h"
#include "support/localization.h"
#include "support/tumbler_error.h"

#include <QIcon>
#include <QPainter>
#include <QSet>

#include <algorithm>

namespace tumblers {

bool MenuBarHiding::isAvailable()
{
    static const bool available =
        platform::frameworks::open(QStringLiteral("/System/Library/PrivateFrameworks/MenuBarClientCore.framework/"
                                                  "MenuBarClientCore")) != nullptr;
    return available;
}

void MenuBarIcons::show()
{
    if (!MenuBarHiding::isAvailable())
        throw TumblerError::failed(L("This macOS doesn't offer it."));
    if (!platform::Accessibility::isTrusted(false))
        throw TumblerError::needsAccessibility(L("Allow Tumblers under System Settings › Privacy & Security › "
                                                 "Accessibility, so it can see the menu bar's icons."));
    setActive(true);
}

void MenuBarIcons::hide()
{
    setActive(false);
}

void MenuBarIcons::setActive(bool active)
{
    if (active_ == active)
        return;
    active_ = active;
    Q_EMIT activeChanged();
    if (!active_ && revealed_) {
        revealed_ = revealedAll_ = false;
        Q_EMIT revealedChanged();
    }
}

void MenuBarIcons::toggleRevealed(bool all)
{
    if (!active_)
        return;
    revealed_ = !revealed_;
    revealedAll_ = revealed_ && all;
    Q_EMIT revealedChanged();
}

void MenuBarIcons::place(const QString& item, const QString& name, Section section, const QString& owner)
{
    placements_.removeIf([&](const Placement& p) { return p.item == item && p.owner == owner; });
    placements_.append({item, name, section, owner});
    if (!name.isEmpty() && !names_.contains(item))
        names_.insert(item, name);
    Q_EMIT placementsChanged();
}

void MenuBarIcons::unplace(const std::optional<QString>& item, const QString& owner)
{
    const auto removed = placements_.removeIf(
        [&](const Placement& p) { return p.owner == owner && (!item || p.item == *item); });
    if (removed > 0)
        Q_EMIT placementsChanged();
}

} // namespace tumblers

// --- Scanning ------------------------------------------------------------------------------------

namespace tumblers {

namespace {

constexpr QLatin1String systemPrefix("com.apple.menuextra.");

// The system extras the app recognises: identifier after the prefix, name and symbol. The code is
// the row's position.
struct SystemExtra {
    const char* id;
    const char* name;
    const char* symbol;
};
constexpr SystemExtra systemExtras[] = {
    {"clock", "Clock", "clock"},
    {"battery", "Battery", "battery.100"},
    {"wifi", "Wi-Fi", "wifi"},
    {"bluetooth", "Bluetooth", "bluetooth"},
    {"controlcenter", "Control Center", "switch.2"},
    {"sound", "Sound", "speaker.wave.2.fill"},
    {"focusmode", "Focus", "moon.fill"},
    {"display", "Display", "display"},
    {"airdrop", "AirDrop", "airdrop"},
    {"spotlight", "Spotlight", "magnifyingglass"},
    {"siri", "Siri", "mic"},
    {"nowplaying", "Now Playing", "play.fill"},
    {"screenmirroring", "Screen Mirroring", "rectangle.on.rectangle"},
    {"textinput", "Text Input", "keyboard"},
    {"timemachine", "Time Machine", "clock.arrow.circlepath"},
    {"vpn", "VPN", "network"},
    {"user", "Fast User Switching", "person.crop.circle"},
};

// The name of a system extra, or of the running app with the bundle identifier.
QString ownerName(const QString& owner)
{
    if (const auto code = MenuBarScan::systemItem(owner))
        return L(systemExtras[*code].name);
    const auto apps = platform::Workspace::shared().runningApps(owner);
    if (!apps.isEmpty() && !apps.first().name.isEmpty())
        return apps.first().name;
    return owner.section(QLatin1Char('.'), -1);
}

} // namespace

std::optional<int> MenuBarScan::systemItem(const QString& id)
{
    if (!id.startsWith(systemPrefix))
        return std::nullopt;
    const QString rest = id.mid(systemPrefix.size());
    for (int i = 0; i < int(std::size(systemExtras)); ++i) {
        if (rest == QLatin1String(systemExtras[i].id))
            return i;
    }
    return std::nullopt;
}

QList<MenuBarLeaf> MenuBarScan::leaves(bool includingOwn)
{
    if (!platform::Accessibility::isTrusted(false))
        return {};
    const QString own = platform::Workspace::shared().currentApp().bundleID;
    QList<MenuBarLeaf> leaves;
    int position = 0;
    // The bar lists its items right to left.
    QList<platform::StatusItem*> items = platform::StatusBar::system().items();
    std::reverse(items.begin(), items.end());
    for (platform::StatusItem* item : std::as_const(items)) {
        const QString owner = item->owner().isEmpty() ? own : item->owner();
        ++position;
        if (!includingOwn && (item->owner().isEmpty() || owner == own))
            continue;
        MenuBarLeaf leaf;
        leaf.owner = owner;
        leaf.id = owner + QLatin1Char('#') + QString::number(position);
        leaf.name = ownerName(owner);
        leaf.label = item->image().accessibilityDescription.isEmpty() ? item->title().text
                                                                      : item->image().accessibilityDescription;
        leaf.frame = item->buttonFrame();
        const auto apps = platform::Workspace::shared().runningApps(owner);
        leaf.pid = apps.isEmpty() ? 0 : apps.first().pid;
        leaves.append(leaf);
    }
    std::stable_sort(leaves.begin(), leaves.end(),
                     [](const MenuBarLeaf& a, const MenuBarLeaf& b) { return a.frame.x() < b.frame.x(); });
    return leaves;
}

QImage MenuBarItem::icon(int side) const
{
    QImage image(side * 2, side * 2, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(2);
    image.fill(Qt::transparent);
    if (!id.startsWith(systemPrefix)) {
        const auto apps = platform::Workspace::shared().runningApps(id);
        const QIcon appIcon = apps.isEmpty() ? QIcon() : platform::Workspace::shared().icon(apps.first());
        if (!appIcon.isNull()) {
            QPainter painter(&image);
            appIcon.paint(&painter, QRect(0, 0, side, side));
            return image;
        }
    }
    if (systemItem) {
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        platform::drawSystemSymbol(painter, QLatin1String(systemExtras[*systemItem].symbol), QRectF(0, 0, side, side),
                                   side * 0.8, platform::SymbolWeight::medium, QColor(128, 128, 128));
        return image;
    }
    return QImage();
}

void MenuBarIcons::scan()
{
    QList<MenuBarItem> items;
    QSet<QString> seen;
    for (const MenuBarLeaf& leaf : MenuBarScan::leaves(false)) {
        if (!names_.contains(leaf.owner) && !leaf.name.isEmpty())
            names_.insert(leaf.owner, leaf.name);
        if (seen.contains(leaf.owner))
            continue;
        seen.insert(leaf.owner);
        items.append({leaf.owner, leaf.name, leaf.frame, MenuBarScan::systemItem(leaf.owner)});
    }
    items_ = items;
    Q_EMIT knownChanged();
}

QList<QPair<QString, QString>> MenuBarIcons::known() const
{
    QList<QPair<QString, QString>> scanned;
    QList<QPair<QString, QString>> rest;
    QSet<QString> listed;
    const auto counts = [](const QString& id) {
        if (!id.startsWith(systemPrefix))
            return true;
        const auto code = MenuBarScan::systemItem(id);
        return code && *code != 0; // the clock stays
    };
    for (const MenuBarItem& item : items_) {
        if (counts(item.id) && !listed.contains(item.id)) {
            scanned.append({item.id, item.name});
            listed.insert(item.id);
        }
    }
    for (auto it = names_.begin(); it != names_.end(); ++it) {
        if (counts(it.key()) && !listed.contains(it.key()))
            rest.append({it.key(), it.value()});
    }
    std::sort(rest.begin(), rest.end(),
              [](const auto& a, const auto& b) { return localizedStandardCompare(a.second, b.second) < 0; });
    return scanned + rest;
}

QCoro::Task<> MenuBarIcons::open(QString owner, int index)
{
    const quint64 opening = ++opening_;
    QList<platform::StatusItem*> mine;
    const QList<platform::StatusItem*> items = platform::StatusBar::system().items();
    for (auto it = items.rbegin(); it != items.rend(); ++it) {
        if ((*it)->owner() == owner)
            mine.append(*it);
    }
    std::stable_sort(mine.begin(), mine.end(), [](platform::StatusItem* a, platform::StatusItem* b) {
        return a->buttonFrame().x() < b->buttonFrame().x();
    });
    if (opening != opening_ || index < 0 || index >= mine.size() || !platform::Accessibility::isTrusted(false))
        co_return;
    mine[index]->performClick({});
}

} // namespace tumblers
