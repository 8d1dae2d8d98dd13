// Starting and stopping a mode of 16 steps whose tumblers switch at once (preferences and a power
// assertion of the simulated Mac): the modes' own work, journal writes included.

#include "model/modes/modes.h"

#include <QCoro/QCoroTask>

#include "bench_kit.h"

#include <benchmark/benchmark.h>

namespace {

using namespace tumblers;

Mode sixteenSteps()
{
    const QList<TumblerID> instant{TumblerID::stageManager, TumblerID::reopenWindows, TumblerID::shakeToFind,
                                   TumblerID::keepAwake};
    Mode mode{QUuid::createUuid(), QStringLiteral("Bench"), QStringLiteral("leaf.fill"), ModeTint::green,
              {}, {}, {}, false, OffTimer::never(), {}};
    // Each tumbler goes on, then off, then on again: every step changes something.
    for (int i = 0; i < 16; ++i)
        mode.steps.append(RuleStep::tumbler(instant[i % 4], (i / 4) % 2 == 0));
    return mode;
}

void ModeStart(benchmark::State& state)
{
    Modes& modes = Modes::shared();
    const Mode mode = sixteenSteps();
    for (auto _ : state) {
        QCoro::waitFor(modes.start(mode, false));
        state.PauseTiming();
        if (modes.session(mode.id)->steps.size() != 16)
            state.SkipWithError("not every step was applied");
        QCoro::waitFor(modes.stop(mode.id, false));
        state.ResumeTiming();
    }
}
TUMBLERS_BENCHMARK(ModeStart)->Repetitions(5)->ReportAggregatesOnly(true);

void ModeStop(benchmark::State& state)
{
    Modes& modes = Modes::shared();
    const Mode mode = sixteenSteps();
    for (auto _ : state) {
        state.PauseTiming();
        QCoro::waitFor(modes.start(mode, false));
        state.ResumeTiming();
        QCoro::waitFor(modes.stop(mode.id, false));
    }
}
TUMBLERS_BENCHMARK(ModeStop)->Repetitions(5)->ReportAggregatesOnly(true);

} // namespace
