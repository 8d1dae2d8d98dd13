// The tumbler page: opened, built and first painted for the pages with live faces and the most rows;
// a face's per-second repaint; the spotlight face after a pointer move; a store change repainting
// the one item that shows it.

#include "offscreen_paint.h"
#include "model/store/tumbler_store.h"
#include "platform/sim/control.h"
#include "support/shared.h"
#include "views/kit/text_view.h"
#include "views/pages/faces/pomodoro_face.h"
#include "views/pages/faces/spotlight_face.h"
#include "views/pages/kit/capsule_level.h"
#include "views/pages/kit/minute_ruler.h"
#include "views/pages/tumbler_page.h"

#include <QApplication>
#include <QImage>

#include "bench_kit.h"

#include <benchmark/benchmark.h>

#include <chrono>

namespace {

using namespace tumblers;
using bench::canvas;
using bench::paint;
using namespace std::chrono_literals;

const TumblerID pages[] = {TumblerID::spotlight, TumblerID::focusSessions, TumblerID::keyboardBacklight,
                           TumblerID::backgroundSounds, TumblerID::menuBar};

void PageOpenBuildAndPaint(benchmark::State& state)
{
    const TumblerID id = pages[state.range(0)];
    state.SetLabel(id.title().toStdString());
    QImage image = canvas({404, 900});
    for (auto _ : state) {
        TumblerPage page(id, [] {}, false);
        page.resize(404, page.heightForWidth(404) > 0 ? page.heightForWidth(404) : page.sizeHint().height());
        paint(page, image);
        benchmark::DoNotOptimize(image.bits());
    }
}
TUMBLERS_BENCHMARK(PageOpenBuildAndPaint)->DenseRange(0, 4)->Unit(benchmark::kMillisecond);

void FocusFaceSecond(benchmark::State& state)
{
    // A focus phase counts down on a manual clock; each second the face reads the clocks again and the
    // time and the tape, the two things a second moves, are painted again over the card behind them.
    Shared::resetAll();
    const auto clock = platform::sim::useManualClock();
    QCoro::waitFor(TumblerStore::shared().set(TumblerID::focusSessions, true));
    PomodoroFace face(TumblerID::focusSessions.tint());
    face.resize(404, face.sizeHint().height());
    QImage image = canvas(face.size());
    paint(face, image);
    auto* time = face.findChild<TextView*>();
    int seconds = 0;
    for (auto _ : state) {
        // A new phase before this one ends, which would build the face anew.
        if (++seconds % 1200 == 0) {
            state.PauseTiming();
            QCoro::waitFor(TumblerStore::shared().set(TumblerID::focusSessions, false));
            QCoro::waitFor(TumblerStore::shared().set(TumblerID::focusSessions, true));
            face.refresh();
            time = face.findChild<TextView*>();
            state.ResumeTiming();
        }
        clock->advance(1s);
        face.refresh();
        const QRegion changed = QRegion(QRect(time->mapTo(&face, QPoint()), time->size())) +
                                QRegion(QRect(face.ruler()->mapTo(&face, QPoint()), face.ruler()->size()));
        face.render(&image, changed.boundingRect().topLeft(), changed, QWidget::DrawChildren);
        benchmark::DoNotOptimize(image.bits());
    }
    QCoro::waitFor(TumblerStore::shared().set(TumblerID::focusSessions, false));
    platform::sim::useRealClock();
}
TUMBLERS_BENCHMARK(FocusFaceSecond)->Unit(benchmark::kMicrosecond);

void SpotlightFacePointerMove(benchmark::State& state)
{
    SpotlightFace face(Spotlight::Shape::circle, Spotlight::Size::large, Spotlight::Dim::medium,
                       TumblerID::spotlight.tint(), 148);
    face.resize(404, 148);
    QImage image = canvas(face.size());
    paint(face, image);
    int step = 0;
    for (auto _ : state) {
        face.setPointer(QPointF(40 + (++step % 300), 70));
        paint(face, image);
        benchmark::DoNotOptimize(image.bits());
    }
}
TUMBLERS_BENCHMARK(SpotlightFacePointerMove)->Unit(benchmark::kMicrosecond);

void StoreChangeRepaintsItsItem(benchmark::State& state)
{
    TumblerPage page(TumblerID::keyboardBacklight, [] {}, false);
    page.resize(404, page.sizeHint().height());
    auto* level = page.findChild<CapsuleLevel*>();
    QImage image = canvas(level->size());
    int step = 0;
    for (auto _ : state) {
        TumblerStore::shared().setKeyboardLevel((++step % 10) * 10);
        paint(*level, image);
        benchmark::DoNotOptimize(image.bits());
    }
}
TUMBLERS_BENCHMARK(StoreChangeRepaintsItsItem)->Unit(benchmark::kMicrosecond);

} // namespace
