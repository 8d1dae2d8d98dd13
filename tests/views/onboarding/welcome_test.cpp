/*
 * Walks through the welcome window and its tour, from the greeting to the closing page, on a
 * simulated Mac. A test opens the window, reaches a page by pressing its controls or by going to
 * it directly, and then lets simulated time run until the expected state appears. The pages share
 * the Tour, the TumblerStore and the stored welcome flags, so a change made in the store must show
 * on the page, and a change made on a page must reach the system and be put back afterwards.
 * Opening with `true` starts on the tour, with `false` on the greeting or on a window that is
 * already open.
 */
#include "kit/clocked_task.h"
#include "kit/fixture.h"
#include "model/app/preferences.h"
#include "model/hotkeys/hotkey_center.h"
#include "model/modes/modes.h"
#include "model/onboarding/tour.h"
#include "model/onboarding/welcome_keys.h"
#include "model/store/tumbler_store.h"
#include "platform/apps/process_info.h"
#include "platform/sim/apps/launch_arguments_control.h"
#include "platform/sim/apps/workspace_control.h"
#include "platform/sim/input/accessibility_control.h"
#include "platform/sim/screens/menu_bar_control.h"
#include "platform/sim/services/services_control.h"
#include "support/notification_center.h"
#include "support/notification_names.h"
#include "support/shared.h"
#include "system/apps/menu_bar_icons.h"
#include "system/preferences/dock_prefs.h"
#include "system/preferences/prefs.h"
#include "views/kit/buttons.h"
#include "views/kit/switch_toggle.h"
#include "views/onboarding/try_menu_bar_step.h"
#include "views/onboarding/try_mode_steps.h"
#include "views/onboarding/try_switch_steps.h"
#include "views/onboarding/welcome_opener.h"
#include "views/onboarding/welcome_pages.h"
#include "views/onboarding/welcome_view.h"

#include <QAccessible>
#include <QLabel>
#include <QTest>

