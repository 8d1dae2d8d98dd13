/*
 * Builds a simulated menu bar and compares what MenuBarScan reads from it with what was put in.
 * Icons enter either as status items and menu extras or as raw accessibility elements hung under
 * the menu bar agent. The scan gives them back as leaves, sorted from left to right and numbered
 * per owner, and as items, which merge an owner's leaves. The Boolean argument of both calls
 * decides whether this app's own icons are included. System item codes, raised windows and presses
 * are checked on their own.
 */
#include "menu_bar_fixture.h"

#include "platform/screens/screens.h"
#include "platform/sim/screens/screens_control.h"

namespace tumblers {
namespace {

namespace sim = platform::sim;
using platform::AXElement;

class MenuBarScanTest : public testing::MenuBarTest {
protected:
    // Comparing the ids as one list checks the number of leaves and their order together.
    static QStringList ids(const QList<MenuBarLeaf>& leaves)
    {
        QStringList list;
        for (const MenuBarLeaf& leaf : leaves)
            list << leaf.id;
        return list;
    }

    // Scans afresh on each call and includes this app's own icons. An unknown id records a failure
    // but does not stop the test, so the caller goes on with a default leaf.
    static MenuBarLeaf leaf(const QString& id)
    {
        for (const MenuBarLeaf& leaf : MenuBarScan::leaves(true)) {
            if (leaf.id == id)
                return leaf;
        }
        ADD_FAILURE() << "no leaf " << id.toStdString();
        return {};
    }
};

TEST_F(MenuBarScanTest, LeavesAreNumberedPerOwnerLeftToRightAndItemsKeepTheLeftmost)
{
    // A status item added later sits further left, so "Right" has to be created first. The Wi-Fi
    // extra lands between the two Kite icons, which shows that numbers count per owner: Kite's
    // second icon is com.k#1 although it is the third leaf.
    platform::StatusItem* right = app("com.k", "Kite", "Right");
    sim::addMenuExtra(extra("wifi"), "wifi", "Wi-Fi, Home");
    platform::StatusItem* left = sim::addAppStatusItem("com.k", "circle.fill", "Left");
    const QList<MenuBarLeaf> leaves = MenuBarScan::leaves(false);
    EXPECT_EQ(ids(leaves), (QStringList{"com.k#0", extra("wifi") + "#0", "com.k#1"}));
    EXPECT_EQ(leaves[0].label, "Left");
    EXPECT_EQ(leaves[0].frame, QRectF(platform::Screens::windowGeometry(left->buttonFrame())));
    EXPECT_EQ(leaves[2].frame, QRectF(platform::Screens::windowGeometry(right->buttonFrame())));
    // An app's icon carries the pid of that app, while a menu extra carries the pid of the menu
    // bar agent that hosts it.
    EXPECT_EQ(leaves[0].pid, platform::Workspace::shared().runningApps("com.k").first().pid);
    EXPECT_EQ(leaves[1].pid, sim::menuBarAgentPid());

    const QList<MenuBarItem> items = MenuBarScan::items(false);
    ASSERT_EQ(items.size(), 2);
    // Kite has two leaves but one item, which takes the frame of the leftmost, leaves[0]. An app
    // that is no system item has no code.
    EXPECT_EQ(items[0], (MenuBarItem{"com.k", "Kite", leaves[0].frame, std::nullopt}));
    // The name is the part of "Wi-Fi, Home" before the comma, and 6 is the code systemItem() gives
    // for wifi.
    EXPECT_EQ(items[1], (MenuBarItem{extra("wifi"), "Wi-Fi", leaves[1].frame, 6}));
}

TEST_F(MenuBarScanTest, NamesAndLabelsComeFromTheFirstTextThatSaysSomething)
{
    // Empty pieces between commas are passed over, so ",,Battery, 80%" is named "Battery". Without
    // a description the id serves as the name, and ",,", which has no piece with text, is kept
    // whole.
    sim::addMenuExtra(extra("battery"), "battery.75percent", ",,Battery, 80%");
    sim::addMenuExtra(extra("sound"), "speaker.wave.2.fill", QString());
    sim::addMenuExtra(extra("display"), "display", ",,");
    sim::addMenuExtra(extra("battery"), "battery.75percent", "Second battery");
    // The title equals the app's name, so it would add nothing and the label stays empty.
    app("com.t", "Tally", "Tally");
    app("com.b", "Blank", "  ");
    // Blank texts are passed over and the chosen one is trimmed: the title " \n" gives way to
    // "Sync status". The next icon has neither title nor description and falls back to its help
    // text.
    sim::addAppStatusItem("com.b", QString(), " \n", "  Sync status \n");
    sim::addAppStatusItem("com.b", QString(), QString(), QString(), "Only help");
    sim::launchApp({"com.apple.TextInputMenuAgent", "TextInputMenuAgent", platform::ActivationPolicy::accessory});
    sim::addAppStatusItem("com.apple.TextInputMenuAgent", "keyboard.fill", "ABC");

    const struct {
        QString id, name, label;
    } cases[] = {
        {extra("battery") + "#0", "Battery", ""},
        {extra("sound") + "#0", extra("sound"), ""},
        {extra("display") + "#0", ",,", ""},
        {"com.t#0", "Tally", ""},
        // Added right to left.
        {"com.b#0", "Blank", "Only help"},
        {"com.b#1", "Blank", "Sync status"},
        {"com.b#2", "Blank", ""},
        {"com.apple.TextInputMenuAgent#0", "Input Menu", ""},
    };
    for (const auto& c : cases) {
        const MenuBarLeaf found = leaf(c.id);
        EXPECT_EQ(found.name, c.name) << c.id.toStdString();
        EXPECT_EQ(found.label, c.label) << c.id.toStdString();
    }
    // Only the first battery met in the walk (the rightmost) is listed.
    const QList<MenuBarLeaf> leaves = MenuBarScan::leaves(false);
    EXPECT_EQ(std::count_if(leaves.begin(), leaves.end(), [](const MenuBarLeaf& l) { return l.owner == extra("battery"); }),
              1);
    const QList<MenuBarItem> items = MenuBarScan::items(false);
    const auto input = std::find_if(items.begin(), items.end(),
                                    [](const MenuBarItem& i) { return i.id == "com.apple.TextInputMenuAgent"; });
    ASSERT_NE(input, items.end());
    // Keyboard and textinput extras have the same code 4. systemItem() gives none for this bundle
    // id, so items() cannot get the code by passing the id on unchanged.
    EXPECT_EQ(input->systemItem, 4);
}

TEST_F(MenuBarScanTest, ThisAppsItemsAreLeftOutUnlessAskedFor)
{
    app("com.k", "Kite");
    // A null owner stands for this app. Its icon is added last and so is the leftmost, which puts
    // it before Kite when it is asked for.
    sim::addAppStatusItem(QString(), "circle.fill", "Mine");
    EXPECT_EQ(ids(MenuBarScan::leaves(false)), QStringList{"com.k#0"});
    EXPECT_EQ(ids(MenuBarScan::leaves(true)), (QStringList{ownID() + "#0", "com.k#0"}));
}

// The tree is built by hand, from agent to window to group to icons, so that the icons can share
// one frame. With equal left edges only the order of the walk is left to decide: com.b comes first
// because its element was added first, although com.a was launched earlier. An icon whose process
// has no bundle id and one that belongs to the agent itself yield no leaf.
TEST_F(MenuBarScanTest, EqualLeftEdgesKeepTheWalksOrderAndStrangersAreSkipped)
{
    const qint32 a = sim::launchApp({"com.a", "Ay"});
    const qint32 b = sim::launchApp({"com.b", "Bee"});
    const qint32 anonymous = sim::launchApp({QString(), "anonymous"});
    const AXElement agent = AXElement::application(sim::menuBarAgentPid());
    const AXElement window = sim::addElement(agent, "AXChildren", {{"AXRole", "AXWindow"}});
    const AXElement group = sim::addElement(window, "AXChildren", {{"AXRole", "AXGroup"}});
    const QRectF frame(500, 0, 30, 24);
    sim::addElement(group, "AXChildren", {{"AXFrame", frame}}, b);
    sim::addElement(group, "AXChildren", {{"AXFrame", frame}}, a);
    sim::addElement(group, "AXChildren", {{"AXFrame", frame}}, anonymous);
    sim::addElement(group, "AXChildren", {{"AXFrame", frame}}); // the agent's own
    sim::addElement(agent, "AXChildren", {{"AXRole", "AXToolbar"}});
    EXPECT_EQ(ids(MenuBarScan::leaves(false)), (QStringList{"com.b#0", "com.a#0"}));
}

TEST_F(MenuBarScanTest, ReadsThatFailOrHaveAnotherTypeCountAsMissing)
{
    platform::StatusItem* item = app("com.k", "Kite", "Kite label");
    const AXElement agent = AXElement::application(sim::menuBarAgentPid());
    const AXElement window = sim::addElement(agent, "AXChildren", {{"AXRole", "AXWindow"}});
    const AXElement group = sim::addElement(window, "AXChildren", {{"AXRole", "AXGroup"}});
    const qint32 kite = platform::Workspace::shared().runningApps("com.k").first().pid;
    // No text of this icon can be used: the title is a number and reading the description fails.
    // Its frame is a string instead of a rectangle. The icon must still be listed, with an empty
    // label and an empty frame.
    const AXElement odd = sim::addElement(group, "AXChildren", {{"AXFrame", "wide"}, {"AXTitle", 12}}, kite);
    sim::failReading(odd, "AXDescription", platform::AXError::cannotComplete);
    sim::addElement(group, "AXChildren", {{"AXFrame", QRectF(900, 0, 20, 24)}, {"AXHelp", "Help"}}, kite);

    QList<MenuBarLeaf> leaves = MenuBarScan::leaves(false);
    ASSERT_EQ(leaves.size(), 3);
    // The empty frame has its left edge at 0, which sorts this icon before the one at 900.
    EXPECT_EQ(leaves[0].frame, QRectF());
    EXPECT_EQ(leaves[0].label, "");
    EXPECT_EQ(leaves[1].label, "Help");
    EXPECT_EQ(leaves[2].label, "Kite label");
    EXPECT_EQ(leaves[2].frame, QRectF(platform::Screens::windowGeometry(item->buttonFrame())));

    // The agent does not answer in time: nothing is listed.
    sim::failReading(agent, "AXChildren", platform::AXError::cannotComplete);
    EXPECT_TRUE(MenuBarScan::leaves(false).isEmpty());
}

TEST_F(MenuBarScanTest, NothingIsListedWithoutTrustOrWithoutTheAgent)
{
    app("com.k", "Kite");
    sim::setAccessibilityTrusted(false);
    EXPECT_TRUE(MenuBarScan::leaves(true).isEmpty());
    // Trust is given back first, so that the missing agent is the only reason left for the empty
    // result.
    sim::setAccessibilityTrusted(true);
    sim::quitApp(sim::menuBarAgentPid());
    EXPECT_TRUE(MenuBarScan::items(true).isEmpty());
}

// The prefix is removed even at the end of the id, as in the last case, and an id without it works
// too. What remains must match exactly: "clock" gives 2, "Clock" gives nothing.
TEST_F(MenuBarScanTest, SystemItemCodesIgnoreThePrefixWhereverItIs)
{
    const struct {
        QString id;
        std::optional<int> code;
    } cases[] = {
        {extra("battery"), 0}, {extra("bluetooth"), 1}, {extra("clock"), 2}, {"clock", 2}, {extra("displays"), 3},
        {extra("display"), 3}, {extra("keyboard"), 4}, {extra("textinput"), 4}, {extra("sound"), 5},
        {extra("wifi"), 6}, {extra("screen-mirroring"), 7}, {extra("controlcenter"), 8}, {extra("foo"), std::nullopt},
        {extra("Clock"), std::nullopt}, {"com.apple.TextInputMenuAgent", std::nullopt}, {"wifi" + extra(""), 6},
    };
    for (const auto& c : cases)
        EXPECT_EQ(MenuBarScan::systemItem(c.id), c.code) << c.id.toStdString();
}

TEST_F(MenuBarScanTest, RaisedWindowsAreTheProcesssWindowsAboveTheNormalLayer)
{
    // Only windows 1 and 6 qualify. The others fail one condition each: layer 0, another process,
    // a number stored as text, a layer that is no integer, and no window number. Both int and
    // qint64 are accepted as integers.
    const qint32 pid = 4242;
    sim::setWindowDescriptions({
        QVariantMap{{"WindowNumber", 1}, {"WindowOwnerPID", pid}, {"WindowLayer", 101}},
        QVariantMap{{"WindowNumber", 2}, {"WindowOwnerPID", pid}, {"WindowLayer", 0}},
        QVariantMap{{"WindowNumber", 3}, {"WindowOwnerPID", pid + 1}, {"WindowLayer", 101}},
        QVariantMap{{"WindowNumber", "4"}, {"WindowOwnerPID", pid}, {"WindowLayer", 101}},
        QVariantMap{{"WindowNumber", 5}, {"WindowOwnerPID", pid}, {"WindowLayer", 2.5}},
        QVariantMap{{"WindowOwnerPID", pid}, {"WindowLayer", 25}},
        QVariantMap{{"WindowNumber", qint64(6)}, {"WindowOwnerPID", pid}, {"WindowLayer", 25}},
    });
    EXPECT_EQ(MenuBarScan::raisedWindows(pid), (QSet<qint64>{1, 6}));
    // A window list that cannot be read counts as one without raised windows.
    sim::failWindowList();
    EXPECT_TRUE(MenuBarScan::raisedWindows(pid).isEmpty());
}

TEST_F(MenuBarScanTest, APressReachesTheIconAfterTheCallerReturns)
{
    app("com.k", "Kite");
    const MenuBarLeaf kite = leaf("com.k#0");
    MenuBarScan::press(kite);
    // The press is only queued at this point. It reaches the element when drain() lets the pending
    // work run, so code that calls press() must not expect the icon to have reacted on return.
    EXPECT_TRUE(sim::accessibilityJournal().filter("AXPress").isEmpty());
    drain();
    EXPECT_EQ(sim::accessibilityJournal().filter("AXPress"), QStringList{QString::number(kite.element.id()) + " AXPress"});
}

} // namespace
} // namespace tumblers
