/*
 * Checks timers, sleeping tasks and repeaters on the fixture's simulated clock, where time moves
 * only through advance() and queued tasks run in drain(). A last test uses a RealClock and the Qt
 * event loop instead, to see what becomes of a pending timer when its clock is destroyed.
 */
#include "support/clock.h"
#include "support/tasks.h"
#include "kit/fixture.h"

#include <QCoreApplication>
#include <QEvent>
#include <QPointer>

namespace tumblers {
namespace {

class ClockTest : public testing::TumblersTest {};

TEST_F(ClockTest, AdvanceFiresTimersInOrderAndMovesWallTime)
{
    QStringList fired;
    const QDateTime start = Clock::now();
    // The later timer is set first, so the order of firing has to come from the due times. During
    // each call now() stands at that timer's due time: 1000 ms, although the clock is being moved
    // to 2000.
    Clock::after(3s, nullptr, [&] { fired << QString("3s at %1").arg(start.msecsTo(Clock::now())); });
    Clock::after(1s, nullptr, [&] { fired << QString("1s at %1").arg(start.msecsTo(Clock::now())); });
    advance(2s);
    EXPECT_EQ(fired, QStringList{"1s at 1000"});
    advance(2s);
    EXPECT_EQ(fired, (QStringList{"1s at 1000", "3s at 3000"}));
    EXPECT_EQ(start.msecsTo(Clock::now()), 4000);
}

TEST_F(ClockTest, TasksSleepOnTheClockAndCanBeCancelled)
{
    QStringList log;
    CancelToken token;
    startTask([&]() -> QCoro::Task<> {
        const bool slept = co_await Clock::sleep(4s);
        log << QString("plain %1").arg(slept);
    });
    // The task holds its own copy of the token, yet cancelling the outer one ends its sleep:
    // copies share one state.
    startTask([&, token]() -> QCoro::Task<> {
        const bool slept = co_await Clock::sleep(10s, token);
        log << QString("cancellable %1").arg(slept);
    });
    drain();
    advance(3s);
    EXPECT_TRUE(log.isEmpty());
    token.cancel();
    drain();
    EXPECT_EQ(log, QStringList{"cancellable 0"});
    // This completes 3 s + 1 s = 4 s, so the plain sleep ends and yields true, where the cancelled
    // one yielded false.
    advance(1s);
    EXPECT_EQ(log, (QStringList{"cancellable 0", "plain 1"}));
    advance(20s); // the cancelled sleep's timer is gone
    EXPECT_EQ(log.size(), 2);
}

TEST_F(ClockTest, StartTaskRunsAfterTheCallerReturns)
{
    QStringList order;
    startTask([&]() -> QCoro::Task<> {
        order << "task";
        co_return;
    });
    order << "caller";
    drain();
    EXPECT_EQ(order, (QStringList{"caller", "task"}));
}

TEST_F(ClockTest, ARepeaterEndsWithItsOwner)
{
    auto* owner = new QObject;
    int ticks = 0;
    QPointer<Repeater> repeater = Clock::every(2s, owner, [&] { ++ticks; });
    // Ticks fall at 2, 4 and 6 s, which makes three within 7 s.
    advance(7s);
    EXPECT_EQ(ticks, 3);
    delete owner;
    EXPECT_TRUE(repeater.isNull());
    advance(10s);
    EXPECT_EQ(ticks, 3);
    EXPECT_EQ(clock->pendingTimers(), 0);
}

TEST_F(ClockTest, AStoppedRepeaterNoLongerCalls)
{
    QObject owner;
    int ticks = 0;
    QPointer<Repeater> repeater = Clock::every(1s, &owner, [&] { ++ticks; });
    advance(2s);
    repeater->stop();
    advance(5s);
    EXPECT_EQ(ticks, 2);
}

// A real clock that goes (a test or a benchmark put another in its place) takes its pending timers with
// it: none fires later into the clock that is gone.
TEST(RealClockTest, PendingTimersGoWithTheClock)
{
    bool fired = false;
    QPointer<QObject> timer;
    {
        RealClock clock;
        clock.schedule(0, [&] { fired = true; });
        // The pending timer is found as the application's last child, so the lookup must come
        // right after schedule(), while the clock still lives.
        timer = QCoreApplication::instance()->children().isEmpty() ? nullptr : QCoreApplication::instance()->children().last();
    }
    QCoreApplication::processEvents();
    // processEvents() alone does not deliver deferred deletions outside a running event loop, so
    // they are sent explicitly before the timer is checked.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
    EXPECT_FALSE(fired);
    EXPECT_FALSE(timer) << "the timer is deleted";
}

} // namespace
} // namespace tumblers
