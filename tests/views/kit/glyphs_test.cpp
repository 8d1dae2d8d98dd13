#include "views/kit/glyphs.h"

#include <QDir>
#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include <cmath>

namespace {

using namespace tumblers;

GlyphArt artOf(const char* name)
{
    const auto art = Glyphs::art(QString::fromLatin1(name));
    EXPECT_TRUE(art.has_value()) << name;
    return art.value_or(GlyphArt{});
}

// A path filled black at `scale` pixels per design unit, on transparent.
QImage raster(const QPainterPath& path, qreal scale = 10)
{
    QImage image(int(24 * scale), int(24 * scale), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.scale(scale, scale);
    painter.fillPath(path, Qt::black);
    return image;
}

// The pixels whose coverage differs by more than a quarter; antialiased edges may differ a little.
int differing(const QImage& a, const QImage& b)
{
    int count = 0;
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            if (std::abs(qAlpha(a.pixel(x, y)) - qAlpha(b.pixel(x, y))) > 64)
                ++count;
        }
    }
    return count;
}

bool sameShape(const QPainterPath& a, const QPainterPath& b)
{
    return differing(raster(a), raster(b)) == 0;
}

int filled(const QImage& image)
{
    int count = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x)
            count += qAlpha(image.pixel(x, y)) > 127;
    }
    return count;
}

// Keep this first: it sees the cache before the other tests fill it (when the whole program runs).
TEST(Glyphs, BuildsArtOnFirstUseAndKeepsOneEntryPerName)
{
    const QString plain = QStringLiteral("bell"), filledBell = QStringLiteral("bell.fill");
    if (!Glyphs::isCached(plain) && !Glyphs::isCached(filledBell)) {
        ASSERT_TRUE(Glyphs::art(plain));
        EXPECT_TRUE(Glyphs::isCached(plain));
        EXPECT_FALSE(Glyphs::isCached(filledBell)) << "names that share a drawing are entries of their own";
    }
    ASSERT_TRUE(Glyphs::art(filledBell));
    EXPECT_TRUE(Glyphs::isCached(plain));
    EXPECT_TRUE(Glyphs::isCached(filledBell));
    // A second lookup serves the kept art.
    EXPECT_EQ(Glyphs::art(plain)->solid, Glyphs::art(plain)->solid);
}

TEST(Glyphs, MatchesWholeNamesOnlyAndKeepsNoMisses)
{
    for (const char* name : {"moon", "Moon.fill", "moon.fill ", "fill", "", "bell.fill.fill"}) {
        EXPECT_FALSE(Glyphs::art(QString::fromLatin1(name)).has_value()) << name;
        EXPECT_FALSE(Glyphs::isCached(QString::fromLatin1(name))) << name;
    }
    EXPECT_TRUE(Glyphs::art(QStringLiteral("moon.fill")).has_value());
}

TEST(Glyphs, TableHoldsEachOf136NamesOnceAndEveryOneDrawsInsideTheBox)
{
    const QStringList names = Glyphs::names();
    ASSERT_EQ(names.size(), 136);
    EXPECT_EQ(QSet<QString>(names.begin(), names.end()).size(), 136);
    EXPECT_EQ(names.first(), QStringLiteral("moon.zzz.fill"));
    EXPECT_EQ(names.last(), QStringLiteral("wind"));
    const QRectF box(-0.5, -0.5, 25, 25);
    for (const QString& name : names) {
        const auto art = Glyphs::art(name);
        ASSERT_TRUE(art.has_value()) << qPrintable(name);
        EXPECT_FALSE(art->solid.isEmpty()) << qPrintable(name);
        EXPECT_TRUE(box.contains(art->solid.boundingRect())) << qPrintable(name);
        if (!art->soft.isEmpty()) {
            EXPECT_TRUE(box.contains(art->soft.boundingRect())) << qPrintable(name);
        }
    }
}

