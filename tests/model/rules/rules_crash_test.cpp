#include "model/modes/modes_kit.h"
#include "model/rules/rules.h"

#include "platform/apps/process_info.h"
#include "support/shared.h"
#include "platform/sim/control.h"
#include "system/preferences/prefs.h"

#include <QJsonArray>
#include <QProcess>

namespace tumblers {
namespace {

// A real process runs a rule and is killed while one of its steps, or one of its put-backs, is under
// way; the next launch leaves every tumbler as it was before the rule.
class RuleCrashTest : public testing::ModesTest {
protected:
    void killWhile(const QStringList& arguments, const QString& underWay)
    {
        QProcess child;
        startChild(child, QStringLiteral(TUMBLERS_RULE_RUNNER), arguments);
        ASSERT_TRUE(child.waitForStarted());
        const bool reached = waitFor([&] { return log().contains(underWay); });
        child.kill(); // SIGKILL
        child.waitForFinished();
        EXPECT_TRUE(commandsEndedWithTheirApp()); // the held command does not finish after the recovery
        ASSERT_TRUE(reached) << log().join(", ").toStdString();
    }

    // The relaunch: no keyboard here, so the rule's trigger no longer holds and the first pass puts
    // back what the record holds.
    void relaunch()
    {
        Shared::resetAll();
        close();
        Rules::shared().start();
        advanceUntil([] { return !Rules::shared().isEvaluating() && Rules::shared().running().isEmpty(); }, 400);
        EXPECT_TRUE(Rules::shared().running().isEmpty());
    }

    // A rule that switches "a" and then "held" on while a keyboard is plugged in; "held" waits in the
    // step where the child is killed.
    void killAndRelaunch(Kind held, const QStringList& arguments, const QString& underWay)
    {
        Rule rule;
        rule.when = Trigger::device("Keyboard");
        rule.steps = {RuleStep::tumbler(shellSwitch("a"), true), RuleStep::tumbler(shellSwitch("held", held), true)};
        Prefs::set("rules", json::compact(QJsonArray{rule.toJson()}), platform::appDomain());
        platform::sim::flushPreferences();

        killWhile(arguments, underWay);
        relaunch();
        EXPECT_FALSE(QFile::exists(path("a")));
        EXPECT_FALSE(QFile::exists(path("held")));
        EXPECT_EQ(log(), (QStringList{"a on", "held on", "held off", "a off"}));
    }
};

TEST_F(RuleCrashTest, AKillWhileAStepIsUnderWay)
{
    killAndRelaunch(Kind::gated, {}, "held on");
}

TEST_F(RuleCrashTest, AKillWhileAPutBackIsUnderWay)
{
    killAndRelaunch(Kind::gatedOff, {"unplug"}, "held off");
}

} // namespace
} // namespace tumblers
