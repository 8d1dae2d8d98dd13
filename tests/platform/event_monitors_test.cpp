#include "kit/fixture.h"

#include "platform/input/event_monitors.h"
#include "platform/input/event_taps.h"
#include "platform/sim/input/event_monitors_control.h"

#include "platform/screens/screens.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QPointer>
#include <QProcess>
#include <QStandardPaths>
#include <QTest>
#include <QWidget>

#ifdef TUMBLERS_HAVE_XTEST
#include <xcb/xcb.h>
#include <xcb/xtest.h>

#include <cstdlib>
#endif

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

// An open menu or pop-up list tracks the keyboard itself: the keys the display hands it reach no local
// monitor, and once it has closed the window's keys do again.
TEST_F(EventMonitorsTest, KeysThatAnOpenMenuTakesReachNoLocalMonitor)
{
    QWidget window;
    window.setGeometry(100, 100, 300, 200);
    window.show();
    QList<quint16> seen;
    const auto token = EventMonitors::addLocal(eventMask::keyDown, [&](const MonitoredEvent& event) {
        seen.append(event.keyCode);
        return true;
    });
    QPointer<QMenu> menu = new QMenu(&window);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->addMenu(QStringLiteral("Turn Off After"))->addAction(QStringLiteral("5 min"));
    menu->addAction(QStringLiteral("Options"));
    menu->popup(window.mapToGlobal(QPoint(20, 20)));
    ASSERT_TRUE(menu->isVisible());

    // Keys go to the window with the focus, which hands them to the open menu: into the submenu and
    // out of it, then the menu closes.
    const auto press = [&](Qt::Key key) {
        QTest::keyClick(window.windowHandle(), key);
        drain();
    };
    press(Qt::Key_Down);
    press(Qt::Key_Right);
    EXPECT_NE(QApplication::activePopupWidget(), menu.data()); // the submenu
    press(Qt::Key_Escape);
    EXPECT_EQ(QApplication::activePopupWidget(), menu.data());
    press(Qt::Key_Escape);
    EXPECT_TRUE(seen.isEmpty());
    EXPECT_TRUE(!menu || !menu->isVisible());
    EXPECT_EQ(QApplication::activePopupWidget(), nullptr);

    QTest::keyClick(window.windowHandle(), Qt::Key_Escape);
    EXPECT_EQ(seen, QList<quint16>{53});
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

#ifdef TUMBLERS_HAVE_XTEST
// A virtual X display of its own, and a connection to it that presses the pointer's buttons.
class VirtualDisplay {
public:
    VirtualDisplay()
    {
        const QString server = QStandardPaths::findExecutable(QStringLiteral("Xvfb"));
        if (server.isEmpty())
            return;
        // Xvfb picks a free display and writes its number once it listens.
        xvfb_.start(server, {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-nolisten"),
                             QStringLiteral("tcp"), QStringLiteral("-screen"), QStringLiteral("0"),
                             QStringLiteral("640x480x24")});
        QByteArray number;
        while (!number.contains('\n') && xvfb_.waitForReadyRead(10000))
            number += xvfb_.readAllStandardOutput();
        if (!number.contains('\n'))
            return;
        name_ = ":" + number.trimmed();
        connection_ = xcb_connect(name_.constData(), nullptr);
        root_ = xcb_setup_roots_iterator(xcb_get_setup(connection_)).data->root;
    }

    ~VirtualDisplay()
    {
        if (connection_)
            xcb_disconnect(connection_);
        xvfb_.terminate();
        xvfb_.waitForFinished();
    }

    QByteArray name() const { return name_; }

    // Moves the pointer to the point, then presses and at once releases the button.
    void click(const QPoint& at, quint8 button)
    {
        xcb_test_fake_input(connection_, XCB_MOTION_NOTIFY, 0, XCB_CURRENT_TIME, root_, at.x(), at.y(), 0);
        xcb_test_fake_input(connection_, XCB_BUTTON_PRESS, button, XCB_CURRENT_TIME, root_, 0, 0, 0);
        xcb_test_fake_input(connection_, XCB_BUTTON_RELEASE, button, XCB_CURRENT_TIME, root_, 0, 0, 0);
        // A round trip: the server has taken the presses when it answers.
        std::free(xcb_get_input_focus_reply(connection_, xcb_get_input_focus(connection_), nullptr));
    }

private:
    QProcess xvfb_;
    QByteArray name_;
    xcb_connection_t* connection_ = nullptr;
    xcb_window_t root_ = XCB_WINDOW_NONE;
};

TEST_F(EventMonitorsTest, EveryPressOutsideTheAppIsHeardAsItHappens)
{
    VirtualDisplay display;
    if (display.name().isEmpty())
        GTEST_SKIP() << "Xvfb is not installed (scripts/setup installs it)";
    sim::watchButtonsOn(display.name());
    QList<MonitoredEvent> clicks;
    const auto token = EventMonitors::addGlobal(eventMask::leftMouseDown | eventMask::rightMouseDown,
                                                [&](const MonitoredEvent& event) { clicks.append(event); });
    ASSERT_TRUE(sim::watchingButtons());

    // Press and release with nothing run in between: a watch that asked for the buttons' state now
    // and then would see them up.
    display.click(QPoint(100, 50), 1);
    display.click(QPoint(30, 40), 3);
    display.click(QPoint(30, 40), 2); // the middle button is no click of the Mac's
    ASSERT_TRUE(testing::awaitUntil([&] { return clicks.size() >= 2; }));
    ASSERT_EQ(clicks.size(), 2);
    EXPECT_EQ(clicks[0].type, MonitoredEvent::Type::leftMouseDown);
    EXPECT_EQ(clicks[1].type, MonitoredEvent::Type::rightMouseDown);
    EXPECT_EQ(clicks[1].location, Screens::pointFromQt(QPointF(30, 40)));

    // With no global monitor left the watch lets the display go.
    EventMonitors::remove(token);
    EXPECT_FALSE(sim::watchingButtons());
    sim::watchButtonsOn({});
}

// A press that arrives while the watch asks the display where the pointer was for the one before is
// heard all the same.
TEST_F(EventMonitorsTest, APressThatArrivesWhileTheOneBeforeIsReportedIsHeard)
{
    VirtualDisplay display;
    if (display.name().isEmpty())
        GTEST_SKIP() << "Xvfb is not installed (scripts/setup installs it)";
    sim::watchButtonsOn(display.name());
    int clicks = 0;
    const auto token = EventMonitors::addGlobal(eventMask::leftMouseDown, [&](const MonitoredEvent&) {
        // Two presses wait to be reported; the report of the first brings a third, which arrives
        // while the watch asks where the second was.
        if (++clicks == 1)
            display.click(QPoint(60, 30), 1);
    });
    display.click(QPoint(20, 30), 1);
    display.click(QPoint(40, 30), 1);
    EXPECT_TRUE(testing::awaitUntil([&] { return clicks >= 3; }, std::chrono::seconds(10)));
    EXPECT_EQ(clicks, 3);
    EventMonitors::remove(token);
    sim::watchButtonsOn({});
}
#endif

} // namespace
} // namespace tumblers::platform
