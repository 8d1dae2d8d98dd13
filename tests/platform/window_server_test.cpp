#include "kit/fixture.h"

#include "platform/apps/application.h"
#include "platform/sim/screens/screens_control.h"

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>

#include <functional>

namespace tumblers {
namespace {

using testing::TumblersTest;
namespace sim = platform::sim;

using WindowServerTest = TumblersTest;

// A window drawn for another process that notes the keys it gets.
class WindowServerOtherWindow : public QWidget {
public:
    WindowServerOtherWindow() : QWidget(nullptr, Qt::Tool | Qt::FramelessWindowHint)
    {
        setAttribute(Qt::WA_ShowWithoutActivating);
        sim::drawForAnotherProcess(this);
        resize(200, 80);
    }
    QString typed;

protected:
    void keyPressEvent(QKeyEvent* event) override
    {
        typed += event->text().isEmpty() ? QStringLiteral("<%1>").arg(event->key()) : event->text();
    }
};

// A window of the app: a field, a button and a shortcut.
struct WindowServerAppWindow {
    QWidget window;
    QLineEdit* field = new QLineEdit;
    QPushButton* button = new QPushButton(QStringLiteral("Go"));
    int clicks = 0;
    int shortcuts = 0;

    WindowServerAppWindow()
    {
        auto* layout = new QVBoxLayout(&window);
        layout->addWidget(field);
        layout->addWidget(button);
        auto* save = new QAction(&window);
        save->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_S));
        window.addAction(save);
        QObject::connect(save, &QAction::triggered, [this] { ++shortcuts; });
        QObject::connect(button, &QPushButton::clicked, [this] { ++clicks; });
        window.resize(300, 200);
        window.show();
        window.activateWindow();
        field->setFocus();
        ManualClock::drain();
    }
};

// While another process's window holds the input, the keys meant for the app's window go to it, the
// app's shortcuts fire none, and a press on the app's window ends the hold without reaching the button
// (nor does its release). Afterwards the app's window takes keys and presses again.
TEST_F(WindowServerTest, AHoldingWindowTakesTheAppsKeysAndAPressOnTheAppOnlyEndsTheHold)
{
    WindowServerAppWindow app;
    WindowServerOtherWindow menu;
    menu.show();
    int dismissed = 0;
    sim::holdInput(&menu, [&] { ++dismissed; });
    EXPECT_EQ(sim::inputHolder(), &menu);

    // Through the display (the app's window) and straight to the focused widget.
    QTest::keyClick(app.window.windowHandle(), Qt::Key_A);
    QTest::keyClick(app.field, Qt::Key_B);
    QTest::keyClick(app.window.windowHandle(), Qt::Key_S, Qt::ControlModifier);
    drain();
    EXPECT_EQ(app.field->text(), QString());
    EXPECT_EQ(app.shortcuts, 0);
    EXPECT_TRUE(menu.typed.startsWith(QStringLiteral("ab"))) << menu.typed.toStdString();
    EXPECT_EQ(dismissed, 0);

    QTest::mouseClick(app.window.windowHandle(), Qt::LeftButton, {}, app.button->geometry().center());
    drain();
    EXPECT_EQ(dismissed, 1);
    EXPECT_EQ(app.clicks, 0);
    EXPECT_EQ(sim::inputHolder(), nullptr);

    QTest::keyClick(app.window.windowHandle(), Qt::Key_C);
    QTest::mouseClick(app.window.windowHandle(), Qt::LeftButton, {}, app.button->geometry().center());
    drain();
    EXPECT_EQ(app.field->text(), QStringLiteral("c"));
    EXPECT_EQ(app.clicks, 1);
    EXPECT_EQ(dismissed, 1);
}

// The app coming forward, or showing a window that takes the keyboard, ends another process's hold at
// once; a window that takes no keyboard (a notice, a tooltip) leaves it.
TEST_F(WindowServerTest, TheAppComingForwardOrShowingAWindowThatTakesTheKeyboardEndsTheHold)
{
    struct Case {
        const char* name;
        std::function<QWidget*()> show; // the window shown, if any
        bool ends;
    };
    const auto shown = [](Qt::WindowFlags flags, bool withoutActivating) {
        return [flags, withoutActivating]() -> QWidget* {
            auto* window = new QWidget(nullptr, flags);
            window->setAttribute(Qt::WA_ShowWithoutActivating, withoutActivating);
            window->resize(120, 80);
            window->show();
            return window;
        };
    };
    const QList<Case> cases{
        {"the app comes forward", [] { platform::Application::activate(true); return nullptr; }, true},
        {"a window", shown(Qt::Window, false), true},
        {"a panel that takes the keyboard after showing", shown(Qt::Tool | Qt::FramelessWindowHint, true), true},
        {"a notice", shown(Qt::Tool | Qt::WindowDoesNotAcceptFocus, true), false},
        {"a window the pointer passes through", shown(Qt::Tool | Qt::WindowTransparentForInput, true), false},
        {"a tooltip", shown(Qt::ToolTip, true), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WindowServerOtherWindow menu;
        menu.show();
        int dismissed = 0;
        sim::holdInput(&menu, [&] { ++dismissed; });
        std::unique_ptr<QWidget> window(c.show());
        drain();
        EXPECT_EQ(dismissed, c.ends ? 1 : 0);
        EXPECT_EQ(sim::inputHolder() == nullptr, c.ends);
        sim::releaseInput(&menu);
    }
}

} // namespace
} // namespace tumblers
