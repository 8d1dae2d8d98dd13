// The clocks' timed work and drawing: the per-second step with the timer and the stopwatch running,
// a run of the watch with nothing due, the corner clock's repaint, a full-screen tick, and a notice.

#include "model/catalog/tumbler_id.h"
#include "model/clocks/clocks.h"
#include "model/store/tumbler_store.h"
#include "platform/sim/control.h"
#include "support/shared.h"
#include "views/overlays/clock_overlays.h"

#include <QApplication>
#include <QImage>

#include "bench_kit.h"

#include <benchmark/benchmark.h>

namespace {

using namespace tumblers;

// The timer (25 minutes) and the stopwatch run on a manual clock.
std::shared_ptr<ManualClock> running()
{
    Shared::resetAll();
    // The manual clock goes in before anything starts, so that the timer and the stopwatch begin
    // on it. A benchmark that wants time to pass advances the clock returned here.
    auto clock = platform::sim::useManualClock();
    // The length is set before the tumbler goes on, and waitFor returns once that change has
    // ended, so that none of it falls into the measured loops.
    TumblerStore::shared().setOffTimer(OffTimer::after(25), TumblerID::timer);
    QCoro::waitFor(TumblerStore::shared().set(TumblerID::timer, true));
    Clocks::shared().startStopwatch();
    return clock;
}

// The clock is not advanced here: each pass takes the step and the reading at the same instant, so
// the 25 minutes don't run down however many passes there are.
void ClocksSecondStep(benchmark::State& state)
{
    const auto clock = running();
    Clocks& clocks = Clocks::shared();
    for (auto _ : state) {
        QCoro::waitFor(clocks.second());
        benchmark::DoNotOptimize(clocks.reading(Clock::now()));
    }
    // The teardown puts the real clock back too, but returns early when TUMBLERS_BENCH_KEEP is
    // set; this line covers that case.
    platform::sim::useRealClock();
}
TUMBLERS_BENCHMARK(ClocksSecondStep)->Unit(benchmark::kMicrosecond);

void ClocksWatchCheckNothingDue(benchmark::State& state)
{
    Shared::resetAll();
    const auto clock = platform::sim::useManualClock();
    Clocks& clocks = Clocks::shared();
    // Both are on to give check() something to consider, while the clock stands still between
    // passes.
    clocks.setChime(true);
    clocks.setReminders(true);
    for (auto _ : state)
        clocks.check();
    platform::sim::useRealClock();
}
TUMBLERS_BENCHMARK(ClocksWatchCheckNothingDue)->Unit(benchmark::kMicrosecond);

void ClocksCornerRepaint(benchmark::State& state)
{
    const auto clock = running();
    BigClock big;
    QImage frame(big.size() * 2, QImage::Format_ARGB32_Premultiplied);
    frame.setDevicePixelRatio(2);
    for (auto _ : state) {
        // A second passes before each tick, so that each pass has a new time to draw.
        clock->advance(1s);
        big.tick();
        big.render(&frame);
    }
    platform::sim::useRealClock();
}
TUMBLERS_BENCHMARK(ClocksCornerRepaint)->Unit(benchmark::kMicrosecond);

void ClocksFullScreenTick(benchmark::State& state)
{
    const auto clock = running();
    FullClockView view([] {});
    view.resize(1440, 900);
    QImage frame(view.size(), QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        clock->advance(1s);
        view.tick();
        view.render(&frame);
    }
    platform::sim::useRealClock();
}
TUMBLERS_BENCHMARK(ClocksFullScreenTick)->Unit(benchmark::kMillisecond);

void ClocksNoticeShown(benchmark::State& state)
{
    Shared::resetAll();
    const NoticeContent content{QStringLiteral("timer"), TumblerID::timer.tint(), QStringLiteral("Time’s up"),
                                QStringLiteral("The 25 min timer has ended.")};
    QImage frame(QSize(380, 84) * 2, QImage::Format_ARGB32_Premultiplied);
    frame.setDevicePixelRatio(2);
    for (auto _ : state) {
        // Built inside the loop, so the figure holds the view's construction as well as its first
        // paint.
        NoticeView view(content, [] {});
        view.render(&frame);
    }
}
TUMBLERS_BENCHMARK(ClocksNoticeShown)->Unit(benchmark::kMicrosecond);

} // namespace
