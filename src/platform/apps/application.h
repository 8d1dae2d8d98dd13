#pragma once

#include <QIcon>
#include <QString>

#include <functional>

namespace tumblers::platform {

// The app object of the Mac: quitting through the delegate's answer, and activation.
struct Application {
    enum class TerminateReply { now, later };

    // The delegate's answer to a quit request.
    static void setTerminationHandler(std::function<TerminateReply()> handler);
    // Asks the delegate; quits now, or once it replies true to a later answer. A second request while
    // one is pending does nothing.
    static void terminate();
    // The delegate's reply to a pending quit.
    static void replyToTermination(bool shouldTerminate);
    static bool isTerminating();
    // What quitting does (ends the event loop; tests record it instead).
    static void setQuitAction(std::function<void()> quit);

    // Brings the app to the front.
    static void activate(bool ignoringOtherApps);
    static int activations();

    // Posted on the default notification centre, without an object, each time the app becomes the
    // active app.
    static const QString& didBecomeActiveNotification();

    // The app's icon, as the Dock shows it.
    static QIcon icon();
};

} // namespace tumblers::platform
