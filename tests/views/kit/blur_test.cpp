/*
 * Holds blurAlpha to a slow model of the same blur, pixel for pixel. The model takes whole rows
 * and then whole columns through three box averages in integers, so any shortcut in the real blur
 * must round the same way and in the same order.
 */
#include "views/kit/shapes.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace tumblers {
namespace {

// Three box passes of `box` on one line of alpha values, the edges held.
void boxLine(std::vector<int>& line, int box)
{
    const int count = int(line.size());
    for (int round = 0; round < 3; ++round) {
        // Each round reads from a copy; otherwise the window would mix values already blurred with
        // old ones.
        const std::vector<int> in = line;
        for (int i = 0; i < count; ++i) {
            int sum = 0;
            // Past the ends the edge value repeats. With box 1, {0, 0, 255} becomes {0, 85, 170}:
            // the last is (0 + 255 + 255) / 3.
            for (int k = i - box; k <= i + box; ++k)
                sum += in[std::size_t(std::clamp(k, 0, count - 1))];
            line[std::size_t(i)] = sum / (2 * box + 1);
        }
    }
}

// The blur worked out plainly: every row, then every column.
QImage reference(QImage image, int radius)
{
    // Radius 1 would halve to 0 and blur nothing, so 1 is the least; 50 gives 25, a window of 51
    // pixels.
    const int box = std::max(1, radius / 2);
    for (int y = 0; y < image.height(); ++y) {
        std::vector<int> line;
        for (int x = 0; x < image.width(); ++x)
            line.push_back(qAlpha(image.pixel(x, y)));
        boxLine(line, box);
        for (int x = 0; x < image.width(); ++x)
            image.setPixel(x, y, qRgba(0, 0, 0, line[std::size_t(x)]));
    }
    for (int x = 0; x < image.width(); ++x) {
        std::vector<int> line;
        for (int y = 0; y < image.height(); ++y)
            line.push_back(qAlpha(image.pixel(x, y)));
        boxLine(line, box);
        for (int y = 0; y < image.height(); ++y)
            image.setPixel(x, y, qRgba(0, 0, 0, line[std::size_t(y)]));
    }
    return image;
}

// Shapes near every edge and in the middle, blurred by radii smaller and larger than the picture.
TEST(BlurAlpha, MatchesThreeBoxPassesEachWayWithTheEdgesHeld)
{
    for (const QSize size : {QSize(61, 23), QSize(9, 40), QSize(1, 1)}) {
        for (const int radius : {1, 3, 6, 50}) {
            SCOPED_TRACE(::testing::Message() << size.width() << "x" << size.height() << " radius " << radius);
            QImage image(size, QImage::Format_ARGB32_Premultiplied);
            // A new image holds undefined pixels until it is filled.
            image.fill(Qt::transparent);
            {
                // The block ends the painter before the picture is read.
                QPainter painter(&image);
                painter.setRenderHint(QPainter::Antialiasing);
                painter.setBrush(QColor(255, 255, 255, 200));
                painter.setPen(Qt::NoPen);
                painter.drawEllipse(QRectF(-3, -2, size.width() / 2.0, size.height() / 1.5));
                painter.fillRect(QRect(size.width() - 4, size.height() / 2, 4, 3), Qt::red);
            }
            // Worked out first, because blurAlpha changes the image in place.
            const QImage expected = reference(image, radius);
            blurAlpha(image, radius);
            EXPECT_EQ(image, expected);
        }
    }
}

} // namespace
} // namespace tumblers
