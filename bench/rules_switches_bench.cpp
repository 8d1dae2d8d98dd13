// The Shortcuts pane with many targets and one change of a binding, and the Rules pane, offscreen.

#include "custom_switches_fill.h"
#include "model/catalog/custom_switches.h"
#include "model/hotkeys/hotkey_center.h"
#include "model/modes/modes.h"
#include "model/rules/rules.h"
#include "views/editors/rules_settings.h"
#include "views/editors/shortcut_settings.h"

#include <QApplication>

#include "bench_kit.h"

#include <benchmark/benchmark.h>

namespace tumblers {

namespace {

// 20 user-defined tumblers and 10 modes besides the built-in tumblers.
void rulesSwitchesFill()
{
    // Twenty switches already there mean an earlier benchmark did the filling, so modes are not
    // added again either.
    if (CustomSwitches::shared().switches().size() >= 20)
        return;
    bench::fillCustomSwitches(20);
    QList<Mode> modes = Modes::shared().modes();
    // The length of the list ends the loop, not i, so modes already present count towards the ten:
    // with 3 there, i runs from 0 to 6 and seven are added.
    for (int i = 0; modes.size() < 10; ++i) {
        Mode mode;
        mode.id = QUuid::createUuid();
        mode.name = QStringLiteral("Mode %1").arg(i);
        mode.symbol = QStringLiteral("sparkles");
        modes.append(mode);
    }
    Modes::shared().setModes(modes);
}

void BM_ShortcutsPane(benchmark::State& state)
{
    rulesSwitchesFill();
    // The pane is made inside the loop, so building, layout and painting are all timed.
    for (auto _ : state) {
        ShortcutSettings pane;
        pane.resize(560, 700);
        pane.show();
        const QImage image = pane.grab().toImage();
        benchmark::DoNotOptimize(image);
    }
}
TUMBLERS_BENCHMARK(BM_ShortcutsPane)->Unit(benchmark::kMillisecond);

void BM_ShortcutsPaneOneSet(benchmark::State& state)
{
    rulesSwitchesFill();
    ShortcutSettings pane;
    pane.show();
    // What showing the pane queued is handled here, before the timing starts.
    QApplication::processEvents();
    const HotkeyCenter::Target dark = HotkeyCenter::Target::tumbler(TumblerID::darkMode);
    const std::optional<Hotkey> keys = Hotkey::fromStored(QStringLiteral("2:1835008"));
    bool bound = false;
    for (auto _ : state) {
        // Passes alternate between binding and clearing, starting with a binding, so a pass does
        // not repeat the value that the one before it set.
        HotkeyCenter::shared().set(bound ? std::nullopt : keys, dark);
        bound = !bound;
    }
}
TUMBLERS_BENCHMARK(BM_ShortcutsPaneOneSet)->Unit(benchmark::kMillisecond);

void BM_RulesPane(benchmark::State& state)
{
    QList<Rule> rules;
    for (int i = 0; i < 50; ++i) {
        Rule rule;
        // The thresholds go from 5 (i = 0) to 95 (i = 18) and start again at 5 with i = 19, so
        // they stay inside 1 to 99.
        rule.when = Trigger::batteryBelow(5 + 5 * (i % 19));
        rule.steps = {RuleStep::tumbler(TumblerID::darkMode, true), RuleStep::tumbler(TumblerID::keepAwake, i % 2 == 0)};
        rules.append(rule);
    }
    Rules::shared().setRules(rules);
    for (auto _ : state) {
        RulesSettings pane;
        pane.resize(560, 700);
        pane.show();
        const QImage image = pane.grab().toImage();
        benchmark::DoNotOptimize(image);
    }
}
TUMBLERS_BENCHMARK(BM_RulesPane)->Unit(benchmark::kMillisecond);

} // namespace

} // namespace tumblers
