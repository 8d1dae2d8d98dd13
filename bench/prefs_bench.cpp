// Prefs::get and Prefs::set on the app's own domain holding 10,000 keys.

#include "platform/apps/process_info.h"
#include "platform/sim/control.h"
#include "system/preferences/prefs.h"

#include <QCoreApplication>

#include "bench_kit.h"

#include <benchmark/benchmark.h>

namespace {

using namespace tumblers;

const QString domain = QString::fromLatin1(platform::bundleIdentifier);

QStringList prefsFill()
{
    QStringList keys;
    for (int i = 0; i < 10'000; ++i) {
        keys.append(QStringLiteral("key%1").arg(i));
        Prefs::set(keys.last(), i, domain);
    }
    platform::sim::flushPreferences();
    return keys;
}

void PrefsGet(benchmark::State& state)
{
    const QStringList keys = prefsFill();
    qsizetype i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(Prefs::get(keys[i], domain));
        i = (i + 1) % keys.size();
    }
}
TUMBLERS_BENCHMARK(PrefsGet);

// Writes land in memory at once; the file is written when the event loop turns, so a burst of
// writes coalesces. The loop turns every 1,000 writes here.
void PrefsSet(benchmark::State& state)
{
    const QStringList keys = prefsFill();
    qsizetype i = 0;
    for (auto _ : state) {
        Prefs::set(keys[i], qint64(i), domain);
        i = (i + 1) % keys.size();
        if (i % 1000 == 0)
            QCoreApplication::processEvents();
    }
}
TUMBLERS_BENCHMARK(PrefsSet);

} // namespace
