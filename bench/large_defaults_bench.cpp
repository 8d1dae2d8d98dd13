// The app's defaults holding a large "rules" value (a list of rules as JSON data): reading the domain
// file at launch, decoding the rules, and writing the domain back after one small change. The argument
// is the size of the domain file in MiB; at 30 it is past the bound of a domain file, which is then not
// read. "peak_MiB" is how far the process's resident memory rose above where it stood before the step.

#include "model/rules/rules.h"
#include "platform/apps/process_info.h"
#include "platform/core/home.h"
#include "platform/core/sim/home_control.h"
#include "platform/preferences/preferences.h"
#include "platform/sim/control.h"
#include "support/json_coding.h"
#include "support/shared.h"
#include "system/preferences/prefs.h"

#include <QFile>
#include <QFileInfo>
#include <QJsonArray>

#include "bench_kit.h"

#include <benchmark/benchmark.h>

#include <malloc.h>

namespace {

using namespace tumblers;

// A list of distinct rules whose JSON data takes about `bytes` once written into the domain file.
QByteArray largeDefaultsRules(qint64 bytes)
{
    QJsonArray list;
    // Base64 in the file: four bytes for three.
    const qint64 wanted = bytes * 3 / 4;
    qint64 written = 2;
    for (int i = 0; written < wanted; ++i) {
        Rule rule;
        rule.id = QUuid::createUuid();
        rule.when = Trigger::locked();
        rule.steps = {RuleStep::tumbler(TumblerID::dock, i % 2 == 0)};
        const QJsonObject object = rule.toJson();
        written += json::compact(object).size() + 1;
        list.append(object);
    }
    return json::compact(list);
}

qint64 largeDefaultsPeak()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').value(0).toLongLong() * 1024;
    }
    return 0;
}

// Lets the peak of the resident memory start again from what the process holds now, freed memory
// given back first.
void largeDefaultsResetPeak()
{
    malloc_trim(0);
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    if (clear.open(QIODevice::WriteOnly))
        clear.write("5");
}

// Forgets every domain read so far, as a new launch of the app would, on the same simulated Mac.
void largeDefaultsRelaunch()
{
    platform::sim::flushPreferences();
    const QString keep = platform::home();
    Shared::resetAll();
    platform::sim::setHome(keep);
}

// Fills the app's domain and returns the size of its file.
qint64 largeDefaultsFill(const benchmark::State& state)
{
    Prefs::set(QStringLiteral("rules"), largeDefaultsRules(state.range(0) * 1024 * 1024), platform::appDomain());
    largeDefaultsRelaunch();
    return QFileInfo(platform::preferences::domainFile(platform::appDomain())).size();
}

template <class Step>
void largeDefaultsMeasure(benchmark::State& state, Step&& step)
{
    const qint64 file = largeDefaultsFill(state);
    qint64 peak = 0;
    for (auto _ : state) {
        state.PauseTiming();
        largeDefaultsRelaunch();
        largeDefaultsResetPeak();
        const qint64 before = largeDefaultsPeak();
        state.ResumeTiming();
        step();
        state.PauseTiming();
        peak = std::max(peak, largeDefaultsPeak() - before);
        state.ResumeTiming();
    }
    state.counters["file_MiB"] = double(file) / (1024 * 1024);
    state.counters["peak_MiB"] = double(peak) / (1024 * 1024);
}

void LargeDefaultsRead(benchmark::State& state)
{
    largeDefaultsMeasure(state, [] { benchmark::DoNotOptimize(Prefs::get(QStringLiteral("rules"), platform::appDomain())); });
}
TUMBLERS_BENCHMARK(LargeDefaultsRead)->Arg(1)->Arg(4)->Arg(15)->Arg(30)->Unit(benchmark::kMillisecond);

void LargeDefaultsRulesLoaded(benchmark::State& state)
{
    largeDefaultsMeasure(state, [] { benchmark::DoNotOptimize(Rules::shared().rules().size()); });
}
TUMBLERS_BENCHMARK(LargeDefaultsRulesLoaded)->Arg(1)->Arg(4)->Arg(15)->Arg(30)->Unit(benchmark::kMillisecond);

// Read, one small change, and the write of the whole domain.
void LargeDefaultsChangedAndWritten(benchmark::State& state)
{
    largeDefaultsMeasure(state, [] {
        Prefs::set(QStringLiteral("ShowStatusBar"), true, platform::appDomain());
        platform::sim::flushPreferences();
    });
}
TUMBLERS_BENCHMARK(LargeDefaultsChangedAndWritten)->Arg(1)->Arg(4)->Arg(15)->Unit(benchmark::kMillisecond);

} // namespace
