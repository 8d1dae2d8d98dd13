/*
 * Covers the list of modes itself: how it is read from the preferences, mended or set aside when
 * it is damaged, edited and saved, and which ready-made ideas are offered beside it. The tests put
 * the stored text in place before they first ask for the modes, and call Shared::resetAll() when
 * the list must be read afresh. Reading leaves the preferences untouched except when a repeated
 * identifier has to be mended; otherwise the first edit writes the list. The number of shortcut
 * refreshes serves as a count of saves.
 */
#include "model/modes/modes_kit.h"

#include "model/hotkeys/tumblers_shortcuts.h"
#include "platform/apps/process_info.h"
#include "platform/runtime/log.h"
#include "platform/sim/control.h"
#include "support/shared.h"
#include "system/preferences/prefs.h"

#include <QFile>
#include <QJsonArray>
#include <QSignalSpy>

namespace tumblers {
namespace {

namespace sim = platform::sim;

const QString modesStoreIdA = QStringLiteral("AAAAAAAA-0000-4000-8000-000000000001");
const QString modesStoreIdB = QStringLiteral("BBBBBBBB-0000-4000-8000-000000000002");

class ModesStoreTest : public testing::ModesTest {
protected:
    static QVariant stored(const QString& key) { return Prefs::get(key, platform::appDomain()); }
    static void store(const QString& key, const QVariant& value) { Prefs::set(key, value, platform::appDomain()); }
    // Builds the same bytes that a save produces, so it serves both to prepare stored lists and to
    // check what was written.
    static QByteArray list(const QList<Mode>& modes)
    {
        QJsonArray array;
        for (const Mode& mode : modes)
            array.append(mode.toJson());
        return json::compact(array);
    }
};

TEST_F(ModesStoreTest, StoredModesLoadAsTheyAre)
{
    const Mode m = mode(modesStoreIdA, {RuleStep::tumbler(TumblerID::dock, true)});
    store("modes", list({m}));
    EXPECT_EQ(modes().modes(), QList<Mode>{m});
}

TEST_F(ModesStoreTest, AStoredEmptyListStaysEmpty)
{
    // An empty list is not the same as no list: someone who has removed every mode does not get
    // Recording Mode back.
    store("modes", QByteArray("[]"));
    EXPECT_TRUE(modes().modes().isEmpty());
}

TEST_F(ModesStoreTest, NothingStoredGivesRecordingModeAndWritesNothing)
{
    // This separate setting flows into the built-in mode, whose countdown is then on.
    store("recordingCountdown", true);
    ASSERT_EQ(modes().modes().size(), 1);
    EXPECT_EQ(modes().modes().first().id, Mode::recordingID());
    EXPECT_TRUE(modes().modes().first().countsDown);
    EXPECT_FALSE(stored("modes").isValid());
}

TEST_F(ModesStoreTest, UnreadableModesAreKeptAsideBeforeTheFirstSave)
{
    const Mode good = mode(modesStoreIdA, {});
    // A tint that is no tint; a step of a kind this version does not know.
    QByteArray badTint = list({good, mode(modesStoreIdB, {})});
    // replace() changes every match, so both modes of this list get the unknown tint. In the other
    // list only the second mode has a step to spoil.
    badTint.replace(R"("tint":"green")", R"("tint":"chartreuse")");
    QByteArray unknownStep = list({good, mode(modesStoreIdB, {RuleStep::tumbler(TumblerID::dock, true)})});
    unknownStep.replace(R"({"tumbler":{"_0":"dock","on":true}})", R"({"hologram":{}})");
    // The plain key is taken, so the damaged lists must go to numbered keys, and this older copy
    // must survive to the end.
    store("modes.unreadable", QByteArray("an older one"));
    // The first round expects its copy under number 2 and nothing under 3. The increment in that
    // last check then makes 3 the key for the second round, with 4 left empty.
    int aside = 2;
    for (const QByteArray& bad : {badTint, unknownStep}) {
        SCOPED_TRACE(bad.toStdString());
        // Drops the loaded modes, so that the next modes() call reads the text stored on the
        // following line.
        Shared::resetAll();
        store("modes", bad);
        // One bad entry makes the whole list unreadable. The good mode is not picked out of it;
        // Recording Mode stands in for the list.
        ASSERT_EQ(modes().modes().size(), 1);
        EXPECT_EQ(modes().modes().first().id, Mode::recordingID());
        EXPECT_EQ(stored("modes").toByteArray(), bad) << "nothing is written at load";

        // The first save would overwrite the damaged text, so a copy is put aside first. The
        // second update finds a readable list and makes no further copy.
        modes().update(good);
        EXPECT_EQ(stored(QStringLiteral("modes.unreadable-%1").arg(aside)).toByteArray(), bad);
        EXPECT_EQ(stored("modes").toByteArray(), list(modes().modes()));

        modes().update(good);
        EXPECT_FALSE(stored(QStringLiteral("modes.unreadable-%1").arg(++aside)).isValid()) << "kept aside once";
    }
    EXPECT_EQ(stored("modes.unreadable").toByteArray(), QByteArray("an older one"));
}

TEST_F(ModesStoreTest, AnUnreadableListIsLoggedWithWhereAndWhyAndThenWhereItIsKept)
{
    const Mode good = mode(modesStoreIdA, {RuleStep::tumbler(TumblerID::dock, true)});
    const QByteArray two = list({good, mode(modesStoreIdB, {RuleStep::tumbler(TumblerID::dock, true)})});
    // Works on the last match, which lies in the second mode, so the reported position starts with
    // [1]. The first mode stays intact and shows that the index is not just the start of the list.
    const auto edited = [&](const char* from, const char* to) { return QByteArray(two).replace(two.lastIndexOf(from), qstrlen(from), to); };
    struct Case {
        QByteArray stored;
        QString says;
    };
    // Each case breaks one thing: a value, a missing key, a type, a nested identifier, a kind of
    // step, and finally the JSON itself, where no position can be given.
    const Case cases[] = {
        {edited(R"("tint":"green")", R"("tint":"chartreuse")"),
         "could not be read at [1].tint: Cannot initialize ModeTint from invalid String value chartreuse"},
        {edited(R"("id":"BBBBBBBB-0000-4000-8000-000000000002",)", ""),
         "could not be read at [1]: No value associated with key \"id\"."},
        {edited(R"("name":"Test")", R"("name":7)"),
         "could not be read at [1].name: Expected to decode String but found another value."},
        {edited(R"("_0":"dock")", R"("_0":"warpDrive")"), "could not be read at [1].steps[0].tumbler._0: "},
        {edited(R"({"tumbler":{"_0":"dock","on":true}})", R"({"hologram":{}})"),
         "could not be read at [1].steps[0]: No kind of step called hologram"},
        {"[1,", "could not be read: The given data was not valid JSON."},
    };
    const auto messages = [] { return testing::loggedMessages(QStringLiteral("modes")); };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored.toStdString());
        // Both the log and the spare copy of the last round are cleared. Otherwise the message
        // counts would add up, and the copy would go to a numbered key instead of the plain one.
        QFile::remove(platform::UnifiedLog::file());
        Shared::resetAll();
        store("modes.unreadable", QVariant());
        store("modes", c.stored);
        ASSERT_EQ(modes().modes().size(), 1);
        QStringList said = messages();
        ASSERT_EQ(said.size(), 1);
        EXPECT_TRUE(said[0].contains(c.says)) << said[0].toStdString();
        EXPECT_TRUE(said[0].contains(R"("modes" in com.wrenfield.Tumblers)")) << said[0].toStdString();

