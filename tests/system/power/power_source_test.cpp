/*
 * Checks which source powers the Mac, the battery percentage and the name of the low power
 * setting. The first two are read from simulated power source descriptions, including missing and
 * wrongly typed fields. The name comes from a fake pmset: LowPower::probe() runs the tool and
 * remembers what it finds, and LowPower::setting() gives back the remembered name without running
 * anything.
 */
#include "support/shared.h"
#include "platform/sim/control.h"
#include "kit/fake_tool.h"
#include "kit/fixture.h"
#include "kit/run_task.h"
#include "system/power/low_power.h"
#include "system/power/power_source.h"

namespace tumblers {
namespace {

using namespace platform;
using testing::FakeTool;
using testing::runTask;

class PowerSourceTest : public testing::TumblersTest {};

// Builds one battery description. Passing {} for a field leaves its key out, and for the type that
// differs from omitting the argument, which gives "InternalBattery".
QVariantMap battery(const QVariant& current, const QVariant& max, const QVariant& type = "InternalBattery")
{
    QVariantMap description{{"Current Capacity", current}, {"Max Capacity", max}, {"Type", type}};
    for (auto it = description.begin(); it != description.end();) {
        if (it.value().isValid())
            ++it;
        else
            it = description.erase(it);
    }
    return description;
}

TEST_F(PowerSourceTest, OnBatteryOnlyWhenBatteryPowerProvides)
{
    EXPECT_FALSE(PowerSource::isOnBattery()) << "a laptop on the charger";
    sim::setLaptopPower(true, 40);
    EXPECT_TRUE(PowerSource::isOnBattery());
    sim::setDesktopPower();
    EXPECT_FALSE(PowerSource::isOnBattery());
    // The provider's name must match exactly, including case; no name, or a UPS, does not count as
    // battery.
    for (const auto& type : {std::optional<QString>(), std::optional<QString>("UPS Power"),
                             std::optional<QString>("battery power")}) {
        sim::setPowerSourcesInfo(power::PowerSourcesInfo{type, QVariantList{}});
        EXPECT_FALSE(PowerSource::isOnBattery()) << type.value_or("none").toStdString();
    }
    sim::setPowerSourcesInfo(std::nullopt);
    EXPECT_FALSE(PowerSource::isOnBattery());
}

TEST_F(PowerSourceTest, BatteryPercentOfTheFirstUsableInternalBattery)
{
    const QVariantMap ups{{"Type", "UPS"}, {"Current Capacity", 10}, {"Max Capacity", 100}};
    const struct {
        const char* name;
        QVariant sources;
        std::optional<int> percent;
    } cases[] = {
        {"57 of 100", QVariantList{battery(57, 100)}, 57},
        {"4000 of 5000", QVariantList{battery(qint64(4000), qint64(5000))}, 80},
        {"above the maximum", QVariantList{battery(101, 100)}, 101},
        {"rounds toward zero", QVariantList{battery(2, 3)}, 66},
        {"empty", QVariantList{battery(0, 100)}, 0},
        {"maximum 0", QVariantList{battery(50, 0)}, std::nullopt},
        {"maximum 0, then another", QVariantList{battery(50, 0), battery(30, 60)}, 50},
        {"other sources first", QVariantList{ups, QVariant(), "text", battery(9, 10)}, 90},
        {"capacity as text", QVariantList{battery("57", 100)}, std::nullopt},
        {"capacity as real", QVariantList{battery(57.0, 100)}, std::nullopt},
        {"no maximum", QVariantList{battery(57, {})}, std::nullopt},
        {"type missing", QVariantList{battery(57, 100, {})}, std::nullopt},
        {"type of another kind", QVariantList{battery(57, 100, 1)}, std::nullopt},
        {"desktop", QVariantList{}, std::nullopt},
        {"no list", QVariant(), std::nullopt},
        {"list of another kind", QVariantMap{{"0", battery(57, 100)}}, std::nullopt},
    };
    for (const auto& c : cases) {
        sim::setPowerSourcesInfo(power::PowerSourcesInfo{QString("AC Power"), c.sources});
        EXPECT_EQ(PowerSource::batteryPercent(), c.percent) << c.name;
    }
    sim::setPowerSourcesInfo(std::nullopt);
    EXPECT_EQ(PowerSource::batteryPercent(), std::nullopt);
    sim::setLaptopPower(true, 15);
    EXPECT_EQ(PowerSource::batteryPercent(), 15);
}

class LowPowerProbeTest : public testing::TumblersTest {};

TEST_F(LowPowerProbeTest, TheSettingNameFollowsPmsetsCapabilities)
{
    // A highpowermode line selects "powermode", even when lowpowermode is listed too; lowpowermode
    // alone selects its own name. Output that is not UTF-8 gives no setting.
    const struct {
        const char* name;
        QByteArray out;
        std::optional<QString> setting;
    } cases[] = {
        {"low power only", "Capabilities for AC Power:\n displaysleep\n lowpowermode\n", "lowpowermode"},
        {"high power only", " highpowermode\n", "powermode"},
        {"both", " lowpowermode\n highpowermode\n", "powermode"},
        {"neither", " displaysleep\n disksleep\n", std::nullopt},
        {"nothing", "", std::nullopt},
        {"not UTF-8", "\xff lowpowermode\n", std::nullopt},
    };
    FakeTool pmset("/usr/bin/pmset");
    // A failing exit status must not keep the output from being used.
    pmset.exits(1);
    for (const auto& c : cases) {
        // Without this, the name found for one row would be remembered and the next row's probe
        // would be skipped.
        Shared::resetAll(); // a new run of the app
        pmset.prints(c.out);
        // The list of calls grows across rows, so each row is measured from its own starting
        // count.
        const qsizetype runs = pmset.calls().size();
        EXPECT_EQ(LowPower::setting(), std::nullopt);
        runTask(LowPower::probe());
        EXPECT_EQ(LowPower::setting(), c.setting) << c.name;
        // One more run in total: the probe started pmset once, and neither call to setting()
        // started it.
        EXPECT_EQ(pmset.calls().size(), runs + 1) << c.name;
        EXPECT_EQ(pmset.lastCall(), (QStringList{"-g", "cap"})) << c.name;
    }
}

TEST_F(LowPowerProbeTest, AFoundSettingIsNotProbedAgainAndAMissingOneIs)
{
    FakeTool pmset("/usr/bin/pmset");
    pmset.prints(" displaysleep\n");
    runTask(LowPower::probe());
    EXPECT_EQ(LowPower::setting(), std::nullopt);
    pmset.prints(" lowpowermode\n");
    runTask(LowPower::probe());
    EXPECT_EQ(LowPower::setting(), QString("lowpowermode"));
    // A third run would turn the name into "powermode". The unchanged name and the total of two
    // calls show that pmset was not started again.
    pmset.prints(" highpowermode\n");
    runTask(LowPower::probe());
    EXPECT_EQ(LowPower::setting(), QString("lowpowermode"));
    EXPECT_EQ(pmset.calls().size(), 2);
}

TEST_F(LowPowerProbeTest, WithoutPmsetThereIsNoSetting)
{
    // No fake pmset is installed here, so the probe has nothing to run and must still finish.
    runTask(LowPower::probe());
    EXPECT_EQ(LowPower::setting(), std::nullopt);
}

} // namespace
} // namespace tumblers
