/*
 * Exercises DefaultBrowser against the simulated platform: which apps are listed, which one is
 * current, and how a change of default gets past the system's confirmation dialog. Each test
 * begins with Kite and Orbit installed and Orbit as default, unless it resets that state itself.
 * DefaultBrowser::set() runs as a task on the fixture's clock, so a test starts it, moves the
 * clock, and only then takes its result. What happened is read back from the accessibility
 * journal, the simulated dialog and the current default. Accessibility trust, planted buttons and
 * the old default have to be in place before the task starts.
 */
#include "support/shared.h"
#include "platform/sim/control.h"
#include "platform/apps/workspace.h"
#include "kit/fixture.h"
#include "kit/clocked_task.h"
#include "system/apps/default_browser.h"
#include "support/tumbler_error.h"
#include "kit/tumbler_errors.h"

namespace tumblers {
namespace {

namespace sim = platform::sim;
using platform::AXElement;
using Browser = DefaultBrowser::Browser;

// Default arguments of install(): an app that gets both lists counts as a browser, and a test
// passes an empty list to take one half away.
const QStringList web = {"http", "https"};
const QStringList html = {"public.html"};
const QString agentID = "com.apple.coreservices.uiagent";

// The returned URL is what tests later compare with Browser::url. Without a display name the app's
// name comes from its file name, so /Applications/Kite.app is listed as "Kite".
QUrl install(const QString& id, const QString& path, const QString& displayName = {},
             const QStringList& schemes = web, const QStringList& types = html)
{
    return sim::installApp({id, path, displayName, schemes, types});
}

// Counts presses on any element, both the system dialog's own buttons and those planted by a test,
// so an empty result means that nothing at all was pressed.
QStringList presses()
{
    QStringList pressed;
    for (const QString& entry : sim::accessibilityJournal()) {
        if (entry.endsWith(" AXPress"))
            pressed << entry;
    }
    return pressed;
}

class DefaultBrowserTest : public testing::TumblersTest {
protected:
    void SetUp() override
    {
        TumblersTest::SetUp();
        installBrowsers();
    }

    // Kite and Orbit, with Orbit the default.
    void installBrowsers()
    {
        kite = install("com.example.kite", "/Applications/Kite.app");
        orbit = install("com.example.orbit", "/Applications/Orbit.app");
        sim::setDefaultApplication("https", "/Applications/Orbit.app");
    }

    // The identifier is looked up from the installed app and dereferenced unchecked, so the URL
    // must belong to an app that is installed with an identifier.
    Browser browserAt(const QUrl& url, const QString& name)
    {
        return Browser{*platform::Workspace::shared().bundleIdentifier(url), name, url};
    }

    // The dialog agent's application element, with the agent running.
    AXElement agent()
    {
        // A running agent is reused, so that elements planted by several calls hang below one
        // process instead of being spread over several agents.
        auto running = platform::Workspace::shared().runningApps(agentID);
        const qint32 pid = running.isEmpty() ? sim::launchApp({agentID, "CoreServicesUIAgent",
                                                               platform::ActivationPolicy::accessory})
                                             : running.first().pid;
        return AXElement::application(pid);
    }

    // A button `depth` steps below the agent's application element.
    AXElement nestedButton(int depth, const QString& title)
    {
        AXElement parent = agent();
        // The loop adds depth - 1 groups and the button is the last step. Depth 1 puts the button
        // right under the application; depth 7 adds six groups and the button as the seventh
        // level.
        for (int level = 1; level < depth; ++level)
            parent = sim::addElement(parent, "AXChildren", {{"AXRole", "AXGroup"}});
        return sim::addElement(parent, "AXChildren", {{"AXRole", "AXButton"}, {"AXTitle", title}});
    }

