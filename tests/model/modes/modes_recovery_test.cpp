/*
 * Writes journals by hand, as a killed app would have left them, and checks what recoverIfNeeded()
 * makes of them. Switches are first put in the on state without running their commands, so the
 * command log holds only what happens afterwards, in order. The tests cover the order of sessions,
 * the former journal format, the display, journals that are damaged, and a mode that starts while
 * recovery is still waiting. The last one fixes the exact bytes of a session.
 */
#include "model/modes/modes_kit.h"

#include "platform/runtime/log.h"
#include "platform/sim/control.h"
#include "system/display/display_size.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QTimeZone>

#include <algorithm>

namespace tumblers {
namespace {

namespace sim = platform::sim;
using Outcome = Modes::Step::Outcome;

const QString modesRecoveryIdA = QStringLiteral("AAAAAAAA-0000-4000-8000-000000000001");
const QString modesRecoveryIdB = QStringLiteral("BBBBBBBB-0000-4000-8000-000000000002");

class ModeRecoveryTest : public testing::ModesTest {
protected:
    // A switch that is on now, as a mode left it.
    TumblerID leftOn(const QString& name, Kind kind = Kind::plain)
    {
        // Defining the switch does not turn it on; creating its state file does, and it leaves no
        // line in the log.
        const TumblerID id = shellSwitch(name, kind);
        QFile(path(name)).open(QIODevice::WriteOnly);
        return id;
    }

    static Modes::Session session(const QString& id, QList<Modes::Step> steps)
    {
        Modes::Session s;
        s.id = QUuid(id);
        // A fixed time keeps the written bytes the same on every run; the last test relies on its
        // value.
        s.startedAt = QDateTime(QDate(2026, 12, 1), QTime(9, 0), QTimeZone::utc());
        s.steps = std::move(steps);
        return s;
    }

    // Builds a step that was meant to switch on, with the remaining optional fields left empty.
    static Modes::Step step(const TumblerID& id, Outcome outcome)
    {
        return {RuleStep::tumbler(id, true), outcome, {}, {}, {}};
    }

    // Goes straight to the file and past Modes, so the sessions are unknown to the app until it
    // recovers.
    void writeSessions(const QList<Modes::Session>& sessions)
    {
        QJsonArray array;
        for (const auto& s : sessions)
            array.append(s.toJson());
        writeJournal(json::compact(array));
    }
};

TEST_F(ModeRecoveryTest, SessionsArePutBackLatestFirstAndTheFileGoes)
{
    const TumblerID a = leftOn("a");
    const TumblerID b = leftOn("b");
    const TumblerID c = leftOn("c");
    const TumblerID d = leftOn("d");
    // The later session goes first, so c is put back before a. Only changed and pending steps are
    // undone: b was already on before the mode, and d never switched, so neither may be touched.
    writeSessions({session(modesRecoveryIdA, {step(a, Outcome::changed), step(b, Outcome::alreadySo)}),
                   session(modesRecoveryIdB, {step(c, Outcome::pending), step(d, Outcome::failed)})});
    run(modes().recoverIfNeeded());
    EXPECT_EQ(log(), (QStringList{"c off", "a off"}));
    EXPECT_FALSE(journalExists());
    EXPECT_TRUE(modes().recoveredNotice());
    EXPECT_TRUE(modes().sessions().isEmpty());
}

TEST_F(ModeRecoveryTest, TheFormerJournalIsPutBackAfterTheJournalsSessions)
{
    const TumblerID a = leftOn("a");
    const TumblerID old = leftOn("old");
    writeSessions({session(modesRecoveryIdA, {step(a, Outcome::changed)})});
    // The former file holds one object, not an array, with the tumbler and its target as plain
    // fields. Its undo record must end up in the store.
    writeJournal(R"({"startedAt":700000000.5,"steps":[{"tumbler":")" + old.rawValue().toUtf8()
                     + R"(","target":true,"outcome":"changed","undo":["unset"]}]})",
                 Modes::oldJournalURL());
    run(modes().recoverIfNeeded());
    EXPECT_EQ(log(), (QStringList{"a off", "old off"}));
    EXPECT_FALSE(journalExists());
    EXPECT_FALSE(QFile::exists(Modes::oldJournalURL()));
    EXPECT_TRUE(modes().recoveredNotice());
    EXPECT_EQ(store().undo().value(old), QStringList{"unset"}) << "the record is adopted before the switch goes back";
}

