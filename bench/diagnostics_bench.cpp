// The diagnostic report: its main-thread part (the app, the Mac, 88 tumblers, 20 modes and a dump of
// 200 stored settings) and the part read off the main thread (three 1 MB crash reports among the
// folders' files and 5,000 entries of the app's log).

#include "custom_switches_fill.h"
#include "model/feedback/diagnostic_report.h"
#include "model/modes/modes.h"
#include "model/store/tumbler_store.h"
#include "platform/core/home.h"
#include "platform/preferences/preferences.h"
#include "platform/apps/process_info.h"
#include "platform/sim/runtime/log_control.h"
#include "support/logging.h"
#include "support/shared.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <utility>

#include "bench_kit.h"

#include <benchmark/benchmark.h>

namespace {

using namespace tumblers;

// Sets up what the report has to list. The counts here go into the minimum that
// DiagnosticReportState checks at its end, so change both together.
void fillApp()
{
    bench::fillCustomSwitches(20);
    QList<Mode> modes;
    for (int i = 0; i < 20; ++i) {
        Mode mode;
        mode.id = QUuid::createUuid();
        mode.name = QStringLiteral("Mode %1").arg(i);
        mode.steps = {RuleStep::tumbler(TumblerID::darkMode, true), RuleStep::tumbler(TumblerID::dock, false),
                      RuleStep::browser(QStringLiteral("org.example.browser"))};
        modes.append(mode);
    }
    Modes::shared().setModes(modes);
    const QString domain = platform::appDomain();
    for (int i = 0; i < 200; ++i) {
        // Padded to three digits, as in benchKey007. The keys are the same on each call, so a
        // second call overwrites the settings instead of adding 200 more.
        const QString key = QStringLiteral("benchKey%1").arg(i, 3, 10, QLatin1Char('0'));
        // Four kinds of value take turns, 50 of each: 0 gives true, 1 an integer, 2 a string, 3 a
        // list. The booleans alternate as well: 0 and 8 give true, 4 and 12 false.
        const QVariant value = i % 4 == 0   ? QVariant(i % 8 == 0)
                               : i % 4 == 1 ? QVariant(qint64(i))
                               : i % 4 == 2 ? QVariant(QStringLiteral("value %1 with some words").arg(i))
                                            : QVariant(QVariantList{1, 2, 3});
        platform::preferences::setValue(key, value, domain);
    }
}

// A crash report of about a megabyte: many threads of many frames.
QByteArray megabyteReport()
{
    // The size comes from 60 threads of 120 frames, 7,200 frames in all, and from the indented
    // body. Frame f names image f, since f stays below 120, so each index falls within the 200
    // images.
    QJsonArray images;
    for (int i = 0; i < 200; ++i)
        images.append(QJsonObject{{QStringLiteral("name"), QStringLiteral("libImage%1.dylib").arg(i)}});
    QJsonArray threads;
    for (int t = 0; t < 60; ++t) {
        QJsonArray frames;
        for (int f = 0; f < 120; ++f)
            frames.append(QJsonObject{{QStringLiteral("imageIndex"), f % 200},
                                      {QStringLiteral("symbol"), QStringLiteral("function_%1_%2").arg(t).arg(f)},
                                      {QStringLiteral("symbolLocation"), f * 4}});
        threads.append(QJsonObject{{QStringLiteral("frames"), frames}, {QStringLiteral("triggered"), t == 3}});
    }
    const QJsonObject header{{QStringLiteral("app_version"), QStringLiteral("1.4")},
                             {QStringLiteral("build_version"), QStringLiteral("88")}};
    const QJsonObject body{{QStringLiteral("captureTime"), QStringLiteral("2026-12-16 09:00:00.00 +0000")},
                           {QStringLiteral("threads"), threads},
                           {QStringLiteral("usedImages"), images}};
    // The header has to stay on one line, hence Compact: an .ips file is a line of JSON with the
    // metadata, then a second JSON document with the report itself.
    return QJsonDocument(header).toJson(QJsonDocument::Compact) + '\n' + QJsonDocument(body).toJson();
}

void fillFolders()
{
    // Once for each simulated Mac.
    const QString folder = platform::libraryPath(QStringLiteral("Logs/DiagnosticReports"));
    // The folder stands for the log entries too: if it exists, neither the reports nor the entries
    // are written again, which would otherwise double the log.
    if (QDir(folder).exists())
        return;
    QDir().mkpath(folder);
    const QByteArray report = megabyteReport();
    for (int i = 0; i < 3; ++i) {
        QFile file(folder + QStringLiteral("/Tumblers-2026-12-1%1-090000.ips").arg(i));
        if (file.open(QIODevice::WriteOnly))
            file.write(report);
    }
    // The entries go back from now in steps of 300 ms, so the last, number 4,999, is 1,499.7
    // seconds old, just under 25 minutes.
    const QDateTime now = Clock::now();
    for (int i = 0; i < 5000; ++i)
        platform::sim::writeLogEntry({now.addMSecs(-i * 300), appLogSubsystem(), QStringLiteral("menubar"),
                                      QStringLiteral("scan found %1 items").arg(i % 20), platform::LogLevel::info,
                                      QCoreApplication::applicationPid()});
}

void DiagnosticReportState(benchmark::State& state)
{
    Shared::resetAll();
    fillApp();
    TumblerStore& store = TumblerStore::shared();
    DiagnosticReport::state(store); // the availability probes run once
    for (auto _ : state)
        benchmark::DoNotOptimize(DiagnosticReport::state(store));
    // Checked outside the timed loop: 88 + 20 + 200 = 308 is the least for the tumblers, modes and
    // settings. An error replaces the figure, so a report that lost a part can't pass for a fast
    // one.
    if (DiagnosticReport::state(store).size() < 88 + 20 + 200)
        state.SkipWithError("the report is missing lines");
}
TUMBLERS_BENCHMARK(DiagnosticReportState)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

void DiagnosticReportCrashesAndLog(benchmark::State& state)
{
    fillFolders();
    // Taken after the folders are filled, so that the newest entry doesn't lie in the future, and
    // only once, so that each pass collects up to the same moment.
    const QDateTime now = Clock::now();
    for (auto _ : state)
        benchmark::DoNotOptimize(DiagnosticReport::collected(now));
    // Far fewer than the 5,000 entries written, so the check notices a log that was not read
    // without fixing how much of it the report keeps.
    if (DiagnosticReport::collected(now).size() < 300)
        state.SkipWithError("the log is missing lines");
}
TUMBLERS_BENCHMARK(DiagnosticReportCrashesAndLog)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

} // namespace
