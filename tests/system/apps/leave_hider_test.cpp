/*
 * Tests the hider that hides an app as soon as the user switches to another. It knows the front
 * app from start() on, and at each activation hides the one left behind if mayHide() allows it and
 * the app isn't kept. The tests switch between simulated apps and then read their hidden state
 * from the workspace.
 */
#include "platform/sim/control.h"
#include "kit/fixture.h"
#include "system/apps/kept_apps.h"
#include "system/apps/leave_hider.h"

namespace tumblers {
namespace {

using namespace platform;

class LeaveHiderTest : public testing::TumblersTest {
protected:
    void SetUp() override
    {
        TumblersTest::SetUp();
        KeptApps::shared().setIds({"com.apple.Music"});
    }

    // Dereferences the lookup unchecked, so it may only be asked about a running process.
    static bool isHidden(qint32 pid) { return Workspace::shared().app(pid)->hidden; }
    static qint32 finder() { return Workspace::shared().runningApps("com.apple.finder").value(0).pid; }
    static qint32 self() { return Workspace::shared().currentApp().pid; }

    LeaveHider hider;
};

TEST_F(LeaveHiderTest, TheAppLeftBehindIsHidden)
{
    const qint32 safari = sim::launchApp({"com.apple.Safari", "Safari"});
    const qint32 mail = sim::launchApp({"com.apple.mail", "Mail"});
    sim::activateApp(safari);
    // Safari is already in front, so the hider has to note it here; otherwise the switch to Mail
    // would have nothing to hide.
    hider.start();
    EXPECT_TRUE(hider.isOn());
    EXPECT_FALSE(isHidden(safari)) << "nothing is hidden at start";

    sim::activateApp(mail);
    EXPECT_TRUE(isHidden(safari));
    EXPECT_FALSE(isHidden(mail));

    hider.stop();
    sim::activateApp(safari);
    EXPECT_FALSE(isHidden(mail)) << "stopped";
}

TEST_F(LeaveHiderTest, FinderKeptAppsAndThisAppAreNeverHidden)
{
    const qint32 mail = sim::launchApp({"com.apple.mail", "Mail"});
    const qint32 music = sim::launchApp({"com.apple.Music", "Music"});
    // Starting with Finder in front makes Finder the app left behind by the first switch.
    hider.start(); // Finder in front
    sim::activateApp(mail);
    EXPECT_FALSE(isHidden(finder()));
    sim::activateApp(music);
    EXPECT_TRUE(isHidden(mail));
    sim::activateApp(mail);
    EXPECT_FALSE(isHidden(music));
    // Going to this app and back makes it the app left behind, which the switches before did not
    // cover.
    sim::activateApp(self());
    sim::activateApp(mail);
    EXPECT_FALSE(isHidden(self()));
}

TEST_F(LeaveHiderTest, OnlyVisibleRunningRegularAppsMayBeHidden)
{
    const qint32 notes = sim::launchApp({"com.apple.Notes", "Notes"});
    const qint32 helper = sim::launchApp({"com.example.helper", "Helper", ActivationPolicy::accessory});
    const qint32 tool = sim::launchApp({"", "tool"});
    EXPECT_TRUE(LeaveHider::mayHide(*Workspace::shared().app(notes)));
    EXPECT_TRUE(LeaveHider::mayHide(*Workspace::shared().app(tool))) << "no bundle identifier is no Finder";
    EXPECT_FALSE(LeaveHider::mayHide(*Workspace::shared().app(helper)));
    sim::setHidden(notes, true);
    EXPECT_FALSE(LeaveHider::mayHide(*Workspace::shared().app(notes)));
    // A copy taken while the tool was running and visible. Its stored fields still look right
    // after the quit, so mayHide() can't rely on them alone.
    const RunningApp gone = *Workspace::shared().app(tool);
    sim::quitApp(tool);
    EXPECT_FALSE(LeaveHider::mayHide(gone));
}

TEST_F(LeaveHiderTest, AnAppThatRefusesToHideStaysVisibleWithoutTrouble)
{
    const qint32 mail = sim::launchApp({"com.apple.mail", "Mail", ActivationPolicy::regular, {}, /*refusesHide=*/true});
    const qint32 notes = sim::launchApp({"com.apple.Notes", "Notes"});
    sim::activateApp(mail);
    // Mail would be hidden at the next switch but for its refusal; the failed attempt must raise
    // no error and leave it visible.
    hider.start();
    sim::activateApp(notes);
    EXPECT_FALSE(isHidden(mail));
}

} // namespace
} // namespace tumblers
