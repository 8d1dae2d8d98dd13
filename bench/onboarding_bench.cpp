// The onboarding window: a page change up to the new page's first paint, and a tick of the menu-bar
// page's trust poll that changes nothing, offscreen.

#include "platform/sim/apps/workspace_control.h"
#include "platform/sim/input/accessibility_control.h"
#include "platform/sim/screens/menu_bar_control.h"
#include "views/onboarding/try_menu_bar_step.h"
#include "views/onboarding/welcome_view.h"

#include <QApplication>

#include "bench_kit.h"

#include <benchmark/benchmark.h>

namespace tumblers {

namespace {

void BM_WelcomePageChange(benchmark::State& state)
{
    WelcomeView view(true);
    view.show();
    QApplication::processEvents();
    // Back and forth between two chapters: each change builds the next page and paints it once.
    int chapter = 1;
    for (auto _ : state) {
        view.go(WelcomeStep::switches(chapter));
        const QImage image = view.page()->grab().toImage();
        benchmark::DoNotOptimize(image);
        chapter = chapter == 1 ? 2 : 1;
        state.PauseTiming();
        QApplication::processEvents();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        state.ResumeTiming();
    }
}
TUMBLERS_BENCHMARK(BM_WelcomePageChange)->Unit(benchmark::kMillisecond);

void BM_MenuBarTrustPollTick(benchmark::State& state)
{
    platform::sim::startMenuBarAgent();
    platform::sim::installMenuBarHiding();
    platform::sim::setAccessibilityTrusted(true);
    for (int i = 0; i < 12; ++i) {
        const QString id = QStringLiteral("com.example.bench%1").arg(i);
        platform::sim::launchApp({id, QStringLiteral("Bench %1").arg(i), platform::ActivationPolicy::accessory});
        platform::sim::addAppStatusItem(id, QStringLiteral("circle.fill"), {});
    }
    TryMenuBarStep step({}, {});
    step.show();
    step.read();
    QApplication::processEvents();
    for (auto _ : state)
        step.poll();
}
TUMBLERS_BENCHMARK(BM_MenuBarTrustPollTick)->Unit(benchmark::kMicrosecond);

} // namespace

} // namespace tumblers
