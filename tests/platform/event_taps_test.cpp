/*
 * Runs event taps on threads of their own, injects key events and checks what each tap sees,
 * changes or holds back. A callback that returns true lets the event go on, with any change it
 * made; false swallows it. Accessibility has to be granted before a tap is created, and the tests
 * wait for the taps to run before they inject anything.
 */
#include "kit/fixture.h"
#include "kit/taps.h"
#include "platform/input/event_taps.h"
#include "platform/sim/control.h"

#include <QLineEdit>
#include <QMutex>
#include <QTest>
#include <QThread>

#include <atomic>

namespace tumblers {
namespace {

namespace sim = platform::sim;
using platform::EventTap;
using platform::InputEvent;
namespace type = platform::eventType;
namespace flag = platform::eventFlag;

// A tap run on a thread of its own, as the app's owners run theirs.
struct RunningTap {
    RunningTap(quint64 mask, EventTap::Callback callback)
        : tap(EventTap::createSessionTap(mask, std::move(callback)))
    {
        if (!tap)
            return;
        tap->setEnabled(true);
        // The lambda holds its own shared pointer, which keeps the tap alive for as long as run()
        // needs it.
        thread.reset(QThread::create([tap = tap] { tap->run(); }));
        thread->setObjectName("tap test");
        thread->start();
    }
    ~RunningTap()
    {
        // Invalidate first, then wait: the thread ends when run() returns. Waiting also ensures
        // that no callback still uses the test's local variables, which are declared before the
        // tap.
        if (tap)
            tap->invalidate();
        if (thread)
            thread->wait();
    }
    std::shared_ptr<EventTap> tap;
    std::unique_ptr<QThread> thread;
};

class EventTapsTest : public testing::TumblersTest {
protected:
    void SetUp() override
    {
        TumblersTest::SetUp();
        sim::setAccessibilityTrusted(true);
    }
};

TEST_F(EventTapsTest, NoTapWithoutAccessibility)
{
    sim::setAccessibilityTrusted(false);
    // The mask asks for every type and the callback would swallow them all, so the key passing
    // below shows that no tap was left in place.
    EXPECT_FALSE(EventTap::createSessionTap(~quint64(0), [](quint32, InputEvent&) { return false; }));
    EXPECT_TRUE(testing::passes(InputEvent::key(0, true)));
}

TEST_F(EventTapsTest, ANewTapSeesEventsFirstAndOnlyTheTypesOfItsMask)
{
    QList<QString> seen;
    QMutex lock;
    auto record = [&](const QString& who, quint64 add) {
        // Copies who and add, which are gone once record returns. The lock is needed because each
        // tap calls back on its own thread.
        return [&, who, add](quint32, InputEvent& event) {
            QMutexLocker locker(&lock);
            seen.append(who + QString::number(event.flags, 16));
            event.flags |= add;
            return true;
        };
    };
    RunningTap older(platform::eventMaskBit(type::keyDown), record("older:", flag::shift));
    RunningTap newer(platform::eventMaskBit(type::keyDown) | platform::eventMaskBit(type::keyUp),
                     record("newer:", flag::command));
    ASSERT_TRUE(testing::tapsRun());
    // The newer tap sees flags 0 and adds command (hex 100000), which the older one then sees
    // before adding shift. The key-up is outside the older tap's mask, so it gains command alone.
    EXPECT_EQ(sim::inject(InputEvent::key(1, true)), InputEvent::key(1, true, flag::command | flag::shift));
    EXPECT_EQ(sim::inject(InputEvent::key(1, false)), InputEvent::key(1, false, flag::command));
    EXPECT_EQ(seen, (QList<QString>{"newer:0", "older:100000", "newer:0"}));
    EXPECT_EQ(sim::deliveredEvents().size(), 2);
}

TEST_F(EventTapsTest, ATapTooSlowToAnswerIsDisabledAndToldSo)
{
    sim::setTapTimeout(20);
    std::atomic<quint32> notice = 0;
    std::atomic<bool> slow = true;
    RunningTap tap(platform::eventMaskBit(type::keyDown), [&](quint32 kind, InputEvent&) {
        // The notice arrives through the same callback, although the mask names only keyDown.
        if (kind == type::tapDisabledByTimeout) {
            notice = kind;
            return true;
        }
        while (slow)
            QThread::msleep(1);
        return false;
    });
    ASSERT_TRUE(testing::tapsRun());
    EXPECT_TRUE(testing::passes(InputEvent::key(1, true)));
    EXPECT_FALSE(tap.tap->isEnabled());
    // Has to come before the wait: until the loop ends, the tap's thread is stuck in the callback
    // and cannot take the notice.
    slow = false;
    EXPECT_TRUE(testing::awaitUntil([&] { return notice == type::tapDisabledByTimeout; }));
    // Disabled, it lets everything pass until enabled again.
    EXPECT_TRUE(testing::passes(InputEvent::key(1, true)));
    tap.tap->setEnabled(true);
    EXPECT_FALSE(testing::passes(InputEvent::key(1, true)));
}

TEST_F(EventTapsTest, KeysTypedIntoTheAppsOwnWindowsPassTheTaps)
{
    sim::feedAppKeyEvents();
    RunningTap tap(platform::eventMaskBit(type::keyDown) | platform::eventMaskBit(type::keyUp),
                   [](quint32, InputEvent& event) { return event.keyCode != 0; }); // holds A back
    ASSERT_TRUE(testing::tapsRun());
    QLineEdit field;
    field.show();
    QTest::keyClicks(&field, "sad");
    EXPECT_EQ(field.text(), "sd");
    const QList<InputEvent> delivered = sim::deliveredEvents();
    // Three keys make six events; the press and release of A are held back, leaving S down, S up,
    // D down, D up.
    ASSERT_EQ(delivered.size(), 4);
    EXPECT_EQ(delivered[0], InputEvent::key(1, true));
    EXPECT_EQ(delivered[3], InputEvent::key(2, false));
}

} // namespace
} // namespace tumblers
