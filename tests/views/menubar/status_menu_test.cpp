/*
 * Opens the item's right-click menu on the simulated platform and checks which entries it offers,
 * in which state, and what picking one does. A test sets up modes, switches or bundle strings,
 * right-clicks, and reads back the menu as it was shown; a responder can pick an entry while the
 * menu is up. Every right-click gives a new reading, so tests click again after each change
 * instead of keeping an old list. The later tests follow feedback from the menu to the mail
 * address or, where no app takes the message, to the settings window.
 */
#include "kit/fixture.h"

#include "model/app/updater.h"
#include "model/modes/modes.h"
#include "model/store/tumbler_store.h"
#include "platform/apps/process_info.h"
#include "platform/input/key_equivalents.h"
#include "platform/screens/status_bar.h"
#include "platform/sim/apps/pasteboard_control.h"
#include "platform/sim/apps/process_info_control.h"
#include "platform/sim/apps/workspace_control.h"
#include "platform/sim/screens/status_bar_control.h"
#include "views/menubar/status_item_controller.h"
#include "views/menubar/status_menu.h"
#include "views/feedback/review_form.h"
#include "views/kit/sheet.h"
#include "views/settings/about_settings.h"
#include "views/settings/settings_opener.h"
#include "views/settings/settings_view.h"

#include <QLabel>
#include <QMenu>
#include <QPointer>

namespace tumblers {
namespace {

using platform::sim::ShownMenuItem;

// Gives each test a known version and an empty list of modes before the controller starts. The
// header title and the mail subject are built from that version, and the expected positions in the
// menu count on there being no modes.
class StatusMenuTest : public testing::TumblersTest {
protected:
    void SetUp() override
    {
        TumblersTest::SetUp();
        platform::sim::setInfoString(QStringLiteral("CFBundleShortVersionString"), QStringLiteral("2.0"));
        Modes::shared().setModes({});
        controller().start();
        drain();
    }

    static StatusItemController& controller() { return StatusItemController::shared(); }

    // Right-clicks the item; `respond` acts while the menu is up.
    static QList<ShownMenuItem> rightClick(std::function<void(QMenu*)> respond = {})
    {
        // The responder is replaced on every call, also by an empty one, so a pick from an earlier
        // right-click cannot act on this menu.
        platform::sim::setMenuResponder(std::move(respond));
        controller().item()->performClick({true, 0});
        // Read straight after the click, so the menu must have been shown, answered and closed
        // before performClick() returns.
        return platform::sim::lastShownMenu();
    }

    // Separators become dashes, so that one comparison covers the titles, their order and the
    // grouping.
    static QStringList titles(const QList<ShownMenuItem>& items)
    {
        QStringList list;
        for (const ShownMenuItem& item : items)
            list << (item.separator ? QStringLiteral("—") : item.title);
        return list;
    }

    // Looks through one level only and returns null when nothing matches. An entry of a submenu
    // needs a second find() on that item's `submenu`.
    static const ShownMenuItem* find(const QList<ShownMenuItem>& items, const QString& title)
    {
        for (const ShownMenuItem& item : items) {
            if (item.title == title)
                return &item;
        }
        return nullptr;
    }

