/*
 * Checks links from two sides. The first tests call the parsers for durations, clock times, verbs
 * and look names directly, with no fixture. The rest send whole URLs through TumblerLinks::handle
 * by way of follow() and then look at what changed: preferences, the tumbler store, running apps,
 * modes or the window callbacks. The fixture answers confirmation questions from a flag and
 * records their text. One test runs a second process and kills it, to see what a link leaves in
 * stored preferences.
 */
#include "kit/fixture.h"
#include "kit/run_task.h"
#include "model/modes/modes_kit.h"

#include "model/catalog/custom_switches.h"
#include "model/links/tumbler_links.h"
#include "model/modes/modes.h"
#include "model/store/tumbler_store.h"
#include "platform/preferences/preferences.h"
#include "platform/sim/control.h"
#include "system/preferences/prefs.h"
#include "support/shared.h"
#include "system/tools/confirm.h"

#include <QProcess>

namespace tumblers {
namespace {

using testing::TumblersTest;

// Folds a refused value and an accepted one into a single string, so a table can list both kinds
// of result side by side.
QString stored(const std::optional<OffTimer>& timer)
{
    return timer ? timer->stored() : QStringLiteral("none");
}

TEST(LinkParameters, Spans)
{
    // Units may come in either order and repeat, and their amounts add up: 30m1h is 30 + 60 = 90
    // minutes, 1h1h is 120. A number without a unit means minutes only when it stands alone, so
    // 1h30 is refused. Of the two long numbers, the first is too big for 64 bits, while the second
    // fits as hours but not once multiplied by 60.
    const QList<std::pair<QString, QString>> cases{
        {"45", "after:45"},   {"2h", "after:120"},  {"1h30m", "after:90"}, {"30m1h", "after:90"},
        {"1h1h", "after:120"}, {"1 H 30 M", "after:90"}, {"+5", "after:5"}, {"1h30", "none"},
        {"h", "none"},          {"1.5h", "none"},      {"0m", "none"},      {"0", "none"},
        {"-5", "none"},         {"", "none"},          {"soon", "none"},    {"99999999999999999999", "none"},
        {"999999999999999999h", "none"}, {"m", "none"}};
    for (const auto& [text, expected] : cases)
        EXPECT_EQ(stored(TumblerLinks::span(text)), expected) << text.toStdString();
    EXPECT_EQ(stored(TumblerLinks::span(std::nullopt)), "none");
}

TEST(LinkParameters, ClockTimes)
{
    // The expected text has no zero padding, so 7pm gives at:19:0. 12am becomes hour 0 and 12pm
    // stays 12; 13pm is accepted as 13:00, and seconds are dropped. An hour of 24 or a minute of
    // 60 is refused, not wrapped round.
    const QList<std::pair<QString, QString>> cases{
        {"7pm", "at:19:0"},   {"7:30am", "at:7:30"}, {"12am", "at:0:0"},  {"12pm", "at:12:0"},
        {"19:45", "at:19:45"}, {"13pm", "at:13:0"},  {"7:30:15", "at:7:30"}, {"7 : 30 PM", "at:19:30"},
        {"24:00", "none"},     {"7:60", "none"},     {"noon", "none"},    {"-1", "none"},
        {":::", "none"},       {"pm", "none"},       {"", "none"}};
    for (const auto& [text, expected] : cases)
        EXPECT_EQ(stored(TumblerLinks::clock(text)), expected) << text.toStdString();
}

TEST(LinkParameters, Verbs)
{
    EXPECT_EQ(TumblerLinks::wanted("on"), true);
    EXPECT_EQ(TumblerLinks::wanted("start"), true);
    EXPECT_EQ(TumblerLinks::wanted("off"), false);
    EXPECT_EQ(TumblerLinks::wanted("stop"), false);
    // No value means the verb names no target state. The caller must tell this apart from false,
    // which asks for off.
    EXPECT_EQ(TumblerLinks::wanted("toggle"), std::nullopt);
    EXPECT_EQ(TumblerLinks::wanted("ON"), std::nullopt); // lower-cased before
}

TEST(LinkParameters, LooksByName)
{
    // Names match without regard to case or surrounding spaces. The same function also yields
    // gradients, plain colors, hex colors and the wallpaper look, and a text that fits none of
    // these gives no value.
    EXPECT_EQ(Look::named("Slate"), Look::mesh("slate"));
    EXPECT_EQ(Look::named(" ocean "), Look::mesh("ocean"));
    ASSERT_TRUE(Look::named("Steel"));
    EXPECT_EQ(Look::named("Steel")->kind(), Look::Case::gradient);
    ASSERT_TRUE(Look::named("Navy"));
    EXPECT_EQ(Look::named("Navy")->kind(), Look::Case::color);
    EXPECT_EQ(Look::named("#FF0000"), Look::color(*RGB::fromHex("#FF0000")));
    EXPECT_EQ(Look::named("Wallpaper"), Look::wallpaper(40, 20));
    EXPECT_EQ(Look::named("#nope"), std::nullopt);
    EXPECT_EQ(Look::named("plaid"), std::nullopt);
}

class TumblerLinksTest : public TumblersTest {
protected:
    void SetUp() override
    {
        TumblersTest::SetUp();
        // The handler reads the flag when a question comes, not when it is installed, so a test
        // can change its answer between two links.
        Confirm::answerWith([this](const QString& message, const QString&, const QString&) {
            asked.append(message);
            return consent;
        });
    }

