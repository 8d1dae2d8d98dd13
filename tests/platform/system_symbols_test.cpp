#include "platform/screens/system_symbols.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

namespace {

using namespace tumblers::platform;

int inked(const QImage& image)
{
    int count = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x)
            count += qAlpha(image.pixel(x, y)) > 0;
    }
    return count;
}

QImage drawn(const QString& name, bool* known = nullptr, qreal pointSize = 25)
{
    QImage image(32, 32, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    const bool found = drawSystemSymbol(painter, name, QRectF(0, 0, 32, 32), pointSize, SymbolWeight::semibold, Qt::black);
    if (known)
        *known = found;
    return image;
}

TEST(SystemSymbols, DrawsKnownNamesCentredAndNothingForOthers)
{
    for (const char* name : {"chevron.right", "xmark", "checkmark", "plus", "magnifyingglass", "moon",
                             "xmark.circle.fill", "exclamationmark.triangle.fill", "lock.fill"}) {
        bool known = false;
        const QImage image = drawn(QString::fromLatin1(name), &known);
        EXPECT_TRUE(known) << name;
        EXPECT_TRUE(hasSystemSymbol(QString::fromLatin1(name))) << name;
        EXPECT_GT(inked(image), 30) << name;
        // Inside the point-size square centred in the frame.
        for (int y = 0; y < 32; ++y) {
            for (int x = 0; x < 32; ++x) {
                if (x < 2 || x > 29 || y < 2 || y > 29) {
                    EXPECT_EQ(qAlpha(image.pixel(x, y)), 0) << name << " at " << x << "," << y;
                }
            }
        }
    }
    bool known = true;
    EXPECT_EQ(inked(drawn(QStringLiteral("moon.fill.nothing"), &known)), 0);
    EXPECT_FALSE(known);
    EXPECT_FALSE(hasSystemSymbol(QStringLiteral("Xmark")));
}

TEST(SystemSymbols, SecondaryPartsAreSofterThanPrimaryOnes)
{
    // The filled circle of "xmark.circle.fill" is secondary, its cross primary.
    const QImage image = drawn(QStringLiteral("xmark.circle.fill"));
    const int circle = qAlpha(image.pixel(16, 6));
    const int cross = qAlpha(image.pixel(16, 16));
    EXPECT_GT(circle, 60);
    EXPECT_LT(circle, 180);
    EXPECT_EQ(cross, 255);
}

// A symbol cut with a hole shows the ground through it, with and without lines of its layer: the
// clock's hands, the keyboard's keys, the windows of the bus and the tram, the wave in the drop.
TEST(SystemSymbols, HolesCutOutOfAFillShowTheGround)
{
    struct Case {
        const char* name;
        QPointF hole; // in the 24-point box
        QPointF solid;
    };
    for (const Case& c : {Case{"clock.fill", {12, 9}, {7, 12}}, Case{"keyboard.fill", {9.5, 10}, {4, 8}},
                          Case{"bus.fill", {12, 8.5}, {12, 4}}, Case{"tram.fill", {12, 9.75}, {12, 17.5}},
                          Case{"humidity.fill", {12, 15}, {12, 10}}}) {
        SCOPED_TRACE(c.name);
        // 96 pixels for the 24-point box: four pixels a point.
        QImage image(96, 96, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        {
            QPainter painter(&image);
            ASSERT_TRUE(drawSystemSymbol(painter, QString::fromLatin1(c.name), QRectF(0, 0, 96, 96), 96,
                                         SymbolWeight::semibold, Qt::black));
        }
        const auto alphaAt = [&](QPointF point) { return qAlpha(image.pixel((point * 4).toPoint())); };
        EXPECT_EQ(alphaAt(c.hole), 0);
        EXPECT_GT(alphaAt(c.solid), 100);
    }
}

} // namespace
