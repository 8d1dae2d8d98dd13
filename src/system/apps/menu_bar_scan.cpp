// Reading the menu bar's icons from the accessibility tree of the system's menu-bar agent, and
// refreshing the model from it.

#include "system/apps/menu_bar_icons.h"

#include "platform/apps/workspace.h"
#include "platform/input/accessibility.h"
#include "platform/screens/screens.h"
#include "platform/screens/status_bar.h"
#include "support/localization.h"
#include "support/variant_number.h"
#include "system/apps/clock_relay.h"

#include <QCoreApplication>
#include <QHash>
#include <QSet>

#include <algorithm>

namespace tumblers {

namespace {

// Marks the ids of the system's own items. leaves() takes nothing without it from the agent's menu
// bar, and scan() uses it to tell such ids from bundle ids.
const QString menuBarScanSystemPrefix = QStringLiteral("com.apple.menuextra.");
const QString agentID = QStringLiteral("com.apple.MenuBarAgent");
const QString inputMenuID = QStringLiteral("com.apple.TextInputMenuAgent");
const QString clockID = QStringLiteral("com.apple.menuextra.clock");
constexpr double menuBarScanMessagingTimeout = 0.4;
constexpr int inputMenuCode = 4;

using platform::AXElement;
using platform::AXError;

// A read that fails, times out or has another type counts as missing.
QList<AXElement> children(const AXElement& element)
{
    AXError error = AXError::success;
    const QVariant value = element.attribute(QStringLiteral("AXChildren"), &error);
    if (error != AXError::success || value.metaType() != QMetaType::fromType<QList<AXElement>>())
        return {};
    return value.value<QList<AXElement>>();
}

// Missing and empty stay apart here: a failed read gives nullopt, an attribute that holds an empty
// text gives an empty string.
std::optional<QString> string(const AXElement& element, const QString& name)
{
    AXError error = AXError::success;
    const QVariant value = element.attribute(name, &error);
    if (error != AXError::success || value.typeId() != QMetaType::QString)
        return std::nullopt;
    return value.toString();
}

// A missing frame is a null rectangle with its left edge at 0, so leaves() sorts such an element
// as if it stood at x = 0.
QRectF frame(const AXElement& element)
{
    AXError error = AXError::success;
    const QVariant value = element.attribute(QStringLiteral("AXFrame"), &error);
    if (error != AXError::success || value.typeId() != QMetaType::QRectF)
        return {};
    return value.toRectF();
}

// An icon as read from the tree, before it has an id. The id holds a number that depends on the
// order from left to right, which is known only once all icons are collected and sorted. The owner
// is the identifier for a system item and the bundle id for an app's icon.
struct Found {
    QString owner;
    QString name;
    QString label;
    QRectF frame;
    AXElement element;
    qint32 pid = 0;
};

} // namespace

// Looks up what is left of the id without the prefix: "com.apple.menuextra.wifi" becomes "wifi"
// and gives 6. An id without the prefix is looked up as it is, and one that is not in the table
// gives nullopt. Two names may share a code, as "display" and "displays" do.
std::optional<int> MenuBarScan::systemItem(const QString& id)
{
    static const QHash<QString, int> codes = {
        {QStringLiteral("battery"), 0},   {QStringLiteral("bluetooth"), 1},        {QStringLiteral("clock"), 2},
        {QStringLiteral("display"), 3},   {QStringLiteral("displays"), 3},         {QStringLiteral("textinput"), 4},
        {QStringLiteral("keyboard"), 4},  {QStringLiteral("sound"), 5},            {QStringLiteral("wifi"), 6},
        {QStringLiteral("screen-mirroring"), 7}, {QStringLiteral("controlcenter"), 8},
    };
    QString rest = id;
    rest.remove(menuBarScanSystemPrefix);
    const auto it = codes.constFind(rest);
    return it == codes.constEnd() ? std::nullopt : std::optional<int>(*it);
}

// Walks two branches of the agent's tree, each three levels deep. Elements under AXMenuBar are
// system items, known by their identifier and reported with the agent's pid; elements under
// AXWindow belong to other processes and are known by the app behind their pid. The result is
// empty without the accessibility permission or when the agent is not running.
QList<MenuBarLeaf> MenuBarScan::leaves(bool includingOwn)
{
    if (!platform::Accessibility::isTrusted(false))
        return {};
    platform::Workspace& workspace = platform::Workspace::shared();
    const QList<platform::RunningApp> agents = workspace.runningApps(agentID);
    if (agents.isEmpty())
        return {};
    const qint32 agentPid = agents.first().pid;
    AXElement agent = AXElement::application(agentPid);
    // Set before the first read of the tree, which starts with the agent's children below.
    agent.setMessagingTimeout(menuBarScanMessagingTimeout);
    // Stays empty when own icons are wanted or this app has no bundle id; the filter below then
    // lets all apps through.
    std::optional<QString> own;
    if (!includingOwn) {
        const QString id = workspace.currentApp().bundleID;
        if (!id.isEmpty())
            own = id;
    }

    // Holds system identifiers only. A system item counts once, while an app may own several icons
    // and keeps them all.
    QSet<QString> seen;
    QList<Found> found;
    for (const AXElement& child : children(agent)) {
        const std::optional<QString> role = string(child, QStringLiteral("AXRole"));
        if (role == QLatin1String("AXMenuBar")) {
            for (const AXElement& group : children(child)) {
                for (const AXElement& element : children(group)) {
                    const std::optional<QString> id = string(element, QStringLiteral("AXIdentifier"));
                    if (!id || !id->startsWith(menuBarScanSystemPrefix) || seen.contains(*id))
                        continue;
                    seen.insert(*id);
                    const QString description = string(element, QStringLiteral("AXDescription")).value_or(*id);
                    // The name is the part before the first comma: "Sound, 40%" gives "Sound". A
                    // description that is empty or made of commas has no parts and is used whole.
                    const QStringList pieces = description.split(QLatin1Char(','), Qt::SkipEmptyParts);
                    const QString name = pieces.isEmpty() ? description : pieces.first();
                    found.append({*id, name, QString(), frame(element), element, agentPid});
                }
            }
        } else if (role == QLatin1String("AXWindow")) {
            for (const AXElement& group : children(child)) {
                for (const AXElement& element : children(group)) {
                    const qint32 pid = element.pid();
                    // The agent's own elements are not app icons, and an element without a valid
                    // pid cannot be matched to an app.
                    if (pid <= 0 || pid == agentPid)
                        continue;
                    const std::optional<platform::RunningApp> app = workspace.app(pid);
                    if (!app || app->bundleID.isEmpty())
                        continue;
                    if (own && *own == app->bundleID)
                        continue;
                    const bool inputMenu = app->bundleID == inputMenuID;
                    QString name = app->name.isEmpty() ? app->bundleID : app->name;
                    if (inputMenu)
                        name = L("Input Menu");
                    QString label;
                    // The first attribute with text other than white space wins, so the order of
                    // the three is their rank.
                    for (const char* attribute : {"AXTitle", "AXDescription", "AXHelp"}) {
                        const QString text = string(element, QLatin1String(attribute)).value_or(QString()).trimmed();
                        if (!text.isEmpty()) {
                            label = text;
                            break;
                        }
                    }
                    // A label stays only when it says more than the name does.
                    if (inputMenu || label == name)
                        label.clear();
                    found.append({app->bundleID, name, label, frame(element), element, pid});
                }
            }
        }
    }

    // Sorts by the left edge; normalized() makes that the smaller x even for a frame of negative
    // width. The stable sort keeps tree order for equal edges, so icons without a frame are
    // numbered the same way for the same tree.
    std::stable_sort(found.begin(), found.end(),
                     [](const Found& a, const Found& b) { return a.frame.normalized().left() < b.frame.normalized().left(); });
    QHash<QString, int> counts;
    QList<MenuBarLeaf> leaves;
    leaves.reserve(found.size());
    for (const Found& f : std::as_const(found)) {
        // Numbers the icons of each owner from 0, left to right: two icons of "org.example.app"
        // become "org.example.app#0" and "org.example.app#1". The id therefore names a position
        // and moves to another icon when the owner's icons change order.
        int& count = counts[f.owner];
        leaves.append({f.owner + QLatin1Char('#') + QString::number(count), f.owner, f.name, f.label, f.frame,
                       f.element, f.pid});
        ++count;
    }
    return leaves;
}

// Reduces the leaves to one item per owner. As they come sorted, the leftmost icon gives the item
// its name and frame.
QList<MenuBarItem> MenuBarScan::items(bool includingOwn)
{
    QSet<QString> owners;
    QList<MenuBarItem> items;
    for (const MenuBarLeaf& leaf : leaves(includingOwn)) {
        if (owners.contains(leaf.owner))
            continue;
        owners.insert(leaf.owner);
        // The input menu is owned by a bundle id that systemItem() does not know, so its code is
        // given here; it equals the one for "textinput".
        const std::optional<int> code = leaf.owner == inputMenuID ? std::optional<int>(inputMenuCode)
                                                                  : systemItem(leaf.owner);
        items.append({leaf.owner, leaf.name, leaf.frame, code});
    }
    return items;
}

// The lambda holds its own copy of the element, so the leaf may be gone by the time the press
// runs.
void MenuBarScan::press(const MenuBarLeaf& leaf)
{
    // The simulated Mac's trees live on the main thread: the press is queued there and the caller
    // does not wait for it.
    QMetaObject::invokeMethod(
        QCoreApplication::instance(),
        [element = leaf.element]() mutable { element.perform(QStringLiteral("AXPress")); }, Qt::QueuedConnection);
}

// Collects the numbers of the process's windows above layer 0, the layer of ordinary windows. An
// unreadable window list gives the same empty set as a process without such windows.
QSet<qint64> MenuBarScan::raisedWindows(qint32 pid)
{
    QSet<qint64> numbers;
    const std::optional<QVariantList> windows = platform::WindowServer::allWindows();
    if (!windows)
        return numbers;
    for (const QVariant& entry : *windows) {
        const QVariantMap window = entry.toMap();
        const QVariant number = window.value(QLatin1String(platform::windowKey::number));
        const QVariant owner = window.value(QLatin1String(platform::windowKey::ownerPID));
        const QVariant layer = window.value(QLatin1String(platform::windowKey::layer));
        // The types are checked first because toLongLong() turns what it cannot convert into 0,
        // which would pass for a real layer or number.
        if (!isPlatformInteger(number) || !isPlatformInteger(owner) || !isPlatformInteger(layer))
            continue;
        if (qint32(owner.toLongLong()) == pid && layer.toLongLong() > 0)
            numbers.insert(number.toLongLong());
    }
    return numbers;
}

// Builds the model's list in up to three parts: the icons found on screen, then known ones that
// are not there now, then, while held_ is set, the unrecognised extras. Added entries have an
// empty frame.
void MenuBarIcons::scan()
{
    const QList<MenuBarItem> found = MenuBarScan::items(false);
    // Starts from the names already known, so an icon that has left the screen keeps its last
    // name. This comes before the list is built because the added entries take their names from
    // names_.
    QHash<QString, QString> names = names_;
    for (const MenuBarItem& item : found)
        names.insert(item.id, item.name);
    if (names != names_)
        setNames(names);

    QList<MenuBarItem> list = found;
    QSet<QString> listed;
    for (const MenuBarItem& item : found)
        listed.insert(item.id);
    // Gathers ids from two hashes that may overlap; listed drops the repeats. Hash order is not
    // fixed, so the sort keeps the list from changing order between scans.
    QStringList missing;
    for (auto it = sections_.begin(); it != sections_.end(); ++it) {
        if (it.value() != Section::visible)
            missing.append(it.key());
    }
    const QHash<QString, Section> away = this->away();
    for (auto it = away.begin(); it != away.end(); ++it)
        missing.append(it.key());
    std::sort(missing.begin(), missing.end());
    for (const QString& id : std::as_const(missing)) {
        if (listed.contains(id))
            continue;
        // An app that is not running has no icon to offer. Ids with the system prefix are not
        // bundle ids of apps, so they skip this test.
        if (!id.startsWith(menuBarScanSystemPrefix) && platform::Workspace::shared().runningApps(id).isEmpty())
            continue;
        listed.insert(id);
        list.append({id, names_.value(id, id), QRectF(), MenuBarScan::systemItem(id)});
    }
    if (held_) {
        QStringList unrecognised;
        for (auto it = names_.begin(); it != names_.end(); ++it) {
            if (isUnrecognisedExtra(it.key()) && !listed.contains(it.key()))
                unrecognised.append(it.key());
        }
        std::sort(unrecognised.begin(), unrecognised.end());
        for (const QString& id : std::as_const(unrecognised))
            list.append({id, names_.value(id), QRectF(), std::nullopt});
    }
    setItems(list);

    // Searches found rather than list, since entries added above have no frame.
    for (const MenuBarItem& item : found) {
        if (item.id != clockID)
            continue;
        // A clock whose frame could not be read has width 0; the last known frame then stays in
        // use.
        if (item.frame.width() > 0) {
            clockFrames_ = {item.frame};
            if (clockRelay_)
                clockRelay_->setFrames(clockFrames_);
        }
        break;
    }
}

} // namespace tumblers
