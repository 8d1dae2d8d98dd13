/*
 * Runs the rule engine against simulated devices, screens, power, apps and a clock the tests move
 * by hand. A typical test hands rules to setRules, calls start, changes the simulated machine and
 * runs a pass, then reads the tumblers back through the store. Much of what it checks lies in
 * preferences: "rules" holds the list, "rulesRunning" the changes still to be undone, and names
 * ending in ".unreadable" the values that could not be read. Engine and store are shared objects,
 * so Shared::resetAll stands for a relaunch: the next access loads again from what was stored.
 */
#include "kit/clocked_task.h"
#include "kit/fixture.h"
#include "model/modes/modes.h"
#include "model/rules/rules.h"
#include "model/store/tumbler_store.h"
#include "platform/apps/process_info.h"
#include "platform/runtime/log.h"
#include "platform/sim/control.h"
#include "platform/sim/devices/power_control.h"
#include "platform/sim/screens/screens_control.h"
#include "platform/sim/apps/workspace_control.h"
#include "platform/sim/devices/watch_sources_control.h"
#include "support/json_coding.h"
#include "system/preferences/prefs.h"

#include "support/shared.h"

#include <QFile>
#include <QJsonArray>
#include <QSignalSpy>
#include <QJsonDocument>
#include <QTimeZone>

#include <algorithm>

namespace tumblers {
namespace {

namespace sim = platform::sim;

// The JSON literals below spell this identifier out again, without braces and in upper case, as
// the key of a rule's recorded changes. Change them together.
const QUuid ruleID("{6F9619FF-8B86-D011-B42D-00C04FC964FF}");
// Used both as the name in the trigger and as the name of the simulated USB device; the trigger
// holds because the two are equal.
const QString keyboard = QStringLiteral("Keyboard");

// Gives the tests the engine, the store, a way to run one whole pass, and a direct view of the
// stored preferences, so that what the engine holds in memory can be compared with what a relaunch
// would find.
class RulesTest : public testing::TumblersTest {
protected:
    // Looked up on each call and not kept as a reference, because Shared::resetAll replaces the
    // object in the middle of some tests.
    Rules& rules() { return Rules::shared(); }
    TumblerStore& store() { return TumblerStore::shared(); }

    // Lets passes that events asked for run to their end, moving the clock on while they wait (the
    // Finder restarts after a preference change wait on it).
    void settle()
    {
        // FAIL leaves this helper only; the test that called it goes on with the failure recorded.
        if (!advanceUntil([&] { return !rules().isEvaluating(); }, 400))
            FAIL() << "a pass never ended";
    }

    // Runs one engine pass to its end.
    void pass()
    {
        // Ends passes that earlier events asked for, so that the one started next begins from a
        // quiet engine. The settle at the end does the same for passes that this one's own changes
        // ask for.
        settle();
        // The task is started and then polled, not waited for: it can depend on the simulated
        // clock, which moves only while advanceUntil runs.
        auto watched = testing::startClocked(rules().evaluate());
        ASSERT_TRUE(advanceUntil([&] { return watched.done(); }, 400));
        settle();
    }

    // Each rule made here has the same identifier, so passing another one to setRules edits the
    // rule instead of adding a second. A test that needs two separate rules must overwrite the id.
    static Rule rule(Trigger when, QList<RuleStep> steps, bool putsBack = true)
    {
        // Fields not set here, such as isOn, keep the defaults of Rule.
        Rule made;
        made.id = ruleID;
        made.when = std::move(when);
        made.steps = std::move(steps);
        made.putsBack = putsBack;
        return made;
    }

    // A Finder option: a Boolean preference the stand-in keeps, so set and read are real.
    static bool on(const TumblerID& id) { return TumblerStore::shared().read(id); }