TEST(Glyphs, NamesThatShareADrawingGiveIdenticalPaths)
{
    const std::pair<const char*, const char*> pairs[] = {
        {"bell", "bell.fill"},
        {"lock.fill", "lock.display"},
        {"keyboard", "keyboard.fill"},
        {"rectangle.on.rectangle.fill", "rectangle.fill.on.rectangle.fill"},
    };
    for (const auto& [first, second] : pairs) {
        const GlyphArt a = artOf(first), b = artOf(second);
        EXPECT_EQ(a.solid, b.solid) << first << " / " << second;
        EXPECT_EQ(a.soft, b.soft) << first << " / " << second;
    }
}

TEST(Glyphs, CounterclockwiseArrowIsTheClockwiseOneMirrored)
{
    const GlyphArt clockwise = artOf("arrow.clockwise.circle.fill");
    const GlyphArt counter = artOf("arrow.counterclockwise.circle.fill");
    const QTransform mirror(-1, 0, 0, 1, 24, 0);
    EXPECT_TRUE(sameShape(mirror.map(clockwise.solid), counter.solid));
    EXPECT_FALSE(sameShape(clockwise.solid, counter.solid));
    EXPECT_TRUE(counter.soft.isEmpty());
}

// Along the perpendicular through a point of the slash (4.4, 4.4)–(19.6, 19.6): the 2.1 bar, then a
// 1.55 gap on each side before the drawing resumes.
TEST(Glyphs, SlashOpensAGapOf155OnBothSidesInBothLayers)
{
    const GlyphArt art = artOf("rectangle.on.rectangle.slash.fill");
    const QPointF across = QPointF(1, -1) / std::sqrt(2.0);
    // Through the front card (solid) at (14, 14).
    const QPointF front(14, 14);
    EXPECT_TRUE(art.solid.contains(front));
    for (qreal d : {0.95, -0.95})
        EXPECT_TRUE(art.solid.contains(front + across * d)) << d;
    for (qreal d : {1.15, 1.8, 2.5, -1.15, -1.8, -2.5})
        EXPECT_FALSE(art.solid.contains(front + across * d)) << d;
    for (qreal d : {2.7, -2.7})
        EXPECT_TRUE(art.solid.contains(front + across * d)) << d;
    // Through the back card (soft) at (6, 6): the soft layer has no bar of its own.
    const QPointF back(6, 6);
    for (qreal d : {0.0, -1.15, -2.5})
        EXPECT_FALSE(art.soft.contains(back + across * d)) << d;
    EXPECT_TRUE(art.soft.contains(back - across * 2.7));
    // The unslashed cards are whole there.
    const GlyphArt cards = artOf("rectangle.on.rectangle.fill");
    EXPECT_TRUE(cards.solid.contains(front + across * 1.8));
    EXPECT_TRUE(cards.soft.contains(back - across * 1.8));
}

TEST(Glyphs, MoonZzzDrawsAZBesideTheCrescent)
{
    const GlyphArt zzz = artOf("moon.zzz.fill");
    // The Z's top and bottom bars and the middle of its diagonal, with the hollow between them.
    for (const QPointF point : {QPointF(14.5, 8.0), QPointF(14.5, 14.2), QPointF(14.5, 11.1)})
        EXPECT_TRUE(zzz.solid.contains(point)) << point.x() << "," << point.y();
    EXPECT_FALSE(zzz.solid.contains(QPointF(12.4, 10.2)));
    EXPECT_FALSE(zzz.solid.contains(QPointF(16.6, 12.6)));
    // The crescent low on the left, and the small z above the Z on the right.
    EXPECT_TRUE(zzz.solid.contains(QPointF(4.0, 16.0)));
    EXPECT_GT(zzz.soft.boundingRect().left(), 16);
    EXPECT_LT(zzz.soft.boundingRect().bottom(), 7);
}

TEST(Glyphs, HalfCirclesSwapTheirLayers)
{
    const GlyphArt left = artOf("circle.lefthalf.filled"), right = artOf("circle.righthalf.filled");
    EXPECT_EQ(left.solid, right.soft);
    EXPECT_EQ(left.soft, right.solid);
    EXPECT_LT(left.solid.boundingRect().right(), 12.01);
    EXPECT_GT(left.soft.boundingRect().left(), 11.99);
}

