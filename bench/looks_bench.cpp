// Rendering looks: a mesh at a cover's size, a large photograph to a blurred and dimmed cover, a
// cached image, and the look picker built and painted with its swatches warm.

#include "model/store/tumbler_store.h"
#include "support/shared.h"
#include "system/overlays/look_images.h"
#include "views/effects/look_picker.h"

#include <QApplication>
#include <QDir>
#include <QPainter>
#include <QTemporaryDir>

#include "bench_kit.h"

#include <benchmark/benchmark.h>

namespace {

using namespace tumblers;

// Events handled in the first pass can queue more events; the second pass picks those up.
void drain()
{
    QApplication::processEvents();
    QApplication::processEvents();
}

void MeshAtCoverSize(benchmark::State& state)
{
    for (auto _ : state) {
        // The cache is emptied inside the timed loop because the same look and size would
        // otherwise be answered from it after the first pass. The cost of clearing is part of the
        // result.
        LookImages::clearCache();
        benchmark::DoNotOptimize(LookImages::image(Look::mesh("aurora"), QSizeF(1600, 900), std::nullopt));
    }
}
TUMBLERS_BENCHMARK(MeshAtCoverSize)->Unit(benchmark::kMillisecond);

void PhotographBlurredAndDimmed(benchmark::State& state)
{
    // The look refers to the photograph by its path, so the folder has to last until the loop is
    // over; its destructor then deletes the file.
    QTemporaryDir folder;
    QImage photo(4000, 3000, QImage::Format_RGB32);
    {
        // The painter lives in its own block so that it has finished with the image before the
        // image is saved.
        QPainter painter(&photo);
        QLinearGradient sky(0, 0, 4000, 3000);
        sky.setColorAt(0, QColor(120, 170, 230));
        sky.setColorAt(1, QColor(240, 200, 140));
        painter.fillRect(photo.rect(), sky);
        // The multipliers scatter the patches without random numbers, so every run paints the same
        // picture. For i = 20 the patch starts at x = 7940 % 4000 = 3940 and y = 4220 % 3000 =
        // 1220, and the part past the right edge is clipped. The hue wraps below 360, as HSV
        // needs: i = 60 gives 420 % 360 = 60.
        for (int i = 0; i < 200; ++i)
            painter.fillRect(QRect((i * 397) % 4000, (i * 211) % 3000, 120, 80), QColor::fromHsv(i * 7 % 360, 120, 200));
    }
    const QString path = QDir(folder.path()).filePath("photo.jpg");
    photo.save(path, "JPG", 90);
    for (auto _ : state) {
        LookImages::clearCache();
        benchmark::DoNotOptimize(LookImages::image(Look::image(path, 50, 30), QSizeF(1600, 1200), std::nullopt));
    }
}
TUMBLERS_BENCHMARK(PhotographBlurredAndDimmed)->Unit(benchmark::kMillisecond);

void CachedImage(benchmark::State& state)
{
    const Look look = Look::mesh("ocean");
    // This untimed call puts the image into the cache; the loop repeats its exact arguments so
    // that it measures a lookup and not a rendering.
    LookImages::image(look, QSizeF(224, 140), std::nullopt);
    for (auto _ : state)
        benchmark::DoNotOptimize(LookImages::image(look, QSizeF(224, 140), std::nullopt));
}
TUMBLERS_BENCHMARK(CachedImage)->Unit(benchmark::kMicrosecond);

void PickerBuiltAndPainted(benchmark::State& state)
{
    TumblerStore::shared().setBackdropLook(Look::mesh("graphite"));
    // The picker is handed back as a unique_ptr, so in the loop it is destroyed at the end of each
    // statement and its destruction is timed along with building and painting.
    const auto build = [] {
        auto picker = std::make_unique<LookPicker>(
            Binding<Look>{[] { return TumblerStore::shared().backdropLook(); },
                          [](const Look& look) { TumblerStore::shared().setBackdropLook(look); }},
            QColor(Qt::blue));
        picker->resize(360, 240);
        QImage frame(picker->size(), QImage::Format_ARGB32_Premultiplied);
        picker->render(&frame);
        return picker;
    };
    build()->show();
    drain(); // the swatches render once
    for (auto _ : state)
        benchmark::DoNotOptimize(build());
}
TUMBLERS_BENCHMARK(PickerBuiltAndPainted)->Unit(benchmark::kMillisecond);

} // namespace