    // Reads the preference itself and not the engine's copy; an invalid QVariant means that
    // nothing is stored under the key.
    QVariant stored(const QString& key) { return Prefs::get(key, platform::appDomain()); }
    QJsonValue storedJson(const QString& key)
    {
        // Missing or broken text parses to a null document, which is not an array and so comes
        // back as an empty object, the same as a stored {}.
        const QJsonDocument document = QJsonDocument::fromJson(stored(key).toByteArray());
        return document.isArray() ? QJsonValue(document.array()) : QJsonValue(document.object());
    }
};

// --- Stored form ---

TEST_F(RulesTest, ARuleAndItsChangesSurviveARelaunch)
{
    Rule written = rule(Trigger::device(keyboard), {RuleStep::tumbler(TumblerID::fileExtensions, true)});
    rules().setRules({written});
    // QUuid prints lower case by itself, so this pins the stored form to upper case.
    EXPECT_EQ(storedJson("rules").toArray().first().toObject().value("id").toString(),
              QString("6F9619FF-8B86-D011-B42D-00C04FC964FF"));

    // A change of a tumbler, not of an icon: the icon fields stay unset and are left out of the
    // JSON. QJsonObject sorts its keys, which gives the fixed order on, recording, tumbler.
    Rules::Change change;
    change.tumbler = TumblerID::darkMode;
    change.on = true;
    EXPECT_EQ(json::compact(change.toJson()), QByteArray(R"({"on":true,"recording":false,"tumbler":"darkMode"})"));
    EXPECT_EQ(Rules::Change::fromJson(change.toJson()), change);

    // From here on the list can come only from preferences. The comparison takes in the whole
    // rule, its identifier included.
    Shared::resetAll();
    EXPECT_EQ(Rules::shared().rules(), QList<Rule>{written});
}

// The list is read whole or not at all: one damaged rule empties it, although the rule before it
// is intact. The stored bytes stay in place until a save would overwrite them, and that save first
// copies them to another key.
TEST_F(RulesTest, AnUnreadableListFallsBackAndIsSetAsideBeforeTheFirstSave)
{
    QJsonObject broken = rule(Trigger::display(), {}).toJson();
    broken.remove("putsBack");
    const QByteArray unreadable = json::compact(QJsonArray{rule(Trigger::locked(), {}).toJson(), broken});
    Prefs::set("rules", unreadable, platform::appDomain());
    // This change names neither a tumbler nor an icon and lacks "recording", so the record has
    // nothing readable in it either.
    Prefs::set("rulesRunning", QByteArray(R"({"6F9619FF-8B86-D011-B42D-00C04FC964FF":[{"on":true}]})"),
               platform::appDomain());

    EXPECT_TRUE(rules().rules().isEmpty());
    EXPECT_TRUE(rules().running().isEmpty());
    EXPECT_EQ(stored("rules").toByteArray(), unreadable) << "nothing is written back on load";

    // The first save since the failed load, and so the moment when the old bytes move to
    // "rules.unreadable".
    rules().setRules({rule(Trigger::display(), {})});
    EXPECT_EQ(stored("rules.unreadable").toByteArray(), unreadable);
    EXPECT_EQ(rules().rules().size(), 1);

    // A later unreadable list gets the next free name.
    Prefs::set("rules", QByteArray("[{]"), platform::appDomain());
    // Makes the engine load the broken text just written. "rules.unreadable" is still taken by the
    // first value, so this one goes to "rules.unreadable-2" and neither is lost.
    Shared::resetAll();
    Rules::shared().setRules({});
    EXPECT_EQ(stored("rules.unreadable-2").toByteArray(), QByteArray("[{]"));
}

// The stored rules and the record of running rules: what does not read is logged at launch with where
// and why (an entry of the record that does not read leaves the others to be put back), and the first
// write logs where the old value now lies.
TEST_F(RulesTest, AnUnreadableValueIsLoggedWithWhereAndWhyAndThenWhereItIsKept)
{
    Rule second = rule(Trigger::device(keyboard), {RuleStep::tumbler(TumblerID::dock, true)});
    // Needs an identifier of its own, or it would be taken for a repeat of the first rule and not
    // reach the list.
    second.id = QUuid("{11111111-2222-4333-8444-555555555555}");
    const QByteArray two = json::compact(QJsonArray{rule(Trigger::locked(), {}).toJson(), second.toJson()});
    // Replaces the last occurrence, so the damage lands in the second rule. Both rules contain
    // "putsBack":true, for example, and it is the one at [1] that becomes "yes"; hence the [1] in
    // the expected messages.
    const auto edited = [&](const char* from, const char* to) {
        return QByteArray(two).replace(two.lastIndexOf(from), qstrlen(from), to);
    };
    // The preference to damage, the bytes to put there, and the part of the log message that says
    // where and why reading failed.
    struct Case {
        QString key;
        QByteArray stored;
        QString says;
    };
    // A path is named when the fault lies inside a value of the right outer kind. Text that is not
    // JSON, or a list where a dictionary belongs, has no place to point to, so its message goes
    // straight from "could not be read" to the reason.
    const Case cases[] = {
        {"rules", edited(R"("_0":"dock")", R"("_0":"warpDrive")"), "could not be read at [1].steps[0].tumbler._0: "},
        {"rules", edited(R"("putsBack":true)", R"("putsBack":"yes")"),
         "could not be read at [1].putsBack: Expected to decode Bool but found another value."},
        {"rules", edited(R"({"device":{"name":"Keyboard"}})", R"({"hologram":{}})"),
         "could not be read at [1].when: Invalid number of keys found, expected one."},
        {"rules", edited(R"("11111111-2222-4333-8444-555555555555")", R"("eleven")"),
         "could not be read at [1].id: Attempted to decode UUID from invalid UUID string."},
        {"rules", "[1,", "could not be read: The given data was not valid JSON."},
        {"rulesRunning", R"({"11111111-2222-4333-8444-555555555555":[{"on":true,"recording":false,"tumbler":"hologram"}]})",
         "could not be read at 11111111-2222-4333-8444-555555555555[0].tumbler: No switch called hologram."},
        {"rulesRunning", R"({"not-a-rule":[]})",
         "could not be read at not-a-rule: Attempted to decode UUID from invalid UUID string."},
        {"rulesRunning", "[]", "could not be read: Expected to decode Dictionary but found another value."},
        {"rulesRunning", "{", "could not be read: The given data was not valid JSON."},
    };
    // Reads the log anew on each call, so the same lambda serves before and after the first write.
    const auto messages = [] { return testing::loggedMessages(QStringLiteral("rules")); };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored.toStdString());
        // The message counts below start from nothing in each round.
        QFile::remove(platform::UnifiedLog::file());
        // The set-aside keys are cleared too. Left over from an earlier round, they would push
        // this round's value to a numbered name such as "rules.unreadable-2".
        for (const char* key : {"rules", "rules.unreadable", "rulesRunning", "rulesRunning.unreadable"})
            Prefs::set(key, QVariant(), platform::appDomain());
        Prefs::set(c.key, c.stored, platform::appDomain());
        // Starts the status bar off so that the rule applied further down has a change to make and
        // to record.
        Prefs::set("ShowStatusBar", false, "com.apple.finder");
        Shared::resetAll();
        EXPECT_TRUE(rules().rules().isEmpty());
        EXPECT_TRUE(rules().running().isEmpty());
        QStringList said = messages();
        // Both keys have been loaded by now, but the other one is absent, and an absent value is
        // not reported.
        ASSERT_EQ(said.size(), 1);
        EXPECT_TRUE(said[0].contains(c.says)) << said[0].toStdString();
        EXPECT_TRUE(said[0].contains(QString(R"("%1" in com.wrenfield.Tumblers)").arg(c.key))) << said[0].toStdString();

