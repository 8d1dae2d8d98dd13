// Modes in the panel: the home page with 12 modes against none (built and painted), one running
// mode's status tick, a 16-step mode's page opened planned and running, and the status menu with
// every tumbler, 20 user-defined ones and 12 modes.

#include "model/app/preferences.h"
#include "model/catalog/custom_switches.h"
#include "model/modes/modes.h"
#include "model/store/tumbler_store.h"
#include "support/clock.h"
#include "views/menubar/status_item_controller.h"
#include "views/menubar/status_menu.h"
#include "views/pages/mode_page.h"
#include "views/panel/modes/mode_hero.h"
#include "views/panel/modes/mode_status.h"
#include "views/panel/modes/modes_strip.h"
#include "views/panel/panel_view.h"

#include <QApplication>
#include <QImage>
#include <QMenu>

#include "bench_kit.h"

#include <benchmark/benchmark.h>

namespace {

using namespace tumblers;

void modesPanelSettle()
{
    QApplication::processEvents();
}

QList<RuleStep> steps(int count)
{
    QList<RuleStep> list;
    const QList<TumblerID> all = TumblerID::allCases();
    for (int i = 0; i < all.size() && list.size() < count; ++i) {
        if (!all[i].isAction() && !all[i].isChoice() && TumblerStore::shared().isAvailable(all[i]))
            list << RuleStep::tumbler(all[i], true);
    }
    return list;
}

QList<Mode> modes(int count)
{
    QList<Mode> list;
    for (int i = 0; i < count; ++i) {
        Mode mode{QUuid::createUuid(), QStringLiteral("Mode %1").arg(i + 1), QStringLiteral("moon.fill"),
                  ModeTint(i % 12)};
        mode.steps = steps(3 + i % 5);
        list << mode;
    }
    return list;
}

// The home page built and painted with `range(0)` modes (0 or 12) on the Modes tab's strip.
void ModesHomeBuildAndPaint(benchmark::State& state)
{
    Modes::shared().setModes(modes(int(state.range(0))));
    Preferences::shared().setPanelTab(PanelTab::modes);
    QImage image(QSize(440, 2400) * 2, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(2);
    for (auto _ : state) {
        PanelView panel;
        panel.show();
        image.fill(Qt::transparent);
        panel.render(&image);
        benchmark::DoNotOptimize(image.constBits());
    }
    Modes::shared().setModes({});
    Preferences::shared().setPanelTab(PanelTab::overview);
}
TUMBLERS_BENCHMARK(ModesHomeBuildAndPaint)->Arg(0)->Arg(12)->Unit(benchmark::kMillisecond);

// One running mode's status: a tick sets the text, and the line repaints.
void ModesStatusTick(benchmark::State& state)
{
    const QList<Mode> list = modes(1);
    Modes::shared().setModes(list);
    Modes::shared().toggle(list[0].id);
    for (int i = 0; i < 20; ++i)
        modesPanelSettle();
    ModeStatus status(list[0], true, QFont());
    status.resize(300, 20);
    status.show();
    QImage image(QSize(300, 20) * 2, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(2);
    for (auto _ : state) {
        status.refresh();
        status.render(&image);
        benchmark::DoNotOptimize(image.constBits());
    }
    Modes::shared().setModes({});
}
TUMBLERS_BENCHMARK(ModesStatusTick)->Unit(benchmark::kMicrosecond);

// A 16-step mode's page, opened (built, laid out, painted) while planned and while running.
void ModesPageOpen(benchmark::State& state)
{
    Mode mode{QUuid::createUuid(), QStringLiteral("Sixteen"), QStringLiteral("moon.fill"), ModeTint::teal};
    mode.steps = steps(16);
    Modes::shared().setModes({mode});
    if (state.range(0)) {
        Modes::shared().toggle(mode.id);
        for (int i = 0; i < 50 && !Modes::shared().session(mode.id); ++i)
            modesPanelSettle();
    }
    QImage image(QSize(412, 1600) * 2, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(2);
    {
        ModePage warm(mode.id, {}, false);
        warm.resize(412, warm.sizeHint().height());
        warm.render(&image);
    }
    for (auto _ : state) {
        ModePage page(mode.id, {}, false);
        page.resize(412, page.sizeHint().height());
        page.render(&image);
        benchmark::DoNotOptimize(image.constBits());
    }
    state.counters["running"] = Modes::shared().session(mode.id) ? 1 : 0;
    Modes::shared().setModes({});
}
TUMBLERS_BENCHMARK(ModesPageOpen)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// The status menu of a right click, built with every tumbler, 20 user-defined ones and 12 modes.
void ModesStatusMenuBuild(benchmark::State& state)
{
    QList<CustomSwitch> switches;
    for (int i = 0; i < 20; ++i) {
        CustomSwitch item;
        item.name = QStringLiteral("Switch %1").arg(i + 1);
        item.on = QStringLiteral("true");
        item.off = QStringLiteral("true");
        switches.append(item);
    }
    CustomSwitches::shared().setSwitches(switches);
    TumblerStore::shared().setHidden({});
    Modes::shared().setModes(modes(12));
    for (auto _ : state) {
        std::unique_ptr<QMenu> menu(StatusMenu::make(StatusItemController::shared()));
        benchmark::DoNotOptimize(menu.get());
    }
    Modes::shared().setModes({});
}
TUMBLERS_BENCHMARK(ModesStatusMenuBuild)->Unit(benchmark::kMillisecond);

} // namespace
