#include "platform/screens/emitter.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include <algorithm>

namespace {

using namespace tumblers::platform;

// A bar twice as long as it is wide, so that a turn shows.
QImage bar()
{
    QImage image(32, 32, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter(&image).fillRect(QRectF(12, 4, 8, 24), Qt::white);
    return image;
}

// The inked pixels' centre and extent along x and y.
struct Ink {
    QPointF centre;
    QSizeF extent;
    int count = 0;
};

Ink inkOf(const QImage& image)
{
    Ink ink;
    double sx = 0, sy = 0;
    int left = image.width(), right = -1, top = image.height(), bottom = -1;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (qAlpha(image.pixel(x, y)) < 128)
                continue;
            sx += x + 0.5, sy += y + 0.5, ++ink.count;
            left = std::min(left, x), right = std::max(right, x), top = std::min(top, y), bottom = std::max(bottom, y);
        }
    }
    if (ink.count > 0) {
        ink.centre = {sx / ink.count, sy / ink.count};
        ink.extent = QSizeF(right - left + 1, bottom - top + 1);
    }
    return ink;
}

// One particle born at layer time 1 at (400, 300) (y up) on an 800-point square, drawn after `seconds`.
QImage onePainted(double scale, double spin, double seconds, int symmetry, qreal ratio = 1)
{
    EmitterLayer layer;
    layer.bounds = QRectF(0, 0, 800, 800);
    layer.emitterPosition = {400, 300};
    EmitterCell cell;
    cell.name = "bar";
    cell.contents = bar();
    cell.birthRate = 1;
    cell.scale = scale;
    cell.spin = spin;
    cell.symmetry = symmetry;
    layer.setCells({cell});
    layer.birthRate = 1;
    layer.step(1.5);
    layer.birthRate = 0;
    layer.step(1 + seconds);
    QImage image(QSize(800, 800) * ratio, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(ratio);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    layer.paint(painter, 1 + seconds);
    return image;
}

TEST(EmitterTest, AParticleIsDrawnAtItsPlaceSizeAndTurn)
{
    struct Case {
        double scale, spin, seconds;
        int symmetry;
        qreal ratio;
        QSizeF extent; // in pixels, ±1.5
    };
    constexpr double quarter = 1.5707963267948966;
    for (const Case& c : {
             Case{1, 0, 0, 1, 1, {8, 24}},
             Case{0.5, 0, 0, 1, 1, {4, 12}},
             Case{1, quarter, 1, 1, 1, {24, 8}},  // a quarter turn lays the bar down
             Case{1, 2 * quarter, 1, 2, 1, {8, 24}}, // a half turn of a two-ended bar looks the same
             Case{1, quarter, 1, 2, 2, {48, 16}},
             Case{20, 0, 0, 1, 1, {160, 480}},   // larger than any kept picture: drawn in place
         }) {
        const Ink ink = inkOf(onePainted(c.scale, c.spin, c.seconds, c.symmetry, c.ratio));
        SCOPED_TRACE(testing::Message() << c.scale << " " << c.spin << " " << c.ratio);
        ASSERT_GT(ink.count, 0);
        EXPECT_NEAR(ink.centre.x(), 400 * c.ratio, 1.5);
        EXPECT_NEAR(ink.centre.y(), (800 - 300) * c.ratio, 1.5) << "y runs down from the top edge";
        EXPECT_NEAR(ink.extent.width(), c.extent.width(), 1.5);
        EXPECT_NEAR(ink.extent.height(), c.extent.height(), 1.5);
    }
}

// Many particles of every size, turning, some drawn in place and some made into pictures over later
// frames: whatever a frame inks lies within the pixels its draws name, and a picture names only
// the pixels its particle can ink (its edges are inked).
TEST(EmitterTest, AFrameInksOnlyThePixelsItsDrawsName)
{
    for (const qreal ratio : {1.0, 2.0}) {
        SCOPED_TRACE(ratio);
        EmitterLayer layer;
        layer.bounds = QRectF(0, 0, 600, 400);
        layer.emitterPosition = {300, 420};
        layer.emitterWidth = 600;
        EmitterCell cell;
        cell.name = "bar";
        cell.contents = bar();
        cell.birthRate = 40;
        cell.velocity = 60;
        cell.emissionLongitude = -1.5707963267948966;
        cell.emissionRange = 1;
        cell.scale = 1;
        cell.scaleRange = 1; // from nothing up to twice the picture
        cell.spin = 1;
        cell.spinRange = 2;
        cell.xAcceleration = 15;
        layer.setCells({cell});
        layer.addSwing({0, 100, {0, 30, 0}, {0, 0.5, 1}});
        QImage image(QSize(600, 400) * ratio, QImage::Format_ARGB32_Premultiplied);
        image.setDevicePixelRatio(ratio);
        int inPlace = 0;
        for (const double time : {3.0, 3.1, 6.0, 6.02}) {
            layer.step(time);
            std::vector<EmitterDraw> draws;
            layer.frame(time, ratio, draws);
            ASSERT_GT(draws.size(), 20u);
            image.fill(Qt::transparent);
            QPainter painter(&image);
            EmitterLayer::draw(painter, draws, ratio);
            painter.end();
            int outside = 0;
            for (int y = 0; y < image.height(); ++y) {
                for (int x = 0; x < image.width(); ++x) {
                    if (qAlpha(image.pixel(x, y)) == 0)
                        continue;
                    outside += std::none_of(draws.begin(), draws.end(),
                                            [&](const EmitterDraw& draw) { return draw.pixels.contains(x, y); });
                }
            }
            EXPECT_EQ(outside, 0) << "at " << time;
            for (const EmitterDraw& draw : draws) {
                inPlace += draw.picture.isNull();
                if (draw.picture.isNull())
                    continue;
                const QImage picture = draw.picture.toImage();
                const auto inked = [&](const QRect& line) {
                    for (int y = line.top(); y <= line.bottom(); ++y)
                        for (int x = line.left(); x <= line.right(); ++x)
                            if (qAlpha(picture.pixel(x, y)) > 0)
                                return true;
                    return false;
                };
                const QRect all = picture.rect();
                EXPECT_TRUE(inked(QRect(0, 0, all.width(), 1)) && inked(QRect(0, all.height() - 1, all.width(), 1))
                            && inked(QRect(0, 0, 1, all.height())) && inked(QRect(all.width() - 1, 0, 1, all.height())))
                    << "a picture with an empty edge at " << time;
            }
        }
        EXPECT_GT(inPlace, 0) << "some particles drawn in place while their pictures are made";
    }
}

} // namespace