        // A rule that applies writes both.
        sim::plugUSBDevice("IOUSBDevice", keyboard);
        // Saves "rules", which sets a damaged list aside at once. A damaged record waits until the
        // pass below records its first change.
        rules().setRules({rule(Trigger::device(keyboard), {RuleStep::tumbler(TumblerID::statusBar, true)})});
        rules().start();
        pass();
        ASSERT_TRUE(rules().running().contains(ruleID));
        said = messages();
        // One more message and no second one, because the key that was intact had nothing to set
        // aside.
        ASSERT_EQ(said.size(), 2);
        EXPECT_TRUE(said[1].contains(QString(R"(kept under "%1.unreadable" in com.wrenfield.Tumblers)").arg(c.key)))
            << said[1].toStdString();
        EXPECT_EQ(stored(c.key + ".unreadable").toByteArray(), c.stored);
    }
}

// Rules are one per identifier: a later rule with the identifier of an earlier one is kept in the
// stored list as it was and never runs (two such rules used to apply and undo each other every pass).
TEST_F(RulesTest, ALaterRuleWithAnEarlierOnesIdentifierIsKeptButNeverRuns)
{
    // Only the first rule's trigger holds. If the later rule ran under the same identifier, its
    // failing trigger would undo what the first had done.
    sim::plugUSBDevice("IOUSBDevice", keyboard);
    const Rule first = rule(Trigger::device(keyboard), {RuleStep::tumbler(TumblerID::statusBar, true)});
    const Rule later = rule(Trigger::device("Mouse"), {RuleStep::tumbler(TumblerID::pathBar, true)});
    // Kept as JSON, since the later rule must come back from a save unchanged and not merely equal
    // in meaning.
    const QJsonObject laterStored = later.toJson();
    Prefs::set("rules", json::compact(QJsonArray{first.toJson(), laterStored}), platform::appDomain());
    EXPECT_EQ(rules().rules(), QList<Rule>{first});

    rules().start();
    // Samples the status bar at each change the store announces, so an off and on again within one
    // pass shows up, which the state after the pass would hide.
    QList<bool> states;
    QObject::connect(&store(), &TumblerStore::statesChanged, &rules(), [&] { states.append(on(TumblerID::statusBar)); });
    for (int i = 0; i < 3; ++i) {
        pass();
        // Fifteen seconds are enough for the engine's periodic pass to come round as well.
        advance(std::chrono::seconds(15));
    }
    EXPECT_TRUE(on(TumblerID::statusBar));
    ASSERT_TRUE(states.contains(true));
    // Looks only from the first true onward: [false, true, true] passes, [true, false, true] does
    // not.
    EXPECT_FALSE(states.mid(states.indexOf(true)).contains(false)) << "never put back once on";
    EXPECT_FALSE(on(TumblerID::pathBar));

    Rule edited = first;
    edited.putsBack = false;
    rules().setRules({edited});
    // The edit reaches the first rule, and the hidden one is written back behind it, in its old
    // place and form.
    EXPECT_EQ(storedJson("rules").toArray(), (QJsonArray{edited.toJson(), laterStored}));
    // A range from 1970 to a year past the simulated time takes in every entry, whichever clock
    // stamped it.
    const auto entries = platform::UnifiedLog::read(QDateTime::fromSecsSinceEpoch(0), Clock::now().addYears(1));
    EXPECT_TRUE(std::any_of(entries.begin(), entries.end(),
                            [](const platform::LogEntry& entry) { return entry.category == QLatin1String("rules"); }));
}

