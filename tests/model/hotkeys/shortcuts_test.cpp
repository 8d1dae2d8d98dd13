/*
 * Runs the app's Shortcuts actions by name with "key=value" arguments, as the system would, and
 * checks the status and text that come back along with the effect on the store and the modes.
 * Registration in SetUp must come before any action is run. Answers arrive through a callback
 * while the action waits on a simulated clock, so run() alternates between handling events and
 * moving that clock. Other tests call the entity queries directly, and the last ones check the
 * spoken phrases, which are built from templates and the current modes.
 */
#include "kit/fake_tool.h"
#include "kit/fixture.h"
#include "kit/run_task.h"

#include "model/catalog/custom_switches.h"
#include "model/hotkeys/shortcuts_actions.h"
#include "model/hotkeys/shortcuts_entities.h"
#include "model/hotkeys/tumblers_shortcuts.h"
#include "model/modes/modes.h"
#include "model/store/tumbler_store.h"
#include "platform/runtime/intents.h"
#include "platform/sim/control.h"
#include "platform/sim/runtime/intents_control.h"
#include "system/preferences/prefs.h"
#include "system/tools/confirm.h"

#include <QTest>

namespace tumblers {
namespace {

using platform::Intents;

class ShortcutActionsTest : public testing::TumblersTest {
protected:
    void SetUp() override
    {
        TumblersTest::SetUp();
        TumblersShortcuts::registerAll();
        // Says yes to every confirmation and notes its message, so a test can tell an action that
        // asked from one that went ahead unasked.
        Confirm::answerWith([this](const QString& message, const QString&, const QString&) {
            asked.append(message);
            return true;
        });
    }

    // Runs an action as Shortcuts would, on its own thread, moving the clock on while it waits.
    Intents::Answer run(const QString& action, const QStringList& arguments = {})
    {
        std::optional<Intents::Answer> answer;
        Intents::run(action, arguments, [&](Intents::Answer a) { answer = a; });
        // Each round handles events for up to 50 ms of real time and, if no answer came, moves the
        // simulated clock on by 100 ms. An action thus gets at most 200 × 0.1 s = 20 s of
        // simulated time before the test gives up.
        for (int i = 0; i < 200 && !answer; ++i) {
            if (!QTest::qWaitFor([&] { return answer.has_value(); }, 50))
                advance(std::chrono::milliseconds(100));
        }
        EXPECT_TRUE(answer) << action.toStdString();
        // Status -1 matches none of the expected values, so a missing answer also fails the
        // caller's checks instead of reading an empty optional.
        return answer.value_or(Intents::Answer{-1, {}});
    }

    // Every mode gets a fresh id, so two modes in a test stay distinct; the timer keeps its
    // default value.
    static Mode mode(const QString& name)
    {
        Mode m;
        m.id = QUuid::createUuid();
        m.name = name;
        m.symbol = QStringLiteral("moon");
        return m;
    }

