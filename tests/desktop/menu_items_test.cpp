// Every item of the menus of the panel's tiles, rows, search results, action and choice rows and mode
// tiles, chosen with the pointer in a fresh app: the app lives, and the item does what it says. The app
// runs with freed memory made garbage (MALLOC_PERTURB_), so a use of it crashes instead of passing.

#include "desktop.h"

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QThread>

using namespace desktop;

namespace {

const QString focusID = QStringLiteral("6B1C6E2A-0000-4000-8000-000000000001");

// Two modes of one's own, so that the overview shows mode tiles.
QByteArray twoModes()
{
    QJsonArray modes;
    for (const auto& [id, name, tint] : {std::tuple{focusID, "Focus", "indigo"},
                                         std::tuple{QStringLiteral("6B1C6E2A-0000-4000-8000-000000000002"), "Calm", "teal"}}) {
        modes.append(QJsonObject{{"id", id}, {"name", name}, {"symbol", "moon.fill"}, {"tint", tint},
                                 {"steps", QJsonArray()}, {"startsWith", QJsonArray()}, {"countsDown", false},
                                 {"timer", "never"}, {"kept", QJsonArray()}});
    }
    return QJsonDocument(modes).toJson(QJsonDocument::Compact);
}

// Waits until an area has not changed for 300 ms: typing reaches the app key by key, and a search
// shows new results for each, so a picture alike after 50 ms may be one between two keys.
bool waitForSettled(const Session& s, QRect area)
{
    QImage last = s.display.grab(area);
    int alike = 0;
    return waitUntil(
        [&] {
            QImage now = s.display.grab(area);
            alike = now == last ? alike + 1 : 0;
            last = std::move(now);
            return alike >= 6;
        },
        10s);
}

// Waits until the panel shows a row at `y` (from its top): the band there holds a badge's colours.
bool waitForRow(const Session& s, const Window& panel, int y)
{
    return waitUntil(
        [&] {
            const QImage band = s.display.grab(QRect(panel.geometry.left() + 30, panel.geometry.top() + y - 24, 120, 48));
            int coloured = 0;
            for (int row = 0; row < band.height(); ++row) {
                for (int x = 0; x < band.width(); ++x)
                    coloured += band.pixelColor(x, row).hsvSaturation() > 100;
            }
            return coloured > 200;
        },
        10s);
}

bool listed(const QVariant& value, const QString& id)
{
    const QVariant found = value;
    if (found.typeId() == QMetaType::QVariantMap)
        return found.toMap().contains(id);
    return found.toList().contains(id);
}

// What one item does, seen from outside: the app's defaults, its files, or the panel showing a page.
enum class Effect { used, offTimer, page, folded, unfolded, hidden, modeStarted, editor };

struct Item {
    int row;          // among the menu's rows
    int subRow = -1;  // among its submenu's rows, when it has one
    Effect effect;
    const char* name;
};

struct Owner {
    const char* name;
    const char* layout;
    bool modes;       // two modes of one's own instead of Recording Mode
    QString search;   // typed into the panel first
    QPoint at;        // in the panel, in pixels from its top left
    QString id;       // the tumbler's raw value, or the mode's
    QList<Item> items;
};

void PrintTo(const Owner& owner, std::ostream* out)
{
    *out << owner.name;
}

class MenuItems : public ::testing::TestWithParam<Owner> {};

TEST_P(MenuItems, EachItemDoesWhatItSaysAndTheAppLives)
{
    const Owner& owner = GetParam();
    Session s;
    ASSERT_TRUE(s.display.ok()) << s.display.error().toStdString();
    ASSERT_TRUE(writePlistValue(s.app.appDomain(), QStringLiteral("layout"), QString::fromLatin1(owner.layout)));
    if (owner.modes) {
        ASSERT_TRUE(writePlistValue(s.app.appDomain(), QStringLiteral("modes"), twoModes()));
    }
    ASSERT_TRUE(s.startWelcomed(QStringLiteral("light")));
    const auto asterisk = s.statusItem();
    ASSERT_TRUE(asterisk) << s.shot(QStringLiteral("no-status-item")).toStdString();

    int step = 0;
    for (const Item& item : owner.items) {
        ++step;
        SCOPED_TRACE(item.name);
        const QString prefix = QStringLiteral("%1-").arg(step) + QString::fromLatin1(item.name).replace(u' ', u'-');
        ASSERT_TRUE(s.app.running()) << "the app died before this item:\n" << s.app.output().toStdString();
        const auto panel = s.openPanel();
        ASSERT_TRUE(panel) << "the panel does not open (the app " << (s.app.running() ? "hangs" : "died") << "): "
                           << s.shot(prefix + QStringLiteral("-no-panel")).toStdString() << "\n"
                           << s.app.output().toStdString();
        s.waitForContent(panel->geometry);
        s.waitForStill(panel->geometry);
        if (!owner.search.isEmpty()) {
            s.display.type(owner.search);
            waitForSettled(s, panel->geometry);
        }
        ASSERT_TRUE(waitForRow(s, *panel, owner.at.y())) << s.shot(prefix + QStringLiteral("-no-row")).toStdString();
        s.display.click(panel->geometry.topLeft() + owner.at, 3);
        const auto menu = s.waitForMenu({panel->id});
        ASSERT_TRUE(menu) << s.shot(prefix + QStringLiteral("-no-menu")).toStdString();
        const QList<int> rows = s.menuRows(*menu);
        const QString menuShot = s.shot(prefix + QStringLiteral("-menu"));
        ASSERT_GT(rows.size(), item.row) << menuShot.toStdString();
        const QPoint row(menu->geometry.left() + 60, rows.at(item.row));
        if (item.subRow >= 0) {
            s.display.moveTo(row);
            const auto sub = s.waitForMenu({panel->id, menu->id});
            ASSERT_TRUE(sub) << s.shot(prefix + QStringLiteral("-no-submenu")).toStdString();
            const QList<int> subRows = s.menuRows(*sub);
            ASSERT_GT(subRows.size(), item.subRow) << s.shot(prefix + QStringLiteral("-submenu")).toStdString();
            const QPoint into(sub->geometry.left() + 40, subRows.at(item.subRow));
            // Across to the submenu along its row, so that the pointer never crosses another item.
            s.display.moveTo(QPoint(into.x(), row.y()));
            s.display.click(into);
        } else {
            s.display.click(row);
        }
        s.display.waitForWindowGone(menu->id, 5s);

        const QString appDomain = s.app.appDomain();
        const auto defaults = [&](const char* key) { return readPlist(appDomain).toMap().value(QString::fromLatin1(key)); };
        bool done = false;
        switch (item.effect) {
        case Effect::used:
            done = waitUntil([&] { return listed(defaults("tumblerReach"), owner.id); }, 5s);
            break;
        case Effect::offTimer:
            done = waitUntil([&] { return listed(defaults("offTimers"), owner.id); }, 5s);
            break;
        case Effect::page:
            done = waitUntil([&] { return !panelShowsHome(s.display.grab(panel->geometry)); }, 5s);
            break;
        case Effect::folded:
            done = waitUntil([&] { return listed(defaults("foldedTumblers"), owner.id); }, 5s);
            break;
        case Effect::unfolded:
            done = waitUntil(
                [&] {
                    const QVariant folded = defaults("foldedTumblers");
                    return folded.isValid() && !listed(folded, owner.id);
                },
                5s);
            break;
        case Effect::hidden:
            done = waitUntil([&] { return listed(defaults("hiddenTumblers"), owner.id); }, 5s);
            break;
        case Effect::modeStarted:
            // The status item shows the running mode: a dot in its tint where the asterisk stood.
            done = waitUntil(
                [&] {
                    const QImage strip = s.display.grab(QRect(asterisk->x() - 60, 0, 120, 48));
                    for (int y = 0; y < strip.height(); ++y) {
                        for (int x = 0; x < strip.width(); ++x) {
                            const QColor c = strip.pixelColor(x, y);
                            if (c.blue() > 180 && c.red() < 150 && c.green() < 150)
                                return true;
                        }
                    }
                    return false;
                },
                5s);
            break;
        case Effect::editor:
            done = s.display.waitForWindow([](const Window& w) { return w.geometry.size() == QSize(1800, 1200); }, 5s)
                       .has_value();
            break;
        }
        const QString after = s.shot(prefix + QStringLiteral("-after"));
        ASSERT_TRUE(s.app.running()) << "the app died: " << after.toStdString() << "\n" << s.app.output().toStdString();
        EXPECT_TRUE(done) << "the item did not do what it says: " << menuShot.toStdString() << " then "
                          << after.toStdString();

        // The panel goes (Escape twice: a search is emptied first), for the next item's fresh opening.
        if (item.effect == Effect::editor)
            break;
        for (const auto wait : {600ms, 2000ms}) {
            if (!s.display.waitForWindow([&](const Window& w) { return w.id == panel->id; }, 0ms))
                break;
            s.display.key(QStringLiteral("Escape"));
            s.display.waitForWindowGone(panel->id, wait);
        }
    }
    EXPECT_TRUE(s.app.running());
}

// Where each one sits in a fresh app's panel (2880 × 1800 at scale 2): the overview's first tile or row
// is Dark Mode, under Recording Mode; two modes of one's own stand in the overview as tiles; a search
// shows its one result first.
// The tile or row leaves the overview with its last item.
const Item tileItems[] = {
    {0, -1, Effect::used, "Turn On"},
    {1, 0, Effect::offTimer, "Turn Off After 5 min"},
    {2, -1, Effect::page, "Options"},
    {4, -1, Effect::hidden, "Hide from the Dropdown"},
};
const Item rowItems[] = {
    {0, -1, Effect::used, "Turn On"},
    {1, 0, Effect::offTimer, "Turn Off After 5 min"},
    {2, -1, Effect::page, "Options"},
    {3, -1, Effect::folded, "Take Off the Overview"},
};

INSTANTIATE_TEST_SUITE_P(
    Desktop, MenuItems,
    ::testing::Values(
        Owner{"tile", "tiles", false, {}, QPoint(230, 485), QStringLiteral("darkMode"),
              {std::begin(tileItems), std::end(tileItems)}},
        Owner{"row", "list", false, {}, QPoint(300, 500), QStringLiteral("darkMode"),
              {std::begin(rowItems), std::end(rowItems)}},
        Owner{"searchResult", "tiles", false, QStringLiteral("keep awake"), QPoint(300, 281), QStringLiteral("keepAwake"),
              {{0, -1, Effect::used, "Turn On"},
               {1, 0, Effect::offTimer, "Turn Off After 5 min"},
               {2, -1, Effect::page, "Options"},
               {3, -1, Effect::folded, "Take Off the Overview"},
               {4, -1, Effect::hidden, "Hide from the Dropdown"}}},
        Owner{"actionRow", "list", false, QStringLiteral("restart finder"), QPoint(300, 281),
              QStringLiteral("restartFinder"),
              {{0, -1, Effect::used, "Restart"},
               {1, -1, Effect::page, "Options"},
               {2, -1, Effect::unfolded, "Pin to Overview"},
               {3, -1, Effect::hidden, "Hide from the Dropdown"}}},
        Owner{"choiceRow", "list", false, QStringLiteral("dock position"), QPoint(300, 281),
              QStringLiteral("dockPosition"),
              {{0, -1, Effect::page, "Choose"},
               {1, -1, Effect::page, "Options"},
               {2, -1, Effect::unfolded, "Pin to Overview"},
               {3, -1, Effect::hidden, "Hide from the Dropdown"}}},
        Owner{"modeTile", "tiles", true, {}, QPoint(228, 350), focusID,
              {{1, -1, Effect::page, "What It Does"},
               {0, -1, Effect::modeStarted, "Start"},
               {2, -1, Effect::editor, "Edit"}}}),
    [](const ::testing::TestParamInfo<Owner>& info) { return std::string(info.param.name); });

} // namespace
