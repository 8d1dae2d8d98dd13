// Shared main of the benchmarks: an application on the offscreen platform and a fresh simulated Mac.

#include "platform/sim/control.h"
#include "support/shared.h"

#include <QApplication>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Tumblers"));
    QTemporaryDir home;
    tumblers::platform::sim::setHome(home.path());
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // The shared objects go while the application and the simulated Mac are still there, as in the app.
    tumblers::Shared::resetAll();
    return 0;
}