// One entry of the running record that does not read does not keep the others from being put back;
// the whole record is kept aside before the first write.
TEST_F(RulesTest, AnEntryOfTheRunningRecordThatDoesNotReadLeavesTheOthersToBePutBack)
{
    // The state the rule would have left behind, so that putting back has something visible to do.
    Prefs::set("ShowStatusBar", true, "com.apple.finder");
    // Three entries: one that reads, one naming an unknown tumbler, and one whose key is no
    // identifier. Unlike the list of rules, the record is read entry by entry.
    const QByteArray record = R"({"6F9619FF-8B86-D011-B42D-00C04FC964FF":[{"on":true,"recording":false,"tumbler":"statusBar"}],)"
                              R"("11111111-2222-4333-8444-555555555555":[{"on":true,"recording":false,"tumbler":"hologram"}],)"
                              R"("not-a-rule":[]})";
    Prefs::set("rulesRunning", record, platform::appDomain());
    // No rules are stored, so this identifier belongs to a rule that has since been deleted, and
    // its changes are due to be undone at the next pass.
    EXPECT_EQ(rules().running().keys(), QList<QUuid>{ruleID});

    rules().start();
    pass();
    EXPECT_FALSE(on(TumblerID::statusBar)) << "the deleted rule's change is put back";
    EXPECT_TRUE(rules().running().isEmpty());
    // The copy holds the whole record, the readable entry included, byte for byte.
    EXPECT_EQ(stored("rulesRunning.unreadable").toByteArray(), record);
    const auto entries = platform::UnifiedLog::read(QDateTime::fromSecsSinceEpoch(0), Clock::now().addYears(1));
    for (const char* entry : {"11111111-2222-4333-8444-555555555555", "not-a-rule"}) {
        EXPECT_TRUE(std::any_of(entries.begin(), entries.end(), [&](const platform::LogEntry& logged) {
            return logged.category == QLatin1String("rules") && logged.message.contains(QLatin1String(entry));
        })) << entry;
    }
}

// Two rules count as the same when trigger and steps are equal, whatever their identifier and
// switches say.
TEST_F(RulesTest, HasComparesTriggerAndStepsOnly)
{
    const RuleStep a = RuleStep::tumbler(TumblerID::darkMode, true);
    const RuleStep b = RuleStep::tumbler(TumblerID::nightShift, true);
    rules().setRules({rule(Trigger::time(20, 0, {2, 3}, 420), {a, b})});

    Rule other = rule(Trigger::time(20, 0, {2, 3}, 420), {a, b});
    other.id = QUuid::createUuid();
    other.isOn = false;
    other.putsBack = false;
    EXPECT_TRUE(rules().has(other));
    // Order counts: the same two steps swapped make another rule, and so do the weekdays {3, 2} in
    // place of {2, 3}.
    EXPECT_FALSE(rules().has(rule(Trigger::time(20, 0, {2, 3}, 420), {b, a})));
    EXPECT_FALSE(rules().has(rule(Trigger::time(20, 0, {3, 2}, 420), {a, b})));
}

// Setting an equal list still writes it, but listeners hear nothing.
TEST_F(RulesTest, AnEqualListIsSavedButNotAnnounced)
{
    rules().setRules({rule(Trigger::display(), {})});
    QSignalSpy announced(&rules(), &Rules::rulesChanged);
    // Removed behind the engine's back, so a value found here afterwards can only come from the
    // second setRules.
    Prefs::set("rules", QVariant(), platform::appDomain());
    rules().setRules(rules().rules());
    EXPECT_EQ(announced.count(), 0);
    EXPECT_TRUE(stored("rules").isValid());
}