        // The load logs where and why reading failed; this first save adds the second message,
        // which names the key that holds the copy.
        modes().update(good);
        said = messages();
        ASSERT_EQ(said.size(), 2);
        EXPECT_TRUE(said[1].contains(R"(kept under "modes.unreadable" in com.wrenfield.Tumblers)")) << said[1].toStdString();
        EXPECT_EQ(stored("modes.unreadable").toByteArray(), c.stored);
    }
}

TEST_F(ModesStoreTest, ARepeatedIdentifierIsGivenToTheFirstModeAloneAndTheMendedListStoredOnce)
{
    const TumblerID a = shellSwitch("a");
    const TumblerID b = shellSwitch("b");
    Mode first = mode(modesStoreIdA, {RuleStep::tumbler(a, true)});
    // Has the same identifier as the first mode but another switch and name, so it can be told
    // which of the two kept the identifier.
    Mode second = mode(modesStoreIdA, {RuleStep::tumbler(b, true)});
    second.name = "Second";
    store("modes", list({first, second}));

    const QList<Mode> loaded = modes().modes();
    ASSERT_EQ(loaded.size(), 2);
    EXPECT_EQ(loaded[0], first);
    EXPECT_NE(loaded[1].id, first.id);
    EXPECT_FALSE(loaded[1].id.isNull());
    // The new identifier cannot be known beforehand. Taking it over lets the comparison prove that
    // nothing else in the mode was changed.
    second.id = loaded[1].id;
    EXPECT_EQ(loaded[1], second);
    // Here the load does write. If the mended list were not stored, the second mode would get
    // another identifier each time and anything that refers to it would lose it.
    EXPECT_EQ(stored("modes").toByteArray(), list(loaded));
    const QStringList said = testing::loggedMessages(QStringLiteral("modes"));
    ASSERT_EQ(said.size(), 1);
    EXPECT_TRUE(said[0].contains("\"Second\" from AAAAAAAA-0000-4000-8000-000000000001 to " +
                                 second.id.toString(QUuid::WithoutBraces).toUpper()))
        << said[0].toStdString();

    // Each mode runs its own steps and is on alone.
    run(modes().start(*modes().mode(second.id), false));
    EXPECT_EQ(log(), QStringList{"b on"});
    EXPECT_TRUE(modes().session(second.id));
    EXPECT_FALSE(modes().session(first.id));

    // Read again, the list stays as it was mended.
    Shared::resetAll();
    EXPECT_EQ(modes().modes(), loaded);
}

