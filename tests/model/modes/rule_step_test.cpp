/*
 * Checks how one step of a mode rule is stored as JSON, read back and shown to the user. Each step
 * is built through a RuleStep factory, written by toJson() and compared as exact bytes, then read
 * by fromJson() and compared as a value, so the stored form and equality are pinned together.
 * Other tests feed hand-written JSON to the reader alone, for older shapes, competing keys and
 * input that must throw DecodingError. The last test needs no JSON: it compares titles, symbols
 * and tints with those of the tumbler, mode or icon section behind the step.
 */
#include "model/modes/mode.h"
#include "model/modes/modes.h"
#include "model/modes/rule_step.h"
#include "platform/sim/control.h"
#include "support/decoding_error.h"
#include "support/json_coding.h"
#include "kit/fixture.h"

#include <QJsonDocument>

namespace tumblers {
namespace {

class RuleStepTest : public testing::TumblersTest {};

// Text that doesn't parse gives an empty object here, not an error. As {} is itself a readable
// legacy step, a typo in a literal would come out as the recording mode.
QJsonValue ruleStepParse(const char* text)
{
    return QJsonDocument::fromJson(QByteArray(text)).object();
}

QByteArray written(const RuleStep& step)
{
    return json::compact(step.toJson());
}

const QUuid someMode{QStringLiteral("11111111-2222-4333-8444-555555555555")};
// Has hex letters on purpose: the expected JSON below keeps them in upper case, while QUuid's own
// toString() gives lower case. someMode is all digits and couldn't show the difference.
const QUuid customID{QStringLiteral("0A1B2C3D-4E5F-4A6B-8C7D-9E0F1A2B3C4D")};

TEST_F(RuleStepTest, StepsWriteOneKeyAndReadBackEqual)
{
    struct Case {
        RuleStep step;
        const char* json;
    };
    // The literals are raw strings, so the backslash in com.a\/Item is part of the expected bytes:
    // the writer must escape the slash. Changing any of these texts changes the format of rules
    // already stored.
    const QList<Case> cases{
        {RuleStep::tumbler(TumblerID::darkMode, true), R"({"tumbler":{"_0":"darkMode","on":true}})"},
        {RuleStep::tumbler(TumblerID::nightShift, false), R"({"tumbler":{"_0":"nightShift","on":false}})"},
        {RuleStep::tumbler(TumblerID::custom(customID), true),
         R"({"tumbler":{"_0":"custom:0A1B2C3D-4E5F-4A6B-8C7D-9E0F1A2B3C4D","on":true}})"},
        {RuleStep::browser(QStringLiteral("org.mozilla.firefox")), R"({"browser":{"_0":"org.mozilla.firefox"}})"},
        {RuleStep::mode(someMode), R"({"mode":{"_0":"11111111-2222-4333-8444-555555555555"}})"},
        {RuleStep::icon(QStringLiteral("com.a/Item"), QStringLiteral("Clock"), MenuBarIcons::Section::alwaysHidden),
         R"({"icon":{"_0":"com.a\/Item","name":"Clock","section":"alwaysHidden"}})"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(written(c.step), QByteArray(c.json));
        EXPECT_EQ(RuleStep::fromJson(QJsonDocument::fromJson(c.json).object()), c.step) << c.json;
    }
}

TEST_F(RuleStepTest, LegacyRecordingStepsBecomeRecordingModeSteps)
{
    // Three old shapes mean the same step: a recording key with an object, one with a plain true,
    // and no key at all. Writing the step gives the mode form, so the old shape is gone after one
    // read and save.
    for (const char* legacy : {R"({"recording":{}})", R"({"recording":true})", R"({})"}) {
        const RuleStep step = RuleStep::fromJson(ruleStepParse(legacy));
        EXPECT_EQ(step, RuleStep::mode(Mode::recordingID())) << legacy;
        EXPECT_EQ(written(step), QByteArray(R"({"mode":{"_0":"0E6B1D62-7C1A-4B8D-9F23-5A7E3C2D1B01"}})"));
    }
}

TEST_F(RuleStepTest, TheFirstKnownKeyDecides)
{
    // The order in the text doesn't count, nor does alphabetical order: browser comes first both
    // ways, yet tumbler wins. In the second case mode likewise wins over icon. The reader has its
    // own order of precedence.
    EXPECT_EQ(RuleStep::fromJson(ruleStepParse(R"({"browser":{"_0":"b"},"tumbler":{"_0":"dock","on":true}})")),
              RuleStep::tumbler(TumblerID::dock, true));
    EXPECT_EQ(RuleStep::fromJson(ruleStepParse(R"({"icon":{"_0":"i","name":"n","section":"hidden"},"mode":{"_0":"11111111-2222-4333-8444-555555555555"}})")),
              RuleStep::mode(someMode));
}

TEST_F(RuleStepTest, UnreadableStepsThrow)
{
    // A missing value, an unknown name and a wrong type all throw, and the number 1 isn't taken
    // for true. The last entry marks the border with the legacy rule: an empty object is readable,
    // but an object with only an unknown key is not.
    for (const char* bad : {R"({"tumbler":{"_0":"darkMode"}})",
                            R"({"tumbler":{"_0":"noSuchTumbler","on":true}})",
                            R"({"tumbler":{"_0":"darkMode","on":1}})",
                            R"({"tumbler":true})",
                            R"({"browser":{}})",
                            R"({"mode":{"_0":"not-a-uuid"}})",
                            R"({"icon":{"_0":"i","name":"n","section":"sometimes"}})",
                            R"({"icon":{"_0":"i","section":"hidden"}})",
                            R"({"hologram":{}})"}) {
        EXPECT_THROW(RuleStep::fromJson(ruleStepParse(bad)), DecodingError) << bad;
    }
    EXPECT_THROW(RuleStep::fromJson(QJsonValue(3)), DecodingError);
}

TEST_F(RuleStepTest, IconStepsDifferingInNameAreNotEqual)
{
    // The name takes part in equality although the item identifier and section are the same.
    EXPECT_NE(RuleStep::icon("i", "A", MenuBarIcons::Section::hidden), RuleStep::icon("i", "B", MenuBarIcons::Section::hidden));
}

TEST_F(RuleStepTest, TitlesSymbolsAndTints)
{
    // This tumbler's title is the bare menu name whether on or off, while its symbol still follows
    // the state. The dock below shows the usual form, with " on" or " off" added.
    const RuleStep trashOn = RuleStep::tumbler(TumblerID::emptyTrash, true);
    const RuleStep trashOff = RuleStep::tumbler(TumblerID::emptyTrash, false);
    EXPECT_EQ(trashOn.title(), TumblerID::emptyTrash.menuName());
    EXPECT_EQ(trashOff.title(), trashOn.title());
    EXPECT_EQ(trashOn.symbol(), TumblerID::emptyTrash.symbol(true));
    EXPECT_EQ(trashOff.symbol(), TumblerID::emptyTrash.symbol(false));
    EXPECT_EQ(RuleStep::tumbler(TumblerID::dock, true).title(), TumblerID::dock.menuName() + " on");
    EXPECT_EQ(RuleStep::tumbler(TumblerID::dock, false).title(), TumblerID::dock.menuName() + " off");
    EXPECT_EQ(RuleStep::tumbler(TumblerID::dock, true).tint(), TumblerID::dock.tint());

    EXPECT_EQ(RuleStep::browser("org.gone.Browser").title(), "org.gone.Browser as browser");

    // No mode with this identifier exists in the fixture, so the step must still give a title and
    // symbol without one. The recording mode is found by its fixed identifier.
    EXPECT_EQ(RuleStep::mode(someMode).title(), "A mode that was deleted");
    EXPECT_EQ(RuleStep::mode(someMode).symbol(), "questionmark.circle");
    EXPECT_EQ(RuleStep::mode(Mode::recordingID()).title(), "Recording Mode");
    EXPECT_EQ(RuleStep::mode(Mode::recordingID()).symbol(), "record.circle");
    EXPECT_EQ(RuleStep::mode(Mode::recordingID()).tint(), color(ModeTint::red));

    struct Icon {
        MenuBarIcons::Section section;
        const char* title;
        const char* symbol;
    };
    // The section picks both the ending of the title and the symbol; the tint stays that of the
    // menu bar tumbler in all three cases.
    for (const Icon& c : {Icon{MenuBarIcons::Section::visible, "Clock icon shown", "eye"},
                          Icon{MenuBarIcons::Section::hidden, "Clock icon hidden", "eye.slash"},
                          Icon{MenuBarIcons::Section::alwaysHidden, "Clock icon always hidden", "moon.zzz"}}) {
        const RuleStep step = RuleStep::icon("clock", "Clock", c.section);
        EXPECT_EQ(step.title(), c.title);
        EXPECT_EQ(step.symbol(), c.symbol);
        EXPECT_EQ(step.tint(), TumblerID::menuBar.tint());
    }
}

} // namespace
} // namespace tumblers
