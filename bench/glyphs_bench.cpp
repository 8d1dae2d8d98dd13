// The icon set: drawing a glyph whose art is cached, and building the art of every name once.

#include "views/kit/glyph_art/name_table.h"
#include "views/kit/glyphs.h"

#include <QImage>
#include <QPainter>

#include "bench_kit.h"

#include <benchmark/benchmark.h>

namespace {

using namespace tumblers;

// One lookup and two scaled fills into a 24 × 24 image, as a GlyphView paints.
void GlyphPaintCached24(benchmark::State& state)
{
    const QStringList names = {QStringLiteral("gearshape.fill"), QStringLiteral("wifi.slash"), QStringLiteral("moon.zzz.fill"),
                               QStringLiteral("doc.text.fill"), QStringLiteral("24.circle.fill")};
    const QString symbol = names[state.range(0)];
    Glyphs::art(symbol);
    QImage image(24, 24, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        image.fill(Qt::transparent);
        QPainter painter(&image);
        Glyphs::paint(painter, QRectF(0, 0, 24, 24), symbol, Qt::black, 0.4);
    }
    state.SetLabel(symbol.toStdString());
}
TUMBLERS_BENCHMARK(GlyphPaintCached24)->DenseRange(0, 4)->Repetitions(9)->ReportAggregatesOnly(true)->Unit(benchmark::kMicrosecond);

// What the cache saves: every drawing of the table made once (the set operations and outlines).
void GlyphBuildAllArt(benchmark::State& state)
{
    for (auto _ : state) {
        for (const Glyphs::NamedDrawing& entry : Glyphs::nameTable())
            benchmark::DoNotOptimize(entry.make());
    }
}
TUMBLERS_BENCHMARK(GlyphBuildAllArt)->Unit(benchmark::kMillisecond);

} // namespace