TEST_F(ModesStoreTest, EditsAndTheirFollowUps)
{
    store("modes", QByteArray("[]"));
    // The count is taken before the first edit, and the numbers below are measured from it.
    const int refreshes = TumblersShortcuts::refreshes();
    Mode m = mode(modesStoreIdA, {RuleStep::tumbler(TumblerID::dock, false)});
    modes().update(m);
    EXPECT_EQ(modes().modes(), QList<Mode>{m});
    EXPECT_EQ(TumblersShortcuts::refreshes(), refreshes + 1);

    // Connected after the first update, so that one is not counted. By the end it has seen two
    // real changes: the step added and the step removed.
    QSignalSpy changed(&modes(), &Modes::modesChanged);
    modes().set(TumblerID::dock, m.id, true);
    EXPECT_EQ(TumblersShortcuts::refreshes(), refreshes + 1) << "already included, even with the other flag";
    modes().set(TumblerID::nightShift, m.id, true);
    // The last argument of set() says whether the tumbler belongs to the mode, not whether it is
    // switched on: the step added here has its flag off.
    EXPECT_EQ(modes().modes().first().steps.last(), RuleStep::tumbler(TumblerID::nightShift, false));
    modes().set(TumblerID::darkMode, m.id, false);
    EXPECT_EQ(TumblersShortcuts::refreshes(), refreshes + 3) << "a removal of nothing still saves";
    // Three saves so far but one signal, because removing a tumbler that was not there left the
    // list equal.
    EXPECT_EQ(changed.count(), 1);
    modes().set(TumblerID::dock, m.id, false);
    EXPECT_EQ(modes().modes().first().steps, QList<RuleStep>{RuleStep::tumbler(TumblerID::nightShift, false)});
    modes().set(TumblerID::dock, QUuid(modesStoreIdB), true);
    EXPECT_EQ(TumblersShortcuts::refreshes(), refreshes + 4) << "an unknown mode is no edit";

    modes().setModes(modes().modes());
    // The removal of the dock made four saves and this equal list makes five. The signal count
    // stays at two.
    EXPECT_EQ(TumblersShortcuts::refreshes(), refreshes + 5) << "an equal list still runs the follow-ups";
    EXPECT_EQ(changed.count(), 2);
    EXPECT_EQ(stored("modes").toByteArray(), list(modes().modes()));
}

TEST_F(ModesStoreTest, PlannedStepsLeaveModesOut)
{
    const Mode m = mode(modesStoreIdA, {RuleStep::mode(QUuid(modesStoreIdB)), RuleStep::tumbler(TumblerID::dock, true)});
    // A step that names another mode is dropped from the plan, which matches a start leaving no
    // record for it.
    EXPECT_EQ(modes().plannedSteps(m), QList<RuleStep>{RuleStep::tumbler(TumblerID::dock, true)});
}

