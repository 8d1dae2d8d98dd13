// The panel's root view: made, laid out and painted once offscreen (its first opening), painted again
// (a warm re-opening), and the kit's glow and corner paths it paints with.

#include "views/kit/shapes.h"
#include "views/panel/panel_view.h"

#include <QApplication>
#include <QImage>
#include <QPainter>

#include "bench_kit.h"

#include <benchmark/benchmark.h>

namespace {

using namespace tumblers;

QImage canvasFor(const QWidget& widget)
{
    QImage image(widget.size() * 2, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(2);
    image.fill(Qt::transparent);
    return image;
}

void PanelFirstOpen(benchmark::State& state)
{
    for (auto _ : state) {
        PanelView panel;
        panel.show();
        QImage image = canvasFor(panel);
        panel.render(&image);
        benchmark::DoNotOptimize(image.constBits());
    }
}
TUMBLERS_BENCHMARK(PanelFirstOpen)->Unit(benchmark::kMillisecond);

void PanelRepaint(benchmark::State& state)
{
    PanelView panel;
    panel.show();
    QImage image = canvasFor(panel);
    for (auto _ : state) {
        panel.render(&image);
        benchmark::DoNotOptimize(image.constBits());
    }
}
TUMBLERS_BENCHMARK(PanelRepaint)->Unit(benchmark::kMillisecond);

// A cached glow is one pixmap draw; the first of each size blurs.
void GlowCached(benchmark::State& state)
{
    QImage image(200, 200, QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&image);
    for (auto _ : state)
        paintGlow(painter, QRectF(50, 50, 60, 30), 12, QColor(255, 90, 95, 180), 8);
}
TUMBLERS_BENCHMARK(GlowCached);

void ContinuousRectPath(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(continuousRect(QRectF(0, 0, 440, 300), 22));
}
TUMBLERS_BENCHMARK(ContinuousRectPath);

} // namespace
