// One rule-engine pass over 50 rules of 10 steps each where nothing changes: every trigger is tested,
// no step runs. The app runs such a pass every 15 s and on every app launch.

#include "model/rules/rules.h"
#include "model/store/tumbler_store.h"
#include "platform/sim/control.h"
#include "support/shared.h"

#include <QCoro/QCoroTask>

#include "bench_kit.h"

#include <benchmark/benchmark.h>

namespace {

using namespace tumblers;

void RulesPassWithNothingToDo(benchmark::State& state)
{
    QList<Rule> list;
    const QList<Trigger> triggers{Trigger::device(QStringLiteral("Keyboard")), Trigger::appOpen(QStringLiteral("com.example.Editor"), QStringLiteral("Editor")),
                                  Trigger::batteryBelow(5), Trigger::time(22, 0, {2, 3}, 420), Trigger::locked()};
    for (int i = 0; i < 50; ++i) {
        Rule rule;
        rule.when = triggers[i % triggers.size()];
        for (int step = 0; step < 10; ++step)
            rule.steps.append(RuleStep::tumbler(TumblerID::keepAwake, step % 2 == 0));
        list.append(rule);
    }
    Rules& rules = Rules::shared();
    rules.setRules(list);
    rules.start();
    QCoro::waitFor(rules.evaluate());
    for (auto _ : state)
        QCoro::waitFor(rules.evaluate());
    Shared::resetAll();
}
TUMBLERS_BENCHMARK(RulesPassWithNothingToDo);

} // namespace
