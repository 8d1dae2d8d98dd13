// Starts the first stored mode in the simulated Mac of TUMBLERS_HOME, as the app would, and runs on
// until it is killed. Prints "started" once every step has been applied. With "link <url>" it follows
// that link instead, as the app does with one handed over by a second launch.

#include "model/catalog/custom_switches.h"
#include "model/links/tumbler_links.h"
#include "model/modes/modes.h"
#include "platform/runtime/log.h"
#include "support/tasks.h"

#include <QApplication>
#include <QUrl>

#include <cstdio>

using namespace tumblers;

int main(int argc, char** argv)
{
    std::setvbuf(stdout, nullptr, _IONBF, 0);
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    platform::installLogHandler();
    QApplication::setApplicationName(QStringLiteral("Tumblers"));
    CustomSwitches::shared(); // the user's switches are read at launch, as the app does
    if (argc == 3 && qstrcmp(argv[1], "link") == 0) {
        TumblerLinks::handle(QUrl(QString::fromLocal8Bit(argv[2])));
        return QApplication::exec();
    }
    Modes& modes = Modes::shared();
    if (modes.modes().isEmpty())
        return 2;
    const Mode first = modes.modes().first();
    startTask([&modes, first]() -> QCoro::Task<> {
        co_await modes.start(first, false);
        std::printf("started\n");
    });
    return QApplication::exec();
}
