// The panel's home page with every built-in tumbler and 20 user-defined ones, in tiles and in the
// list: built and painted once offscreen, a one-tumbler change repainting its cell, and a keystroke
// of the search re-ranking and laying out the results.

#include "model/app/preferences.h"
#include "model/catalog/custom_switches.h"
#include "model/search/panel_search.h"
#include "model/store/tumbler_store.h"
#include "support/notification_center.h"
#include "support/notification_names.h"
#include "views/panel/home/tumbler_cell.h"
#include "views/panel/home_page.h"
#include "views/panel/panel_view.h"

#include <QApplication>
#include <QImage>
#include <QUuid>

#include "bench_kit.h"

#include <benchmark/benchmark.h>

namespace {

using namespace tumblers;

// Every tumbler on the Overview, 20 user-defined ones among them.
void everything(Preferences::Layout layout)
{
    if (CustomSwitches::shared().switches().size() != 20) {
        QList<CustomSwitch> switches;
        for (int i = 0; i < 20; ++i) {
            CustomSwitch item;
            item.name = QStringLiteral("Switch %1").arg(i + 1);
            item.on = QStringLiteral("true");
            item.off = QStringLiteral("true");
            switches.append(item);
        }
        CustomSwitches::shared().setSwitches(switches);
    }
    TumblerStore::shared().setHidden({});
    TumblerStore::shared().setFolded({});
    Preferences::shared().setLayout(layout);
    Preferences::shared().setPanelTab(PanelTab::overview);
    PanelSearch::dropdown().setText(QString());
}

void homeSettle()
{
    QApplication::processEvents();
}

QImage canvas()
{
    QImage image(QSize(412, 2400) * 2, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(2);
    return image;
}

// The panel as it opens on the home page: built, laid out and its visible part painted.
void HomeBuildAndPaint(benchmark::State& state)
{
    everything(Preferences::Layout(state.range(0)));
    QImage image = canvas();
    for (auto _ : state) {
        PanelView panel;
        panel.show();
        image.fill(Qt::transparent);
        panel.render(&image);
        benchmark::DoNotOptimize(image.constBits());
    }
    state.counters["cells"] = double(TumblerID::allCases().size());
}
TUMBLERS_BENCHMARK(HomeBuildAndPaint)->Arg(int(Preferences::Layout::tiles))->Arg(int(Preferences::Layout::list))->Unit(benchmark::kMillisecond);

// Opening the panel again: it was built before; the will-open notice resets it and it paints.
void HomeWarmReopen(benchmark::State& state)
{
    everything(Preferences::Layout(state.range(0)));
    PanelView panel;
    panel.show();
    homeSettle();
    QImage image = canvas();
    for (auto _ : state) {
        NotificationCenter::defaultCenter().post(NotificationName::panelWillOpen);
        image.fill(Qt::transparent);
        panel.render(&image);
        benchmark::DoNotOptimize(image.constBits());
    }
}
TUMBLERS_BENCHMARK(HomeWarmReopen)->Arg(int(Preferences::Layout::tiles))->Arg(int(Preferences::Layout::list))->Unit(benchmark::kMillisecond);

// A state change of one tumbler: every cell reads the store, the one that changed repaints (the
// event loop's pass flushes only its region).
void HomeOneTumblerChange(benchmark::State& state)
{
    everything(Preferences::Layout(state.range(0)));
    HomePage list(HomePage::Part::list, [](const PanelPage&) {});
    list.resize(412, list.sizeHint().height());
    list.show();
    homeSettle();
    homeSettle();
    bool on = false;
    for (auto _ : state) {
        on = !on;
        TumblerStore::shared().setStates({{TumblerID::pathBar, on}});
        homeSettle();
    }
}
TUMBLERS_BENCHMARK(HomeOneTumblerChange)->Arg(int(Preferences::Layout::tiles))->Arg(int(Preferences::Layout::list))->Unit(benchmark::kMicrosecond);

// One keystroke: the text changes, the results are ranked again and the rows laid out and painted.
void HomeSearchKeystroke(benchmark::State& state)
{
    everything(Preferences::Layout::list);
    HomePage list(HomePage::Part::list, [](const PanelPage&) {});
    list.resize(412, 800);
    list.show();
    homeSettle();
    QImage image = canvas();
    const QStringList queries{QStringLiteral("s"), QStringLiteral("sw"), QStringLiteral("swi"), QStringLiteral("d"),
                              QStringLiteral("da"), QStringLiteral("dar")};
    int i = 0;
    for (auto _ : state) {
        PanelSearch::dropdown().setText(queries[i++ % queries.size()]);
        list.adjustSize();
        list.render(&image, {}, QRegion(0, 0, 412, 600));
        benchmark::DoNotOptimize(image.constBits());
    }
}
TUMBLERS_BENCHMARK(HomeSearchKeystroke)->Unit(benchmark::kMillisecond);

} // namespace

namespace {
// Only the list part, built and laid out, nothing painted.
void HomeBuildOnly(benchmark::State& state)
{
    everything(Preferences::Layout(state.range(0)));
    for (auto _ : state) {
        HomePage list(HomePage::Part::list, [](const PanelPage&) {});
        list.resize(412, list.sizeHint().height());
        benchmark::DoNotOptimize(&list);
    }
}
TUMBLERS_BENCHMARK(HomeBuildOnly)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// Every cell of the list painted, as if all of it were on screen at once.
void HomeWholeListPaint(benchmark::State& state)
{
    everything(Preferences::Layout(state.range(0)));
    HomePage list(HomePage::Part::list, [](const PanelPage&) {});
    list.resize(412, list.sizeHint().height());
    list.show();
    QImage image = canvas();
    for (auto _ : state) {
        list.render(&image);
        benchmark::DoNotOptimize(image.constBits());
    }
}
TUMBLERS_BENCHMARK(HomeWholeListPaint)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
} // namespace

