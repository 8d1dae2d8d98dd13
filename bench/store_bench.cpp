// The store's road from a tumbler to its back-end and back: reading every built-in tumbler's state,
// and turning tumblers whose back-ends answer at once on and off (preferences and a power assertion
// of the simulated Mac).

#include "model/store/tumbler_store.h"

#include <QCoro/QCoroTask>

#include "bench_kit.h"

#include <benchmark/benchmark.h>

namespace {

using namespace tumblers;

void StoreReadAll(benchmark::State& state)
{
    const TumblerStore& store = TumblerStore::shared();
    for (auto _ : state) {
        int on = 0;
        for (const TumblerID& id : TumblerID::builtins())
            on += store.read(id) ? 1 : 0;
        benchmark::DoNotOptimize(on);
    }
}
TUMBLERS_BENCHMARK(StoreReadAll)->Repetitions(5)->ReportAggregatesOnly(true);

void StoreSetInstant(benchmark::State& state)
{
    TumblerStore& store = TumblerStore::shared();
    const QList<TumblerID> instant{TumblerID::stageManager, TumblerID::reopenWindows, TumblerID::shakeToFind,
                                   TumblerID::keepAwake};
    bool on = true;
    for (auto _ : state) {
        for (const TumblerID& id : instant)
            QCoro::waitFor(store.set(id, on));
        on = !on;
    }
}
TUMBLERS_BENCHMARK(StoreSetInstant)->Repetitions(5)->ReportAggregatesOnly(true);

} // namespace