namespace tumblers {
namespace {

using WelcomeKind = WelcomeStep::Kind;

// Reads the text that assistive technology would get for the widget, or an empty string when the
// widget has no accessible interface.
QString welcomeAccessible(QWidget* widget, QAccessible::Text text)
{
    QAccessibleInterface* interface = QAccessible::queryAccessibleInterface(widget);
    return interface ? interface->text(text) : QString();
}

class WelcomeTest : public testing::TumblersTest {
protected:
    // Fetched on every call and not stored, because opening on the tour replaces the window and
    // its view.
    WelcomeView* view() { return WelcomeOpener::view(); }
    template <class Page>
    Page* page()
    {
        // Null when the page showing is of another type, which is why tests assert the result
        // before using it.
        return qobject_cast<Page*>(view()->page());
    }
    // Lets the tour's tasks run and time move on until `done` holds.
    void until(const std::function<bool()>& done, int ticks = 100)
    {
        // The condition is tested before each step, so one that holds already costs no time. The
        // default of 100 steps makes ten simulated seconds at most. Running out is not reported
        // here, so callers check the state again afterwards.
        for (int i = 0; i < ticks && !done(); ++i)
            advance(100ms);
    }
    void ready()
    {
        // Waits until the tour has noted the values it will later put back. A failed ASSERT in a
        // helper leaves only the helper, so the calling test would still go on.
        until([] { return Tour::shared().isReady(); });
        ASSERT_TRUE(Tour::shared().isReady());
    }
    // Sends a real key press to the window, so the page's default button has to answer it.
    void pressReturn() { QTest::keyClick(WelcomeOpener::window(), Qt::Key_Return); }
};

TEST_F(WelcomeTest, TheWindowOpensOnTheMeetPageAndRecordsItUnlessOnlyRendering)
{
    for (const bool rendering : {false, true}) {
        SCOPED_TRACE(rendering);
        // Cleared in each round; otherwise the flag written by the first round would still be
        // there when the rendering round expects none.
        Prefs::set(WelcomeKeys::met, QVariant(), platform::appDomain());
        platform::sim::setLaunchArguments(rendering ? QStringList{"-renderUI"} : QStringList{});
        WelcomeOpener::open(false);
        QWidget* window = WelcomeOpener::window();
        ASSERT_TRUE(window);
        EXPECT_EQ(window->windowTitle(), "Welcome to Tumblers");
        EXPECT_EQ(window->size(), QSize(820, 580));
        // Equal minimum and maximum sizes mean that the user cannot resize the window.
        EXPECT_EQ(window->minimumSize(), window->maximumSize());
        EXPECT_EQ(view()->step(), WelcomeStep::of(WelcomeKind::meet));
        EXPECT_EQ(WelcomeKeys::isSet(WelcomeKeys::met), !rendering);
        WelcomeOpener::close();
        EXPECT_EQ(WelcomeOpener::window(), nullptr);
    }
}

TEST_F(WelcomeTest, TheMeetPageShowsSixBadgesEitherWay)
{
    const QList<TumblerID> without = MeetStep::shown();
    EXPECT_EQ(without.size(), 5);
    EXPECT_TRUE(MeetStep::description().startsWith("Sixty Mac settings in your menu bar"));
    // The second half starts with fresh shared objects, so its answer does not come from state the
    // first half left behind.
    Shared::resetAll();
    platform::sim::installMenuBarHiding();
    const QList<TumblerID> with = MeetStep::shown();
    EXPECT_EQ(with.size(), 4);
    // Once menu bar hiding is available the description opens with it, and it is no longer among
    // the badges.
    EXPECT_FALSE(with.contains(TumblerID::menuBar));
    EXPECT_TRUE(MeetStep::description().startsWith("Hide the menu bar icons"));
}

TEST_F(WelcomeTest, ReturnWalksEveryPageToDoneWhichMakesTheAppALoginItemOnce)
{
    // Makes the tryMenuBar page part of the walk. Without hiding, the tour starts at switches(0).
    platform::sim::installMenuBarHiding();
    WelcomeOpener::open(false);
    QStringList walked{view()->step().name()};
    // The limit of 20 ends the loop should Return ever stop moving on. The full walk has 12 names.
    while (view()->step().kind != WelcomeKind::done && walked.size() < 20) {
        pressReturn();
        walked << view()->step().name();
        // Leaving a chapter undoes what was tried in it, so the next key press waits until that is
        // over.
        until([] { return !Tour::shared().isPuttingBack(); });
    }
    EXPECT_EQ(walked, (QStringList{"meet", "tryMenuBar", "switches(0)", "switches(1)", "switches(2)", "switches(3)",
                                   "switches(4)", "switches(5)", "tryActions", "tryRecording", "tryPalette", "done"}));
    until([] { return WelcomeKeys::isSet(WelcomeKeys::toured); });
    EXPECT_TRUE(WelcomeKeys::isSet(WelcomeKeys::toured));
    // This flag is what keeps the login item from being switched on again during the second visit
    // below.
    EXPECT_TRUE(WelcomeKeys::isSet(WelcomeKeys::loginAsked));
    auto* done = page<DoneStep>();
    ASSERT_TRUE(done);
    EXPECT_TRUE(done->opensAtLogin());
    EXPECT_TRUE(Preferences::shared().opensAtLogin());

    // The user turns it off; the next visit does not turn it on again.
    done->loginSwitch()->click();
    EXPECT_FALSE(Preferences::shared().opensAtLogin());
    WelcomeOpener::open(false);
    // Goes straight to the last page. Its switch must reflect the user's choice and not set it
    // again.
    view()->go(WelcomeStep::of(WelcomeKind::done));
    EXPECT_FALSE(page<DoneStep>()->opensAtLogin());
    EXPECT_FALSE(Preferences::shared().opensAtLogin());
}

TEST_F(WelcomeTest, TheDonePageShowsARefusedLoginItemAndKeepsTheSwitchOn)
{
    // The refusal has to be in place before the done page opens, as that page is what makes the
    // request.
    platform::sim::refuseLoginItemChanges("Login items are managed by your organisation.");
    WelcomeOpener::open(true);
    page<TourFrame>()->skipButton()->click();
    auto* done = page<DoneStep>();
    ASSERT_TRUE(done);
    // The switch keeps showing what was asked for, and the system's own sentence explains why it
    // did not happen.
    EXPECT_TRUE(done->opensAtLogin());
    EXPECT_TRUE(done->loginError()->isVisibleTo(done));
    EXPECT_EQ(done->loginError()->text(), "Login items are managed by your organisation.");
}

TEST_F(WelcomeTest, OnlyRenderingTheDonePageLeavesTheLoginItemAlone)
{
    platform::sim::setLaunchArguments(QStringList{"-renderUI"});
    WelcomeOpener::open(true);
    page<TourFrame>()->skipButton()->click();
    auto* done = page<DoneStep>();
    ASSERT_TRUE(done);
    EXPECT_FALSE(done->opensAtLogin());
    EXPECT_FALSE(Preferences::shared().opensAtLogin());
    EXPECT_FALSE(WelcomeKeys::isSet(WelcomeKeys::loginAsked));
    // Time has to pass before the next check, since a flag that should stay unset proves nothing
    // if it is read at once.
    until([] { return !Tour::shared().isReady(); });
    EXPECT_FALSE(WelcomeKeys::isSet(WelcomeKeys::toured));
}

TEST_F(WelcomeTest, ClosingTheWindowOrContinuingPutsTheDockBack)
{
    // There are two ways out of a chapter, closing the window and continuing, and both must undo
    // the change.
    for (const bool closes : {true, false}) {
        SCOPED_TRACE(closes);
        WelcomeOpener::open(true);
        auto* chapter = page<TrySwitchesStep>();
        ASSERT_TRUE(chapter);
        // The tiles take clicks only once the tour is ready, so a click before this would be lost.
        ready();
        TourSwitchTile* dock = chapter->tiles().at(1);
        ASSERT_EQ(dock->id(), TumblerID::dock);
        dock->click();
        until([] { return DockPrefs::autohides(); });
        ASSERT_TRUE(DockPrefs::autohides());
        if (closes)
            WelcomeOpener::window()->close();
        else
            chapter->continueButton()->click();
        // Waits for both conditions, since the Dock can be back in its old state while the tour is
        // still putting other things back.
        until([] { return !DockPrefs::autohides() && !Tour::shared().isPuttingBack(); });
        EXPECT_FALSE(DockPrefs::autohides());
        // Looks at the stored setting as well, so the check does not rest on DockPrefs alone.
        EXPECT_EQ(Prefs::get("autohide", "com.apple.dock").toBool(), false);
        // Continuing has moved on to another page by now. Closing keeps both the window and the
        // place in the tour, so a later visit can resume there.
        if (closes) {
            EXPECT_TRUE(WelcomeOpener::window()) << "the close button keeps the window";
            EXPECT_EQ(view()->step(), WelcomeStep::switches(0));
        }
    }
}

TEST_F(WelcomeTest, AChapterIsTriedByAnyChangeAfterItsFirstValue)
{
    WelcomeOpener::open(true);
    auto* chapter = page<TrySwitchesStep>();
    // Until the earlier values are noted there would be nothing to put back, so the row stays
    // disabled and the note prepares the user for the macOS question.
    EXPECT_FALSE(chapter->tileRow()->isEnabled()) << "nothing is noted yet";
    EXPECT_EQ(chapter->note()->text(), "macOS asks once. Click Allow.");
    ready();
    EXPECT_TRUE(chapter->tileRow()->isEnabled());
    EXPECT_FALSE(chapter->tried());
    // A change from outside the page counts too.
    auto watched = testing::startClocked(TumblerStore::shared().set(TumblerID::dock, true));
    // The switch is thrown through the store and not through the tile, so the page has to notice
    // it by watching the state.
    until([&] { return watched.done(); });
    EXPECT_TRUE(chapter->tried());
    EXPECT_EQ(chapter->note()->text(), "In Tumblers, click a name for its options.");
    EXPECT_TRUE(chapter->note()->isGood());
    EXPECT_EQ(welcomeAccessible(chapter->tiles().at(1), QAccessible::Value), "On");
    // The neighbouring tile stays off, so one change is enough to count the whole chapter as
    // tried.
    EXPECT_EQ(welcomeAccessible(chapter->tiles().at(0), QAccessible::Value), "Off");
    // The six switch chapters, the actions, the recording and the palette make nine steps. The
    // greeting and the done page are not counted.
    EXPECT_EQ(welcomeAccessible(chapter->dots(), QAccessible::Name), "Step 1 of 9");
    // The first chapter has nothing before it, so it offers no way back.
    EXPECT_EQ(chapter->backButton(), nullptr);
}

TEST_F(WelcomeTest, AProblemShowsItsSentenceWithTheMatchingPrivacyLink)
{
    using K = TumblerError::Kind;
    const QString base = "x-apple.systempreferences:com.apple.preference.security?";
    // Four kinds lead to a pane of the privacy settings. The other two have no pane that would
    // help, so an empty address stands for no link.
    const QList<std::pair<K, QString>> cases{{K::needsPermission, base + "Privacy_Automation"},
                                             {K::needsBluetooth, base + "Privacy_Bluetooth"},
                                             {K::needsAccessibility, base + "Privacy_Accessibility"},
                                             {K::needsFullDisk, base + "Privacy_AllFiles"},
                                             {K::needsSetup, {}},
                                             {K::failed, {}}};
    WelcomeOpener::open(true);
    auto* chapter = page<TrySwitchesStep>();
    for (const auto& [kind, link] : cases) {
        SCOPED_TRACE(int(kind));
        TumblerStore::shared().setErrors({{TumblerID::snow, TumblerError(kind, "Snow could not start.")},
                                          {TumblerID::dock, TumblerError(kind, "The Dock said no.")}});
        EXPECT_TRUE(chapter->problemRow()->isVisibleTo(chapter));
        // The problem takes the place of the note, so the two never show together here.
        EXPECT_FALSE(chapter->note()->isVisibleTo(chapter));
        // Snow has an error too, but the row gives the Dock's sentence.
        EXPECT_EQ(chapter->problemRow()->findChild<QLabel*>("ProblemText")->text(), "The Dock said no.");
        // A missing link counts as an empty address, so both sorts of case fit in one comparison.
        EXPECT_EQ(chapter->problemLink() ? chapter->problemLink()->url().toString() : QString(), link);
    }
    TumblerStore::shared().setErrors({});
    // The row follows the store: once the errors are cleared it disappears without further action
    // on the page.
    EXPECT_FALSE(chapter->problemRow()->isVisibleTo(chapter));
}

TEST_F(WelcomeTest, TheActionsNoteChangesOnceAnActionRuns)
{
    WelcomeOpener::open(true);
    view()->go(WelcomeStep::of(WelcomeKind::tryActions));
    auto* actions = page<TryActionsStep>();
    ASSERT_TRUE(actions);
    EXPECT_EQ(actions->tiles().size(), 6);
    EXPECT_EQ(actions->note()->text(), "Empty Trash asks before it deletes anything.");
    // A result note in the store is what shows that an action ran. The clipboard itself is not
    // touched in this test.
    TumblerStore::shared().setNotes({{TumblerID::clearClipboard, "Cleared"}});
    EXPECT_TRUE(actions->tried());
    EXPECT_EQ(actions->note()->text(), "Fourteen actions in all. Each can have a hotkey.");
    EXPECT_EQ(actions->tiles().at(3)->detail(), "Cleared");
}

// Fills the simulated menu bar with three system extras and thirteen apps, more than the step will
// offer, so that both the choice of icons and the limit can be seen.
class MenuBarStepTest : public WelcomeTest {
protected:
    void SetUp() override
    {
        WelcomeTest::SetUp();
        platform::sim::startMenuBarAgent();
        platform::sim::installMenuBarHiding();
        platform::sim::addMenuExtra("com.apple.menuextra.clock", "clock.fill", "Clock");
        platform::sim::addMenuExtra("com.apple.menuextra.wifi", "wifi", "Wi-Fi");
        platform::sim::addMenuExtra("com.apple.menuextra.mystery", "circle", "Mystery");
        for (int i = 0; i < 13; ++i) {
            const QString id = QStringLiteral("com.example.app%1").arg(i);
            // An accessory app has no Dock icon, like most apps that live in the menu bar.
            platform::sim::launchApp({id, QStringLiteral("App %1").arg(i), platform::ActivationPolicy::accessory});
            platform::sim::addAppStatusItem(id, "circle.fill", {});
        }
    }
};

TEST_F(MenuBarStepTest, UntrustedItAsksThenTheNextPollReadsTwelveIcons)
{
    platform::sim::setAccessibilityTrusted(false);
    WelcomeOpener::open(true);
    auto* step = page<TryMenuBarStep>();
    ASSERT_TRUE(step);
    EXPECT_TRUE(step->requestCard()->isVisibleTo(step));
    EXPECT_EQ(step->text(), "First, let Tumblers see your menu bar.");
    // Without permission the icons cannot be read, so the list is empty and the page shows the
    // request in its place.
    EXPECT_TRUE(step->order().isEmpty());
    step->requestCard()->findChild<QAbstractButton*>("OpenSystemSettings")->click();
    EXPECT_EQ(platform::sim::openedURLs().last().toString(),
              "x-apple.systempreferences:com.apple.preference.security?Privacy_Accessibility");

    platform::sim::setAccessibilityTrusted(true);
    // The page polls for the permission; one second is enough for it to notice the change without
    // a click or a new window.
    advance(1s);
    EXPECT_TRUE(step->trusted());
    EXPECT_FALSE(step->requestCard()->isVisibleTo(step));
    EXPECT_EQ(step->text(), "Click one and watch your menu bar.");
    ASSERT_EQ(step->order().size(), 12);
    EXPECT_FALSE(step->order().contains("com.apple.menuextra.clock"));
    EXPECT_FALSE(step->order().contains("com.apple.menuextra.mystery"));
    // Thirteen icons can be offered; the scan's first twelve are.
    EXPECT_EQ(step->order().first(), "com.example.app12");
    // The last app added leads the list and the first one added falls beyond the limit of twelve.
    EXPECT_FALSE(step->order().contains("com.example.app0"));
    EXPECT_EQ(step->tiles().size(), 12);
    // One step more than the nine of a tour without menu bar hiding.
    EXPECT_EQ(welcomeAccessible(step->dots(), QAccessible::Name), "Step 1 of 10");
}

TEST_F(MenuBarStepTest, AClickHidesAnIconAndBringingBackTheLastTurnsHidingOff)
{
    // Permission is given before the window opens, so the tiles are there at once and no poll is
    // needed.
    platform::sim::setAccessibilityTrusted(true);
    WelcomeOpener::open(true);
    auto* step = page<TryMenuBarStep>();
    MenuBarIcons& icons = TumblerStore::shared().menuBarIcons();
    TourIconTile* tile = step->tiles().first();
    EXPECT_EQ(welcomeAccessible(tile, QAccessible::Value), "Shown");
    tile->click();
    EXPECT_EQ(icons.sections().value(tile->item().id), MenuBarIcons::Section::hidden);
    EXPECT_TRUE(step->tried());
    EXPECT_EQ(welcomeAccessible(tile, QAccessible::Value), "Hidden");
    // The icon's section changes with the click itself, but the switch in the store follows
    // through a task, so it has to be waited for.
    until([] { return TumblerStore::shared().states().value(TumblerID::menuBar); });
    EXPECT_TRUE(TumblerStore::shared().states().value(TumblerID::menuBar));
    EXPECT_EQ(TumblerStore::shared().menuBarMethod(), MenuBarMethod::icons);

    // The same icon is clicked again. It was the only hidden one, so bringing it back leaves
    // hiding with nothing to do and the switch goes off.
    step->tiles().first()->click();
    until([] { return !TumblerStore::shared().states().value(TumblerID::menuBar); });
    EXPECT_FALSE(TumblerStore::shared().states().value(TumblerID::menuBar));
    EXPECT_EQ(icons.hiddenCount(), 0);
}

TEST_F(WelcomeTest, TheModesPageOffersIdeasAndFollowsTheDemonstration)
{
    WelcomeOpener::open(true);
    view()->go(WelcomeStep::of(WelcomeKind::tryRecording));
    auto* modes = page<TryModesStep>();
    ASSERT_TRUE(modes);
    ready();
    EXPECT_EQ(welcomeAccessible(modes->recording(), QAccessible::Name), "Try Recording Mode");
    ASSERT_FALSE(modes->ideaTiles().isEmpty());
    EXPECT_LE(modes->ideas().size(), 3);
    EXPECT_EQ(modes->statusText(), "Try Recording. Add the others you\u2019d use.");
    TourModeTile* idea = modes->ideaTiles().first();
    EXPECT_EQ(welcomeAccessible(idea, QAccessible::Value), "Add");
    // The second line of an idea ends with a count of the things it would change.
    EXPECT_TRUE(idea->line().endsWith(" things"));
    idea->click();
    EXPECT_EQ(welcomeAccessible(idea, QAccessible::Value), "Added");
    EXPECT_EQ(modes->statusText(), "Added. Make your own in Settings \u203A Modes.");
    // A second click takes the idea out again. The tile returns to Add, while the status line
    // keeps its text.
    idea->click();
    EXPECT_EQ(welcomeAccessible(idea, QAccessible::Value), "Add");
    EXPECT_EQ(modes->statusText(), "Added. Make your own in Settings \u203A Modes.");

    modes->recording()->click();
    EXPECT_EQ(modes->statusText(), "Clearing your screen\u2026");
    EXPECT_FALSE(modes->recording()->isEnabled());
    // Waits for the moment the countdown shows three. The demonstration has to clear the screen
    // first, so the limit is raised to 200 steps, or 20 simulated seconds.
    until([] { return Tour::shared().demo() == Tour::Demo::holding(3); }, 200);
    EXPECT_EQ(modes->statusText(), "Back in 3\u2026");
    // Ends the wait early, so the countdown must leave its text within the next tenth of a second.
    modes->putBackButton()->click();
    advance(100ms);
    EXPECT_NE(modes->statusText(), "Back in 3\u2026");
    until([] { return Tour::shared().demo().stage == Tour::Demo::Stage::finished; });
    // A check in the tile's corner marks the recording mode as done, and the status line returns
    // to the text from before the demonstration.
    EXPECT_EQ(modes->recording()->corner().kind, TourModeTile::Corner::Kind::check);
    EXPECT_EQ(modes->statusText(), "Added. Make your own in Settings \u203A Modes.");
}

TEST_F(WelcomeTest, ThePalettePageLightsItsKeysWhenThePaletteOpensAndThenWatchesDarkMode)
{
    for (const bool hotkey : {true, false}) {
        SCOPED_TRACE(hotkey);
        // The second round takes the palette's hotkey away, so the page has no keys to show and
        // points to its button.
        if (!hotkey)
            HotkeyCenter::shared().set(std::nullopt, HotkeyCenter::Target::palette());
        // Opening on the tour replaces the window, so the second round starts with a page that has
        // seen no palette yet.
        WelcomeOpener::open(true);
        view()->go(WelcomeStep::of(WelcomeKind::tryPalette));
        auto* palette = page<TryPaletteStep>();
        ASSERT_TRUE(palette);
        EXPECT_EQ(palette->text(), hotkey ? "Press these keys in any app." : "Open the palette from here.");
        QStringList caps;
        for (BigKey* key : palette->keys())
            caps << key->key();
        // Without a hotkey there are no key caps, so the loop over lit keys further down has
        // nothing to check in that round.
        EXPECT_EQ(caps, hotkey ? TryPaletteStep::keyParts() : QStringList());
        // The button is there with or without a hotkey.
        EXPECT_TRUE(palette->openButton()->isVisibleTo(palette));

        // Dark Mode before the palette opened does not count.
        TumblerStore::shared().setStates({{TumblerID::darkMode, true}});
        EXPECT_FALSE(palette->thrown());
        // The notification stands in for the palette itself, which this test does not open.
        NotificationCenter::defaultCenter().post(NotificationName::paletteDidOpen);
        EXPECT_TRUE(palette->opened());
        for (BigKey* key : palette->keys())
            EXPECT_TRUE(key->isLit());
        EXPECT_EQ(palette->note()->text(), "Now type \u201CDark Mode\u201D and press Return.");
        // Dark Mode was set to true above, so false is a real change, and the first one after the
        // palette opened.
        TumblerStore::shared().setStates({{TumblerID::darkMode, false}});
        EXPECT_TRUE(palette->thrown());
        EXPECT_EQ(palette->note()->text(), "Dark Mode changed, from the keyboard.");
    }
}

TEST_F(WelcomeTest, OpeningOnTheTourReplacesTheWindow)
{
    WelcomeOpener::open(false);
    view()->go(WelcomeStep::of(WelcomeKind::done));
    QWidget* first = WelcomeOpener::window();
    WelcomeOpener::open(false);
    // Opening without the tour brings back the window that is already there and leaves the user on
    // the page they had reached.
    EXPECT_EQ(WelcomeOpener::window(), first);
    EXPECT_EQ(view()->step(), WelcomeStep::of(WelcomeKind::done));
    WelcomeOpener::open(true);
    EXPECT_NE(WelcomeOpener::window(), first);
    // Asking for the tour starts it from the beginning, and since menu bar hiding is not installed
    // here, that is the first switches chapter.
    EXPECT_EQ(view()->step(), WelcomeStep::switches(0));
}

} // namespace
} // namespace tumblers