TEST_F(ModeRecoveryTest, TheFormerJournalAloneIsRecordingModesSession)
{
    // Time zero is the start of 2001 in UTC, not the Unix epoch. The conversion gives the session
    // the recording mode's id and version 2, and keeps a target of false as a step that switches
    // off.
    const auto old = Modes::OldJournal::fromJson(QJsonDocument::fromJson(
        R"({"startedAt":0,"steps":[{"tumbler":"dock","target":false,"outcome":"alreadySo"}],
            "display":{"display":1,"before":1,"beforeWidth":1440,"beforeHeight":900,"beforePixelWidth":2880}})").object());
    const Modes::Session converted = old.session();
    EXPECT_EQ(converted.id, Mode::recordingID());
    EXPECT_EQ(converted.version, 2);
    EXPECT_EQ(converted.steps, (QList<Modes::Step>{{RuleStep::tumbler(TumblerID::dock, false), Outcome::alreadySo, {}, {}, {}}}));
    EXPECT_EQ(converted.startedAt, QDateTime(QDate(2001, 1, 1), QTime(0, 0), QTimeZone::utc()));
    ASSERT_TRUE(converted.display);

    // A pending step of the former format is undone too, even when there is no newer journal
    // beside it.
    const TumblerID old2 = leftOn("old");
    writeJournal(R"({"startedAt":1,"steps":[{"tumbler":")" + old2.rawValue().toUtf8() + R"(","target":true,"outcome":"pending"}]})",
                 Modes::oldJournalURL());
    run(modes().recoverIfNeeded());
    EXPECT_EQ(log(), QStringList{"old off"});
    EXPECT_TRUE(modes().recoveredNotice());
}

TEST_F(ModeRecoveryTest, ASessionWithoutStepsStillPutsTheDisplayBack)
{
    // Moves the display away from its first mode, so the index 0 checked below can only come from
    // the put-back.
    ASSERT_TRUE(DisplaySize::set({1280, 800}));
    Modes::Session s = session(modesRecoveryIdA, {});
    // With no steps at all, the display record alone must be enough for the session to count as
    // something to recover.
    s.display = DisplayChange{1, 1, 1440, 900, 2880};
    writeSessions({s});
    run(modes().recoverIfNeeded());
    EXPECT_EQ(sim::currentModeIndex(1), 0);
    EXPECT_FALSE(journalExists());
    EXPECT_TRUE(modes().recoveredNotice());
}

// A journal that does not read whole is moved aside and logged; every session in it that reads is put
// back, and what does not read is left as it is.
TEST_F(ModeRecoveryTest, AJournalThatDoesNotReadWholeIsSetAsideAndWhatReadsIsPutBack)
{
    const TumblerID a = leftOn("a");
    const TumblerID b = leftOn("b");
    const QByteArray readable = json::compact(session(modesRecoveryIdA, {step(a, Outcome::changed)}).toJson());
    const QByteArray other = json::compact(session(modesRecoveryIdB, {step(b, Outcome::changed)}).toJson());
    // Damages only the second session. The inner check catches a replacement that matched nothing,
    // which would leave the journal whole and the case without meaning.
    const auto withBroken = [&](const QByteArray& from, const QByteArray& to) {
        QByteArray broken = other;
        broken.replace(from, to);
        EXPECT_NE(broken, other);
        return '[' + readable + ',' + broken + ']';
    };
    // This has to equal the written step byte for byte, including the sorted keys, or the
    // replacement would not find it.
    const QByteArray bStep = R"({"tumbler":{"_0":")" + b.rawValue().toUtf8() + R"(","on":true}})";
    struct Case {
        QByteArray journal;
        QStringList putBack;
    };
    // The first two are not valid JSON, so nothing can be recovered, not even the good session
    // inside the second. The others parse, but the second session lacks its version or has an
    // unknown outcome, tumbler or kind of step; the first session is still put back.
    const Case cases[] = {
        {"garbage", {}},
        {'[' + readable + ",{]", {}},
        {withBroken(R"(,"version":2)", ""), {"a off"}},
        {withBroken("changed", "done"), {"a off"}},
        {withBroken(b.rawValue().toUtf8(), "noSuchTumbler"), {"a off"}},
        {withBroken(bStep, R"({"hologram":{}})"), {"a off"}},
    };
    int n = 1;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.journal.toStdString());
        // Each round needs an empty log and switch a on again, since the round before may have
        // turned it off.
        QFile::remove(path("switch.log"));
        QFile(path("a")).open(QIODevice::WriteOnly);
        writeJournal(c.journal);
        run(modes().recoverIfNeeded());
        EXPECT_EQ(log(), c.putBack);
        // The session that names b could not be read, so b must stay on.
        EXPECT_TRUE(QFile::exists(path("b")));
        EXPECT_FALSE(journalExists());

        // A file set aside earlier is not overwritten: the first is named .unreadable, and the
        // next five end in -2 to -6.
        const QString aside = Modes::journalURL() + (n == 1 ? QStringLiteral(".unreadable")
                                                             : QStringLiteral(".unreadable-%1").arg(n));
        ++n;
        QFile kept(aside);
        ASSERT_TRUE(kept.open(QIODevice::ReadOnly)) << aside.toStdString();
        EXPECT_EQ(kept.readAll(), c.journal);
        // The wide time range takes in the whole log, whatever time the test's clock shows.
        const auto entries = platform::UnifiedLog::read(QDateTime::fromSecsSinceEpoch(0), Clock::now().addYears(1));
        EXPECT_TRUE(std::any_of(entries.begin(), entries.end(), [&](const platform::LogEntry& entry) {
            return entry.category == QLatin1String("modes") && entry.message.contains(aside);
        }));
    }

    // A version with another number is accepted, while a missing one made the session unreadable
    // above. The counter has reached 7 here, and no file with that ending may appear.
    QByteArray otherVersion = readable;
    otherVersion.replace(R"("version":2)", R"("version":7)");
    QFile::remove(path("switch.log"));
    QFile(path("a")).open(QIODevice::WriteOnly);
    writeJournal('[' + otherVersion + ']');
    run(modes().recoverIfNeeded());
    EXPECT_EQ(log(), QStringList{"a off"}) << "any version is accepted";
    EXPECT_FALSE(QFile::exists(Modes::journalURL() + QStringLiteral(".unreadable-%1").arg(n)));
}

