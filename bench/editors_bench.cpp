// The mode editor's opening and one change, and the Modes pane, offscreen.

#include "model/modes/modes.h"
#include "views/editors/mode_editor.h"
#include "views/editors/modes_settings.h"
#include "views/editors/editor_kit.h"
#include "views/pages/kit/pill_picks.h"

#include <QApplication>
#include <QLineEdit>
#include <QKeyEvent>

#include "bench_kit.h"

#include <benchmark/benchmark.h>

namespace tumblers {

namespace {

Mode big()
{
    Mode mode;
    mode.id = QUuid::createUuid();
    mode.name = QStringLiteral("Studio");
    mode.symbol = QStringLiteral("mic.fill");
    mode.tint = ModeTint::teal;
    const QList<TumblerID> ids = TumblerID::builtins();
    // Runs until there are 16 steps, not to the end of the list, so there must be at least 16
    // built-in tumblers. Even positions switch on, odd ones off.
    for (int i = 0; mode.steps.size() < 16; ++i)
        mode.steps.append(RuleStep::tumbler(ids.at(i), i % 2 == 0));
    mode.startsWith = {Trigger::appOpen(QStringLiteral("a"), QStringLiteral("A")), Trigger::time(9, 0, {2, 3}, 720),
                       Trigger::wifi(QStringLiteral("Home")), Trigger::onBattery()};
    return mode;
}

void BM_ModeEditorOpen(benchmark::State& state)
{
    const Mode mode = big();
    for (auto _ : state) {
        // Built, drawn and destroyed in each pass, so all three count. grab() lays out and paints
        // at once, without waiting for the event loop.
        ModeEditor sheet(mode, false, [](const Mode&) {}, [] {});
        sheet.show();
        const QImage image = sheet.grab().toImage();
        benchmark::DoNotOptimize(image);
        sheet.hide();
    }
}
TUMBLERS_BENCHMARK(BM_ModeEditorOpen)->Unit(benchmark::kMillisecond);

void BM_ModeEditorKeystroke(benchmark::State& state)
{
    // One sheet serves all passes and nothing takes the typed letters out again, so the name grows
    // from "Studio" as the run goes on.
    ModeEditor sheet(big(), false, [](const Mode&) {}, [] {});
    sheet.show();
    QApplication::processEvents();
    for (auto _ : state) {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, QStringLiteral("a"));
        // sendEvent delivers the key before it returns; the processEvents after it brings the
        // posted layout and repaint into the figure.
        QApplication::sendEvent(sheet.header()->nameField(), &press);
        QApplication::processEvents();
    }
}
TUMBLERS_BENCHMARK(BM_ModeEditorKeystroke)->Unit(benchmark::kMillisecond);

void BM_ModeEditorOffPill(benchmark::State& state)
{
    ModeEditor sheet(big(), false, [](const Mode&) {}, [] {});
    sheet.show();
    QApplication::processEvents();
    // Starts at 1, "Off", because the sheet opens on the other pill; it then alternates 1, 0, 1,
    // so that each click is a change. The pills are looked up anew in each pass, so no pointer has
    // to outlive a rebuild.
    int pick = 1;
    for (auto _ : state) {
        // "Off", then "On": the copy changes and the sections under the colour rebuild.
        sheet.findChild<PillPicks<bool>*>()->clicked(pick);
        pick = 1 - pick;
        QApplication::processEvents();
    }
}
TUMBLERS_BENCHMARK(BM_ModeEditorOffPill)->Unit(benchmark::kMillisecond);

void BM_ModesPane(benchmark::State& state)
{
    QList<Mode> modes;
    for (int i = 0; i < 30; ++i) {
        // Each call of big() makes a new id, so the 30 modes stay distinct although their steps
        // and triggers are the same.
        Mode mode = big();
        mode.name = QStringLiteral("Mode %1").arg(i);
        modes.append(mode);
    }
    Modes::shared().setModes(modes);
    for (auto _ : state) {
        ModesSettings pane;
        pane.resize(640, 800);
        pane.show();
        const QImage image = pane.grab().toImage();
        benchmark::DoNotOptimize(image);
    }
}
TUMBLERS_BENCHMARK(BM_ModesPane)->Unit(benchmark::kMillisecond);

} // namespace

} // namespace tumblers
