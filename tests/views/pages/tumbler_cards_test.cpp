/*
 * Tests the cards and lists that accompany a tumbler: the error and helper cards, the Dock and
 * browser lists, the Focus setup and the row of modes. Each is built by itself and driven by
 * changing shared state, such as the store, the helper, the modes or the simulated platform, then
 * read through its own accessors. Clicks go the other way and are checked in the opened URLs, the
 * running apps, the store's errors or the stored modes.
 */
#include "page_test_support.h"
#include "kit/fake_tool.h"

#include "model/modes/modes.h"
#include "model/store/tumbler_store.h"
#include "platform/sim/apps/workspace_control.h"
#include "platform/sim/input/accessibility_control.h"
#include "system/helper/helper.h"
#include "views/kit/text_view.h"
#include "views/pages/choice_lists.h"
#include "views/pages/focus_setup.h"
#include "views/pages/in_modes_row.h"
#include "views/pages/kit/menu_pill.h"
#include "views/pages/kit/row_card.h"
#include "views/pages/tumbler_cards.h"

#include <QAbstractButton>
#include <QMenu>

namespace tumblers {
namespace {

class TumblerCardsTest : public testing::PageTest {
protected:
    // Gives each mode a fresh id, so a test that needs the recording mode has to overwrite the id
    // afterwards.
    static Mode mode(const QString& name, QList<RuleStep> steps = {})
    {
        Mode made{QUuid::createUuid(), name, QStringLiteral("moon.fill"), ModeTint::teal};
        made.steps = std::move(steps);
        return made;
    }
};

TEST_F(TumblerCardsTest, EachPrivacyErrorOpensItsOwnPane)
{
    const QString pane = QStringLiteral("x-apple.systempreferences:com.apple.preference.security?");
    struct Case {
        TumblerError error;
        QString link;
    };
    // The four permission errors each lead to a pane of their own. The last two cases carry no
    // link, and for them the card must have no button at all.
    for (const Case& c : {Case{TumblerError::needsPermission("a"), pane + "Privacy_Automation"},
                          Case{TumblerError::needsBluetooth("b"), pane + "Privacy_Bluetooth"},
                          Case{TumblerError::needsAccessibility("c"), pane + "Privacy_Accessibility"},
                          Case{TumblerError::needsFullDisk("d"), pane + "Privacy_AllFiles"},
                          Case{TumblerError::needsSetup("e"), QString()}, Case{TumblerError::failed("f"), QString()}}) {
        ErrorCard card(c.error);
        EXPECT_EQ(card.text(), c.error.errorDescription());
        if (c.link.isEmpty()) {
            EXPECT_EQ(card.button(), nullptr);
            continue;
        }
        ASSERT_NE(card.button(), nullptr);
        EXPECT_EQ(card.button()->text(), QStringLiteral("Open System Settings"));
        card.button()->click();
        // The clicks of all cases go into one list, so the newest entry is the one this card
        // opened.
        EXPECT_EQ(platform::sim::openedURLs().last().toString(), c.link);
    }
}

TEST_F(TumblerCardsTest, HelperCardByState)
{
    Helper& helper = Helper::shared();
    HelperCard card;
    struct Case {
        Helper::State state;
        QString start;
        QString button;
    };
    // Enabled expects the same words as not installed. Coming right after the failure, it also
    // checks that the failure's text and "Try Again" do not stay behind.
    for (const Case& c : {Case{Helper::State::notInstalled(), "This needs a small helper", "Install Helper"},
                          Case{Helper::State::needsApproval(), "Allow Tumblers in System Settings", "Open System Settings"},
                          Case{Helper::State::failed("Refused."), "Refused.", "Try Again"},
                          Case{Helper::State::enabled(), "This needs a small helper", "Install Helper"}}) {
        // One card lives through all four states, so it has to rewrite itself on each change and
        // not just read the state when built.
        helper.setState(c.state);
        EXPECT_TRUE(card.text().startsWith(c.start)) << c.start.toStdString();
        ASSERT_NE(card.button(), nullptr);
        EXPECT_EQ(card.button()->text(), c.button);
    }
    EXPECT_EQ(card.symbol(), QStringLiteral("lock.shield.fill"));
}

TEST_F(TumblerCardsTest, DockEdgesWaitWhileBusyAndKeepTheReadBackAfterAFailure)
{
    TumblerStore& store = TumblerStore::shared();
    DockEdgeList list;
    ASSERT_EQ(list.rows().size(), 3);
    QStringList labels;
    for (ChoiceRow* row : list.rows())
        labels << row->label();
    EXPECT_EQ(labels, QStringList({"Left", "Bottom", "Right"}));
    // The Dock is at the bottom here. The row of the current edge is ticked and disabled, so it
    // cannot be picked again.
    EXPECT_TRUE(list.rows()[1]->isCurrent());
    EXPECT_FALSE(list.rows()[1]->isEnabled());
    EXPECT_TRUE(list.rows()[0]->isEnabled());

    store.setBusy({TumblerID::dockPosition});
    for (ChoiceRow* row : list.rows())
        EXPECT_FALSE(row->isEnabled());
    store.setBusy({});
    EXPECT_TRUE(list.rows()[2]->isEnabled());

    // This Mac refuses to move the Dock: the error is kept and the tick stays where the Dock is.
    testing::FakeTool osascript("/usr/bin/osascript");
    // A non-zero exit status is how the fake tool reports that the move failed.
    osascript.exits(1);
    emit list.rows()[0]->clicked();
    // The first wait lets the tool's run end, the 300 ms let delayed work fall due, and the second
    // wait lets that work end too. Reading the store earlier could miss the outcome.
    ASSERT_TRUE(testing::awaitQuiet());
    advance(300ms);
    ASSERT_TRUE(testing::awaitQuiet());
    EXPECT_TRUE(store.errors().contains(TumblerID::dockPosition));
    EXPECT_TRUE(list.rows()[1]->isCurrent());
    EXPECT_FALSE(list.rows()[0]->isCurrent());
    // The row is usable again, so the failure has ended the busy state and the move can be tried
    // once more.
    EXPECT_TRUE(list.rows()[0]->isEnabled());
}

TEST_F(TumblerCardsTest, BrowserListReadsAgainAndHintsWhileUntrusted)
{
    platform::sim::installApp({"com.example.kite", "/Applications/Kite.app", {}, {"http", "https"}, {"public.html"}});
    platform::sim::setAccessibilityTrusted(false);
    BrowserList list;
    list.show();
    EXPECT_EQ(list.rows().size(), 1);
    EXPECT_TRUE(list.hint()->isVisible());
    platform::sim::installApp({"com.example.orbit", "/Applications/Orbit.app", {}, {"http", "https"}, {"public.html"}});
    // The list takes up the newly installed app when it is shown again, hence the hide and show.
    list.hide();
    list.show();
    EXPECT_EQ(list.rows().size(), 2);
    platform::sim::setAccessibilityTrusted(true);
    // No hide and show this time: rendering the list is enough for it to notice the new trust and
    // drop the hint.
    list.grab();
    EXPECT_FALSE(list.hint()->isVisible());
}

TEST_F(TumblerCardsTest, FocusSetupCountsExactNamesOnly)
{
    TumblerStore& store = TumblerStore::shared();
    FocusSetup setup;
    setup.show();
    // The second name differs from the wanted one in its capitals alone and still must not count,
    // so the hint stays until both names match exactly.
    store.setFocusShortcuts({QStringLiteral("Tumblers Focus On"), QStringLiteral("tumblers focus off")});
    EXPECT_TRUE(setup.isAdded(0));
    EXPECT_EQ(setup.status(0), QStringLiteral("Added"));
    EXPECT_FALSE(setup.isAdded(1));
    EXPECT_EQ(setup.status(1), QStringLiteral("Not yet"));
    EXPECT_TRUE(setup.hint()->isVisible());
    store.setFocusShortcuts({QStringLiteral("Tumblers Focus On"), QStringLiteral("Tumblers Focus Off")});
    EXPECT_TRUE(setup.isAdded(1));
    EXPECT_FALSE(setup.hint()->isVisible());
}

TEST_F(TumblerCardsTest, OpenShortcutsBringsTheAppForwardOrSaysItIsNotThere)
{
    FocusSetup setup;
    setup.show();
    const QUrl shortcuts = QUrl::fromLocalFile("/System/Applications/Shortcuts.app");
    EXPECT_FALSE(setup.notOpened()->isVisible());
    setup.openButton()->click();
    EXPECT_TRUE(setup.notOpened()->isVisible());
    EXPECT_EQ(setup.notOpened()->text(), QStringLiteral("Couldn't open Shortcuts: it isn't on this Mac."));
    // An app that is not installed must lead to the message alone, with no attempt to open its
    // path.
    EXPECT_FALSE(platform::sim::openedURLs().contains(shortcuts));

    // Once the app is there, the same button opens it and also clears the message of the failed
    // attempt.
    platform::sim::installApp({"com.apple.shortcuts", "/System/Applications/Shortcuts.app"});
    setup.openButton()->click();
    EXPECT_FALSE(setup.notOpened()->isVisible());
    EXPECT_EQ(platform::sim::openedURLs().last(), shortcuts);
    const QList<platform::RunningApp> running = platform::Workspace::shared().runningApps("com.apple.shortcuts");
    ASSERT_EQ(running.size(), 1);
    EXPECT_EQ(running[0].name, QStringLiteral("Shortcuts"));
    EXPECT_TRUE(running[0].active);
    // A second click has to reuse the running app; the list must not gain another instance.
    setup.openButton()->click();
    EXPECT_EQ(platform::Workspace::shared().runningApps("com.apple.shortcuts").size(), 1) << "started once";
}

TEST_F(TumblerCardsTest, InModesSummaryAndMenu)
{
    Modes& modes = Modes::shared();
    Mode recording = mode("Rec");
    // The stored name is "Rec", yet the menu shows "Recording Mode" and the title "Recording": for
    // this id the wording does not come from the stored name.
    recording.id = Mode::recordingID();
    const Mode work = mode("Work", {RuleStep::tumbler(TumblerID::nightShift, false)});
    const Mode talk = mode("Talk");
    modes.setModes({recording, work, talk});
    EXPECT_EQ(InModesRow::summary(TumblerID::darkMode, modes.modes()), QStringLiteral("None"));
    EXPECT_EQ(InModesRow::summary(TumblerID::nightShift, modes.modes()), QStringLiteral("Work"));

    OptionRow* row = InModesRow::make(TumblerID::nightShift);
    // The cast is unchecked and relies on make putting a MenuPill into the row.
    auto* pill = static_cast<MenuPill*>(row->control());
    pill->openMenu();
    QMenu* menu = pill->menu();
    ASSERT_NE(menu, nullptr);
    ASSERT_EQ(menu->actions().size(), 3);
    EXPECT_EQ(menu->actions()[0]->text(), QStringLiteral("Recording Mode"));
    EXPECT_TRUE(menu->actions()[1]->isChecked());
    // Checking Night Shift in a mode adds a step that turns it off.
    menu->actions()[0]->trigger();
    menu->actions()[2]->trigger();
    EXPECT_EQ(pill->title(), QStringLiteral("Recording, Work, and Talk"));
    // Fetched from Modes again, since talk is a copy taken before the menu added the step.
    const RuleStep added = modes.mode(talk.id)->steps.last();
    ASSERT_NE(added.as<RuleStep::Tumbler>(), nullptr);
    EXPECT_FALSE(added.as<RuleStep::Tumbler>()->on);
    menu->close();

    // Unchecking removes every step of the tumbler.
    Mode twice = *modes.mode(work.id);
    // Work now holds two Night Shift steps, one off and one on. Both have to go, so its list ends
    // up empty.
    twice.steps << RuleStep::tumbler(TumblerID::nightShift, true);
    modes.update(twice);
    modes.set(TumblerID::nightShift, work.id, false);
    EXPECT_TRUE(modes.mode(work.id)->steps.isEmpty());
    EXPECT_EQ(pill->title(), QStringLiteral("Recording and Talk"));
    // The row was made without a parent, so the test has to delete it, and only after the last use
    // of pill, which belongs to it.
    delete row;
}

} // namespace
} // namespace tumblers
