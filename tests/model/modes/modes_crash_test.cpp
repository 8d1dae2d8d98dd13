/*
 * Ends real processes in the middle of a mode and checks that the journal on disk is enough to
 * undo it. The modes and switches are written to preferences and flushed, a child process then
 * runs them, and the test watches the journal and the command log until the child has reached the
 * wanted point. After the kill or the signal, recoverIfNeeded() runs in the test's own process in
 * the place of the next launch.
 */
#include "model/modes/modes_kit.h"

#include "platform/preferences/preferences.h"
#include "platform/apps/process_info.h"
#include "platform/sim/control.h"
#include "support/shared.h"
#include "system/preferences/prefs.h"
#include "system/preferences/stage_manager.h"

#include <QJsonArray>
#include <QProcess>

#include <csignal>
#include <string>
#include <utility>

namespace tumblers {
namespace {

class ModeCrashTest : public testing::ModesTest {};

// A real process starts a mode and is killed while a step is under way; the next launch puts back
// every step that was changed.
TEST_F(ModeCrashTest, AKilledRunsModeIsPutBackAtTheNextLaunch)
{
    // The first switch finishes at once. The second creates its state file and then waits at its
    // gate, so the child dies with two steps done and one pending.
    const TumblerID a = shellSwitch("a");
    const TumblerID held = shellSwitch("held", Kind::gated);
    Mode m = mode(QStringLiteral("AAAAAAAA-0000-4000-8000-000000000001"),
                  {RuleStep::tumbler(TumblerID::stageManager, true), RuleStep::tumbler(a, true),
                   RuleStep::tumbler(held, true)});
    Prefs::set("modes", json::compact(QJsonArray{m.toJson()}), platform::appDomain());
    platform::sim::flushPreferences();

    QProcess child;
    startChild(child, QStringLiteral(TUMBLERS_MODE_STARTER), {});
    ASSERT_TRUE(child.waitForStarted());

    // The text matches because JSON keys are written in sorted order, which puts outcome directly
    // before step.
    const QByteArray pending = R"("outcome":"pending","step":)" + json::compact(RuleStep::tumbler(held, true).toJson());
    const bool underWay = waitFor([&] {
        // Another process changes this preference, so its domain must be read anew on each try
        // before isOn() can see the change.
        platform::preferences::synchronize(QStringLiteral("com.apple.WindowManager"));
        return journal().contains(pending) && log().contains("held on") && StageManager::isOn();
    });
    child.kill(); // SIGKILL
    child.waitForFinished();
    // The gate is never opened in this test, so the held command can only end along with its app;
    // one that stays is killed and makes this false.
    EXPECT_TRUE(commandsEndedWithTheirApp()); // the held command does not finish after the recovery
    ASSERT_TRUE(underWay) << journal().constData();
    EXPECT_EQ(log(), (QStringList{"a on", "held on"}));

    // Steps go back in reverse order. The pending one is included, since its command may already
    // have taken effect, as the held file shows.
    run(modes().recoverIfNeeded());
    EXPECT_FALSE(StageManager::isOn());
    EXPECT_FALSE(QFile::exists(path("a")));
    EXPECT_FALSE(QFile::exists(path("held")));
    EXPECT_EQ(log(), (QStringList{"a on", "held on", "held off", "a off"}));
    EXPECT_FALSE(journalExists());
    EXPECT_TRUE(modes().recoveredNotice());
}

// The app asked to quit while a put-back hangs (a tool that never ends) waits a few seconds, then quits
// with the journal left for the next launch; a second signal ends it at once. Both leave no command
// running.
TEST_F(ModeCrashTest, AQuitThatHangsOnAPutBackEndsAndLeavesTheJournal)
{
    // Its put-back hangs in a tool that never ends by itself (until "go" exists).
    CustomSwitch item;
    item.name = QStringLiteral("held");
    item.kind = CustomSwitch::Kind::command;
    item.on = QStringLiteral("echo 'held on' >> %1; touch %2").arg(quoted("switch.log"), quoted("held"));
    // The command logs and removes its state before it hangs, so the line in the log proves that
    // the put-back began. Once the go file exists, the same command ends normally.
    item.off = QStringLiteral("echo 'held off' >> %1; rm -f %2; [ -e %3 ] || tail -f %1 > /dev/null")
                   .arg(quoted("switch.log"), quoted("held"), quoted("go"));
    item.state = QStringLiteral("test -f %1").arg(quoted("held"));
    CustomSwitches::shared().update(item);
    const TumblerID held = TumblerID::custom(item.id);
    const Mode m = mode(QStringLiteral("AAAAAAAA-0000-4000-8000-000000000002"), {RuleStep::tumbler(held, true)});
    Prefs::set("modes", json::compact(QJsonArray{m.toJson()}), platform::appDomain());
    platform::sim::flushPreferences();
    // Each pair holds a signal and whether it is sent a second time.
    for (const auto& [signal, twice] : {std::pair{SIGTERM, false}, std::pair{SIGTERM, true}, std::pair{SIGINT, false},
                                        std::pair{SIGHUP, false}, std::pair{SIGINT, true}}) {
        {
            SCOPED_TRACE(std::to_string(signal) + (twice ? " twice" : " once"));
            // The wait below compares the whole log, so lines of the round before must go.
            QFile::remove(path("switch.log"));
            QProcess app;
            startChild(app, QStringLiteral(TUMBLERS_APP_PATH));
            ASSERT_TRUE(app.waitForStarted());
            const auto unifiedLog = [&] {
                QFile file(path("Library/Logs/unified.log"));
                return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
            };
            // The unified log keeps the lines of earlier rounds, so the test waits for the count
            // to rise and not just for the text to be there.
            const qsizetype launches = unifiedLog().count("Tumblers started");
            ASSERT_TRUE(waitFor([&] { return unifiedLog().count("Tumblers started") > launches; }));
            QProcess link;
            // This second copy passes its link on to the running app and ends by itself.
            startChild(link, QStringLiteral(TUMBLERS_APP_PATH), {QStringLiteral("tumblers://mode/start?name=Test")});
            ASSERT_TRUE(link.waitForFinished(30000));
            // Waiting for the changed outcome as well makes sure that the signal meets a mode that
            // is fully on and not one still starting.
            ASSERT_TRUE(waitFor([&] { return log() == QStringList{"held on"} && journal().contains(R"("outcome":"changed")"); }))
                << log().join(", ").toStdString();

            ::kill(pid_t(app.processId()), signal);
            ASSERT_TRUE(waitFor([&] { return log().contains("held off"); })) << "the put-back began and hangs";
            if (twice) {
                ::kill(pid_t(app.processId()), signal);
                ASSERT_TRUE(app.waitForFinished(5000)) << "a second signal ends the app at once";
                // QProcess reports CrashExit when a signal ended the process, and NormalExit when
                // it left by itself.
                EXPECT_EQ(app.exitStatus(), QProcess::CrashExit);
            } else {
                ASSERT_TRUE(app.waitForFinished(15000)) << "the wait for put-backs is bounded";
                EXPECT_EQ(app.exitStatus(), QProcess::NormalExit);
                EXPECT_EQ(app.exitCode(), 0);
            }
            EXPECT_TRUE(commandsEndedWithTheirApp());
            EXPECT_TRUE(journal().contains(m.id.toString(QUuid::WithoutBraces).toUpper().toUtf8()))
                << "the journal is left to the next launch: " << journal().constData();

            // Opening the gate lets the put-back command finish, so the recovery in this process
            // can complete and remove the journal.
            release();
            run(modes().recoverIfNeeded());
            EXPECT_FALSE(journalExists());
            // The next round needs the gate shut again, or its put-back would not hang, and shared
            // objects that start afresh.
            close();
            Shared::resetAll();
        }
    }
}

} // namespace
} // namespace tumblers