    static Mode mode(const QString& name)
    {
        return Mode{QUuid::createUuid(), name, QStringLiteral("moon.fill"), ModeTint::indigo};
    }
};

TEST_F(StatusMenuTest, WithoutModesTheCommandsFollowTheHeader)
{
    const QList<ShownMenuItem> items = rightClick();
    EXPECT_EQ(titles(items), QStringList({"Tumblers 2.0", "Switches", "—", "Check for Updates…", "Copy Diagnostic Report",
                                          "Send Feedback…", "—", "About Tumblers", "Settings…", "—", "Quit Tumblers"}));
    // The header is a section title with the app's name and version, not a command.
    EXPECT_TRUE(items[0].section);
    // No update feed is configured at this point, so the command is listed but cannot be chosen.
    EXPECT_FALSE(find(items, "Check for Updates…")->enabled);
    EXPECT_EQ(find(items, "Settings…")->shortcut, platform::commandKey(Qt::Key_Comma));
    EXPECT_EQ(find(items, "Quit Tumblers")->shortcut, platform::commandKey(Qt::Key_Q));
    EXPECT_TRUE(find(items, "Copy Diagnostic Report")->hasIcon);
    // The menu is taken off the item once it closes, so that the next left click opens the panel.
    EXPECT_EQ(controller().item()->menu(), nullptr);
}

TEST_F(StatusMenuTest, UpdatesItemByConfigurationAndAnnouncement)
{
    platform::sim::setInfoString(QStringLiteral("TumblersUpdateFeedURL"), QStringLiteral("https://example.com/feed"));
    platform::sim::setInfoString(QStringLiteral("TumblersUpdatePublicKey"), QStringLiteral("key"));
    // With a feed address and a public key both present the command can be chosen. Nothing is
    // restarted in between, so the menu has to look at the configuration when it opens.
    EXPECT_TRUE(find(rightClick(), "Check for Updates…")->enabled);
    // Announcing a version renames the update entry, so the search is now for the install title
    // with the version in it.
    Updater::shared().found(QStringLiteral("2.1"), false);
    const ShownMenuItem* install = find(rightClick(), "Install Tumblers 2.1…");
    ASSERT_NE(install, nullptr);
    EXPECT_TRUE(install->enabled);
    EXPECT_TRUE(rightClick([](QMenu* menu) { platform::sim::pickMenuItem(menu, {"Install Tumblers 2.1…"}); }).size());
    // The item asks the updater for a check on the user's behalf: its window shows from the start.
    EXPECT_EQ(Updater::shared().controller().content().step, platform::UpdateStep::checking);
    EXPECT_TRUE(Updater::shared().controller().isWindowShown());
    Updater::shared().controller().dismiss();
    EXPECT_EQ(Updater::shared().availableVersion(), std::nullopt) << "the session's end takes the announcement back";
    // With the announcement gone the entry goes back to its ordinary title.
    EXPECT_NE(find(rightClick(), "Check for Updates…"), nullptr);

    // A feed that is no address is no configuration.
    platform::sim::setInfoString(QStringLiteral("TumblersUpdateFeedURL"), QStringLiteral("not a url"));
    EXPECT_FALSE(Updater::isConfigured());
}

TEST_F(StatusMenuTest, ModeItemsStartStopAndWaitWhileWorking)
{
    Modes& modes = Modes::shared();
    Mode work = mode("Work");
    work.countsDown = true; // the start works through its countdown
    modes.setModes({work});
    QList<ShownMenuItem> items = rightClick();
    // Index 0 is the header, so the first mode stands directly below it at index 1.
    ASSERT_EQ(items[1].title, QStringLiteral("Start Work"));
    // The entry carries the mode's id, not its name, so two modes of the same name can be told
    // apart.
    EXPECT_EQ(items[1].data, work.id.toString(QUuid::WithoutBraces));
    EXPECT_TRUE(items[1].enabled);

    rightClick([](QMenu* menu) { EXPECT_TRUE(platform::sim::pickMenuItem(menu, {"Start Work"})); });
    // The toggle returns at once; while it works the item waits.
    drain();
    // The countdown is still running, so the entry keeps its Start title but is disabled, which
    // prevents a second toggle halfway through.
    EXPECT_FALSE(find(rightClick(), "Start Work")->enabled);
    // Five seconds are enough for the countdown to end and the session to begin; only then does
    // the title change to Stop.
    advance(5s);
    ASSERT_TRUE(modes.session(work.id).has_value());
    const ShownMenuItem* stop = find(rightClick(), "Stop Work");
    ASSERT_NE(stop, nullptr);
    EXPECT_TRUE(stop->enabled);
}

TEST_F(StatusMenuTest, SwitchesByGroup)
{
    TumblerStore& store = TumblerStore::shared();
    const QList<ShownMenuItem> switches = find(rightClick(), "Switches")->submenu;
    ASSERT_FALSE(switches.isEmpty());
    // The loop below starts at the second entry, since the first header is the one without a
    // separator above it.
    EXPECT_TRUE(switches.first().section) << "no separator above the first group";
    EXPECT_EQ(switches.first().title, QStringLiteral("Screen"));
    // A separator before every later header, never two in a row.
    for (qsizetype i = 1; i < switches.size(); ++i) {
        if (switches[i].section) {
            EXPECT_TRUE(switches[i - 1].separator) << switches[i].title.toStdString();
        }
    }
    // Walks over every known id, so a new one is covered without touching the test. An unavailable
    // one must be missing from the menu, and a missing entry has nothing more to check.
    for (const TumblerID& id : TumblerID::allCases()) {
        const ShownMenuItem* item = find(switches, id.menuName());
        if (!store.isAvailable(id)) {
            EXPECT_EQ(item, nullptr) << id.rawValue().toStdString();
            continue;
        }
        ASSERT_NE(item, nullptr) << id.rawValue().toStdString();
        EXPECT_EQ(item->data, id.rawValue());
        // Only plain switches carry a check mark. Actions have no state to show, and a choice
        // shows its state in a submenu, as the Dock position does below.
        EXPECT_EQ(item->checkable, !id.isAction() && !id.isChoice()) << id.rawValue().toStdString();
    }
    const ShownMenuItem* dock = find(switches, TumblerID::dockPosition.menuName());
    ASSERT_NE(dock, nullptr);
    EXPECT_EQ(titles(dock->submenu), QStringList({"Left", "Bottom", "Right"}));
    // Exactly one edge is ticked, the Dock's current position.
    for (const ShownMenuItem& edge : dock->submenu)
        EXPECT_EQ(edge.checked, edge.title == QStringLiteral("Bottom")) << edge.title.toStdString();
}

TEST_F(StatusMenuTest, AHiddenTumblerIsLeftOutAndASwitchThrows)
{
    TumblerStore& store = TumblerStore::shared();
    store.setHidden({TumblerID::darkMode});
    drain();
    EXPECT_EQ(find(find(rightClick(), "Switches")->submenu, TumblerID::darkMode.menuName()), nullptr);
    // Shown again before the second half, because an entry that is left out could not be picked.
    store.setHidden({});
    drain();
    // The earlier value is read rather than assumed, so the test holds whichever way Dark Mode
    // stood at the start.
    const bool before = store.read(TumblerID::darkMode);
    rightClick([](QMenu* menu) {
        // The path names the submenu first and then the entry in it.
        EXPECT_TRUE(platform::sim::pickMenuItem(menu, {"Switches", TumblerID::darkMode.menuName()}));
    });
    drain();
    EXPECT_NE(store.read(TumblerID::darkMode), before);
}

TEST_F(StatusMenuTest, CopiedReportShowsInTheTooltipForEightSeconds)
{
    rightClick([](QMenu* menu) { platform::sim::pickMenuItem(menu, {"Copy Diagnostic Report"}); });
    // The report reads crash reports and the log on the thread pool; its end comes back as an event.
    ASSERT_TRUE(testing::awaitQuiet());
    // Only the beginning is compared, up to the opening bracket after the version, as the rest
    // depends on the machine and its log.
    EXPECT_TRUE(platform::sim::pasteboardText().startsWith(
        QStringLiteral("Tumblers diagnostic report\n\n## Mac\nTumblers: 2.0 (")));
    EXPECT_TRUE(platform::sim::pasteboardText().contains(QStringLiteral("\n## Tumblers log, last 30 minutes\n")));
    EXPECT_EQ(controller().item()->toolTip(), QStringLiteral("Diagnostic report copied"));
    // Checked on both sides of the limit: after seven seconds the message still stands, and the
    // eighth brings the usual tooltip back.
    advance(7s);
    EXPECT_EQ(controller().item()->toolTip(), QStringLiteral("Diagnostic report copied"));
    advance(1s);
    EXPECT_EQ(controller().item()->toolTip(), QStringLiteral("Tumblers"));
}

TEST_F(StatusMenuTest, FeedbackOpensAMessageOnlyWithAnAddress)
{
    platform::sim::setInfoString(QStringLiteral("TumblersSupportAddress"), std::nullopt);
    // The count before is kept so that the checks are about what these two calls add to the list.
    const qsizetype before = platform::sim::openedURLs().size();
    controller().sendFeedback();
    EXPECT_EQ(platform::sim::openedURLs().size(), before);
    platform::sim::setInfoString(QStringLiteral("TumblersSupportAddress"), QStringLiteral("help@example.com"));
    controller().sendFeedback();
    ASSERT_EQ(platform::sim::openedURLs().size(), before + 1);
    // The subject's 2.0 is the version string set in SetUp().
    EXPECT_EQ(platform::sim::openedURLs().last().toString(),
              QStringLiteral("mailto:help@example.com?subject=Tumblers 2.0"));
    // An address that would add recipients or headers is none.
    platform::sim::setInfoString(QStringLiteral("TumblersSupportAddress"), QStringLiteral("a@b.c?cc=x@y.z"));
    EXPECT_FALSE(AboutSettings::feedbackURL());
}

// Where no mail app takes the message, the settings window comes forward on the About pane, whose
// feedback row says why, as its own Write… button does; after a sheet over the window, once it ends.
TEST_F(StatusMenuTest, FeedbackNoMailAppTakesIsSaidUnderTheAboutPanesFeedbackRow)
{
    platform::sim::setInfoString(QStringLiteral("TumblersSupportAddress"), QStringLiteral("help@example.com"));
    // Goes through the menu entry as a user would, then drains so that the settings window or its
    // message has time to appear.
    const auto sendFeedback = [] {
        rightClick([](QMenu* menu) { platform::sim::pickMenuItem(menu, {"Send Feedback…"}); });
        drain();
    };
    // Answers null when there is no settings view or another section is showing. It is asked anew
    // each time, because changing section can replace the pane.
    const auto about = [] {
        SettingsView* view = SettingsOpener::view();
        return view ? qobject_cast<AboutSettings*>(view->body()) : nullptr;
    };
    const auto said = [&about] {
        QStringList texts;
        for (QLabel* label : about()->findChildren<QLabel*>()) {
            // isVisibleTo() asks whether the label would show if the pane did, so the result does
            // not depend on the window really being on screen.
            if (label->isVisibleTo(about()) && label->text().startsWith(QStringLiteral("Couldn")))
                texts << label->text();
        }
        return texts;
    };
    const QStringList noMailApp{QStringLiteral("Couldn't write to help@example.com: no mail app is set up here.")};

    platform::sim::setHostOpens(true);
    sendFeedback();
    // The message was taken, so there is nothing to explain and the settings window is never made.
    EXPECT_EQ(platform::sim::openedURLs().size(), 1);
    EXPECT_EQ(SettingsOpener::window(), nullptr);

    // From here on nothing takes the address. The count of opened links is still 1 at the end of
    // the test, so refused ones are not recorded.
    platform::sim::setHostOpens(false);
    sendFeedback();
    ASSERT_NE(SettingsOpener::window(), nullptr);
    EXPECT_TRUE(SettingsOpener::window()->isVisible());
    ASSERT_NE(about(), nullptr);
    EXPECT_EQ(said(), noMailApp);

    // From another section, onto a fresh pane.
    SettingsOpener::view()->show(SettingsSection::general);
    sendFeedback();
    ASSERT_NE(about(), nullptr);
    EXPECT_EQ(said(), noMailApp);

    SettingsOpener::view()->show(SettingsSection::general);
    SettingsOpener::view()->show(SettingsSection::about);
    // Coming back to About gives a pane without the old message. The sheet part must start from
    // that, or a message left over would pass for the new one.
    ASSERT_TRUE(said().isEmpty());
    about()->button(QStringLiteral("Write a Review…"))->click();
    // A QPointer turns null when the form is deleted, so it can be held across the steps that end
    // the sheet.
    QPointer<ReviewForm> form = about()->reviewForm();
    ASSERT_TRUE(form);
    drain();
    sendFeedback();
    // The review form is still the sheet over the window, so the feedback request has not pushed
    // it aside.
    EXPECT_EQ(sheetOver(SettingsOpener::window()), form.data());
    // Ending the sheet lets the waiting message through, and the drain gives it time to arrive.
    form->cancelButton()->click();
    drain();
    ASSERT_NE(about(), nullptr);
    EXPECT_EQ(said(), noMailApp);
    EXPECT_EQ(platform::sim::openedURLs().size(), 1);
}

TEST_F(StatusMenuTest, SendFeedbackIsEnabledOnlyWithASupportAddress)
{
    // Pairs an address, or none at all, with the state the menu entry should have for it.
    struct Case {
        std::optional<QString> address;
        bool enabled;
    };
    // A bare word is not an address, and one with a query part is refused because it could add a
    // recipient. Only the plain address enables the entry.
    const QList<Case> cases{
        {std::nullopt, false},
        {QStringLiteral(""), false},
        {QStringLiteral("support"), false},
        {QStringLiteral("a@b.c?cc=x@y.z"), false},
        {QStringLiteral("help@example.com"), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.address.value_or(QStringLiteral("(none)")).toStdString());
        platform::sim::setInfoString(QStringLiteral("TumblersSupportAddress"), c.address);
        // The menu is opened anew for every case, so each address is judged without restarting the
        // controller.
        const ShownMenuItem* item = find(rightClick(), "Send Feedback…");
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(item->enabled, c.enabled);
    }
}

} // namespace
} // namespace tumblers
