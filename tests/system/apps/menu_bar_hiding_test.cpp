/*
 * Turns hiding on in the simulated Mac and checks which assertions MenuBarIcons takes, in what
 * order, and which status items stay in the bar as a result. A test usually stores sections,
 * builds the object, calls show() and then reads the journal of activate and invalidate lines. The
 * journal is checked besides the bar because a replacement that leaves the bar looking the same
 * still adds lines. Preferences, running apps and faults belong to the simulated Mac, so they have
 * to be arranged before the step that reads them.
 */
#include "menu_bar_fixture.h"

#include "kit/tumbler_errors.h"
#include "platform/core/home.h"
#include "platform/runtime/log.h"
#include "system/apps/clock_relay.h"

#include <QDateTime>
#include <QFile>

#include <algorithm>

namespace tumblers {
namespace {

using Section = MenuBarIcons::Section;
namespace sim = platform::sim;

const QString ruleOwner = "6F9619FF-8B86-D011-B42D-00C04FC964FF";
const QString modeOwner = "1B4E28BA-2FA1-11D2-883F-0016D3CCA427";

class MenuBarHidingTest : public testing::MenuBarTest {
protected:
    // The bundles an assertion allows: every running app's but the gone ones, and the extra ones.
    static QString allowedBundles(const QStringList& gone, const QStringList& extra = {})
    {
        // The extra bundles go in first and the duplicate check covers them too, so a bundle that
        // also runs is listed once. Sorting then makes the text independent of launch order.
        QStringList bundles = extra;
        for (const platform::RunningApp& app : platform::Workspace::shared().runningApps()) {
            if (!app.bundleID.isEmpty() && !gone.contains(app.bundleID) && !bundles.contains(app.bundleID))
                bundles.append(app.bundleID);
        }
        std::sort(bundles.begin(), bundles.end());
        return bundles.join(',');
    }

