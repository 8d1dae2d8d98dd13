// One frame of a snow window (step and paint) on a 1728 × 1117 screen, each kind at amount 100 with
// the slowest fall (wind blowing upwards), after the pre-roll; the same at scale 2. The spotlight
// following the pointer with the repaint of its view. A frame of the snow page's wind preview.

#include "system/overlays/snow_window.h"
#include "views/effects/snow_scene.h"
#include "views/overlays/snow_view.h"
#include "views/overlays/spotlight_view.h"

#include <QPainter>
#include <QRegion>

#include "bench_kit.h"

#include <benchmark/benchmark.h>

namespace {

using namespace tumblers;

void SnowFrame(benchmark::State& state)
{
    const auto kind = Snow::Kind(state.range(0));
    const double scale = double(state.range(1));
    platform::ScreenInfo screen;
    screen.frame = QRectF(0, 0, 1728, 1117);
    SnowWindow window(screen, Snow::Place::desktop, kind, Snow::thickness(100), 100, {0, 1});
    const QImage pile = SnowView::pileImage(window, scale);
    QImage image(int(1728 * scale), int(1117 * scale), QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(scale);
    double time = window.time();
    window.far.step(time);
    window.near.step(time);
    for (auto _ : state) {
        time += 1.0 / 60;
        image.fill(Qt::transparent);
        QPainter painter(&image);
        SnowView::paintFrame(painter, window, time, pile);
    }
    state.counters["flakes"] = window.far.particleCount() + window.near.particleCount();
}
TUMBLERS_BENCHMARK(SnowFrame)
    ->ArgNames({"kind", "scale"})
    ->ArgsProduct({{0, 1, 2, 3}, {1}})
    ->Args({2, 2})
    ->Unit(benchmark::kMillisecond);

// The first frame of a new snow window at scale 2, as its view paints it: the whole window cleared (the
// backing store's clear of what it shows first), the particles drawn while their pictures are made over
// the first frames, and no pile yet (its picture is made on the thread pool).
void SnowFirstFrame(benchmark::State& state)
{
    const auto kind = Snow::Kind(state.range(0));
    platform::ScreenInfo screen;
    screen.frame = QRectF(0, 0, 1728, 1117);
    QImage image(1728 * 2, 1117 * 2, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(2);
    for (auto _ : state) {
        SnowWindow window(screen, Snow::Place::desktop, kind, Snow::thickness(100), 100, {0, 1});
        const double time = window.time();
        window.far.step(time);
        window.near.step(time);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        SnowView::paintFrame(painter, window, time + 1.0 / 60, QImage());
    }
}
TUMBLERS_BENCHMARK(SnowFirstFrame)->ArgName("kind")->DenseRange(0, 3)->Unit(benchmark::kMillisecond);

// The pile's picture at scale 2 on that screen, made on the thread pool when a window first paints.
void SnowPilePicture(benchmark::State& state)
{
    platform::ScreenInfo screen;
    screen.frame = QRectF(0, 0, 1728, 1117);
    SnowWindow window(screen, Snow::Place::desktop, Snow::Kind::snow, Snow::thickness(100), 100, {0, 1});
    for (auto _ : state)
        benchmark::DoNotOptimize(SnowView::pileImage(window, 2));
}
TUMBLERS_BENCHMARK(SnowPilePicture)->Unit(benchmark::kMillisecond);

// A frame of a snow window as the view repaints it: only the region that the particles covered at the
// last frame and cover at this one (and the pile while it grows) is cleared, rectangle by rectangle as
// the window's store does, and painted again, on a 2880 × 1800 screen at scale 1 (2880 × 1800 points)
// and at scale 2 (1440 × 900 points), each kind at amount 50 (the app's default) and 100. "pixels" is
// the area painted per frame, "share" its part of the screen (the whole screen was painted before),
// "rects" the pieces it is in.
void SnowRepaintFrame(benchmark::State& state)
{
    const auto kind = Snow::Kind(state.range(0));
    const int scale = int(state.range(2));
    platform::ScreenInfo screen;
    screen.frame = QRectF(0, 0, 2880 / scale, 1800 / scale);
    SnowWindow window(screen, Snow::Place::desktop, kind, Snow::thickness(double(state.range(1))), 100, {0, 1});
    const QImage pile = SnowView::pileImage(window, scale);
    QImage image(2880, 1800, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(scale);
    image.fill(Qt::transparent);
    const QRect bounds(0, 0, 2880 / scale, 1800 / scale);
    SnowDamage damage;
    tumblers::SnowFrame frame;
    double time = window.time();
    SnowView::composeFrame(window, time, scale, pile, frame);
    damage.advance(frame, bounds.size(), scale);
    {
        QPainter painter(&image);
        SnowView::drawFrame(painter, frame);
    }
    double pixels = 0;
    double rects = 0;
    double frames = 0;
    for (auto _ : state) {
        time += 1.0 / 60;
        SnowView::composeFrame(window, time, scale, pile, frame);
        const QRegion region = SnowDamage::repaintOf(damage.advance(frame, bounds.size(), scale), bounds);
        QPainter painter(&image);
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        for (const QRect& rect : region)
            painter.fillRect(rect, Qt::transparent);
        painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
        SnowView::drawFrame(painter, frame, &region);
        for (const QRect& rect : region)
            pixels += double(rect.width()) * rect.height() * scale * scale;
        rects += region.rectCount();
        ++frames;
    }
    state.counters["pixels"] = frames > 0 ? pixels / frames : 0;
    state.counters["share"] = frames > 0 ? pixels / frames / (2880.0 * 1800.0) : 0;
    state.counters["rects"] = frames > 0 ? rects / frames : 0;
    state.counters["flakes"] = window.far.particleCount() + window.near.particleCount();
}
TUMBLERS_BENCHMARK(SnowRepaintFrame)
    ->ArgNames({"kind", "amount", "scale"})
    ->ArgsProduct({{0, 1, 2, 3}, {50, 100}, {1, 2}})
    ->Unit(benchmark::kMillisecond);

void SpotlightFollow(benchmark::State& state)
{
    platform::ScreenInfo screen;
    screen.frame = QRectF(0, 0, 1728, 1117);
    screen.backingScale = 2;
    SpotlightWindow window(screen, Spotlight::Shape::circle, Spotlight::Size::medium);
    SpotlightView view(window);
    view.resize(1728, 1117);
    QImage image(1728 * 2, 1117 * 2, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(2);
    double x = 300;
    for (auto _ : state) {
        x = x > 1400 ? 300 : x + 7;
        window.place({x, 500});
        QPainter painter(&image);
        // What the view repaints: the hole's old and new places.
        painter.setClipRect(window.holeFrame().adjusted(-10, -10, 10, 10));
        SpotlightView::paintSpotlight(painter, window);
    }
}
TUMBLERS_BENCHMARK(SpotlightFollow)->Unit(benchmark::kMillisecond);

// The preview's picture at the page's size, at amount 100 (93 particles) with wind, for each kind.
void WindPreviewFrame(benchmark::State& state)
{
    const SnowScene::Inputs inputs{{0.35, 0.2}, Snow::Kind(state.range(0)), 100, QColor(124, 196, 255)};
    QImage image(400, 178, QImage::Format_ARGB32_Premultiplied);
    double t = 1000;
    for (auto _ : state) {
        t += 1.0 / 30;
        QPainter painter(&image);
        SnowScene::draw(painter, QSizeF(400, 178), t, inputs);
    }
}
TUMBLERS_BENCHMARK(WindPreviewFrame)->ArgName("kind")->DenseRange(0, 3)->Unit(benchmark::kMillisecond);

} // namespace