TEST(Glyphs, MovedVariantsKeepTheirDrawing)
{
    // The keyboard with dots is the whole keyboard 1.8 higher; the walking figure with motion lines is
    // the walking one 2.2 to the right.
    EXPECT_TRUE(sameShape(artOf("keyboard.badge.ellipsis.fill").solid.translated(0, 1.8), artOf("keyboard.fill").solid));
    EXPECT_TRUE(sameShape(artOf("figure.walk.motion").solid.translated(-2.2, 0), artOf("figure.walk").solid));
    EXPECT_TRUE(artOf("figure.stand").soft.isEmpty());
    EXPECT_FALSE(artOf("figure.walk.motion").soft.isEmpty());
    EXPECT_TRUE(sameShape(artOf("cup.and.heat.waves.fill").solid, artOf("cup.and.saucer.fill").solid));
}

// Set operations flatten curves; the crescent's edges must stay on their circles closely enough to look
// round at large sizes.
TEST(Glyphs, CurvesSurviveSetOperationsSmoothly)
{
    const GlyphArt moon = artOf("moon.fill");
    const QPointF outer(11.0, 13.0), inner(15.4, 8.6);
    int points = 0;
    for (const QPolygonF& contour : moon.solid.toSubpathPolygons()) {
        for (qsizetype i = 0; i + 1 < contour.size(); ++i) {
            const QPointF middle = (contour[i] + contour[i + 1]) / 2;
            const qreal offOuter = std::abs(QLineF(outer, middle).length() - 8.2);
            const qreal offInner = std::abs(QLineF(inner, middle).length() - 7.1);
            // Sagitta of each flattened segment: under 0.01 of the 24-unit box (0.03 px at 64 pt).
            EXPECT_LT(std::min(offOuter, offInner), 0.01) << middle.x() << ", " << middle.y();
            ++points;
        }
    }
    EXPECT_GT(points, 60);
}

TEST(Glyphs, LetteringIsCentredByItsOutline)
{
    for (const char* name : {"fn", "command"}) {
        const QRectF bounds = artOf(name).solid.boundingRect();
        EXPECT_NEAR(bounds.center().x(), 12, 0.01) << name;
        EXPECT_NEAR(bounds.center().y(), 12, 0.01) << name;
        EXPECT_GT(bounds.width(), 6) << name;
    }
    // "24" is cut out of its disc, centred the same way.
    QPainterPath inside;
    inside.addEllipse(QRectF(5, 5, 14, 14));
    const QRectF digits = inside.subtracted(artOf("24.circle.fill").solid).boundingRect();
    EXPECT_NEAR(digits.center().x(), 12, 0.05);
    EXPECT_NEAR(digits.center().y(), 12, 0.05);
    EXPECT_GT(digits.width(), 6);
    EXPECT_LT(digits.width(), 14);
}

