// The menu-bar icons: one scan of a menu bar of 30 icons through the agent's accessibility tree, and
// one re-application of the hiding assertion while hiding is held (what every move, reveal and app
// start costs).

#include "platform/apps/workspace.h"
#include "platform/sim/apps/workspace_control.h"
#include "platform/sim/input/accessibility_control.h"
#include "platform/sim/screens/menu_bar_control.h"
#include "support/shared.h"
#include "platform/sim/input/event_monitors_control.h"
#include "system/apps/clock_relay.h"
#include "system/apps/menu_bar_icons.h"

#include "bench_kit.h"

#include <benchmark/benchmark.h>

namespace {

using namespace tumblers;
namespace sim = platform::sim;

// The agent, 6 system extras and 24 icons of 12 apps.
void fillMenuBar()
{
    sim::startMenuBarAgent();
    sim::installMenuBarHiding();
    sim::setAccessibilityTrusted(true);
    for (const char* extra : {"clock", "battery", "wifi", "sound", "bluetooth", "controlcenter"})
        sim::addMenuExtra(QStringLiteral("com.apple.menuextra.") + QLatin1String(extra), QStringLiteral("circle.fill"),
                          QStringLiteral("Extra, on"));
    for (int app = 0; app < 12; ++app) {
        const QString id = QStringLiteral("com.example.App%1").arg(app);
        sim::launchApp({id, QStringLiteral("App %1").arg(app), platform::ActivationPolicy::accessory});
        sim::addAppStatusItem(id, QStringLiteral("circle.fill"), QStringLiteral("Title %1").arg(app));
        sim::addAppStatusItem(id, QStringLiteral("circle.fill"), QString(), QStringLiteral("Description"));
    }
}

void MenuBarScanOf30Icons(benchmark::State& state)
{
    fillMenuBar();
    MenuBarIcons icons;
    for (auto _ : state)
        icons.scan();
    state.counters["items"] = double(icons.items().size());
    Shared::resetAll();
}
TUMBLERS_BENCHMARK(MenuBarScanOf30Icons);

void MenuBarApplyWhileHeld(benchmark::State& state)
{
    fillMenuBar();
    MenuBarIcons icons;
    icons.setSections({{QStringLiteral("com.example.App3"), MenuBarIcons::Section::hidden},
                       {QStringLiteral("com.apple.menuextra.wifi"), MenuBarIcons::Section::alwaysHidden}});
    icons.show();
    for (auto _ : state)
        icons.toggleRevealed(false); // reveals or folds: re-applies the assertion
    Shared::resetAll();
}
TUMBLERS_BENCHMARK(MenuBarApplyWhileHeld);

// The clock relay's decision on its tap's thread for the events it sees most: a press away from the
// clock and a release with no swallowed press before it.
void ClockRelayDecision(benchmark::State& state)
{
    ClockRelay relay([](QPointF) {});
    relay.setFrames({QRectF(1300, 0, 120, 25)});
    const platform::InputEvent press = platform::InputEvent::mouse(platform::eventType::leftMouseDown, {400, 300});
    const platform::InputEvent release = platform::InputEvent::mouse(platform::eventType::leftMouseUp, {400, 300});
    for (auto _ : state) {
        benchmark::DoNotOptimize(relay.handle(platform::eventType::leftMouseDown, press));
        benchmark::DoNotOptimize(relay.handle(platform::eventType::leftMouseUp, release));
    }
    state.SetItemsProcessed(state.iterations() * 2);
}
TUMBLERS_BENCHMARK(ClockRelayDecision)->Repetitions(5)->ReportAggregatesOnly(true);

// One pointer move over another app while hiding is held in the hover mode, as the global monitor
// hands it to the icons: the zone is looked up and has not changed.
void MenuBarPointerMove(benchmark::State& state)
{
    fillMenuBar();
    MenuBarIcons icons;
    icons.setSections({{QStringLiteral("com.example.App3"), MenuBarIcons::Section::hidden}});
    icons.show();
    qint64 n = 0;
    for (auto _ : state)
        sim::movePointerInOtherApp(QPointF(200 + double(++n % 400), 500));
    Shared::resetAll();
}
TUMBLERS_BENCHMARK(MenuBarPointerMove)->Repetitions(5)->ReportAggregatesOnly(true);

} // namespace
