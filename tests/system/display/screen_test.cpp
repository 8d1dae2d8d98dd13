/*
 * Checks putting the displays to sleep and locking the screen. Sleeping waits one second on the
 * test's clock and then runs pmset, here a fake tool that records its arguments; locking goes
 * through the login library or throws if there is none.
 */
#include "kit/clocked_task.h"
#include "kit/fake_library.h"
#include "kit/fake_tool.h"
#include "kit/fixture.h"
#include "kit/tumbler_errors.h"
#include "system/display/screen.h"
#include "support/tumbler_error.h"

namespace tumblers {
namespace {

class ScreenTest : public testing::TumblersTest {};

TEST_F(ScreenTest, DisplaysSleepASecondLaterThroughPmset)
{
    testing::FakeTool pmset("/usr/bin/pmset");
    auto task = testing::startClocked(Screen::sleepDisplays());
    // The task must have reached its wait before the clock moves, or the second would be counted
    // from a later moment.
    ASSERT_TRUE(task.settle(clock));
    advance(999ms);
    EXPECT_TRUE(pmset.calls().isEmpty());
    advance(1ms);
    // The tool runs as a real process, so its end is awaited and not driven by the clock.
    ASSERT_TRUE(testing::awaitUntil([&] { return task.done(); }));
    EXPECT_EQ(pmset.calls(), (QList<QStringList>{{"displaysleepnow"}}));
}

TEST_F(ScreenTest, AFailingPmsetIsIgnored)
{
    testing::FakeTool("/usr/bin/pmset").exits(1).printsError("no");
    auto task = testing::startClocked(Screen::sleepDisplays());
    ASSERT_TRUE(task.settle(clock));
    advance(1s);
    ASSERT_TRUE(testing::awaitUntil([&] { return task.done(); }));
    EXPECT_NO_THROW(task.result());
}

TEST_F(ScreenTest, LockingWithoutTheLoginLibraryIsNotOnThisMac)
{
    const auto error = testing::tumblerErrorOf([] { Screen::lock(); });
    ASSERT_TRUE(error);
    EXPECT_EQ(error->kind(), TumblerError::Kind::failed);
    EXPECT_EQ(error->errorDescription(), QString("Not on this Mac."));
}

TEST_F(ScreenTest, LockingCallsTheSystemLock)
{
    testing::FakeLibrary login(TUMBLERS_FAKE_LOGIN, testing::loginPath);
    Screen::lock();
    EXPECT_EQ(login.hook<int (*)()>("fakeScreenLocks")(), 1);
}

} // namespace
} // namespace tumblers
