/*
 * Keeps at most one onboarding window and shows, hides or destroys it. A shared holder owns the
 * window; open() creates it when needed and brings it to the front, while close() forgets it and
 * has it deleted. Closing by the button only hides it, but either way the close event starts the
 * task that puts the tour back.
 */
#include "views/onboarding/welcome_opener.h"

#include "model/onboarding/tour.h"
#include "platform/apps/application.h"
#include "support/localization.h"
#include "support/shared.h"
#include "support/tasks.h"
#include "views/kit/theme.h"
#include "views/kit/window_edge.h"
#include "views/menubar/anchored_panel.h"
#include "views/menubar/status_item_controller.h"
#include "views/onboarding/welcome_view.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPointer>
#include <QScreen>
#include <QVBoxLayout>
#include <QWindow>

namespace tumblers {

namespace {

// The onboarding window: 820 × 580, not resizable, moved by dragging its background. Its close button
// hides it and keeps its page; either way the tour is put back.
class WelcomeWindow : public QWidget {
public:
    explicit WelcomeWindow(bool onTour) : QWidget(nullptr, Qt::Window | Qt::WindowCloseButtonHint | Qt::WindowTitleHint)
    {
        setObjectName(QStringLiteral("WelcomeWindow"));
        setWindowTitle(L("Welcome to %1").arg(QStringLiteral("Tumblers")));
        setAttribute(Qt::WA_DeleteOnClose, false);
        auto* layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        view_ = new WelcomeView(onTour, this);
        layout->addWidget(view_);
        setFixedSize(820, 580);
        setProperty("windowLevel", 0);
        addWindowEdge(this);
    }
    WelcomeView* view() const { return view_; }

protected:
    void closeEvent(QCloseEvent* event) override
    {
        // The task captures nothing of the window, because close() may have it deleted before the
        // task ends.
        QWidget::closeEvent(event);
        startTask([]() -> QCoro::Task<> { co_await Tour::shared().putBack(); });
    }
    void keyPressEvent(QKeyEvent* event) override
    {
        // Return presses the page's main button, wherever the focus is.
        if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
            view_->pressMainButton();
            return;
        }
        QWidget::keyPressEvent(event);
    }
    void mousePressEvent(QMouseEvent* event) override
    {
        if (event->button() == Qt::LeftButton) {
            // When the system takes over the move, dragFrom_ stays empty and mouseMoveEvent() does
            // nothing.
            if (QWindow* handle = windowHandle(); handle && handle->startSystemMove())
                return;
            // Measured from the frame, since move() places the frame. A press at 500, 300 on a
            // window at 400, 200 keeps 100, 100, so dragging to 510, 300 moves it to 410, 200.
            dragFrom_ = event->globalPosition().toPoint() - frameGeometry().topLeft();
        }
    }
    void mouseMoveEvent(QMouseEvent* event) override
    {
        if (dragFrom_ && (event->buttons() & Qt::LeftButton))
            move(event->globalPosition().toPoint() - *dragFrom_);
    }
    void mouseReleaseEvent(QMouseEvent*) override { dragFrom_.reset(); }

private:
    WelcomeView* view_;
    std::optional<QPoint> dragFrom_;
};

// The window has no parent, so the holder deletes it. The QPointer turns null if the window goes
// first, and deleting null does nothing.
struct WelcomeOpenerHolder {
    QPointer<WelcomeWindow> window;
    ~WelcomeOpenerHolder() { delete window.data(); }
};

WelcomeOpenerHolder& welcomeOpenerHolder()
{
    return Shared::instance<WelcomeOpenerHolder>();
}

} // namespace

namespace WelcomeOpener {

QWidget* window()
{
    return welcomeOpenerHolder().window;
}

WelcomeView* view()
{
    return welcomeOpenerHolder().window ? welcomeOpenerHolder().window->view() : nullptr;
}

void open(bool onTour)
{
    if (AnchoredPanel* panel = StatusItemController::shared().panel())
        panel->close();
    // A window takes onTour only when it is built, so starting the tour needs a new one. Otherwise
    // the existing window returns with its page.
    if (onTour)
        close();
    WelcomeOpenerHolder& held = welcomeOpenerHolder();
    // Centred only when new, so a reopened window stays where the user left it.
    if (!held.window) {
        held.window = new WelcomeWindow(onTour);
        if (QScreen* screen = QGuiApplication::primaryScreen())
            held.window->move(screen->availableGeometry().center() - held.window->rect().center());
    }
    platform::Application::activate(true);
    held.window->show();
    held.window->raise();
    held.window->activateWindow();
}

void close()
{
    WelcomeOpenerHolder& held = welcomeOpenerHolder();
    if (!held.window)
        return;
    // Forgotten before it closes, so window() already gives null during the close event.
    // deleteLater() is needed because the call can come from a button inside this window, whose
    // click is still being handled.
    WelcomeWindow* window = held.window;
    held.window = nullptr;
    // Closing puts the tour back before the window goes.
    window->close();
    window->deleteLater();
}

} // namespace WelcomeOpener

} // namespace tumblers
