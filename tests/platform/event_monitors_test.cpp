#include "kit/fixture.h"

#include "platform/input/event_monitors.h"
#include "platform/input/event_taps.h"
#include "platform/sim/input/event_monitors_control.h"

#include <QApplication>
#include <QKeyEvent>
#include <QTest>
#include <QWidget>

namespace tumblers::platform {
namespace {

using EventMonitorsTest = testing::TumblersTest;

// Counts the key presses that reach it.
class KeyTarget : public QWidget {
public:
    using QWidget::QWidget;
    int keys = 0;

protected:
    void keyPressEvent(QKeyEvent* event) override
    {
        ++keys;
        event->ignore(); // passes on to the parent
    }
};

TEST_F(EventMonitorsTest, LocalMonitorsSeeAKeyOnceAndMaySwallowIt)
{
    QWidget window;
    auto* child = new KeyTarget(&window);
    QList<MonitoredEvent> seen;
    bool passes = true;
    const auto token = EventMonitors::addLocal(eventMask::keyDown, [&](const MonitoredEvent& event) {
        seen.append(event);
        return passes;
    });

    QKeyEvent press(QEvent::KeyPress, Qt::Key_A, Qt::AltModifier, QStringLiteral("a"));
    QApplication::sendEvent(child, &press);
    ASSERT_EQ(seen.size(), 1); // not again while it travels to the parent
    EXPECT_EQ(seen[0].keyCode, 0);
    EXPECT_EQ(seen[0].characters, QStringLiteral("a"));
    EXPECT_EQ(seen[0].modifierFlags, eventFlag::option);
    EXPECT_EQ(seen[0].window, &window);
    EXPECT_EQ(child->keys, 1);

    passes = false;
    drain();
    QKeyEvent second(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier, QStringLiteral("\x1b"));
    QApplication::sendEvent(child, &second);
    EXPECT_EQ(seen.last().keyCode, 53);
    EXPECT_EQ(child->keys, 1); // swallowed

    EventMonitors::remove(token);
    EXPECT_EQ(EventMonitors::count(), 0);
}

// Keys typed fast arrive within one turn of the event loop, and each may be a new event at the address
// of the one before: every one is seen.
TEST_F(EventMonitorsTest, KeysTypedInOneTurnAreEachSeen)
{
    QWidget window;
    auto* child = new KeyTarget(&window);
    QString typed;
    const auto token = EventMonitors::addLocal(eventMask::keyDown, [&](const MonitoredEvent& event) {
        typed += event.characters;
        return true;
    });
    QTest::keyClicks(child, QStringLiteral("moon"));
    EXPECT_EQ(typed, QStringLiteral("moon"));
    EXPECT_EQ(child->keys, 4);
    EventMonitors::remove(token);
}

TEST_F(EventMonitorsTest, AClickInAnotherAppReachesTheGlobalMonitorsOfItsKind)
{
    QList<MonitoredEvent> left;
    QList<MonitoredEvent> keys;
    EventMonitors::addGlobal(eventMask::leftMouseDown, [&](const MonitoredEvent& event) { left.append(event); });
    EventMonitors::addGlobal(eventMask::keyDown, [&](const MonitoredEvent& event) { keys.append(event); });
    sim::clickInOtherApp(QPointF(10, 20));
    sim::clickInOtherApp(QPointF(10, 20), true);
    ASSERT_EQ(left.size(), 1);
    EXPECT_EQ(left[0].location, QPointF(10, 20));
    EXPECT_EQ(left[0].window, nullptr);
    EXPECT_TRUE(keys.isEmpty());
}

} // namespace
} // namespace tumblers::platform
