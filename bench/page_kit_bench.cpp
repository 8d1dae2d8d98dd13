// The page kit: the session timer built and painted (planning and running), its running face's
// per-second repaint, a frame of the minute ruler while dragging over a wide range, and the turn-off
// row repainted after a change of plan.

#include "offscreen_paint.h"
#include "model/store/tumbler_store.h"
#include "support/clock.h"
#include "views/pages/kit/minute_ruler.h"
#include "views/pages/kit/ring_face.h"
#include "views/pages/kit/session_timer.h"
#include "views/pages/kit/turn_off_row.h"

#include <QApplication>
#include <QImage>

#include "bench_kit.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace {

using namespace tumblers;
using bench::canvas;
using bench::paint;

// Each call makes its own binding, starting at after(90), and both callbacks do nothing, so a
// timer built from it works without a real session behind it.
SessionTimer::Setup setup()
{
    SessionTimer::Setup setup;
    setup.timer = Binding<OffTimer>::held(OffTimer::after(90));
    setup.tint = TumblerID::keepAwake.tint();
    setup.extend = [](int) {};
    setup.keepOn = [] {};
    setup.endless = true;
    setup.presets = OffTimer::presets();
    return setup;
}

void SessionTimerPlanningBuildAndPaint(benchmark::State& state)
{
    // One image of 816 x 840 pixels (408 x 420 points at 2x) serves all iterations, which keeps
    // its allocation out of the timing.
    QImage image = canvas({408, 420});
    for (auto _ : state) {
        SessionTimer timer(setup());
        // The height comes from the timer's own hint and is asked for again on each pass, so the
        // layout work behind it is timed too.
        timer.resize(408, timer.sizeHint().height());
        paint(timer, image);
        benchmark::DoNotOptimize(image.bits());
    }
}
TUMBLERS_BENCHMARK(SessionTimerPlanningBuildAndPaint)->Unit(benchmark::kMillisecond);

void SessionTimerRunningBuildAndPaint(benchmark::State& state)
{
    QImage image = canvas({408, 420});
    const QDateTime now = Clock::now();
    for (auto _ : state) {
        SessionTimer timer(setup());
        // The two times lie 25 minutes after and 5 minutes before now, a span of 30 minutes. They
        // are derived from a clock reading taken once, so each pass gets the same pair.
        timer.setRunning(true, now.addSecs(1500), now.addSecs(-300));
        timer.resize(408, timer.sizeHint().height());
        paint(timer, image);
        benchmark::DoNotOptimize(image.bits());
    }
}
TUMBLERS_BENCHMARK(SessionTimerRunningBuildAndPaint)->Unit(benchmark::kMillisecond);

void SessionTimerRunningTick(benchmark::State& state)
{
    QImage image = canvas({408, 420});
    const QDateTime now = Clock::now();
    SessionTimer timer(setup());
    timer.setRunning(true, now.addSecs(1500), now.addSecs(-300));
    timer.resize(408, timer.sizeHint().height());
    // The first full paint happens here, so the loop is left with the per-second work alone.
    paint(timer, image);
    // The loop keeps this pointer and a canvas of this size, so it relies on the repeated
    // setRunning calls leaving the same ring shown at the same size. It is fetched only after the
    // timer runs and has its final width.
    QWidget* ring = timer.shownRing();
    QImage face = canvas(ring->size());
    // The counter wraps at 600, so the first time passed runs from now + 1499 s down to now + 901
    // s, then jumps back to now + 1500 s. It differs on each pass and stays well ahead however
    // many iterations are run.
    int second = 0;
    for (auto _ : state) {
        // A second later: the face reads the time again and its ring repaints.
        timer.setRunning(true, now.addSecs(1500 - (++second % 600)), now.addSecs(-300));
        paint(*ring, face);
        benchmark::DoNotOptimize(face.bits());
    }
}
TUMBLERS_BENCHMARK(SessionTimerRunningTick)->Unit(benchmark::kMicrosecond);

// The argument is the upper end of the ruler's range, so the two results show how the cost of a
// frame depends on the length of the range.
void MinuteRulerDragFrame(benchmark::State& state)
{
    auto value = Binding<qint64>::held(50000);
    MinuteRuler ruler(value, {0, state.range(0)}, TumblerID::focusSessions.tint());
    ruler.resize(376, ruler.sizeHint().height());
    QImage image = canvas(ruler.size());
    qreal translation = 0;
    for (auto _ : state) {
        // The ruler is given the distance since the drag began, not the step since the last frame:
        // -3, -6, -9 and so on. All iterations together form one drag, which is ended after the
        // loop.
        translation -= 3;
        ruler.dragChanged(translation);
        paint(ruler, image);
        benchmark::DoNotOptimize(image.bits());
    }
    ruler.dragEnded();
}
TUMBLERS_BENCHMARK(MinuteRulerDragFrame)->Arg(120)->Arg(100000)->Unit(benchmark::kMicrosecond);

void TurnOffRowPlanChange(benchmark::State& state)
{
    const TumblerID id = TumblerID::nightShift;
    TurnOffRow row(id);
    row.resize(408, row.sizeHint().height());
    QImage image = canvas(row.size());
    // Neighbouring plans differ, also where the last wraps round to the first, so no pass after
    // the first sets the plan already stored. The row is told nothing directly: the plan goes into
    // the shared store under the row's id.
    const OffTimer plans[] = {OffTimer::after(15), OffTimer::after(90), OffTimer::at(6, 0), OffTimer::never()};
    int i = 0;
    for (auto _ : state) {
        TumblerStore::shared().setOffTimer(plans[i++ % 4], id);
        paint(row, image);
        benchmark::DoNotOptimize(image.bits());
    }
}
TUMBLERS_BENCHMARK(TurnOffRowPlanChange)->Unit(benchmark::kMicrosecond);

} // namespace
