// Every tumbler of the panel on a fresh simulated Mac, switched as a person switches it.

#include "kit/clocked_task.h"
#include "kit/fixture.h"
#include "system/apps/kept_apps.h"
#include "system/apps/other_apps.h"
#include "system/audio/alert_volume.h"
#include "system/preferences/dock_prefs.h"
#include "model/store/tumbler_store.h"
#include "platform/runtime/log.h"
#include "support/tumbler_error.h"

#include <QDateTime>
#include <QDir>
#include <QFile>

namespace tumblers {
namespace {

class FreshMacTest : public testing::TumblersTest {
protected:
    TumblerStore& store() { return TumblerStore::shared(); }

    std::optional<TumblerError> run(const TumblerID& id, bool on)
    {
        return finish(store().set(id, on), id.rawValue());
    }

    // Runs the task to its end, moving the manual clock on while it waits; answers the TumblerError it threw.
    std::optional<TumblerError> finish(QCoro::Task<> task, const QString& what)
    {
        auto watched = testing::startClocked(std::move(task));
        EXPECT_TRUE(advanceUntil([&] { return watched.done(); }, 100)) << what.toStdString();
        try {
            watched.result();
        } catch (const TumblerError& error) {
            return error;
        } catch (const std::exception& other) {
            ADD_FAILURE() << what.toStdString() << ": " << other.what();
        }
        return std::nullopt;
    }

    // Whether a regular app shows that hiding the others would hide: not this one, not the front app
    // the action aims at, not a kept one.
    static bool othersShow()
    {
        const qint32 own = platform::Workspace::shared().currentApp().pid;
        const std::optional<platform::RunningApp> target = KeptApps::shared().subject();
        for (const platform::RunningApp& app : platform::Workspace::shared().runningApps()) {
            if (app.policy == platform::ActivationPolicy::regular && !app.hidden && app.pid != own &&
                !(target && app.pid == target->pid) && !KeptApps::shared().keeps(app))
                return true;
        }
        return false;
    }
};

// Each tumbler the panel shows either switches the simulated Mac or gives the reason a Mac would
// give, never one that comes from a piece the stand-in lacks; every failure shown is in the log.
TEST_F(FreshMacTest, EveryTumblerSwitchesOrGivesTheMacsReason)
{
    QStringList failures;
    for (const TumblerID& id : TumblerID::allCases()) {
        if (!store().isAvailable(id) || store().needsSetup(id))
            continue; // not in the panel, or it says "Set up once" before any click
        const std::string name = id.rawValue().toStdString();
        const bool before = store().read(id);
        // Hiding the other apps while none shows changes nothing, on a Mac too.
        const bool nothingToDo = id == TumblerID::otherApps && !othersShow();
        const auto error = run(id, id.isAction() || !before);
        if (!error) {
            if (!id.isAction() && !id.isChoice() && !nothingToDo) {
                EXPECT_NE(store().read(id), before) << name << " said nothing and did not switch";
            }
            continue;
        }
        EXPECT_EQ(store().errors().value(id).errorDescription(), error->errorDescription()) << name;
        // What the stand-in answers for a piece it lacks: a missing tool, library or script.
        EXPECT_FALSE(error->errorDescription().contains(QStringLiteral("doesn’t exist")) ||
                     error->errorDescription().contains(QStringLiteral("AppleScript error")))
            << name << ": " << error->errorDescription().toStdString();
        failures.append(id.rawValue() + QStringLiteral(" could not be turned ") +
                        (id.isAction() || !before ? QStringLiteral("on: ") : QStringLiteral("off: ")) +
                        error->errorDescription());
    }
    QStringList logged;
    // The log is read whole: the test's Mac is fresh.
    for (const platform::LogEntry& entry : platform::UnifiedLog::read(Clock::now().addYears(-100), Clock::now().addDays(1)))
        logged.append(entry.message);
    for (const QString& failure : failures)
        EXPECT_TRUE(logged.contains(failure)) << failure.toStdString();
}

TEST_F(FreshMacTest, TheScriptsTheBackEndsSendChangeTheSimulatedMac)
{
    EXPECT_FALSE(run(TumblerID::dock, true));
    EXPECT_TRUE(store().read(TumblerID::dock));
    EXPECT_FALSE(run(TumblerID::dockMagnification, true));
    EXPECT_TRUE(store().read(TumblerID::dockMagnification));
    for (const DockPrefs::Edge edge : {DockPrefs::Edge::left, DockPrefs::Edge::right, DockPrefs::Edge::bottom}) {
        finish(store().choose(edge), QStringLiteral("dock edge"));
        EXPECT_FALSE(store().errors().contains(TumblerID::dockPosition));
        EXPECT_EQ(DockPrefs::edge(), edge);
    }
    for (const int percent : {0, 8, 75, 100}) {
        AlertVolume::set(percent);
        EXPECT_EQ(AlertVolume::current(), percent);
    }

    // The Trash: what the Finder counts (hidden files are not items), and emptying it.
    const QString trash = home() + QStringLiteral("/.Trash");
    ASSERT_TRUE(QDir().mkpath(trash + QStringLiteral("/folder/inner")));
    for (const char* file : {"/a.txt", "/.DS_Store", "/folder/inner/b.txt"}) {
        QFile item(trash + QString::fromLatin1(file));
        ASSERT_TRUE(item.open(QIODevice::WriteOnly));
    }
    EXPECT_EQ(Trash::count(), 2);
    EXPECT_FALSE(run(TumblerID::emptyTrash, true));
    EXPECT_EQ(Trash::count(), 0);
    EXPECT_TRUE(QDir(trash).isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System));
}

} // namespace
} // namespace tumblers
