/*
 * Checks the two ways of hiding an app: asking the app itself, and setting AXHidden on it through
 * accessibility. The second is used when the app refuses and for Finder, and only with
 * accessibility trusted. The simulated journal records accessibility actions, so it tells which
 * way was taken.
 */
#include "platform/sim/control.h"
#include "kit/fixture.h"
#include "system/apps/app_hiding.h"

namespace tumblers {
namespace {

using namespace platform;

class AppHidingTest : public testing::TumblersTest {
protected:
    // Gives a snapshot of an app that must be running. The snapshot does not follow later changes,
    // so isHidden() looks the app up afresh.
    static RunningApp app(qint32 pid) { return Workspace::shared().app(pid).value(); }
    static RunningApp finder() { return Workspace::shared().runningApps("com.apple.finder").value(0); }
    static bool isHidden(qint32 pid) { return Workspace::shared().app(pid)->hidden; }
};

TEST_F(AppHidingTest, AnAppThatHidesItselfNeedsNoAccessibility)
{
    // Trust is granted so that the empty journal means accessibility was not needed, not that it
    // was unavailable.
    sim::setAccessibilityTrusted(true);
    const qint32 notes = sim::launchApp({"com.apple.Notes", "Notes"});
    AppHiding::hide(app(notes));
    EXPECT_TRUE(isHidden(notes));
    EXPECT_TRUE(sim::accessibilityJournal().isEmpty());
}

TEST_F(AppHidingTest, AnAppThatRefusesIsHiddenThroughAccessibilityWhenTrusted)
{
    const qint32 mail = sim::launchApp({"com.apple.mail", "Mail", ActivationPolicy::regular, {}, /*refusesHide=*/true});
    AppHiding::hide(app(mail));
    // Without trust the refusal stands: the app stays visible and the user is not prompted.
    EXPECT_FALSE(isHidden(mail));
    EXPECT_EQ(sim::accessibilityPrompts(), 0) << "trust is checked without the prompt";

    sim::setAccessibilityTrusted(true);
    AppHiding::hide(app(mail));
    EXPECT_TRUE(isHidden(mail));
    EXPECT_EQ(sim::accessibilityJournal(),
              QStringList{QString("%1 AXHidden").arg(AXElement::application(mail).id())});
}

TEST_F(AppHidingTest, FinderIsNeverAskedToHideItself)
{
    const RunningApp shown = finder();
    AppHiding::hide(shown);
    EXPECT_FALSE(isHidden(shown.pid)) << "its own hide request would have hidden it";

    sim::setAccessibilityTrusted(true);
    AppHiding::hide(shown);
    EXPECT_TRUE(isHidden(shown.pid));
    EXPECT_EQ(sim::accessibilityJournal().size(), 1);
}

TEST_F(AppHidingTest, AnAppThatQuitMeanwhileIsLeftAlone)
{
    sim::setAccessibilityTrusted(true);
    const qint32 notes = sim::launchApp({"com.apple.Notes", "Notes"});
    // The snapshot is taken before the app quits, since its pid can no longer be looked up
    // afterwards.
    const RunningApp gone = app(notes);
    sim::quitApp(notes);
    AppHiding::hide(gone);
    EXPECT_TRUE(sim::accessibilityJournal().isEmpty());
}

} // namespace
} // namespace tumblers
