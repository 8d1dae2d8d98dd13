// The tumbler page: opened, built and first painted for the pages with live faces and the most rows;
// a face's per-second repaint; the spotlight face after a pointer move; a store change repainting
// the one item that shows it.

#include "model/store/tumbler_store.h"
#include "views/pages/faces/pomodoro_face.h"
#include "views/pages/faces/spotlight_face.h"
#include "views/pages/kit/capsule_level.h"
#include "views/pages/tumbler_page.h"

#include <QApplication>
#include <QImage>

#include <benchmark/benchmark.h>

namespace {

using namespace tumblers;

QImage canvas(QSize size)
{
    QImage image(size * 2, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(2);
    return image;
}

void paint(QWidget& widget, QImage& image)
{
    image.fill(Qt::transparent);
    widget.render(&image, {}, {}, QWidget::DrawChildren);
}

const TumblerID pages[] = {TumblerID::spotlight, TumblerID::focusSessions, TumblerID::keyboardBacklight,
                           TumblerID::backgroundSounds, TumblerID::menuBar};

void PageOpenBuildAndPaint(benchmark::State& state)
{
    const TumblerID id = pages[state.range(0)];
    state.SetLabel(id.title().toStdString());
    QImage image = canvas({404, 900});
    for (auto _ : state) {
        TumblerPage page(id, [] {}, false);
        page.resize(404, page.heightForWidth(404) > 0 ? page.heightForWidth(404) : page.sizeHint().height());
        paint(page, image);
        benchmark::DoNotOptimize(image.bits());
    }
}
BENCHMARK(PageOpenBuildAndPaint)->DenseRange(0, 4)->Unit(benchmark::kMillisecond);

void FocusFaceSecond(benchmark::State& state)
{
    PomodoroFace face(TumblerID::focusSessions.tint());
    face.resize(404, face.sizeHint().height());
    QImage image = canvas(face.size());
    paint(face, image);
    for (auto _ : state) {
        face.refresh();
        paint(face, image);
        benchmark::DoNotOptimize(image.bits());
    }
}
BENCHMARK(FocusFaceSecond)->Unit(benchmark::kMicrosecond);

void SpotlightFacePointerMove(benchmark::State& state)
{
    SpotlightFace face(Spotlight::Shape::circle, Spotlight::Size::large, Spotlight::Dim::medium,
                       TumblerID::spotlight.tint(), 148);
    face.resize(404, 148);
    QImage image = canvas(face.size());
    paint(face, image);
    int step = 0;
    for (auto _ : state) {
        face.setPointer(QPointF(40 + (++step % 300), 70));
        paint(face, image);
        benchmark::DoNotOptimize(image.bits());
    }
}
BENCHMARK(SpotlightFacePointerMove)->Unit(benchmark::kMicrosecond);

void StoreChangeRepaintsItsItem(benchmark::State& state)
{
    TumblerPage page(TumblerID::keyboardBacklight, [] {}, false);
    page.resize(404, page.sizeHint().height());
    auto* level = page.findChild<CapsuleLevel*>();
    QImage image = canvas(level->size());
    int step = 0;
    for (auto _ : state) {
        TumblerStore::shared().setKeyboardLevel((++step % 10) * 10);
        paint(*level, image);
        benchmark::DoNotOptimize(image.bits());
    }
}
BENCHMARK(StoreChangeRepaintsItsItem)->Unit(benchmark::kMicrosecond);

} // namespace
