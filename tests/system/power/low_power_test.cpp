/*
 * Checks how the low power setting is read for battery and charger from the text pmset prints. A
 * fake pmset is given each output in turn, LowPower::current() is run to its end, and the pair of
 * values is compared. Anything that cannot be read comes back as 0, so callers cannot tell a
 * missing setting from one that is off.
 */
#include "kit/fake_tool.h"
#include "kit/fixture.h"
#include "kit/run_task.h"
#include "system/power/low_power.h"

#include <QFile>

namespace tumblers {

// GoogleTest finds this through argument-dependent lookup, so it has to stay outside the unnamed
// namespace; inside it, failures would not be printed in this form.
inline void PrintTo(const LowPower::Values& values, std::ostream* os)
{
    *os << "(battery " << values.battery << ", charger " << values.charger << ')';
}

namespace {

using testing::FakeTool;
using testing::runTask;

class LowPowerTest : public testing::TumblersTest {};

TEST_F(LowPowerTest, ReadsTheSettingUnderEachPowerSource)
{
    struct Case {
        const char* name;
        QByteArray output;
        QString key;
        LowPower::Values values;
    };
    const QByteArray custom = "Battery Power:\n"
                              " lowpowermode         1\n"
                              " powermode            2\n"
                              " displaysleep         2\n"
                              "AC Power:\n"
                              " lowpowermode         0\n"
                              " powermode            1\n";
    // A line counts only below a power source header, with the key as its whole first word and an
    // integer as its second. The last valid line in a section wins: 1 then 0 gives 0, but 1 then
    // "on" keeps 1. A number too large for an integer reads as 0, and one byte that is not UTF-8
    // discards the entire output, including good lines before it.
    const Case cases[] = {
        {"both sources", custom, "lowpowermode", {1, 0}},
        {"other key", custom, "powermode", {2, 1}},
        {"only under AC Power", "AC Power:\n lowpowermode 1\n", "lowpowermode", {0, 1}},
        {"no headers", " lowpowermode 1\n lowpowermode 1\n", "lowpowermode", {0, 0}},
        {"lines before the first header", " lowpowermode 1\nAC Power:\n", "lowpowermode", {0, 0}},
        {"not an integer keeps the earlier value", "Battery Power:\n lowpowermode 1\n lowpowermode on\n",
         "lowpowermode", {1, 0}},
        {"not an integer and nothing earlier", "Battery Power:\n lowpowermode 1.5\n", "lowpowermode", {0, 0}},
        {"later match replaces", "Battery Power:\n lowpowermode 1\n lowpowermode 0\n", "lowpowermode", {0, 0}},
        {"signs", "Battery Power:\n lowpowermode +1\nAC Power:\n lowpowermode -1\n", "lowpowermode", {1, -1}},
        {"too large", "Battery Power:\n lowpowermode 99999999999999999999\n", "lowpowermode", {0, 0}},
        {"only a prefix of the name", "Battery Power:\n lowpowermode 1\n", "lowpower", {0, 0}},
        {"case matters", "Battery Power:\n lowpowermode 1\n", "LowPowerMode", {0, 0}},
        {"key alone on its line", "Battery Power:\n lowpowermode\n", "lowpowermode", {0, 0}},
        {"tab is no separator", "Battery Power:\n lowpowermode\t1\n", "lowpowermode", {0, 0}},
        {"extra words after the value", "AC Power:\n lowpowermode 1 (set by user)\n", "lowpowermode", {0, 1}},
        {"not UTF-8", "Battery Power:\n lowpowermode 1\n\xff\n", "lowpowermode", {0, 0}},
        {"nothing", "", "lowpowermode", {0, 0}},
    };
    FakeTool pmset("/usr/bin/pmset");
    for (const Case& c : cases) {
        pmset.prints(c.output);
        EXPECT_EQ(runTask(LowPower::current(c.key)), c.values) << c.name;
    }
    // The key is not passed to pmset; it only selects lines from the output.
    EXPECT_EQ(pmset.lastCall(), (QStringList{"-g", "custom"}));
}

TEST_F(LowPowerTest, AFailingOrMissingPmsetReadsAsZero)
{
    FakeTool pmset("/usr/bin/pmset");
    // The exit status is not looked at.
    pmset.prints("Battery Power:\n lowpowermode 1\n").exits(1);
    EXPECT_EQ(runTask(LowPower::current("lowpowermode")), (LowPower::Values{1, 0}));
    // With the program gone, the task must still finish and give zeros rather than fail.
    QFile::remove(pmset.hostPath());
    EXPECT_EQ(runTask(LowPower::current("lowpowermode")), (LowPower::Values{0, 0}));
}

} // namespace
} // namespace tumblers
