/*
 * Checks locking the screen through the login library and ejecting volumes. screenLockNow() gives
 * a null pointer unless the library can be loaded, so callers have to test it; a fake library
 * stands in for it and counts the locks. ejectVolumes() is a coroutine that returns how many
 * volumes were ejected and the names of those that were not.
 */
#include "platform/sim/control.h"
#include "platform/apps/workspace.h"
#include "kit/fixture.h"
#include "kit/run_task.h"
#include "kit/fake_library.h"
#include "system/display/private_functions.h"

namespace tumblers {
namespace {

namespace sim = platform::sim;

class PrivateFunctionsTest : public testing::TumblersTest {};

TEST_F(PrivateFunctionsTest, TheScreenLockIsMissingWithoutTheLoginLibrary)
{
    EXPECT_EQ(screenLockNow(), nullptr);
}

TEST_F(PrivateFunctionsTest, TheScreenLockCallsTheLoginLibrary)
{
    testing::FakeLibrary login(TUMBLERS_FAKE_LOGIN, testing::loginPath);
    const LockNow lockNow = screenLockNow();
    ASSERT_NE(lockNow, nullptr);
    lockNow();
    EXPECT_EQ(login.hook<int (*)()>("fakeScreenLocks")(), 1);
}

TEST_F(PrivateFunctionsTest, EjectingGoesOnPastABusyVolumeAndNamesIt)
{
    const QUrl first = sim::mountVolume({"Backup"});
    const QUrl second = sim::mountVolume({"Photos 2024"});
    const QUrl third = sim::mountVolume({"Installer"});
    sim::setVolumeBusy(second, true);

    const Ejection result = testing::runTask(ejectVolumes({first, second, third}));
    EXPECT_EQ(result, (Ejection{2, {"Photos 2024"}}));
    QStringList left;
    // The busy volume sat between two others, so the third being gone shows that the failure did
    // not end the loop.
    for (const platform::Volume& volume : platform::Workspace::shared().mountedVolumes())
        left << volume.name;
    EXPECT_EQ(left, QStringList({"Macintosh HD", "Photos 2024"}));
}

TEST_F(PrivateFunctionsTest, EjectingNothingEjectsNothing)
{
    EXPECT_EQ(testing::runTask(ejectVolumes({})), (Ejection{0, {}}));
}

} // namespace
} // namespace tumblers
