// The command palette: a keystroke's re-rank over a full catalogue, the emoji index's one build, and a
// warm re-open.

#include "model/app/preferences.h"
#include "model/catalog/custom_switches.h"
#include "model/modes/modes.h"
#include "model/search/emoji_index.h"
#include "model/search/palette_model.h"
#include "model/search/panel_search.h"
#include "model/store/tumbler_store.h"
#include "support/shared.h"
#include "views/menubar/anchored_panel.h"
#include "views/palette/palette.h"
#include "views/palette/palette_groups.h"
#include "views/palette/palette_view.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QVariantAnimation>

#include "bench_kit.h"

#include <benchmark/benchmark.h>

namespace {

using namespace tumblers;

// 20 user-defined tumblers, 10 modes, 50 shortcut names and 30 menu-bar icons besides the built-in
// tumblers.
void paletteFill(PaletteModel& model)
{
    // The switches and modes go into shared objects, while the shortcuts and icons below go only
    // into the model passed in. A caller therefore has to rank with the same model it filled.
    for (int i = 0; i < 20; ++i) {
        CustomSwitch item;
        item.name = QStringLiteral("Custom switch %1").arg(i);
        item.on = QStringLiteral("true");
        item.off = QStringLiteral("true");
        CustomSwitches::shared().update(item);
    }
    QList<Mode> modes;
    for (int i = 0; i < 10; ++i)
        modes.append(Mode{QUuid::createUuid(), QStringLiteral("Mode number %1").arg(i), QStringLiteral("star"), ModeTint::blue});
    Modes::shared().setModes(modes);
    QStringList shortcuts;
    for (int i = 0; i < 50; ++i)
        shortcuts.append(QStringLiteral("Shortcut to do thing %1").arg(i));
    model.setShortcuts(shortcuts);
    QList<PaletteModel::Icon> icons;
    for (int i = 0; i < 30; ++i)
        icons.append({QStringLiteral("com.example.App%1").arg(i), 0, QStringLiteral("Menu app %1").arg(i), false});
    model.setIcons(icons);
    // Handles events queued by the changes above now, so that they do not fall into a caller's
    // timed loop.
    QApplication::processEvents();
}

void PaletteKeystrokeRerank(benchmark::State& state)
{
    // Drops the shared objects before anything is filled or fetched, so that content held by an
    // earlier benchmark does not enlarge the catalogue. The reset after the loop does the same for
    // the next one.
    Shared::resetAll();
    PaletteModel model;
    paletteFill(model);
    // Has the emoji index ready before the loop, so that no timed keystroke pays for building it.
    EmojiIndex::all();
    PanelSearch& search = PanelSearch::palette();
    // The first five queries grow as if typed; the others bring in modes, sums, emoji and unit
    // conversions. The loop cycles through all ten, so the result is an average over this mix, and
    // the text changes on every pass.
    const QStringList queries = {"d", "da", "dar", "dark", "dark m", "mode", "12*4", "thumbs", "5 km in mi", "menu"};
    int i = 0;
    for (auto _ : state) {
        search.setText(queries[i++ % queries.size()]);
        benchmark::DoNotOptimize(
            paletteGroups({search, TumblerStore::shared(), Modes::shared(), Preferences::shared(), model}));
    }
    Shared::resetAll();
}
TUMBLERS_BENCHMARK(PaletteKeystrokeRerank)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

// The index is built once per run: one measurement of the first use.
void EmojiIndexBuild(benchmark::State& state)
{
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        benchmark::DoNotOptimize(EmojiIndex::all().size());
        // With manual time the library counts only what is reported here, in seconds: 25,000,000
        // ns become 0.025. The single iteration matters because later calls would find the index
        // already built.
        state.SetIterationTime(double(timer.nsecsElapsed()) / 1e9);
    }
}
TUMBLERS_BENCHMARK(EmojiIndexBuild)->Unit(benchmark::kMillisecond)->Iterations(1)->UseManualTime();

void PaletteWarmReopen(benchmark::State& state)
{
    Shared::resetAll();
    // The first opening stays outside the loop, so that only re-openings are timed.
    Palette::open();
    paletteFill(Palette::shared().model());
    QApplication::processEvents();
    for (auto _ : state) {
        state.PauseTiming();
        // The pointer is taken before the close and used again after the re-open, so the loop
        // relies on the palette keeping the same panel.
        AnchoredPanel* panel = Palette::shared().panel();
        panel->close();
        // Moves the fade straight to its full duration instead of waiting for it in real time; the
        // events this queues are handled before the clock resumes.
        panel->fade()->setCurrentTime(panel->fade()->duration());
        QApplication::processEvents();
        // The query is set while timing is paused, so the timed part opens on a search that
        // already has text.
        PanelSearch::palette().setText(QStringLiteral("dark"));
        state.ResumeTiming();
        Palette::open();
        // The frame is made after the opening, when the panel has its size for this content; its
        // allocation is timed with the rendering.
        QImage frame(panel->panel()->size(), QImage::Format_ARGB32_Premultiplied);
        panel->panel()->render(&frame);
    }
    Shared::resetAll();
}
TUMBLERS_BENCHMARK(PaletteWarmReopen)->Unit(benchmark::kMillisecond);

} // namespace
