#include "model/modes/modes_kit.h"

#include "platform/preferences/preferences.h"
#include "platform/apps/process_info.h"
#include "platform/sim/control.h"
#include "system/preferences/prefs.h"
#include "system/preferences/stage_manager.h"

#include <QJsonArray>
#include <QProcess>

namespace tumblers {
namespace {

class ModeCrashTest : public testing::ModesTest {};

// A real process starts a mode and is killed while a step is under way; the next launch puts back
// every step that was changed.
TEST_F(ModeCrashTest, AKilledRunsModeIsPutBackAtTheNextLaunch)
{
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

    const QByteArray pending = R"("outcome":"pending","step":)" + json::compact(RuleStep::tumbler(held, true).toJson());
    const bool underWay = waitFor([&] {
        platform::preferences::synchronize(QStringLiteral("com.apple.WindowManager"));
        return journal().contains(pending) && log().contains("held on") && StageManager::isOn();
    });
    child.kill(); // SIGKILL
    child.waitForFinished();
    EXPECT_TRUE(commandsEndedWithTheirApp()); // the held command does not finish after the recovery
    ASSERT_TRUE(underWay) << journal().constData();
    EXPECT_EQ(log(), (QStringList{"a on", "held on"}));

    run(modes().recoverIfNeeded());
    EXPECT_FALSE(StageManager::isOn());
    EXPECT_FALSE(QFile::exists(path("a")));
    EXPECT_FALSE(QFile::exists(path("held")));
    EXPECT_EQ(log(), (QStringList{"a on", "held on", "held off", "a off"}));
    EXPECT_FALSE(journalExists());
    EXPECT_TRUE(modes().recoveredNotice());
}

} // namespace
} // namespace tumblers
