// Opening the drop-down panel (built on first open, then shown), reopening it warm, drawing the
// status item's image, and the app's wake-ups while the panel is closed.

#include "model/search/panel_search.h"
#include "platform/screens/status_bar.h"
#include "support/shared.h"
#include "views/menubar/anchored_panel.h"
#include "views/menubar/menu_bar_glyph.h"
#include "views/menubar/status_item_controller.h"

#include <QApplication>
#include <QEventLoop>
#include <QTimer>
#include <QVariantAnimation>

#include "bench_kit.h"

#include <benchmark/benchmark.h>

namespace {

using namespace tumblers;

// Lays the panel out and paints it once, as its first frame on screen would.
void paint(AnchoredPanel& panel)
{
    QImage frame(panel.panel()->size(), QImage::Format_ARGB32_Premultiplied);
    panel.panel()->render(&frame);
}

void closeAtOnce(AnchoredPanel& panel)
{
    panel.close();
    panel.fade()->setCurrentTime(panel.fade()->duration());
    QApplication::processEvents();
}

// What the first click pays for: building the panel around its content, then showing it.
void AnchoredPanelFirstOpen(benchmark::State& state)
{
    Shared::resetAll();
    StatusItemController::shared().start();
    platform::StatusItem* item = StatusItemController::shared().item();
    for (auto _ : state) {
        auto panel = std::make_unique<AnchoredPanel>(StatusItemController::makeContent(), PanelSearch::dropdown());
        panel->open(item);
        paint(*panel);
        state.PauseTiming();
        panel.reset();
        QApplication::processEvents();
        state.ResumeTiming();
    }
}
TUMBLERS_BENCHMARK(AnchoredPanelFirstOpen)->Unit(benchmark::kMillisecond);

void AnchoredPanelWarmReopen(benchmark::State& state)
{
    Shared::resetAll();
    StatusItemController& controller = StatusItemController::shared();
    controller.start();
    controller.open();
    QApplication::processEvents();
    for (auto _ : state) {
        state.PauseTiming();
        closeAtOnce(*controller.panel());
        state.ResumeTiming();
        controller.open();
        paint(*controller.panel());
    }
    Shared::resetAll();
}
TUMBLERS_BENCHMARK(AnchoredPanelWarmReopen)->Unit(benchmark::kMillisecond);

// A scale never asked for before, so that each image is drawn, not looked up.
void StatusItemImageRender(benchmark::State& state)
{
    static double scale = 2; // kept across repetitions, so that no scale repeats
    for (auto _ : state) {
        scale += 1e-9;
        benchmark::DoNotOptimize(MenuBarGlyph::image(scale));
    }
}
TUMBLERS_BENCHMARK(StatusItemImageRender)->Unit(benchmark::kMicrosecond);

// Counts timer events over 10 s of the running app with the panel closed and nothing running.
class TimerCount : public QObject {
public:
    int count = 0;
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Timer)
            ++count;
        return false;
    }
};

void IdleWakeups(benchmark::State& state)
{
    Shared::resetAll();
    StatusItemController& controller = StatusItemController::shared();
    controller.start();
    controller.warmUp();
    TimerCount timers;
    for (auto _ : state) {
        qApp->installEventFilter(&timers);
        QEventLoop loop;
        QTimer::singleShot(10'000, &loop, &QEventLoop::quit);
        loop.exec();
        qApp->removeEventFilter(&timers);
        --timers.count; // the bench's own 10 s timer
    }
    state.counters["wakeups_10s"] = timers.count;
    Shared::resetAll();
}
TUMBLERS_BENCHMARK(IdleWakeups)->Iterations(1)->Unit(benchmark::kSecond);

} // namespace
