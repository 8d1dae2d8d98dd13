/*
 * Carries one launch from the command line to its exit status. The raw arguments, then the claim
 * to be the single instance, can each end it early with a status of their own. Otherwise the event
 * loop runs until the app quits.
 */
#include "app/tumblers_app.h"
#include "platform/runtime/log.h"
#include "support/shared.h"
#include "views/kit/fonts/fonts.h"
#include "views/kit/kit_style.h"
#include "views/kit/tooltip.h"

#include <QApplication>
#include <QTimer>

#include <cstdio>

int main(int argc, char** argv)
{
    // The help, or an option the app does not know, ends the launch before anything starts.
    QStringList given;
    for (int i = 1; i < argc; ++i)
        given.append(QString::fromLocal8Bit(argv[i]));
    if (const auto ended = tumblers::TumblersApp::answerCommandLine(given))
        return *ended;

    // Without a display the app still runs, on the offscreen platform.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY") &&
        qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY")) {
        // Must come before the QApplication, whose constructor picks the platform plugin.
        qputenv("QT_QPA_PLATFORM", "offscreen");
        std::fprintf(stderr, "Tumblers: no display found; running on the offscreen platform.\n");
    }

    QApplication application(argc, argv);
    tumblers::platform::installLogHandler();
    QApplication::setApplicationName(QStringLiteral("Tumblers"));
    QApplication::setOrganizationDomain(QStringLiteral("wrenfield.com"));
    QApplication::setQuitOnLastWindowClosed(false);
    tumblers::Fonts::installApplicationFont();
    tumblers::Tooltip::install();
    tumblers::KitStyle::install();

    const QStringList arguments = QApplication::arguments().mid(1);
    int status = 0;
    {
        tumblers::TumblersApp app;
        if (const auto ended = app.claimInstance(arguments))
            return *ended;
        // Queued, so that launching finishes inside the event loop that exec() starts.
        QTimer::singleShot(0, &app, [&app, arguments] { app.finishLaunching(arguments); });
        status = QApplication::exec();
        // Runs after the loop has ended, while `app` and the QApplication still exist.
        tumblers::Shared::resetAll();
    }
    return status;
}
