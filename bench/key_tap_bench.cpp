// The cost of one event on its way through the app's key taps: the decision alone, and the whole
// stand-in path (event in, the tap's thread decides, event out).

#include "platform/sim/control.h"
#include "system/input/hyper_key.h"
#include "system/input/key_tap.h"
#include "system/input/quit_guard.h"

#include <QCoreApplication>

#include "bench_kit.h"

#include <benchmark/benchmark.h>

namespace {

using namespace tumblers;
using platform::InputEvent;

// The keyboard lock's decision for a key-down: count, hand the press to the main thread, drop.
void KeyTapDecision(benchmark::State& state)
{
    KeyTap tap(false, [](int, bool) {
        QMetaObject::invokeMethod(QCoreApplication::instance(), [] {}, Qt::QueuedConnection);
    });
    InputEvent event = InputEvent::key(platform::keyCode::escape, true);
    qint64 n = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(tap.handle(platform::eventType::keyDown, event));
        if (++n % 4096 == 0) {
            state.PauseTiming();
            QCoreApplication::processEvents();
            state.ResumeTiming();
        }
    }
    QCoreApplication::processEvents();
}
TUMBLERS_BENCHMARK(KeyTapDecision)->Repetitions(5)->ReportAggregatesOnly(true);

// The quit guard's decision for an ordinary key: the path every typed key takes while it is on.
void QuitGuardDecision(benchmark::State& state)
{
    QuitGuard guard;
    InputEvent event = InputEvent::key(platform::keyCode::a, true, platform::eventFlag::shift);
    for (auto _ : state)
        benchmark::DoNotOptimize(guard.handle(platform::eventType::keyDown, event));
}
TUMBLERS_BENCHMARK(QuitGuardDecision)->Repetitions(5)->ReportAggregatesOnly(true);

// One key event through the running Hyper key tap on its own thread and out again.
void HyperKeyTapPath(benchmark::State& state)
{
    platform::sim::setAccessibilityTrusted(true);
    HyperKey hyper;
    hyper.start();
    const InputEvent event = InputEvent::key(platform::keyCode::k, true);
    for (auto _ : state)
        benchmark::DoNotOptimize(platform::sim::inject(event));
    hyper.stop();
    platform::sim::clearDelivered();
}
TUMBLERS_BENCHMARK(HyperKeyTapPath)->Repetitions(5)->ReportAggregatesOnly(true);

} // namespace