// --- Triggers ---

TEST_F(RulesTest, WindowsOfTheDay)
{
    // 2026-12-18 is a Friday (weekday 6), 2026-12-19 a Saturday (7), 2026-12-20 a Sunday (1).
    const auto at = [](int day, int hour, int minute) {
        return QDateTime(QDate(2026, 12, day), QTime(hour, minute));
    };
    // From and to are minutes after midnight: 1320 is 22:00, 420 is 07:00. The start belongs to
    // the window, the end does not. A window past midnight counts for the day it began, so with
    // {6} Saturday 06:59 is inside and Saturday 23:00 is not. Equal ends mean the whole calendar
    // day, so 600 to 600 with {1} already holds on Sunday at 00:00. No weekdays means every day.
    const struct {
        qint64 from, to;
        QList<qint64> weekdays;
        QDateTime at;
        bool within;
    } table[] = {
        {1320, 420, {6}, at(18, 23, 0), true},
        {1320, 420, {6}, at(19, 6, 59), true},
        {1320, 420, {6}, at(19, 7, 0), false},
        {1320, 420, {6}, at(19, 23, 0), false},
        {1320, 420, {6}, at(18, 21, 59), false},
        {1320, 420, {}, at(20, 3, 0), true},
        {1320, 420, {}, at(20, 12, 0), false},
        {1320, 420, {7}, at(20, 6, 0), true},
        {540, 1020, {}, at(18, 9, 0), true},
        {540, 1020, {}, at(18, 16, 59), true},
        {540, 1020, {}, at(18, 17, 0), false},
        {540, 1020, {2, 3, 4, 5, 6}, at(19, 10, 0), false},
        {600, 600, {1}, at(20, 0, 0), true},
        {600, 600, {1}, at(19, 12, 0), false},
        {600, 600, {}, at(19, 12, 0), true},
    };
    for (const auto& row : table)
        EXPECT_EQ(Rules::within(row.from, row.to, row.weekdays, row.at), row.within)
            << row.from << "-" << row.to << " at " << row.at.toString().toStdString();
}

TEST_F(RulesTest, WhatEachTriggerMeans)
{
    sim::setDesktopPower();
    EXPECT_FALSE(Rules::holds(Trigger::batteryBelow(100))) << "no battery counts as 100";
    // The comparison is strict: a charge of 15 is below 20 but not below 15.
    sim::setLaptopPower(false, 15);
    EXPECT_TRUE(Rules::holds(Trigger::batteryBelow(20)));
    EXPECT_FALSE(Rules::holds(Trigger::batteryBelow(15)));

    // Without any power information the Mac counts as plugged in.
    sim::setPowerSourcesInfo(std::nullopt);
    EXPECT_TRUE(Rules::holds(Trigger::charging()));
    EXPECT_FALSE(Rules::holds(Trigger::onBattery()));
    // True means running on battery; the two power triggers are opposites.
    sim::setLaptopPower(true, 50);
    EXPECT_TRUE(Rules::holds(Trigger::onBattery()));
    EXPECT_FALSE(Rules::holds(Trigger::charging()));

    // An empty name matches nothing, so a half-filled trigger does not hold.
    EXPECT_FALSE(Rules::holds(Trigger::appOpen("", "Nothing")));
    EXPECT_FALSE(Rules::holds(Trigger::device("")));
    EXPECT_FALSE(Rules::holds(Trigger::wifi("")));
    EXPECT_EQ(sim::locationRequests(), 1) << "the Wi-Fi trigger asks for location access all the same";
    // A time without an end is a moment and not a state, so it does not hold; the engine fires it
    // on its own path and notes that in firedAt.
    EXPECT_FALSE(Rules::holds(Trigger::time(9, 0)));
    EXPECT_FALSE(Rules::holds(Trigger::locked()));
}

TEST_F(RulesTest, ASecondDisplay)
{
    const auto screen = [](qint64 number) { return sim::makeScreen(number, {0, 0, 1440, 900}, 25, false); };
    sim::setScreens({screen(1)});
    EXPECT_FALSE(Rules::hasSecondDisplay());
    sim::setScreens({screen(1), screen(2)});
    EXPECT_TRUE(Rules::hasSecondDisplay()) << "a laptop with an external display";
    // With no display marked as built in the answer stays the same: in these cases the number of
    // screens decides, not their kind.
    sim::setBuiltinDisplays({});
    EXPECT_TRUE(Rules::hasSecondDisplay()) << "a desktop Mac with two displays";
    sim::setScreens({screen(2)});
    EXPECT_FALSE(Rules::hasSecondDisplay()) << "a closed laptop driving one display";
}