    QStringList asked;
};

TEST_F(ShortcutActionsTest, SwitchActionsRefuseWhatCannotSwitch)
{
    const QString deleted = QStringLiteral("tumbler=custom:") + QUuid::createUuid().toString(QUuid::WithoutBraces);
    // Status 1 means the request was understood but refused, status 2 that the request itself was
    // malformed: an unknown action, switch or parameter, a missing or repeated one, or a bad
    // number. Stopping the recording mode when none is running counts as success with no text.
    const struct {
        QString action;
        QStringList arguments;
        int status;
        QString text;
    } cases[] = {
        {"TurnSwitchOn", {"tumbler=browser"}, 1, "Use Set Default Browser for this one."},
        {"ToggleSwitch", {"tumbler=dockPosition"}, 1, "Use Set Default Browser for this one."},
        {"TurnSwitchOn", {"tumbler=airPods"}, 1, "Not on this Mac."},
        {"TurnSwitchOff", {deleted}, 1, "Set it up in Tumblers first: open the dropdown and click the switch."},
        {"SetDefaultBrowser", {"name=zzz"}, 1, "No browser called “zzz”."},
        {"TurnSwitchOn", {"tumbler=noSuchThing"}, 2, "No Switch called “noSuchThing”."},
        {"TurnSwitchOn", {"tumbler=darkMode", "minutes=soon"}, 2, "“soon” is no whole number for minutes."},
        {"TurnSwitchOn", {}, 2, "TurnSwitchOn needs tumbler=…"},
        {"TurnSwitchOn", {"colour=red"}, 2, "TurnSwitchOn takes no parameter “colour”."},
        {"Levitate", {}, 2, "No action called “Levitate”."},
        {"TurnSwitchOn", {"tumbler=darkMode", "tumbler=keepAwake"}, 2, "“tumbler” is given twice."},
        {"StopRecordingMode", {}, 0, ""},
    };
    for (const auto& c : cases) {
        const Intents::Answer answer = run(c.action, c.arguments);
        EXPECT_EQ(answer.status, c.status) << c.action.toStdString() << " " << c.arguments.join(' ').toStdString();
        EXPECT_EQ(answer.text, c.text) << c.action.toStdString();
    }
}

TEST_F(ShortcutActionsTest, MinutesGovernOneRunAndTheStoredOffTimerStaysAsItWas)
{
    TumblerStore& store = TumblerStore::shared();
    // The first round has a stored off-timer of 60 minutes, the second has none; the 20 minutes
    // from the action must win in both.
    for (const std::optional<OffTimer>& stored : {std::optional(OffTimer::after(60)), std::optional<OffTimer>()}) {
        if (stored)
            store.setOffTimer(*stored, TumblerID::keepAwake);
        else
            store.setOffTimers({});
        EXPECT_EQ(run("TurnSwitchOn", {"tumbler=keepAwake", "minutes=20"}).status, 0);
        EXPECT_TRUE(store.states().value(TumblerID::keepAwake));
        // Compares with the state before the action, so neither adding an entry nor removing one
        // goes unnoticed.
        EXPECT_EQ(store.offTimers().contains(TumblerID::keepAwake), stored.has_value());
        if (stored) {
            EXPECT_EQ(store.offTimers().value(TumblerID::keepAwake), *stored);
        }
        // The clock moves on in steps of 0.1 s while the action waits for the system.
        EXPECT_NEAR(Clock::now().secsTo(store.deadlines().value(TumblerID::keepAwake)), 20 * 60, 2);
        // 21 minutes is past the requested 20 and well short of the stored 60, so being off now
        // can only come from the action's own minutes.
        advance(std::chrono::minutes(21));
        EXPECT_FALSE(store.states().value(TumblerID::keepAwake)) << "off after 20 minutes";
    }
    // Minutes under one leave the tumbler's own off-timer in charge.
    store.setOffTimer(OffTimer::after(60), TumblerID::keepAwake);
    EXPECT_EQ(run("TurnSwitchOn", {"tumbler=keepAwake", "minutes=0"}).status, 0);
    // With 0 minutes the stored 60 apply, which puts the deadline 3600 s ahead.
    EXPECT_NEAR(Clock::now().secsTo(store.deadlines().value(TumblerID::keepAwake)), 60 * 60, 2);
}

TEST_F(ShortcutActionsTest, ActionsRunUnaskedAndQuestionsReadTheSystemFirst)
{
    // Dark Mode turns on behind the store's back.
    Prefs::set(QStringLiteral("AppleInterfaceStyle"), QStringLiteral("Dark"), Prefs::global);
    EXPECT_EQ(run("SwitchIsOn", {"tumbler=darkMode"}).text, "true");
    // Toggling must start from the state just read. Working from a stale "off", it would turn Dark
    // Mode on and the next question would still answer true.
    EXPECT_EQ(run("ToggleSwitch", {"tumbler=darkMode"}).status, 0);
    EXPECT_EQ(run("SwitchIsOn", {"tumbler=darkMode"}).text, "false");

    testing::FakeTool osascript("/usr/bin/osascript");
    osascript.prints("3");
    EXPECT_EQ(run("TurnSwitchOff", {"tumbler=emptyTrash"}).status, 0);
    // The confirmation would have been answered yes anyway, so the empty list is what shows that
    // no question was put.
    EXPECT_TRUE(asked.isEmpty());
    // Looks through all recorded calls, since the script that empties the trash need not be the
    // first or the only one run.
    bool emptied = false;
    for (const QStringList& call : osascript.calls())
        emptied = emptied || call.join(' ').contains("empty trash");
    EXPECT_TRUE(emptied);
}

TEST_F(ShortcutActionsTest, ModesByIdOrNameAndAModeGoneBeforeItStarts)
{
    Modes& modes = Modes::shared();
    const Mode quiet = mode("Quiet");
    modes.setModes({quiet});
    // The name is matched without regard to case: "quiet" finds "Quiet". The next action finds the
    // same mode by its id.
    EXPECT_EQ(run("ModeIsOn", {"mode=quiet"}).text, "false");
    EXPECT_EQ(run("StartMode", {"mode=" + quiet.id.toString(QUuid::WithoutBraces), "minutes=30"}).status, 0);
    ASSERT_TRUE(modes.session(quiet.id));
    EXPECT_EQ(run("ModeIsOn", {}).text, "true") << "the first mode is the default";
    EXPECT_EQ(run("StopMode", {"mode=Quiet"}).status, 0);
    EXPECT_FALSE(modes.session(quiet.id));
    // The 30 minutes belonged to that one session and must not be written back into the mode.
    EXPECT_EQ(modes.mode(quiet.id)->timer, quiet.timer) << "the stored mode keeps its own timer";

    // Calls the action directly with an entity whose id no mode has, as happens when a mode is
    // deleted after being picked. perform() has to look the mode up again and fail, not rely on
    // the entity's name and symbol.
    EXPECT_THROW(testing::runTask(StartMode{ModeEntity{QUuid::createUuid(), "Gone", "moon"}, 5}.perform()),
                 SwitchFailure);
    try {
        testing::runTask(StartRecordingMode{}.perform());
    } catch (const SwitchFailure& failure) {
        EXPECT_EQ(failure.message, "That mode is gone from Tumblers.");
    }
}

TEST_F(ShortcutActionsTest, Queries)
{
    const QUuid gone = QUuid::createUuid();
    const auto found =
        testing::runTask(SwitchQuery::entities(QStringList{"custom:" + gone.toString(QUuid::WithoutBraces), "xyz", "dock"}));
    // A custom id is accepted even when its switch no longer exists, with an empty name, whereas
    // "xyz" is no switch at all and is left out. The order of the request is kept.
    ASSERT_EQ(found.size(), 2);
    EXPECT_EQ(found[0], TumblerID::custom(gone));
    EXPECT_EQ(found[0].menuName(), "");
    EXPECT_EQ(found[1], TumblerID::dock);

    const auto dark = testing::runTask(SwitchQuery::entities(QStringLiteral("dark")));
    ASSERT_FALSE(dark.isEmpty());
    EXPECT_EQ(dark.first(), TumblerID::darkMode);
    const auto suggested = testing::runTask(SwitchQuery::suggestedEntities());
    // Suggestions leave out what this Mac lacks but do include the browser, even though the on and
    // off actions refuse it.
    EXPECT_FALSE(suggested.contains(TumblerID::airPods));
    EXPECT_TRUE(suggested.contains(TumblerID::browser));

    Modes::shared().setModes({});
    EXPECT_EQ(testing::runTask(ModeQuery::defaultResult()), std::nullopt);
    const Mode first = mode("Deep Work");
    const Mode second = mode("Call");
    Modes::shared().setModes({first, second});
    // The first mode in stored order is the default, so reordering the modes changes what an
    // action without a mode acts on.
    EXPECT_EQ(testing::runTask(ModeQuery::defaultResult()), ModeEntity::of(first));
    // An id that matches no mode is left out of the result and raises no error.
    EXPECT_EQ(testing::runTask(ModeQuery::entities({second.id, QUuid::createUuid()})),
              QList<ModeEntity>{ModeEntity::of(second)});
}

TEST_F(ShortcutActionsTest, PhrasesFollowTheModesAtTheLastRefresh)
{
    Modes::shared().setModes({});
    // The phrases are refreshed after setModes returns, so reading them without this wait could
    // give the earlier list.
    platform::sim::waitForIntents();
    QStringList phrases = platform::sim::expandedPhrases();
    EXPECT_EQ(phrases, (QStringList{"Start Recording Mode in Tumblers", "Start recording with Tumblers",
                                    "Stop Recording Mode in Tumblers", "Stop recording with Tumblers",
                                    "Toggle a switch in Tumblers", "Flip a Tumblers switch"}))
        << "no mode, no phrase with a mode name";

    const Mode deep = mode("Deep Work");
    Modes::shared().setModes({deep});
    platform::sim::waitForIntents();
    phrases = platform::sim::expandedPhrases();
    EXPECT_TRUE(phrases.contains("Start Deep Work in Tumblers"));
    EXPECT_TRUE(phrases.contains("Stop Deep Work mode in Tumblers"));

    std::optional<Intents::Answer> said;
    // Spoken in lower case although the phrase has capitals, so matching must ignore case and
    // still lead to the right mode.
    Intents::say("start deep work in tumblers", [&](Intents::Answer a) { said = a; });
    ASSERT_TRUE(testing::awaitUntil([&] { return said.has_value(); }));
    EXPECT_EQ(said->status, 0);
    EXPECT_TRUE(Modes::shared().session(deep.id));
}

TEST(TumblersShortcutsTable, FiveAppShortcutsInOrder)
{
    const auto entries = TumblersShortcuts::appShortcuts();
    // Asserted rather than expected, because the lines below index up to entry 4.
    ASSERT_EQ(entries.size(), 5);
    // {mode} and {app} are placeholders: with a mode called Deep Work the first template becomes
    // "Start Deep Work in Tumblers".
    EXPECT_EQ(entries[0].phrases, (QStringList{"Start {mode} in {app}", "Start {mode} mode in {app}"}));
    EXPECT_EQ(entries[4].shortTitle, "Toggle a Switch");
    EXPECT_EQ(entries[4].symbol, "switch.2");
}

} // namespace
} // namespace tumblers
