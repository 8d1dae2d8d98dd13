/*
 * Exercises the simulated Mac behind the platform classes: running apps, accessibility elements,
 * distributed notifications, the unified log and system paths. The tests change its state through
 * the sim functions, a tool run or the platform's own calls, then read it back through the classes
 * the app uses. Simulated time moves with advance and queued deliveries arrive in drain, so checks
 * placed before and after those calls tell immediate effects from deferred ones.
 */
#include "platform/input/accessibility.h"
#include "platform/preferences/distributed_notifications.h"
#include "platform/core/home.h"
#include "platform/runtime/log.h"
#include "platform/sim/control.h"
#include "platform/apps/workspace.h"
#include "kit/fake_tool.h"
#include "kit/fixture.h"
#include "kit/run_task.h"
#include "system/tools/command.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace tumblers {
namespace {

using namespace platform;

class StandInMacTest : public testing::TumblersTest {};

TEST_F(StandInMacTest, KillallEndsAppsByNameAndTheSystemRelaunchesItsOwn)
{
    // On an empty list value(0) gives a default entry instead of failing, so the assertion on the
    // pid is what shows that the Dock runs. The pid is kept to tell a relaunched Dock from one
    // that never ended.
    const qint32 dock = Workspace::shared().runningApps("com.apple.dock").value(0).pid;
    ASSERT_GT(dock, 0);
    const qint32 notes = sim::launchApp({"com.example.notes", "Notes"});

    const auto killed = testing::runTask(Command::run("/usr/bin/killall", {"Dock"}));
    EXPECT_EQ(killed.status, 0);
    EXPECT_TRUE(Workspace::shared().runningApps("com.apple.dock").isEmpty());
    advance(300ms);
    const auto relaunched = Workspace::shared().runningApps("com.apple.dock");
    ASSERT_EQ(relaunched.size(), 1);
    EXPECT_NE(relaunched[0].pid, dock);

    // Notes gets 5 s, far more than the 300 ms in which the Dock came back, so its absence means
    // that ordinary apps are not relaunched.
    EXPECT_EQ(testing::runTask(Command::run("/usr/bin/killall", {"Notes"})).status, 0);
    advance(5s);
    EXPECT_FALSE(Workspace::shared().app(notes));
    const auto none = testing::runTask(Command::run("/usr/bin/killall", {"Nothing"}));
    EXPECT_EQ(none.status, 1);
    EXPECT_EQ(none.err, QString("No matching processes belonging to you were found\n"));

    // A tool file at the path takes precedence over the Mac's own.
    testing::FakeTool fake("/usr/bin/killall");
    // No time passes after this call. The simulated killall would leave the Dock missing at this
    // point, as it did above, so finding it still running shows that only the fake was called.
    EXPECT_EQ(testing::runTask(Command::run("/usr/bin/killall", {"Dock"})).status, 0);
    EXPECT_EQ(fake.calls().size(), 1);
    EXPECT_EQ(Workspace::shared().runningApps("com.apple.dock").size(), 1);
}

TEST_F(StandInMacTest, ActivationMovesTheFrontAppAndIsAnnounced)
{
    QList<qint32> activated;
    QObject::connect(&Workspace::shared(), &Workspace::didActivateApplication, &Workspace::shared(),
                     [&](const RunningApp& app) { activated << app.pid; });
    EXPECT_EQ(Workspace::shared().frontmostApp()->bundleID, QString("com.apple.finder"));
    const qint32 safari = sim::launchApp({"com.apple.Safari", "Safari"});
    sim::activateApp(safari);
    EXPECT_EQ(Workspace::shared().frontmostApp()->pid, safari);
    // A single entry means that launching and then activating Safari announced its activation
    // once.
    EXPECT_EQ(activated, QList<qint32>{safari});
    EXPECT_EQ(Workspace::shared().currentApp().bundleID, QString("com.wrenfield.Tumblers"));
}

TEST_F(StandInMacTest, AccessibilityNeedsTrustAndHidesAppsThroughAXHidden)
{
    const qint32 mail = sim::launchApp({"com.apple.mail", "Mail", ActivationPolicy::regular, {}, true});
    EXPECT_FALSE(Workspace::shared().hide(mail)); // the app refuses its own hide request
    // The element is made before trust is granted and works afterwards without being made again,
    // so permission is decided at each call rather than when the element is created.
    AXElement app = AXElement::application(mail);
    EXPECT_EQ(app.setAttribute("AXHidden", true), AXError::apiDisabled);
    EXPECT_FALSE(Accessibility::isTrusted(true));
    EXPECT_EQ(sim::accessibilityPrompts(), 1);

    sim::setAccessibilityTrusted(true);
    EXPECT_EQ(app.setAttribute("AXHidden", true), AXError::success);
    EXPECT_TRUE(Workspace::shared().app(mail)->hidden);

    const AXElement window = sim::addElement(app, "AXWindows", {{"AXTitle", "Inbox"}});
    sim::linkElement(app, "AXFocusedWindow", window);
    EXPECT_EQ(app.elements("AXWindows").size(), 1);
    EXPECT_EQ(app.element("AXFocusedWindow").attribute("AXTitle"), QVariant("Inbox"));
    sim::quitApp(mail);
    // Starts as success so that invalidElement can only have come from the read. The window's
    // element outlives its app here, and reading it gives an invalid value with that error.
    AXError error = AXError::success;
    EXPECT_FALSE(window.attribute("AXTitle", &error).isValid());
    EXPECT_EQ(error, AXError::invalidElement);
}

TEST_F(StandInMacTest, DistributedNotificationsReachObserversOnTheNextTurn)
{
    QStringList heard;
    QObject context;
    DistributedNotificationCenter::shared().observe("com.apple.screenIsLocked", &context,
                                                    [&](const DistributedNotification& n) { heard << n.name; });
    DistributedNotificationCenter::shared().post("com.apple.screenIsLocked");
    DistributedNotificationCenter::shared().post("com.apple.other");
    // Posting only queues the delivery: both posts are on record at once, even the one nobody
    // observes, but the observer hears nothing until drain.
    EXPECT_TRUE(heard.isEmpty());
    EXPECT_EQ(sim::distributedPosts().size(), 2);
    drain();
    EXPECT_EQ(heard, QStringList{"com.apple.screenIsLocked"});
}

TEST_F(StandInMacTest, TheUnifiedLogIsReadBackByTimeAndSubsystem)
{
    UnifiedLog::write("com.wrenfield.Tumblers", "bluetooth", "first\twith a tab");
    advance(10min);
    const QDateTime middle = Clock::now();
    UnifiedLog::write("com.wrenfield.Tumblers", "menubar", "second\nline");
    // Differs from the app's subsystem only in case, so the filtered read below also shows that
    // subsystems are matched case-sensitively.
    UnifiedLog::write("com.wrenfield.tumblers", "WiFi", "other subsystem");
    const auto recent = UnifiedLog::read(middle, Clock::now(), "com.wrenfield.Tumblers");
    ASSERT_EQ(recent.size(), 1);
    EXPECT_EQ(recent[0].category, QString("menubar"));
    EXPECT_EQ(recent[0].message, QString("second\nline"));
    EXPECT_EQ(UnifiedLog::read(middle.addSecs(-3600), Clock::now()).size(), 3);
    // The first entry is 10 minutes older than middle, so a start one hour back includes it, and
    // an end one second before middle shuts out the two later ones.
    EXPECT_EQ(UnifiedLog::read(middle.addSecs(-3600), middle.addSecs(-1)).value(0).message,
              QString("first\twith a tab"));
}

// The store of this process holds what it wrote, with the level; lines written before levels were
// kept still read, as notices of no known process.
TEST_F(StandInMacTest, TheLogStoreHoldsThisProcesssEntries)
{
    QDir().mkpath(QFileInfo(UnifiedLog::file()).absolutePath());
    QFile file(UnifiedLog::file());
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // Four tab-separated fields: time, subsystem, category and message, with no level or pid. The
    // file is closed before the next write so that this line is on disk first and reads back as
    // entry 0.
    file.write(Clock::now().toString(Qt::ISODateWithMs).toUtf8() + "\tcom.wrenfield.Tumblers\tapp\tolder line\n");
    file.close();
    UnifiedLog::write("com.wrenfield.Tumblers", "menubar", "mine", LogLevel::fault);

    const QList<LogEntry> all = UnifiedLog::read(Clock::now().addSecs(-1), Clock::now());
    ASSERT_EQ(all.size(), 2);
    EXPECT_EQ(all[0].message, QString("older line"));
    EXPECT_EQ(all[0].level, LogLevel::notice);
    EXPECT_EQ(all[0].pid, 0);
    // The older line falls in the same time range and subsystem, but its pid reads as 0, so the
    // current process's store leaves it out.
    const auto mine = LogStore::openCurrentProcess()->entries(Clock::now().addSecs(-1), "com.wrenfield.Tumblers");
    ASSERT_TRUE(mine);
    ASSERT_EQ(mine->size(), 1);
    EXPECT_EQ(mine->at(0).level, LogLevel::fault);
    EXPECT_EQ(mine->at(0).pid, QCoreApplication::applicationPid());
}

TEST_F(StandInMacTest, SystemPathsStayInsideTheSimulatedRoot)
{
    EXPECT_EQ(systemPath("/usr/bin/pmset"), home() + "/root/usr/bin/pmset");
    // Leading parent steps cannot climb above the simulated root: both are dropped and the rest is
    // placed under it. A relative path, as in the next check, comes back unchanged.
    EXPECT_EQ(systemPath("/../../etc/passwd"), home() + "/root/etc/passwd");
    EXPECT_EQ(systemPath("relative/x"), QString("relative/x"));
}

} // namespace
} // namespace tumblers