// --- The engine ---

TEST_F(RulesTest, AppliesOnceWhileTheTriggerHoldsAndPutsBackLastFirst)
{
    // All three options start off, so each step makes a change and the record later holds three.
    const QList<TumblerID> tumblers{TumblerID::fileExtensions, TumblerID::pathBar, TumblerID::statusBar};
    QList<RuleStep> steps;
    for (const TumblerID& id : tumblers)
        steps.append(RuleStep::tumbler(id, true));
    rules().setRules({rule(Trigger::device(keyboard), steps)});
    // Started before the keyboard is there, which shows that a rule whose trigger does not hold
    // leaves nothing in the record.
    rules().start();
    drain();
    EXPECT_TRUE(rules().running().isEmpty());

    const int handle = sim::plugUSBDevice("IOUSBDevice", keyboard);
    drain();
    pass();
    ASSERT_TRUE(rules().running().contains(ruleID));
    EXPECT_EQ(rules().running().value(ruleID).size(), 3);
    for (const TumblerID& id : tumblers)
        EXPECT_TRUE(on(id)) << id.rawValue().toStdString();
    // A second application would move this time, even though the tumblers would look the same.
    const QDateTime applied = rules().lastRun().value(ruleID);

    // Longer than the fifteen seconds between periodic passes, so the engine has looked at the
    // trigger again by itself before the explicit pass.
    advance(std::chrono::seconds(20));
    pass();
    EXPECT_EQ(rules().lastRun().value(ruleID), applied) << "applied once while it holds";

    // The user turns the path bar back by hand: the put-back leaves it alone.
    Prefs::set("ShowPathbar", false, "com.apple.finder");
    sim::unplugUSBDevice(handle);
    drain();
    pass();
    EXPECT_FALSE(rules().running().contains(ruleID));
    EXPECT_FALSE(on(TumblerID::fileExtensions));
    EXPECT_FALSE(on(TumblerID::statusBar));
    EXPECT_FALSE(on(TumblerID::pathBar));
    // The stored record is emptied along with the one in memory; otherwise a relaunch would try to
    // undo the rule again.
    EXPECT_EQ(storedJson("rulesRunning").toObject(), QJsonObject());
}

TEST_F(RulesTest, ATumblerAlreadySoIsNeitherRecordedNorPutBack)
{
    // On before the rule applies, so its step finds nothing to do. Were it recorded all the same,
    // the end of the trigger would switch off a setting the rule never made.
    Prefs::set("ShowStatusBar", true, "com.apple.finder");
    rules().setRules({rule(Trigger::display(), {RuleStep::tumbler(TumblerID::statusBar, true)})});
    rules().start();
    sim::setScreens({sim::makeScreen(1, {0, 0, 1440, 900}, 25, false), sim::makeScreen(2, {0, 0, 1920, 1080}, 25, false)});
    pass();
    EXPECT_EQ(rules().running().value(ruleID), QList<Rules::Change>());
    sim::setScreens({sim::makeScreen(1, {0, 0, 1440, 900}, 25, false)});
    pass();
    EXPECT_TRUE(on(TumblerID::statusBar));
    EXPECT_FALSE(rules().running().contains(ruleID));
}

TEST_F(RulesTest, SwitchedOffPutsBackOnlyWithPutsBackAndDeletedAlways)
{
    // The keyboard stays plugged in throughout, so the trigger keeps holding and only switching
    // off or deleting can end the rule.
    sim::plugUSBDevice("IOUSBDevice", keyboard);
    for (const bool putsBack : {false, true}) {
        SCOPED_TRACE(putsBack);
        // Needed in the second round, because the first one leaves the status bar on.
        Prefs::set("ShowStatusBar", false, "com.apple.finder");
        rules().setRules({rule(Trigger::device(keyboard), {RuleStep::tumbler(TumblerID::statusBar, true)}, putsBack)});
        rules().start();
        pass();
        ASSERT_TRUE(on(TumblerID::statusBar));
        Rule off = rules().rules().first();
        off.isOn = false;
        rules().setRules({off});
        pass();
        EXPECT_FALSE(rules().running().contains(ruleID));
        // With putsBack false the status bar stays on, with true it goes off; either way the rule
        // is no longer running.
        EXPECT_EQ(on(TumblerID::statusBar), !putsBack);
    }

    // Deleted while running: put back whatever putsBack said.
    Prefs::set("ShowStatusBar", false, "com.apple.finder");
    rules().setRules({rule(Trigger::device(keyboard), {RuleStep::tumbler(TumblerID::statusBar, true)}, false)});
    pass();
    ASSERT_TRUE(on(TumblerID::statusBar));
    // Deletion removes the rule and its putsBack with it, so the recorded change is what remains
    // to act on.
    rules().setRules({});
    pass();
    EXPECT_FALSE(on(TumblerID::statusBar));
    EXPECT_TRUE(rules().running().isEmpty());
}

