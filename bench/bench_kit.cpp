#include "bench_kit.h"

#include "platform/core/sim/home_control.h"
#include "platform/sim/control.h"
#include "support/shared.h"
#include "system/tools/command.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QPointer>
#include <QSet>
#include <QTemporaryDir>
#include <QWidget>

#include <memory>

namespace tumblers::bench {

namespace {

QSet<QWidget*>& found()
{
    static QSet<QWidget*> windows;
    return windows;
}

std::unique_ptr<QTemporaryDir>& home()
{
    static std::unique_ptr<QTemporaryDir> folder;
    return folder;
}

void deleteDeferred()
{
    QApplication::processEvents();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

} // namespace

void arrive(const benchmark::State&)
{
    const QWidgetList windows = QApplication::topLevelWidgets();
    found() = QSet<QWidget*>(windows.begin(), windows.end());
}

void leave(const benchmark::State&)
{
    if (qEnvironmentVariableIntValue("TUMBLERS_BENCH_KEEP"))
        return;
    // Tools the benchmark started end first (five seconds at most), and sleeps still pending stay with
    // the clock that goes: no task resumes into the shared objects reset below.
    QElapsedTimer waited;
    waited.start();
    while (Command::running() > 0 && waited.elapsed() < 5000)
        QApplication::processEvents(QEventLoop::AllEvents, 50);
    platform::sim::useRealClock();
    deleteDeferred();
    QList<QPointer<QWidget>> left;
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (!found().contains(window))
            left.append(window);
    }
    // The shared objects first: they delete the windows they own.
    Shared::resetAll();
    deleteDeferred();
    for (const QPointer<QWidget>& window : left)
        delete window.data(); // null when deleted with another one
    deleteDeferred();
    // What the deleted windows asked of the shared objects on their way out.
    Shared::resetAll();
    auto fresh = std::make_unique<QTemporaryDir>();
    platform::sim::setHome(fresh->path());
    home() = std::move(fresh);
}

} // namespace tumblers::bench
