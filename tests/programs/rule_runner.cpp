// Runs the stored rules in the simulated Mac of TUMBLERS_HOME, as the app would, with a USB keyboard
// plugged in, and runs on until it is killed. With "unplug" it unplugs the keyboard once the first
// rule runs, so that its steps are put back.

#include "model/rules/rules.h"
#include "platform/runtime/log.h"
#include "platform/sim/devices/watch_sources_control.h"

#include <QApplication>
#include <QTimer>

#include <cstdio>

using namespace tumblers;

int main(int argc, char** argv)
{
    std::setvbuf(stdout, nullptr, _IONBF, 0);
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    platform::installLogHandler();
    QApplication::setApplicationName(QStringLiteral("Tumblers"));
    const bool unplug = application.arguments().contains(QStringLiteral("unplug"));
    Rules& rules = Rules::shared();
    if (rules.rules().isEmpty())
        return 2;
    const Rule first = rules.rules().first();
    const int keyboard = platform::sim::plugUSBDevice(QStringLiteral("IOUSBDevice"), QStringLiteral("Keyboard"));
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, &rules, [&] {
        if (unplug && rules.running().value(first.id).size() == first.steps.size() && !rules.isEvaluating()) {
            poll.stop();
            std::printf("applied\n");
            platform::sim::unplugUSBDevice(keyboard);
        }
    });
    poll.start(20);
    rules.start();
    return QApplication::exec();
}