TEST_F(RulesTest, APointInTimeFiresOncePerMinuteAndIsNeverPutBack)
{
    // Friday 2026-12-18, 08:59:50 local time.
    clock->setNow(QDateTime(QDate(2026, 12, 18), QTime(8, 59, 50)).toUTC());
    // Weekdays 2 to 6 are Monday to Friday. The hour is local time, while the clock is set in UTC.
    rules().setRules({rule(Trigger::time(9, 0, {2, 3, 4, 5, 6}), {RuleStep::tumbler(TumblerID::statusBar, true)})});
    rules().start();
    pass();
    EXPECT_FALSE(rules().firedAt().contains(ruleID));

    // Moves from about 08:59:50 to 09:00:05, past the start of the minute; the match is on the
    // minute, not on the exact second.
    advance(std::chrono::seconds(15));
    pass();
    EXPECT_TRUE(on(TumblerID::statusBar));
    EXPECT_TRUE(rules().lastRun().contains(ruleID));
    EXPECT_FALSE(rules().running().contains(ruleID)) << "a point in time is never running";

    // Switched off by hand so that a second firing would show. Thirty seconds later it is still
    // 09:00.
    Prefs::set("ShowStatusBar", false, "com.apple.finder");
    advance(std::chrono::seconds(30));
    pass();
    EXPECT_FALSE(on(TumblerID::statusBar)) << "not again within the minute";

    // Saturday at 09:00: not a weekday of the rule. Monday at 09:00: fires again.
    clock->setNow(QDateTime(QDate(2026, 12, 19), QTime(9, 0, 5)).toUTC());
    pass();
    EXPECT_FALSE(on(TumblerID::statusBar));
    // The same minute of another day counts as new, so what is remembered about a firing cannot be
    // the time of day alone.
    clock->setNow(QDateTime(QDate(2026, 12, 21), QTime(9, 0, 5)).toUTC());
    pass();
    EXPECT_TRUE(on(TumblerID::statusBar));
}

TEST_F(RulesTest, RunningRulesSurviveARelaunchWithoutBeingAppliedAgain)
{
    sim::plugUSBDevice("IOUSBDevice", keyboard);
    rules().setRules({rule(Trigger::device(keyboard), {RuleStep::tumbler(TumblerID::statusBar, true)})});
    rules().start();
    pass();
    ASSERT_TRUE(on(TumblerID::statusBar));

    // The user turns it off while the app is gone; the relaunched engine does not apply it again.
    Shared::resetAll();
    // The trigger must hold for the new engine. If it did not, putting back would also leave the
    // status bar off, and the test could not tell that from not applying again.
    sim::plugUSBDevice("IOUSBDevice", keyboard);
    Prefs::set("ShowStatusBar", false, "com.apple.finder");
    ASSERT_TRUE(Rules::shared().running().contains(ruleID));
    Rules::shared().start();
    pass();
    EXPECT_FALSE(on(TumblerID::statusBar));
    // Empty after the relaunch, so an entry here would mean that the rule had been applied once
    // more.
    EXPECT_TRUE(Rules::shared().lastRun().isEmpty());
}

// The record is written before a tumbler is switched on and shortened only after it is switched
// off, so a crash at any point in between leaves enough on disk to undo the change.
TEST_F(RulesTest, EveryChangeIsOnDiskAsSoonAsItIsMadeAndUntilItIsPutBack)
{
    rules().setRules({rule(Trigger::device(keyboard),
                           {RuleStep::tumbler(TumblerID::fileExtensions, true), RuleStep::tumbler(TumblerID::pathBar, true)})});
    rules().start();
    drain();
    const int handle = sim::plugUSBDevice("IOUSBDevice", keyboard);
    drain();

    // What "rulesRunning" held each time the store turned a tumbler on or off.
    QList<int> recorded;
    // The slot runs inside the signal, so it sees the preference as it is at that very moment and
    // not as the finished pass leaves it.
    QObject::connect(&store(), &TumblerStore::statesChanged, &rules(), [&] {
        recorded.append(int(storedJson("rulesRunning").toObject().value(Rules::owner(ruleID)).toArray().size()));
    });
    pass();
    sim::unplugUSBDevice(handle);
    drain();
    pass();
    // On: each change is on disk before the store makes it. Off: it stays there until it is put back.
    ASSERT_GE(recorded.size(), 4);
    // The sizes run 1, 2 while switching on. Putting back starts with the last change: the path
    // bar goes off with both still recorded, then the file extensions with one left, so the sizes
    // end in 2, 1. Values between these pairs are left open, since the store may announce more
    // than four times.
    EXPECT_EQ(recorded.first(), 1);
    EXPECT_EQ(recorded.value(1), 2);
    EXPECT_EQ(recorded.value(recorded.size() - 2), 2);
    EXPECT_EQ(recorded.last(), 1);
}