    QUrl kite;
    QUrl orbit;
};

TEST_F(DefaultBrowserTest, AllListsAppsThatOpenBothWebAddressesAndHTMLOncePerIdentifierAndName)
{
    // The fixture has already installed Kite and Orbit in /Applications. They have to go first, or
    // the copies outside could not come before them in the system's list.
    Shared::resetAll();
    // Copies outside /Applications, listed by the system first, lose to the copies inside.
    install("com.example.aardvark", "/Users/me/Orbit.app", "Orbit.app");
    const QUrl kiteCopy = install("com.example.kite", "/Users/me/Downloads/Kite.app");
    // This app and the next open both web addresses and HTML, and their names and identifiers are
    // free, so only their location can keep them off the list.
    install("com.example.engine", "/Library/Frameworks/Engine.framework/Engine.app");
    install("com.example.userhelper", "/Users/me/Library/Helpers/Helper.app");
    // Left out for its empty identifier alone, since browsers are looked up by identifier.
    install("", "/Applications/No Identifier.app");
    // This app and the next each meet only half of the condition: web addresses without HTML, then
    // HTML without web addresses.
    install("com.example.linksonly", "/Applications/Links Only.app", {}, web, {});
    install("com.example.htmlonly", "/Applications/HTML Only.app", {}, {}, html);
    kite = install("com.example.kite", "/Applications/Kite.app");
    orbit = install("com.example.orbit", "/Applications/Orbit.app");
    // Installed before Browser 9 on purpose: neither installation order nor plain character order,
    // where "1" sorts before "9", would give the expected list.
    install("com.example.b10", "/Applications/Browser 10.app");
    install("com.example.b9", "/Applications/Browser 9.app");
    // The display name holds ".app" twice and is expected as "Kite Beta", so every occurrence has
    // to be removed, not just the ending.
    install("com.example.beta", "/Applications/Kite Beta.app", "Kite.app Beta.app");
    // A bundle whose name is taken is dropped, and its identifier still counts as seen, so its copy
    // under a free name is dropped too.
    install("com.example.twin", "/Applications/Twin.app", "Orbit.app");
    install("com.example.twin", "/Users/me/Twin.app", "Twin.app");

    QStringList listed;
    for (const Browser& browser : DefaultBrowser::all())
        listed << browser.name + " " + browser.id;
    EXPECT_EQ(listed, QStringList({"Browser 9 com.example.b9", "Browser 10 com.example.b10", "Kite com.example.kite",
                                   "Kite Beta com.example.beta", "Orbit com.example.orbit"}));
    // The copy in Downloads was installed first and has the same identifier, so this shows which
    // of the two bundles survived, which the names and identifiers compared above cannot.
    EXPECT_EQ(DefaultBrowser::browser("com.example.kite")->url, kite);
    EXPECT_NE(kite, kiteCopy);
}

TEST_F(DefaultBrowserTest, ABrowserIsFoundByItsExactIdentifierOnly)
{
    EXPECT_EQ(DefaultBrowser::browser("com.example.kite"), browserAt(kite, "Kite"));
    // Differs from the installed identifier only in the capital K, which rules out a lookup that
    // ignores case.
    EXPECT_FALSE(DefaultBrowser::browser("com.example.Kite"));
    EXPECT_FALSE(DefaultBrowser::browser("com.example.none"));
}

TEST_F(DefaultBrowserTest, TheCurrentBrowserIsTheAppThatOpensWebAddresses)
{
    EXPECT_EQ(DefaultBrowser::current(), browserAt(orbit, "Orbit"));
    // The default changes with no reset in between, so current() must ask the system again on each
    // call rather than keep an earlier answer.
    sim::setDefaultApplication("https", "/Applications/Kite.app");
    EXPECT_EQ(DefaultBrowser::current(), browserAt(kite, "Kite"));
}

TEST_F(DefaultBrowserTest, WithoutAnyBrowserThereIsNoCurrentOneAndNoList)
{
    Shared::resetAll();
    EXPECT_FALSE(DefaultBrowser::current());
    EXPECT_TRUE(DefaultBrowser::all().isEmpty());
}

TEST_F(DefaultBrowserTest, SettingTheCurrentBrowserAsksNothing)
{
    sim::setAccessibilityTrusted(true);
    // This button would match if anything looked for it. Together with the five seconds below, it
    // gives a needless press every chance to show up.
    nestedButton(2, "Use “Orbit”");
    auto setting = testing::startClocked(DefaultBrowser::set(browserAt(orbit, "Orbit")));
    // Done before the clock moves at all: when the chosen browser is already the default, the task
    // ends without a request to the system.
    EXPECT_TRUE(setting.done());
    setting.result();
    advance(5s);
    EXPECT_EQ(sim::defaultAppRequests(), 0);
    EXPECT_TRUE(presses().isEmpty());
}

TEST_F(DefaultBrowserTest, WithAccessibilityTheSystemsDialogIsPressedForTheUser)
{
    sim::setAccessibilityTrusted(true);
    auto setting = testing::startClocked(DefaultBrowser::set(browserAt(kite, "Kite")));
    // Enough to bring the dialog up but not to have it pressed; the press comes only once the
    // clock moves.
    drain();
    const AXElement dialog = sim::defaultAppDialog();
    ASSERT_TRUE(dialog.isValid());
    EXPECT_FALSE(setting.done());

    advance(100ms);
    ASSERT_TRUE(setting.done());
    // The result is taken even where no value is expected, because an error from the task surfaces
    // here.
    setting.result();
    EXPECT_EQ(presses().size(), 1);
    EXPECT_FALSE(sim::defaultAppDialog().isValid());
    EXPECT_EQ(DefaultBrowser::current()->id, QString("com.example.kite"));
    EXPECT_EQ(clock->pendingTimers(), 0) << "the confirmation must end with the answer";
}

TEST_F(DefaultBrowserTest, TheButtonMatchesTheNameInAnyCaseAtMostSevenLevelsDown)
{
    // The two depths sit on either side of the limit: a button seven levels down is still found,
    // one at eight is not.
    const struct {
        int depth;
        bool pressed;
    } cases[] = {{7, true}, {8, false}};
    for (const auto& c : cases) {
        // The reset also clears the journal, so each round counts its own presses. It removes the
        // browsers too, and SetUp runs just once per test, so they are installed again.
        Shared::resetAll();
        installBrowsers();
        sim::setAccessibilityTrusted(true);
        // The system's own dialog names Kite; the button the app looks for names the browser's name.
        const AXElement button = nestedButton(c.depth, "Use “ZEBRA”");
        bool pressed = false;
        // This handler only records the press and reports success; it does not answer the system's
        // dialog. The task therefore stays open until the explicit answer further down.
        sim::onAction(button, "AXPress", [&] {
            pressed = true;
            return platform::AXError::success;
        });
        // Kite's identifier and URL go with the name "Zebra", so the system's dialog, which names
        // Kite, offers no matching button and only the planted one can be pressed.
        auto setting = testing::startClocked(DefaultBrowser::set(Browser{"com.example.kite", "Zebra", kite}));
        advance(5s);
        EXPECT_EQ(pressed, c.pressed) << "depth " << c.depth;
        // One press in five seconds, not several: a successful press ends the search even though
        // the dialog is still open.
        EXPECT_TRUE(presses().size() == (c.pressed ? 1 : 0)) << "depth " << c.depth;
        sim::answerDefaultAppDialog(true);
        drain();
        ASSERT_TRUE(setting.done());
        setting.result();
    }
}

// Choosing Kite while Kite Beta is the default: only a button that quotes "Kite" itself is pressed,
// even when other titles that contain the name come first.
TEST_F(DefaultBrowserTest, OnlyAButtonThatQuotesTheChosenNameExactlyIsPressed)
{
    // The current default's name begins with the chosen one, so a search for titles that merely
    // contain "Kite" would also hit buttons about Kite Beta.
    install("com.example.kitebeta", "/Applications/Kite Beta.app");
    sim::setDefaultApplication("https", "/Applications/Kite Beta.app");
    sim::setAccessibilityTrusted(true);
    // A window of the agent listed before the system's dialog.
    const AXElement window = sim::addElement(agent(), "AXWindows", {{"AXRole", "AXWindow"}});
    QStringList wrong;
    // Each title fails in its own way: a longer quoted name, the name without quotes, a longer
    // word in quotes, and two quoted names of which neither is exactly "Kite".
    for (const QString title : {"Keep “Kite Beta”", "Use Kite", "Use “Kites”", "Use “Kite Beta” and “Orbit”"}) {
        const AXElement button = sim::addElement(window, "AXChildren", {{"AXRole", "AXButton"}, {"AXTitle", title}});
        // The title is captured by value because the loop variable is gone by the time a press
        // could run the handler; the list is captured by reference and outlives the task.
        sim::onAction(button, "AXPress", [&wrong, title] {
            wrong << title;
            return platform::AXError::success;
        });
    }
    auto setting = testing::startClocked(DefaultBrowser::set(browserAt(kite, "Kite")));
    advance(100ms);
    ASSERT_TRUE(setting.done());
    setting.result();
    EXPECT_TRUE(wrong.isEmpty()) << wrong.join(", ").toStdString();
    EXPECT_EQ(DefaultBrowser::current()->id, QString("com.example.kite"));
}

// When the default has the chosen browser's name, no button can tell them apart: the user answers.
TEST_F(DefaultBrowserTest, NoButtonIsPressedThatQuotesTheCurrentDefaultsName)
{
    // Same file name, hence the same shown name "Kite", but another identifier, so the change is a
    // real one and not skipped as already made.
    install("com.example.oldkite", "/Users/me/Kite.app");
    sim::setDefaultApplication("https", "/Users/me/Kite.app");
    sim::setAccessibilityTrusted(true);
    auto setting = testing::startClocked(DefaultBrowser::set(browserAt(kite, "Kite")));
    advance(5s);
    EXPECT_TRUE(presses().isEmpty());
    EXPECT_FALSE(setting.done());
    sim::answerDefaultAppDialog(true);
    drain();
    ASSERT_TRUE(setting.done());
    setting.result();
}

TEST_F(DefaultBrowserTest, AnAnswerBeforeTheFirstTryEndsTheConfirmationUnpressed)
{
    sim::setAccessibilityTrusted(true);
    // The system now makes the change without showing a dialog, so the task can finish before the
    // first look for a button.
    sim::setDefaultAppChangesAsk(false);
    nestedButton(2, "Use “Kite”");
    auto setting = testing::startClocked(DefaultBrowser::set(browserAt(kite, "Kite")));
    drain();
    ASSERT_TRUE(setting.done());
    setting.result();
    // Time enough for a leftover search to find the planted button, which does match; none may
    // still be running after the task has ended.
    advance(5s);
    EXPECT_TRUE(presses().isEmpty());
    EXPECT_EQ(DefaultBrowser::current()->id, QString("com.example.kite"));
}

TEST_F(DefaultBrowserTest, WithoutAccessibilityTheUsersAnswerDecides)
{
    // The field change is the user's answer in the dialog and is not used when the system refuses,
    // since no dialog is answered then. The field changed is the outcome expected of the task.
    const struct {
        const char* what;
        bool refused;
        bool change;
        bool changed;
    } cases[] = {
        {"user uses it", false, true, true},
        {"user keeps the old one", false, false, false},
        {"system refuses", true, false, false},
    };
    for (const auto& c : cases) {
        // The first round leaves Kite as the default. Without going back to Orbit, the next one
        // would find the browser already set and end at once.
        sim::setDefaultApplication("https", "/Applications/Orbit.app");
        sim::setDefaultAppChangesRefused(c.refused);
        auto setting = testing::startClocked(DefaultBrowser::set(browserAt(kite, "Kite")));
        advance(5s);
        if (!c.refused) {
            EXPECT_FALSE(setting.done()) << c.what << ": the app waits for the user";
            EXPECT_TRUE(presses().isEmpty()) << c.what;
            sim::answerDefaultAppDialog(c.change);
            drain();
        }
        ASSERT_TRUE(setting.done()) << c.what;
        if (c.changed) {
            EXPECT_NO_THROW(setting.result()) << c.what;
        } else {
            // A user who keeps the old browser and a system that refuses both end in the same
            // error, so the caller cannot tell them apart.
            const std::optional<TumblerError> error = testing::tumblerErrorOf([&] { setting.result(); });
            ASSERT_TRUE(error) << c.what << ": no error";
            EXPECT_EQ(error->kind(), TumblerError::Kind::failed) << c.what;
            EXPECT_EQ(error->errorDescription(), QString("The browser wasn't changed.")) << c.what;
        }
        EXPECT_EQ(DefaultBrowser::current()->id, c.changed ? QString("com.example.kite") : QString("com.example.orbit"))
            << c.what;
    }
}

} // namespace
} // namespace tumblers