    // Handles the link and then drains the work it set off, so the checks that follow can look at
    // the outcome straight away.
    void follow(const QString& link)
    {
        TumblerLinks::handle(QUrl(link));
        drain();
    }

    static bool darkMode()
    {
        // macOS stores this global key as Dark in dark mode and removes it in light mode, so a
        // missing value counts as light.
        return Prefs::get(QStringLiteral("AppleInterfaceStyle"), Prefs::global) == QVariant(QStringLiteral("Dark"));
    }

    QStringList asked;
    bool consent = true;
};

TEST_F(TumblerLinksTest, SlugsIgnoreHyphensAndCaseAndTheVerbSwitches)
{
    // The state carries over from link to link. A verb that is neither on nor off reverses it, and
    // so does a missing verb. The last two links ask for off while the switch is on, so a foreign
    // scheme or an unknown slug that was obeyed by mistake would show.
    follow("tumblers://Dark-Mode/ON");
    EXPECT_TRUE(darkMode());
    follow("tumblers://darkmode/flip");
    EXPECT_FALSE(darkMode());
    follow("tumblers://darkmode");
    EXPECT_TRUE(darkMode());
    follow("other://darkmode/off");
    EXPECT_TRUE(darkMode());
    follow("tumblers://no-such-switch/off");
    EXPECT_TRUE(darkMode());
}

TEST_F(TumblerLinksTest, UserDefinedTumblersAnswerToTheirIdAndName)
{
    CustomSwitch lamp;
    lamp.id = QUuid::createUuid();
    lamp.name = QStringLiteral("My Lamp");
    CustomSwitches::shared().setSwitches({lamp});
    const TumblerID expected = TumblerID::custom(lamp.id);
    const QString uuid = lamp.id.toString(QUuid::WithoutBraces);
    // A name is compared without its space and hyphens, and the UUID matches with or without
    // hyphens, in either case, and behind the custom: prefix.
    for (const QString& slug : {QStringLiteral("mylamp"), QStringLiteral("My-Lamp"), uuid, uuid.toLower().remove('-'),
                                QStringLiteral("custom:") + uuid})
        EXPECT_EQ(TumblerID::fromSlug(slug), expected) << slug.toStdString();
    // Spaces are dropped from the stored name but not from the slug, so a slug that holds one
    // matches nothing.
    EXPECT_EQ(TumblerID::fromSlug("my lamp"), std::nullopt);
}

TEST_F(TumblerLinksTest, ALinkTimerGovernsOneRunAndTheStoredOneIsPutBack)
{
    TumblerStore& store = TumblerStore::shared();
    store.setOffTimer(OffTimer::after(60), TumblerID::darkMode);
    // The parameter name is matched without regard to case, the first of two for values wins, and
    // for wins over until. The deadline is therefore 20 * 60 = 1200 seconds away, not 45 minutes
    // and not 7pm, while the stored timer stays at 60 minutes.
    follow("tumblers://dark-mode/on?FOR=20&for=45&until=7pm");
    EXPECT_TRUE(darkMode());
    EXPECT_EQ(store.offTimers().value(TumblerID::darkMode), OffTimer::after(60));
    ASSERT_TRUE(store.deadlines().contains(TumblerID::darkMode));
    EXPECT_EQ(clock->now().secsTo(store.deadlines().value(TumblerID::darkMode)), 20 * 60);
}

TEST_F(TumblerLinksTest, TheStoredTimerComesBackEvenWhenSwitchingFails)
{
    TumblerStore& store = TumblerStore::shared();
    // True Tone fails here: the simulated Mac has no display framework for it.
    follow("tumblers://true-tone/on?for=1h");
    // This tumbler had no timer before the link, so putting it back means removing the entry. The
    // error check proves that switching did fail and that the failing path was the one tested.
    EXPECT_FALSE(store.offTimers().contains(TumblerID::trueTone));
    EXPECT_TRUE(store.errors().contains(TumblerID::trueTone));
}

// A real process follows a link with a timer and is killed while the switch turns on: the relaunch
// finds the tumbler's own off-timer stored, never the link's.
class TumblerLinkCrashTest : public testing::ModesTest {};

TEST_F(TumblerLinkCrashTest, ALinksTimerNeverReachesStorage)
{
    // The gated command logs its line and then waits for a file, which holds the child in the
    // middle of switching on for as long as the test needs.
    const TumblerID held = shellSwitch("held", Kind::gated);
    store().setOffTimer(OffTimer::after(60), held);
    // The child is another process and reads the switch and its 60-minute timer from the stored
    // preferences, so they must be written out before it starts.
    platform::sim::flushPreferences();

    QProcess child;
    const QString link = "tumblers://" + held.customUUID()->toString(QUuid::WithoutBraces) + "/on?for=5";
    startChild(child, QStringLiteral(TUMBLERS_MODE_STARTER), {"link", link});
    ASSERT_TRUE(child.waitForStarted());
    // The result is kept and asserted only after the child is killed and the gate opened; an
    // assertion here would return early and leave both behind.
    const bool underWay = waitFor([&] { return log().contains("held on"); });
    child.kill(); // SIGKILL
    child.waitForFinished();
    release(); // lets the orphaned command end
    ASSERT_TRUE(underWay);

    // Drops the state held in this process, so the store below is built from what the child left
    // in preferences, as at a relaunch.
    Shared::resetAll();
    EXPECT_EQ(stored(TumblerStore::shared().offTimers().value(held)), "after:60");
}

TEST_F(TumblerLinksTest, FarReachingActionsAskFirstAndGoAheadOnlyOnConsent)
{
    // Two apps that quitting the other apps would end.
    platform::sim::launchApp({"com.example.Notes", "Notes"});
    platform::sim::launchApp({"com.example.Paint", "Paint"});
    const auto running = [] { return platform::Workspace::shared().runningApps("com.example.Notes").size(); };
    consent = false;
    follow("tumblers://quit-apps/off");
    ASSERT_EQ(asked, QStringList{"Quit the other apps?"});
    // The refused link must leave the app running; the question alone has no effect.
    EXPECT_EQ(running(), 1);

    consent = true;
    // A link without a verb asks as well, which makes two questions for two links.
    follow("tumblers://quit-apps");
    EXPECT_EQ(asked.size(), 2);
    EXPECT_EQ(running(), 0);
}

TEST_F(TumblerLinksTest, LooksGoToTheBackdropAndTheDesktopOnly)
{
    TumblerStore& store = TumblerStore::shared();
    // The look is taken over even though the verb is off.
    follow("tumblers://backdrop/off?look=Navy");
    EXPECT_EQ(store.backdropLook(), Look::named("Navy"));
    // The # is written as %23 because a bare one would begin the URL's fragment and never reach
    // the query.
    follow("tumblers://desktop-icons/off?look=%23112233");
    EXPECT_EQ(store.desktopLook(), Look::named("#112233"));
    const Look before = store.backdropLook();
    follow("tumblers://dock/off?look=ocean");
    EXPECT_EQ(store.backdropLook(), before);
    advance(std::chrono::seconds(10)); // lets the Dock's change end before the store goes
}

TEST_F(TumblerLinksTest, ModesByNameRecordingAndSettingsSections)
{
    Modes& modes = Modes::shared();
    // The two names differ only in case, so the lookup finds both and the earlier one in the list
    // has to win.
    const Mode first{QUuid::createUuid(), "Deep Work", "brain", ModeTint::blue};
    const Mode second{QUuid::createUuid(), "deep work", "brain", ModeTint::red};
    modes.setModes({first, second});
    follow("tumblers://mode/start?name=DEEP%20WORK&for=45");
    ASSERT_EQ(modes.sessions().size(), 1);
    EXPECT_EQ(modes.sessions().first().id, first.id);
    EXPECT_EQ(clock->now().secsTo(modes.deadlines().value(first.id)), 45 * 60);
    EXPECT_EQ(modes.mode(first.id)->timer, OffTimer()); // the stored mode keeps its own
    // Without a verb the link ends the mode that is running.
    follow("tumblers://mode?name=deep%20work");
    EXPECT_TRUE(modes.sessions().isEmpty());
    // A start without a name must not fall back on some mode of the list.
    follow("tumblers://mode/start");
    EXPECT_TRUE(modes.sessions().isEmpty());

    QList<std::optional<SettingsSection>> opened;
    int palette = 0;
    // The first and last callbacks record their calls; the second answers false throughout, and
    // the third does nothing.
    TumblerLinks::setWindows({[&] { ++palette; }, [] { return false; }, [] {},
                              [&](std::optional<SettingsSection> section) { opened.append(section); }});
    follow("tumblers://settings/menu-bar");
    follow("tumblers://settings/MenuBar");
    follow("tumblers://settings/nowhere");
    follow("tumblers://settings");
    // Sections match without regard to hyphens and case. An unknown section still opens the
    // settings, with no section chosen, just like a link that names none.
    const QList<std::optional<SettingsSection>> expected{SettingsSection::menuBar, SettingsSection::menuBar,
                                                         std::nullopt, std::nullopt};
    EXPECT_EQ(opened, expected);
    follow("tumblers://palette/off");
    follow("tumblers://palette/close");
    // The two palette links together may reach the first callback only once.
    EXPECT_EQ(palette, 1);
}

} // namespace
} // namespace tumblers