TEST_F(ModeRecoveryTest, AModeStartedDuringRecoveryKeepsBothRecords)
{
    // Its off command waits at the gate, which holds the recovery open in the middle of a
    // put-back.
    const TumblerID slow = leftOn("slow", Kind::gatedOff);
    const TumblerID a = shellSwitch("a");
    writeSessions({session(modesRecoveryIdA, {step(slow, Outcome::changed)})});
    // Only started here and not run to its end, because it cannot finish before release().
    auto recovering = testing::startClocked(modes().recoverIfNeeded());
    ASSERT_TRUE(waitFor([&] { return log().contains("slow off"); }));

    const Mode m = mode(modesRecoveryIdB, {RuleStep::tumbler(a, true)});
    // Starting a mode rewrites the journal. If only running modes were written, a crash at this
    // point would lose the session that is still being put back.
    run(modes().start(m, false));
    EXPECT_TRUE(journal().contains(modesRecoveryIdA.toLatin1())) << "the session still to be put back stays on disk";
    EXPECT_TRUE(journal().contains(modesRecoveryIdB.toLatin1()));

    release();
    // The end of the recovery may remove only the record it has dealt with; deleting the whole
    // file would leave the running mode without one.
    ASSERT_TRUE(waitFor([&] { return recovering.done(); }));
    EXPECT_TRUE(modes().recoveredNotice());
    ASSERT_TRUE(journalExists()) << "the running mode's record is kept";
    EXPECT_FALSE(journal().contains(modesRecoveryIdA.toLatin1()));
    EXPECT_TRUE(journal().contains(modesRecoveryIdB.toLatin1()));

    run(modes().stop(m.id, false));
    EXPECT_FALSE(journalExists());
    // The slow switch is turned off once only, and stopping the new mode undoes just its own step.
    EXPECT_EQ(log(), (QStringList{"slow off", "a on", "a off"}));
}

TEST_F(ModeRecoveryTest, OptionalFieldsAreLeftOutNotNull)
{
    Modes::Session s = session(modesRecoveryIdA, {{RuleStep::tumbler(TumblerID::emptyTrash, true), Outcome::changed, {}, {}, {}},
                                     {RuleStep::browser("a/b"), Outcome::failed, {}, QString("k"), QString("No.")}});
    // The first step has neither before nor error, so both keys are missing rather than null, and
    // automatic is left out while it is false. The start time counts seconds from 2001: 9465 days
    // of 86400 seconds plus 9 hours give 817808400.
    EXPECT_EQ(json::compact(s.toJson()),
              QByteArray(R"({"id":"AAAAAAAA-0000-4000-8000-000000000001","startedAt":817808400,"steps":[)"
                         R"({"outcome":"changed","step":{"tumbler":{"_0":"emptyTrash","on":true}}},)"
                         R"({"before":"k","error":"No.","outcome":"failed","step":{"browser":{"_0":"a\/b"}}}],"version":2})"));
    s.automatic = true;
    // Fractions of a second survive as decimals: 250 ms is written as .25, and the session read
    // back must equal the one written.
    s.startedAt = s.startedAt.addMSecs(250);
    const QByteArray bytes = json::compact(s.toJson());
    EXPECT_TRUE(bytes.contains(R"("automatic":true)"));
    EXPECT_TRUE(bytes.contains(R"("startedAt":817808400.25)"));
    EXPECT_EQ(Modes::Session::fromJson(QJsonDocument::fromJson(bytes).object()), s);
}

} // namespace
} // namespace tumblers