    // The first item of the owner decides. An owner with no item also gives false, so a false
    // result proves hiding only where the test has added the item.
    static bool shown(const QString& owner)
    {
        for (platform::StatusItem* item : platform::StatusBar::system().items()) {
            if (item->owner() == owner)
                return item->isShown();
        }
        return false;
    }
};

TEST_F(MenuBarHidingTest, TheAssertionAllowsAllButTheIconsThatAreAway)
{
    store("menuBarSections", QVariantMap{{"com.x", "hidden"}, {extra("battery"), "alwaysHidden"}});
    store("menuBarNames", QVariantMap{{"com.z", "Zed"}});
    sim::addMenuExtra(extra("battery"), "battery.75percent", "Battery, 80 percent");
    sim::addMenuExtra(extra("wifi"), "wifi", "Wi-Fi");
    app("com.x", "Ex");
    app("com.y", "Why");
    MenuBarIcons icons;
    icons.show();
    EXPECT_TRUE(icons.active());
    // The battery is no running app, so its absence shows in the list of numbers: 0 is missing
    // here and appears in the third activation, when everything is revealed. com.z is allowed by
    // its stored name alone.
    EXPECT_EQ(sim::menuBarAssertions(),
              QStringList{"activate 1 [1,2,3,4,5,6,7,8] [" + allowedBundles({"com.x"}, {"com.z"}) + "]"});
    EXPECT_FALSE(shown("com.x"));
    EXPECT_FALSE(shown(extra("battery")));
    EXPECT_TRUE(shown("com.y"));
    EXPECT_TRUE(shown(extra("wifi")));
    // Hidden icons stay listed, with no frame.
    EXPECT_EQ(icons.items(Section::hidden).size(), 1);

    // Revealed: the hidden app comes back, the always hidden battery only with everything.
    icons.toggleRevealed(false);
    // The new assertion is taken before the old one is given up, so there is no gap in the hiding.
    // The journal now reads activate 1, activate 2, invalidate 1, which puts the next activation
    // at index 3.
    EXPECT_EQ(sim::menuBarAssertions().mid(1),
              (QStringList{"activate 2 [1,2,3,4,5,6,7,8] [" + allowedBundles({}, {"com.z"}) + "]", "invalidate 1"}));
    icons.toggleRevealed(true);
    EXPECT_EQ(sim::menuBarAssertions().value(3), "activate 3 [0,1,2,3,4,5,6,7,8] [" + allowedBundles({}, {"com.z"}) + "]");
    EXPECT_TRUE(shown(extra("battery")));

    icons.hide();
    EXPECT_FALSE(icons.active());
    EXPECT_FALSE(icons.revealed());
    EXPECT_EQ(sim::menuBarAssertions().last(), "invalidate 3");
    EXPECT_TRUE(shown("com.x"));
    EXPECT_TRUE(shown(extra("battery")));
}

TEST_F(MenuBarHidingTest, ShowFailsWithTheSentenceOfWhatIsMissing)
{
    const QString accessibility = "Allow Tumblers under System Settings › Privacy & Security › Accessibility, so it "
                                  "can see the menu bar's icons.";
    const struct {
        const char* what;
        std::function<void()> arrange;
        TumblerError::Kind kind;
        QString sentence;
    } cases[] = {
        {"no framework", [] { sim::removeMenuBarHiding(); }, TumblerError::Kind::failed, "This macOS doesn't offer it."},
        {"no trust", [] { sim::setAccessibilityTrusted(false); }, TumblerError::Kind::needsAccessibility, accessibility},
        {"no configuration", [] { sim::setMenuBarHidingFault(sim::MenuBarHidingFault::allocFails); },
         TumblerError::Kind::failed, "macOS didn't accept the change."},
        {"no initialiser", [] { sim::setMenuBarHidingFault(sim::MenuBarHidingFault::initFails); },
         TumblerError::Kind::failed, "macOS didn't accept the change."},
        {"no assertion", [] { sim::setMenuBarHidingFault(sim::MenuBarHidingFault::newFails); },
         TumblerError::Kind::failed, "macOS didn't accept the change."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Rebuilds the fixture so that a case does not inherit the fault of the one before.
        // arrange() has to follow SetUp(), which installs the framework and grants the trust
        // again.
        TearDown();
        SetUp();
        store("menuBarSections", QVariantMap{{"com.x", "hidden"}});
        app("com.x", "Ex");
        c.arrange();
        MenuBarIcons icons;
        const auto error = testing::tumblerErrorOf([&] { icons.show(); });
        ASSERT_TRUE(error);
        EXPECT_EQ(error->kind(), c.kind);
        EXPECT_EQ(error->errorDescription(), c.sentence);
        EXPECT_FALSE(icons.active());
        EXPECT_EQ(icons.clockRelay(), nullptr);
        EXPECT_TRUE(shown("com.x"));
        EXPECT_TRUE(sim::menuBarAssertions().filter("activate").isEmpty());
    }
}

// The first isAvailable() call settles the answer. It is false because the framework has just been
// removed, and installing it again does not change that, for show() either.
TEST_F(MenuBarHidingTest, TheFacilityIsLookedUpOncePerMac)
{
    sim::removeMenuBarHiding();
    EXPECT_FALSE(MenuBarHiding::isAvailable());
    sim::installMenuBarHiding();
    EXPECT_FALSE(MenuBarHiding::isAvailable());
    MenuBarIcons icons;
    EXPECT_EQ(testing::tumblerErrorOf([&] { icons.show(); })->errorDescription(), "This macOS doesn't offer it.");
}

TEST_F(MenuBarHidingTest, ARulesPlacementKeepsHidingHeldAfterTheTumblerGoesOff)
{
    store("menuBarSections", QVariantMap{{"com.x", "hidden"}});
    app("com.x", "Ex");
    app("com.r", "Rook");
    MenuBarIcons icons;
    icons.show();
    icons.place("com.r", "Rook", Section::hidden, ruleOwner);
    // hide() ends the user's own sections, so com.x returns, but the rule's placement still needs
    // an assertion. That is why active() is false while the clock relay still exists: the relay
    // goes with the hold, not with the switch.
    icons.hide();
    EXPECT_FALSE(icons.active());
    ASSERT_NE(icons.clockRelay(), nullptr);
    EXPECT_TRUE(shown("com.x"));
    EXPECT_FALSE(shown("com.r"));

    // A mode that shows the icon brings it back; when it stops the rule's placement holds again.
    icons.place("com.r", "Rook", Section::visible, modeOwner);
    EXPECT_TRUE(shown("com.r"));
    icons.unplace("com.r", modeOwner);
    EXPECT_FALSE(shown("com.r"));

    // An owner without placements changes nothing.
    const QStringList before = sim::menuBarAssertions();
    // Without a bundle, unplace() withdraws whatever the owner has placed. The mode's placement is
    // already gone, so the journal must not grow, not even by an equal assertion.
    icons.unplace(std::nullopt, modeOwner);
    EXPECT_EQ(sim::menuBarAssertions(), before);
    icons.unplace(std::nullopt, ruleOwner);
    EXPECT_TRUE(shown("com.r"));
    EXPECT_EQ(icons.clockRelay(), nullptr);
    EXPECT_TRUE(sim::menuBarAssertions().last().startsWith("invalidate"));
}

TEST_F(MenuBarHidingTest, AStartingAppIsAllowedOnceUnlessItIsAway)
{
    store("menuBarSections", QVariantMap{{"com.x", "hidden"}});
    store("menuBarNames", QVariantMap{{"com.x", "Ex"}});
    MenuBarIcons icons;
    icons.show();
    ASSERT_EQ(sim::menuBarAssertions().size(), 1);

    // The hidden app starting changes nothing: it is left out anyway.
    sim::launchApp({"com.x", "Ex"});
    // The launch is handled in a queued task. Without drain() the count would be read before that
    // task had a chance to change it.
    drain();
    EXPECT_EQ(sim::menuBarAssertions().size(), 1);

    // The observation's task runs after the change.
    sim::launchApp({"com.n", "New"});
    drain();
    // A replacement adds two lines, activate 2 and invalidate 1, so 1 grows to 3 and the new list
    // stands at index 1. Starting com.n again adds nothing, as the held assertion already allows
    // it.
    ASSERT_EQ(sim::menuBarAssertions().size(), 3);
    EXPECT_TRUE(sim::menuBarAssertions()[1].contains("com.n"));
    sim::quitApp(platform::Workspace::shared().runningApps("com.n").first().pid);
    sim::launchApp({"com.n", "New"});
    drain();
    EXPECT_EQ(sim::menuBarAssertions().size(), 3);
}

TEST_F(MenuBarHidingTest, AnErrorTheAgentReportsLaterIsOneLogLine)
{
    const QDateTime from = Clock::now().addSecs(-1);
    store("menuBarSections", QVariantMap{{"com.x", "hidden"}});
    // With this fault the activation succeeds and the error arrives with the completion, which
    // finishMenuBarCompletions() runs. show() has returned by then and cannot throw, so the hold
    // stays active and the error goes to the log.
    sim::setMenuBarHidingFault(sim::MenuBarHidingFault::completionError);
    MenuBarIcons icons;
    icons.show();
    sim::finishMenuBarCompletions();
    EXPECT_TRUE(icons.active());
    const QList<platform::LogEntry> entries =
        platform::UnifiedLog::read(from, Clock::now().addSecs(1), ownID());
    ASSERT_EQ(entries.size(), 1);
    EXPECT_EQ(entries[0].category, "menubar");
    EXPECT_EQ(entries[0].message, QString("menu bar assertion: ") + sim::menuBarHidingError);
}

TEST_F(MenuBarHidingTest, ShowAgainFoldsAndReplacesTheAssertion)
{
    store("menuBarSections", QVariantMap{{"com.x", "hidden"}});
    MenuBarIcons icons;
    icons.show();
    icons.toggleRevealed(false);
    icons.show();
    EXPECT_FALSE(icons.revealed());
    const QStringList journal = sim::menuBarAssertions();
    // The five lines are activate 1 from show(), activate 2 and invalidate 1 from the reveal, then
    // activate 3 and invalidate 2 from the second show().
    ASSERT_EQ(journal.size(), 5);
    EXPECT_TRUE(journal[3].startsWith("activate 3"));
    EXPECT_EQ(journal[4], "invalidate 2");
}

TEST_F(MenuBarHidingTest, ThisAppIsAlwaysAllowedAndUnrecognisedExtrasNever)
{
    // Both stored sections contradict the outcome: this app is stored as hidden and yet allowed,
    // the unrecognised extra is stored as visible and yet left out.
    store("menuBarSections", QVariantMap{{ownID(), "hidden"}, {extra("focusmode"), "visible"}});
    sim::addMenuExtra(extra("focusmode"), "moon.fill", "Focus");
    platform::sim::addAppStatusItem(QString(), "circle.fill", "Mine");
    MenuBarIcons icons;
    icons.show();
    EXPECT_TRUE(sim::menuBarAssertions()[0].contains(ownID()));
    EXPECT_TRUE(shown(QString()));
    EXPECT_FALSE(shown(extra("focusmode")));
}

TEST_F(MenuBarHidingTest, AScanKeepsHiddenExtrasAndRunningAppsAndTheClocksLastFrame)
{
    // The scan lists two of the three hidden entries: the extra, although no item was added for
    // it, and com.x, because it runs. com.gone is an app that does not run, so it drops out.
    store("menuBarSections", QVariantMap{{extra("bluetooth"), "hidden"}, {"com.gone", "hidden"}, {"com.x", "hidden"}});
    platform::StatusItem* clock = sim::addMenuExtra(extra("clock"), "clock.fill", "Clock");
    app("com.x", "Ex");
    MenuBarIcons icons;
    icons.show();
    ASSERT_NE(icons.clockRelay(), nullptr);
    const QList<QRectF> frames = icons.clockRelay()->frames();
    ASSERT_EQ(frames.size(), 1);
    EXPECT_GT(frames[0].width(), 0);

    icons.scan();
    QStringList ids;
    for (const MenuBarItem& item : icons.items())
        ids << item.id;
    EXPECT_EQ(ids, (QStringList{extra("clock"), extra("bluetooth"), "com.x"}));
    EXPECT_EQ(icons.items().last().frame, QRectF());
    EXPECT_EQ(icons.items().last().name, "Ex");

    // A clock the scan cannot measure leaves the relay's frames as they were.
    clock->setLength(0);
    icons.scan();
    EXPECT_EQ(icons.clockRelay()->frames(), frames);
}

} // namespace
} // namespace tumblers