TEST_F(ModesStoreTest, ExtendKeepOnAndCurrent)
{
    store("modes", QByteArray("[]"));
    const Mode m = mode(modesStoreIdA, {});
    modes().update(m);
    modes().extend(m.id, 15);
    EXPECT_FALSE(modes().deadlines().contains(m.id)) << "it does not run";
    run(modes().start(m, false));
    EXPECT_EQ(modes().current(), m);
    // With no deadline yet, the 15 minutes are counted from now.
    modes().extend(m.id, 15);
    EXPECT_EQ(modes().deadlines().value(m.id), Clock::now().addSecs(15 * 60));
    advance(5min);
    modes().extend(m.id, 15);
    // Five of the 15 minutes have passed, leaving ten. The next 15 are added to those, so the end
    // is 25 minutes from now.
    EXPECT_EQ(modes().deadlines().value(m.id), Clock::now().addSecs(25 * 60));
    modes().keepOn(m.id);
    EXPECT_FALSE(modes().deadlines().contains(m.id));
    // There is no wait here: current() is empty as soon as the mode has left the list.
    modes().remove(m.id);
    EXPECT_FALSE(modes().current()) << "its mode is gone";
}

TEST_F(ModesStoreTest, StopAllStopsTheLatestFirst)
{
    const TumblerID a = shellSwitch("a");
    const TumblerID b = shellSwitch("b");
    // These modes were not added to the list; start() works with the mode it is handed.
    run(modes().start(mode(modesStoreIdA, {RuleStep::tumbler(a, true)}), false));
    run(modes().start(mode(modesStoreIdB, {RuleStep::tumbler(b, true)}), false));
    run(modes().stopAll());
    // Sessions are undone in reverse, as steps are within one mode.
    EXPECT_EQ(log(), (QStringList{"a on", "b on", "b off", "a off"}));
    EXPECT_TRUE(modes().sessions().isEmpty());
}

TEST_F(ModesStoreTest, IdeasAreOfferedWhileNothingLikeThemExists)
{
    store("modes", QByteArray("[]"));
    QStringList names;
    for (const Mode& idea : modes().ideas())
        names << idea.name;
    EXPECT_EQ(names, (QStringList{"Recording Mode", "Deep Work"}));
    const Mode recording = modes().ideas().first();
    EXPECT_EQ(recording.id, Mode::recordingID());
    EXPECT_EQ(recording.steps, Modes::recordingMode(platform::appDomain()).steps);

    // Two ideas depend on installed apps. With both present they take their places between
    // Recording Mode and Deep Work, so that Deep Work moves from index 1 to 3.
    sim::installApp({"com.apple.FaceTime", "/Applications/FaceTime.app"});
    sim::installApp({"com.apple.iWork.Keynote", "/Applications/Keynote.app"});
    const QList<Mode> ideas = modes().ideas();
    ASSERT_EQ(ideas.size(), 4);
    EXPECT_EQ(ideas[1].name, "Call");
    EXPECT_EQ(ideas[1].startsWith, QList<Trigger>{Trigger::appOpen("com.apple.FaceTime", "FaceTime")});
    EXPECT_EQ(ideas[2].name, "Presentation");
    EXPECT_EQ(ideas[3].timer, OffTimer::after(90));
    // A fresh identifier is made for this idea at each call, unlike Recording Mode, which has a
    // fixed one.
    EXPECT_NE(ideas[3].id, modes().ideas()[3].id);

    // These are the steps of Deep Work in the same order, under another name. That is enough to
    // hide the idea.
    Mode mine = mode(modesStoreIdA, {RuleStep::tumbler(TumblerID::doNotDisturb, true), RuleStep::tumbler(TumblerID::dock, true),
                           RuleStep::tumbler(TumblerID::desktopIcons, true)});
    modes().update(mine);
    EXPECT_EQ(modes().ideas().size(), 3) << "the same steps hide Deep Work";
    // Order matters in the comparison, so after the swap all four ideas are back. The name alone
    // then hides Deep Work again, whatever its steps.
    std::swap(mine.steps[0], mine.steps[1]);
    modes().update(mine);
    EXPECT_EQ(modes().ideas().size(), 4) << "in another order they do not";
    mine.name = "Deep Work";
    modes().update(mine);
    EXPECT_EQ(modes().ideas().size(), 3);
    // Recording Mode is now in the list as well, which leaves the two ideas that came with the
    // installed apps.
    modes().update(recording);
    EXPECT_EQ(modes().ideas().size(), 2);
}

} // namespace
} // namespace tumblers
