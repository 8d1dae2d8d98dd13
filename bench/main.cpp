// Shared main of the benchmarks: an application on the offscreen platform and a fresh simulated Mac.
// With TUMBLERS_BENCH_TRACE=1 it says after each benchmark what the process holds (widgets, windows,
// connections to the shared models), so that whatever a benchmark leaves behind shows.

#include "model/catalog/custom_switches.h"
#include "model/hotkeys/hotkey_center.h"
#include "model/modes/modes.h"
#include "model/store/tumbler_store.h"
#include "platform/sim/control.h"
#include "support/notification_center.h"
#include "support/shared.h"

#include <QApplication>
#include <QMetaMethod>
#include <QStringList>
#include <QTemporaryDir>
#include <QWidget>

#include <benchmark/benchmark.h>

#include <cstdio>

namespace {

using namespace tumblers;

// The connections to every signal of an object.
struct Receivers : QObject {
    static int of(const QObject& object)
    {
        const auto count = &Receivers::receivers;
        int sum = 0;
        const QMetaObject* meta = object.metaObject();
        for (int i = 0; i < meta->methodCount(); ++i) {
            const QMetaMethod method = meta->method(i);
            if (method.methodType() == QMetaMethod::Signal)
                sum += (object.*count)(QByteArray("2" + method.methodSignature()).constData());
        }
        return sum;
    }
};

class TracingReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        if (runs.empty())
            return;
        int visible = 0;
        QStringList kinds;
        for (const QWidget* window : QApplication::topLevelWidgets()) {
            visible += window->isVisible();
            kinds.append(QString::fromLatin1(window->metaObject()->className()));
        }
        std::fprintf(stderr, "after %s: widgets %lld, windows %lld (%d shown), connections: store %d, modes %d, "
                             "switches %d, hot keys %d, notifications %d; %s\n",
                     runs.front().benchmark_name().c_str(), qlonglong(QApplication::allWidgets().size()),
                     qlonglong(QApplication::topLevelWidgets().size()), visible, Receivers::of(TumblerStore::shared()),
                     Receivers::of(Modes::shared()), Receivers::of(CustomSwitches::shared()),
                     Receivers::of(HotkeyCenter::shared()), Receivers::of(NotificationCenter::defaultCenter()),
                     qPrintable(kinds.join(QLatin1Char(' '))));
    }
};

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Tumblers"));
    QTemporaryDir home;
    tumblers::platform::sim::setHome(home.path());
    benchmark::Initialize(&argc, argv);
    if (qEnvironmentVariableIntValue("TUMBLERS_BENCH_TRACE")) {
        TracingReporter reporter;
        benchmark::RunSpecifiedBenchmarks(&reporter);
    } else {
        benchmark::RunSpecifiedBenchmarks();
    }
    benchmark::Shutdown();
    // The shared objects go while the application and the simulated Mac are still there, as in the app.
    tumblers::Shared::resetAll();
    return 0;
}