// --- Event sources ---

TEST_F(RulesTest, EachSourceAsksForOnePassAndStartingTwiceInstallsOnce)
{
    rules().start();
    rules().start();
    // Lets the pass that starting brings about finish, so that it is not counted for the first
    // source.
    drain();
    int passes = 0;
    // The signal comes at the start and at the end of a pass; only the start is counted.
    QObject::connect(&rules(), &Rules::isEvaluatingChanged, [&] {
        if (rules().isEvaluating())
            ++passes;
    });
    // Each cause should give exactly one pass. Two would mean that the second start had installed
    // the source again, none that nobody listens to it.
    const auto fired = [&](auto&& cause) {
        passes = 0;
        cause();
        drain();
        return passes;
    };
    EXPECT_EQ(fired([&] { advance(std::chrono::seconds(15)); }), 1);
    EXPECT_EQ(fired([] { sim::plugUSBDevice("IOUSBDevice", "Drive"); }), 1);
    EXPECT_EQ(fired([] { sim::wakeFromSleep(); }), 1);
    EXPECT_EQ(fired([] { sim::setSessionActive(false); }), 1);
    EXPECT_EQ(fired([] { sim::setScreens({sim::makeScreen(3, {0, 0, 800, 600}, 25, false)}); }), 1);
    EXPECT_EQ(fired([] { sim::setLaptopPower(true, 50); }), 1);
    EXPECT_EQ(fired([] { sim::launchApp({"com.example.Editor", "Editor"}); }), 1);
}

TEST_F(RulesTest, IdeasFitTheMac)
{
    // The ideas depend on the machine; without a battery there are two.
    sim::setDesktopPower();
    const QList<Rule> ideas = Rules::ideas();
    ASSERT_EQ(ideas.size(), 2);
    EXPECT_EQ(ideas[0].when, Trigger::time(20, 0, {}, 420));
    EXPECT_EQ(ideas[0].steps, QList<RuleStep>{RuleStep::tumbler(TumblerID::darkMode, true)});
    EXPECT_EQ(ideas[1].when, Trigger::display());
    // Each call makes new identifiers, so an idea added twice does not fall under the one rule per
    // identifier limit.
    EXPECT_NE(Rules::ideas()[0].id, ideas[0].id);
    EXPECT_EQ(json::compact(ideas[0].when.toJson()), QByteArray(R"({"time":{"hour":20,"minute":0,"until":420,"weekdays":[]}})"));

    // Added first as it is and then switched off under the same identifier. The idea still counts
    // as present, because has looks at neither the identifier nor isOn.
    rules().setRules({ideas[0]});
    Rule added = ideas[0];
    added.isOn = false;
    rules().setRules({added});
    EXPECT_TRUE(rules().has(Rules::ideas()[0]));
}

} // namespace
} // namespace tumblers

namespace tumblers {
namespace {

// Placements of icons are not kept by the store across a relaunch in this set-up, so start
// rebuilds them from the record, in its order.
TEST_F(RulesTest, StartPlacesTheIconsOfRunningRulesAgain)
{
    Prefs::set("rulesRunning",
               QByteArray(R"({"6F9619FF-8B86-D011-B42D-00C04FC964FF":[)"
                          R"({"on":true,"recording":false,"icon":"com.example.Clock","section":"hidden"},)"
                          R"({"on":true,"recording":false,"icon":"com.example.Drop","iconName":"Drop","section":"alwaysHidden"}]})"),
               platform::appDomain());
    // No pass is run before the check. The rule is in no list, so a pass would treat it as deleted
    // and undo the placements.
    rules().start();
    const auto placements = store().menuBarIcons().placements();
    ASSERT_EQ(placements.size(), 2);
    EXPECT_EQ(placements[0].id, QString("com.example.Clock"));
    EXPECT_EQ(placements[0].section, MenuBarIcons::Section::hidden);
    EXPECT_EQ(placements[0].owner, QString("6F9619FF-8B86-D011-B42D-00C04FC964FF"));
    EXPECT_EQ(placements[1].section, MenuBarIcons::Section::alwaysHidden);
}

} // namespace
} // namespace tumblers
