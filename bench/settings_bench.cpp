// The settings window's Switches pane, a search keystroke and a drop on a shelf, offscreen.

#include "model/store/tumbler_store.h"
#include "platform/sim/apps/workspace_control.h"
#include "system/apps/kept_apps.h"
#include "views/settings/settings_view.h"
#include "views/settings/switch_settings.h"

#include <QApplication>

#include "bench_kit.h"

#include <benchmark/benchmark.h>

namespace tumblers {

namespace {

// Every built-in tumbler on the shelves, and twenty running apps for the kept-apps shelves.
void settingsFill()
{
    TumblerStore::shared().setOrder(TumblerID::builtins());
    for (int i = 0; i < 20; ++i)
        platform::sim::launchApp({QStringLiteral("com.example.app%1").arg(i), QStringLiteral("App %1").arg(i)});
    KeptApps::shared().setIds({QStringLiteral("com.example.app0"), QStringLiteral("com.example.app1")});
}

// What the event loop does after a keystroke or a drop: paints, and deletes what was replaced (no event
// loop runs here, so deferred deletions would otherwise pile up in the queue).
void settingsSettle()
{
    QApplication::processEvents();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

void BM_SwitchesPaneOpen(benchmark::State& state)
{
    settingsFill();
    for (auto _ : state) {
        SwitchSettings pane;
        pane.resize(680, 900);
        pane.show();
        const QImage image = pane.grab().toImage();
        benchmark::DoNotOptimize(image);
    }
}
TUMBLERS_BENCHMARK(BM_SwitchesPaneOpen)->Unit(benchmark::kMillisecond);

void BM_SettingsSearchKeystroke(benchmark::State& state)
{
    SettingsView view(SettingsSection::general);
    const QStringList queries = {QStringLiteral("b"), QStringLiteral("ba"), QStringLiteral("bar")};
    int at = 0;
    for (auto _ : state) {
        view.setQuery(queries.at(at++ % queries.size()));
        settingsSettle();
    }
}
TUMBLERS_BENCHMARK(BM_SettingsSearchKeystroke)->Unit(benchmark::kMicrosecond);

void BM_SwitchesDrop(benchmark::State& state)
{
    settingsFill();
    SwitchSettings pane;
    pane.resize(680, 900);
    pane.show();
    const QString first = TumblerID::builtins().first().rawValue();
    int at = 0;
    for (auto _ : state) {
        pane.drop(at++ % 2 ? TumblerShelf::first : TumblerShelf::more, {first}, std::nullopt);
        settingsSettle();
    }
}
TUMBLERS_BENCHMARK(BM_SwitchesDrop)->Unit(benchmark::kMillisecond);

} // namespace

} // namespace tumblers