QImage rendered(const QString& symbol, int size, qreal softness = 0.4)
{
    GlyphView view(symbol, size, Qt::black, softness);
    QImage image(view.size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    view.render(&image, {}, {}, QWidget::DrawChildren);
    return image;
}

TEST(GlyphView, TakesItsSizeAndNothingAtZero)
{
    GlyphView view(QStringLiteral("sun.max.fill"), 24, Qt::black, 0.4);
    EXPECT_EQ(view.sizeHint(), QSize(24, 24));
    EXPECT_EQ(view.size(), QSize(24, 24));
    for (qreal size : {0.0, -8.0, qQNaN()}) {
        GlyphView none(QStringLiteral("sun.max.fill"), size, Qt::black, 0.4);
        EXPECT_EQ(none.sizeHint(), QSize(0, 0)) << size;
        EXPECT_EQ(none.size(), QSize(0, 0)) << size;
    }
    GlyphView fractional(QStringLiteral("sun.max.fill"), 13.5, Qt::black, 0.4);
    EXPECT_EQ(fractional.size(), QSize(14, 14));
}

// Dark Mode's "moon.fill" and Do Not Disturb's "moon.zzz.fill" stand side by side: at 16 points,
// at 1x and 2x, their pictures differ over a good part of what they cover.
TEST(GlyphView, MoonAndMoonZzzDifferClearlyAtSixteenPoints)
{
    for (const int pixels : {16, 32}) {
        const QImage moon = rendered(QStringLiteral("moon.fill"), pixels, 0.55);
        const QImage sleeping = rendered(QStringLiteral("moon.zzz.fill"), pixels, 0.55);
        const int covered = std::max(filled(moon), filled(sleeping));
        EXPECT_GT(differing(moon, sleeping), covered / 2) << pixels;
    }
}

TEST(GlyphView, SoftnessSetsTheSoftLayerOpacity)
{
    // The sun's top ray lies on the soft layer, its disc on the solid one.
    const QPoint ray(48, 7), disc(48, 48);
    const QImage hidden = rendered(QStringLiteral("sun.max.fill"), 96, 0);
    const QImage half = rendered(QStringLiteral("sun.max.fill"), 96, 0.5);
    const QImage full = rendered(QStringLiteral("sun.max.fill"), 96, 1);
    EXPECT_EQ(qAlpha(hidden.pixel(ray)), 0);
    EXPECT_NEAR(qAlpha(half.pixel(ray)), 128, 2);
    EXPECT_EQ(qAlpha(full.pixel(ray)), 255);
    for (const QImage* image : {&hidden, &half, &full})
        EXPECT_EQ(qAlpha(image->pixel(disc)), 255);
}

TEST(GlyphView, LargerSizesScaleTheSameArt)
{
    const QImage small = rendered(QStringLiteral("house.fill"), 16);
    const QImage large = rendered(QStringLiteral("house.fill"), 64);
    const QImage enlarged = small.scaled(64, 64, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    // Same drawing four times larger: only edge pixels differ.
    EXPECT_LT(differing(large, enlarged), 64 * 64 / 10);
    EXPECT_GT(filled(large), 64 * 64 / 10);
}

TEST(GlyphView, NamesOutsideTheSetFallBackToSystemSymbolsOrNothing)
{
    // "moon" is not in the table: the stand-in's system symbol stands in for it.
    EXPECT_GT(filled(rendered(QStringLiteral("moon"), 32)), 20);
    EXPECT_GT(filled(rendered(QStringLiteral("xmark"), 32)), 20);
    EXPECT_EQ(filled(rendered(QStringLiteral("no.such.symbol"), 32)), 0);
}

// A few names at 24 and 64 pt against pictures kept beside this test. Set TUMBLERS_UPDATE_GLYPH_PICTURES=1
// to write them anew after a deliberate change of a drawing.
TEST(GlyphView, RepresentativeNamesMatchTheirPictures)
{
    const QDir folder(QStringLiteral(TUMBLERS_TESTS_SOURCE "/views/kit/glyph_pictures"));
    const bool update = qEnvironmentVariableIntValue("TUMBLERS_UPDATE_GLYPH_PICTURES") == 1;
    for (const char* name : {"moon.zzz.fill", "wifi.slash", "24.circle.fill", "gearshape.fill", "doc.text.fill", "command"}) {
        for (int size : {24, 64}) {
            const QString file = folder.filePath(QStringLiteral("%1-%2.png").arg(QString::fromLatin1(name)).arg(size));
            const QImage image = rendered(QString::fromLatin1(name), size);
            if (update) {
                QDir().mkpath(folder.path());
                ASSERT_TRUE(image.save(file)) << qPrintable(file);
                continue;
            }
            QImage expected(file);
            ASSERT_FALSE(expected.isNull()) << qPrintable(file);
            expected = expected.convertToFormat(QImage::Format_ARGB32_Premultiplied);
            ASSERT_EQ(expected.size(), image.size()) << qPrintable(file);
            // Antialiasing may differ a little between builds; a misplaced part differs a lot.
            EXPECT_LE(differing(image, expected), size * size / 200) << qPrintable(file);
        }
    }
}

} // namespace
