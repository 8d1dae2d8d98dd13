/*
 * Pins down the stored form of a mode and the way the recording mode is derived from older
 * preference keys. The JSON tests compare exact bytes, read them back, and separate keys that may
 * be missing from those whose absence or wrong type throws DecodingError. The preference tests
 * write keys into the app's domain and then ask Modes::recordingMode for the result, with no keys,
 * with good ones and with odd ones.
 */
#include "model/modes/mode.h"
#include "model/modes/modes.h"
#include "platform/apps/process_info.h"
#include "support/decoding_error.h"
#include "support/json_coding.h"
#include "system/preferences/prefs.h"
#include "kit/fixture.h"

#include <QJsonDocument>

namespace tumblers {
namespace {

class ModeTest : public testing::TumblersTest {
protected:
    // Writes to the same domain that recording() reads, so a test has to store its keys before it
    // asks for the mode.
    static void store(const char* key, const QVariant& value) { Prefs::set(key, value, platform::appDomain()); }
    static Mode recording() { return Modes::recordingMode(platform::appDomain()); }
};

const QUuid modeID{QStringLiteral("A1B2C3D4-0000-4000-8000-000000000001")};

// Text that is not a valid JSON object yields an empty object here, so a slip in a test's text
// shows up as a missing key and not as a parse error.
QJsonValue modeParse(const QByteArray& text)
{
    return QJsonDocument::fromJson(text).object();
}

// Builds steps that switch the given tumblers on, in the given order; the order counts when lists
// are compared.
QList<RuleStep> on(std::initializer_list<TumblerID> ids)
{
    QList<RuleStep> steps;
    for (const TumblerID& id : ids)
        steps.append(RuleStep::tumbler(id, true));
    return steps;
}

TEST_F(ModeTest, AFullModeRoundTripsAndAnAbsentSizeIsLeftOut)
{
    Mode mode{modeID, "Call", "video.fill", ModeTint::blue, on({TumblerID::dock}),
              {Trigger::appOpen("us.zoom.xos", "Zoom")}, RecordingSize{1920, 1080}, true, OffTimer::after(90),
              {"com.a/b"}};
    const QByteArray bytes = json::compact(mode.toJson());
    // The bytes are stable because QJsonObject keeps its keys sorted. The id is written in upper
    // case without braces, and a slash is escaped as \/.
    EXPECT_EQ(bytes, QByteArray(R"({"countsDown":true,"id":"A1B2C3D4-0000-4000-8000-000000000001","kept":["com.a\/b"],)"
                                R"("name":"Call","size":{"height":1080,"width":1920},)"
                                R"("startsWith":[{"appOpen":{"bundleID":"us.zoom.xos","name":"Zoom"}}],)"
                                R"("steps":[{"tumbler":{"_0":"dock","on":true}}],"symbol":"video.fill","timer":"after:90",)"
                                R"("tint":"blue"})"));
    EXPECT_EQ(Mode::fromJson(modeParse(bytes)), mode);

    // An absent size drops its key, while empty lists are still written as empty arrays.
    mode.size.reset();
    mode.startsWith.clear();
    mode.kept.clear();
    const QJsonObject written = mode.toJson();
    EXPECT_FALSE(written.contains("size"));
    EXPECT_EQ(written.value("startsWith"), QJsonArray());
    EXPECT_EQ(written.value("kept"), QJsonArray());
}

TEST_F(ModeTest, OptionalKeysFallBackAndRequiredOnesFail)
{
    // These five keys are the required ones; the checks below show what each missing key falls
    // back to.
    const Mode minimal = Mode::fromJson(
        modeParse(R"({"id":"A1B2C3D4-0000-4000-8000-000000000001","name":"N","symbol":"s","tint":"mint","steps":[]})"));
    EXPECT_TRUE(minimal.startsWith.isEmpty());
    EXPECT_FALSE(minimal.size);
    EXPECT_FALSE(minimal.countsDown);
    EXPECT_EQ(minimal.timer, OffTimer::never());
    EXPECT_TRUE(minimal.kept.isEmpty());
    EXPECT_EQ(minimal.tint, ModeTint::mint);

    // A timer that cannot be read becomes never and a null size counts as absent; neither makes
    // the whole mode unreadable.
    const Mode badTimer = Mode::fromJson(modeParse(
        R"({"id":"A1B2C3D4-0000-4000-8000-000000000001","name":"N","symbol":"s","tint":"red","steps":[],"timer":"soon","size":null})"));
    EXPECT_EQ(badTimer.timer, OffTimer::never());
    EXPECT_FALSE(badTimer.size);

    // Each text has a single defect. In order: no id, no name, an unknown tint, no steps, a
    // countsDown that is a string, a size without height, and a trigger without a kind. An
    // optional key that is present but malformed therefore fails, unlike the timer above.
    for (const char* bad : {R"({"name":"N","symbol":"s","tint":"red","steps":[]})",
                            R"({"id":"A1B2C3D4-0000-4000-8000-000000000001","symbol":"s","tint":"red","steps":[]})",
                            R"({"id":"A1B2C3D4-0000-4000-8000-000000000001","name":"N","symbol":"s","tint":"crimson","steps":[]})",
                            R"({"id":"A1B2C3D4-0000-4000-8000-000000000001","name":"N","symbol":"s","tint":"red"})",
                            R"({"id":"A1B2C3D4-0000-4000-8000-000000000001","name":"N","symbol":"s","tint":"red","steps":[],"countsDown":"yes"})",
                            R"({"id":"A1B2C3D4-0000-4000-8000-000000000001","name":"N","symbol":"s","tint":"red","steps":[],"size":{"width":1}})",
                            R"({"id":"A1B2C3D4-0000-4000-8000-000000000001","name":"N","symbol":"s","tint":"red","steps":[],"startsWith":[{}]})"}) {
        EXPECT_THROW(Mode::fromJson(modeParse(bad)), DecodingError) << bad;
    }
}

TEST_F(ModeTest, AppNamesAndKeptIDs)
{
    Mode mode;
    mode.kept = {"com.a", "us.zoom.xos"};
    mode.startsWith = {Trigger::appOpen("us.zoom.xos", "Zoom"), Trigger::sharing(),
                       Trigger::appOpen("com.apple.FaceTime", "FaceTime")};
    // Only triggers that open an app carry a name, so the sharing trigger adds nothing, and the
    // order of the triggers is kept.
    EXPECT_EQ(mode.appNames(), (QStringList{"Zoom", "FaceTime"}));
    // The kept ids and the triggers' app ids form one set: two of each make three, because
    // us.zoom.xos is in both.
    EXPECT_EQ(mode.keptIDs(), (QSet<QString>{"com.a", "us.zoom.xos", "com.apple.FaceTime"}));
}

TEST_F(ModeTest, RecordingModeOnAMacThatNeverRecorded)
{
    const Mode mode = recording();
    EXPECT_EQ(mode.id, Mode::recordingID());
    EXPECT_EQ(mode.name, "Recording Mode");
    EXPECT_EQ(mode.symbol, "record.circle");
    EXPECT_EQ(mode.tint, ModeTint::red);
    // The default steps are compared in order, and each of the seven switches its tumbler on.
    EXPECT_EQ(mode.steps, on({TumblerID::desktopIcons, TumblerID::otherApps, TumblerID::dock, TumblerID::menuBar,
                              TumblerID::doNotDisturb, TumblerID::keepAwake, TumblerID::alertSounds}));
    EXPECT_EQ(mode.startsWith, QList<Trigger>{Trigger::sharing()});
    EXPECT_FALSE(mode.size);
    EXPECT_FALSE(mode.countsDown);
    EXPECT_EQ(mode.timer, OffTimer::never());
    EXPECT_TRUE(mode.kept.isEmpty());
}

TEST_F(ModeTest, RecordingModeFromTheFormerSettings)
{
    // The unknown name and the custom tumbler are dropped. The other two come out in a fixed
    // order, dock before nightShift, not in the stored one, and nightShift is switched off where
    // dock is switched on.
    store("recordingTasks", QVariantList{"nightShift", "dock", "noSuchTumbler", "custom:0A1B2C3D-4E5F-4A6B-8C7D-9E0F1A2B3C4D"});
    store("recordingStartsWithSharing", false);
    // The doubled x is tolerated, and the size still reads as 1920 by 1080.
    store("recordingSize", "1920xx1080");
    store("recordingCountdown", true);
    store("recordingTimer", "at:18:30");
    const Mode mode = recording();
    EXPECT_EQ(mode.steps, (QList<RuleStep>{RuleStep::tumbler(TumblerID::dock, true),
                                           RuleStep::tumbler(TumblerID::nightShift, false)}));
    EXPECT_TRUE(mode.startsWith.isEmpty());
    EXPECT_EQ(mode.size, (RecordingSize{1920, 1080}));
    EXPECT_TRUE(mode.countsDown);
    EXPECT_EQ(mode.timer, OffTimer::at(18, 30));
}

TEST_F(ModeTest, RecordingModeFallsBackOnOddFormerSettings)
{
    // An empty list is a valid choice and gives no steps, which differs from a missing key with
    // its seven defaults.
    store("recordingTasks", QVariantList{});
    // Values of the wrong type count as absent: the string no does not turn sharing off, and the
    // number 1 does not turn the countdown on.
    store("recordingStartsWithSharing", "no");
    store("recordingSize", "big");
    store("recordingCountdown", qint64(1));
    store("recordingTimer", qint64(5));
    Mode mode = recording();
    EXPECT_TRUE(mode.steps.isEmpty());
    EXPECT_EQ(mode.startsWith, QList<Trigger>{Trigger::sharing()});
    EXPECT_FALSE(mode.size);
    EXPECT_FALSE(mode.countsDown);
    EXPECT_EQ(mode.timer, OffTimer::never());

    // One number among the strings discards the whole list, so dock is not kept alone and all
    // seven defaults return.
    store("recordingTasks", QVariantList{"dock", qint64(3)});
    mode = recording();
    EXPECT_EQ(mode.steps.size(), 7) << "a list that is not all strings counts as absent";
}

} // namespace
} // namespace tumblers
