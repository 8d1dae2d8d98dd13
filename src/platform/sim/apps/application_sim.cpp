/*
 * Plays the app's termination and activation. terminate() asks the handler: `now` quits at once,
 * while another reply leaves the request pending until replyToTermination() settles it. Both ways
 * of quitting end in quitNow(), which prefers the installed action to QCoreApplication::quit().
 */
#include "platform/apps/application.h"

#include "platform/sim/apps/application_control.h"
#include "platform/sim/fresh_state.h"
#include "platform/sim/screens/screens_control.h"
#include "support/notification_center.h"

#include <QCoreApplication>

namespace tumblers::platform {

namespace {
struct ApplicationState {
    std::function<Application::TerminateReply()> handler;
    std::function<void()> quit;
    bool pending = false;
    int activations = 0;
};

ApplicationState& applicationState()
{
    return sim::freshState<ApplicationState>();
}

void quitNow()
{
    if (applicationState().quit)
        applicationState().quit();
    else
        QCoreApplication::quit();
}
} // namespace

void Application::setTerminationHandler(std::function<TerminateReply()> handler)
{
    applicationState().handler = std::move(handler);
}

void Application::terminate()
{
    ApplicationState& s = applicationState();
    // While a request is pending, another one is dropped and the handler is not asked again.
    if (s.pending)
        return;
    const TerminateReply reply = s.handler ? s.handler() : TerminateReply::now;
    if (reply == TerminateReply::now) {
        quitNow();
        return;
    }
    // Set only after the handler has returned; replyToTermination() ignores a reply that comes
    // before this.
    s.pending = true;
}

void Application::replyToTermination(bool shouldTerminate)
{
    ApplicationState& s = applicationState();
    if (!s.pending)
        return;
    // Cleared before quitting, so isTerminating() is already false when the quit action runs.
    // After a refusal, terminate() can ask again.
    s.pending = false;
    if (shouldTerminate)
        quitNow();
}

bool Application::isTerminating()
{
    return applicationState().pending;
}

void Application::setQuitAction(std::function<void()> quit)
{
    applicationState().quit = std::move(quit);
}

void Application::activate(bool ignoringOtherApps)
{
    Q_UNUSED(ignoringOtherApps);
    ++applicationState().activations;
    // Coming forward ends another app's hold on the keyboard and the mouse (its open menu).
    sim::dismissInputHolder();
}

int Application::activations()
{
    return applicationState().activations;
}

const QString& Application::didBecomeActiveNotification()
{
    static const QString name = QStringLiteral("NSApplicationDidBecomeActiveNotification");
    return name;
}

namespace sim {

// Only posts the notification; the count of activations stays as it is.
void bringAppBack()
{
    NotificationCenter::defaultCenter().post(Application::didBecomeActiveNotification());
}

} // namespace sim

} // namespace tumblers::platform
