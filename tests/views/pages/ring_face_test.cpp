#include "page_test_support.h"
#include "views/pages/kit/ring_face.h"

namespace tumblers {
namespace {

using namespace tumblers::testing;

class RingFaceTest : public PageTest {};

QImage ring(double fraction, bool lit)
{
    QImage image(100, 100, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    RingFace::paintRing(painter, QRectF(0, 0, 100, 100), fraction, QColor(255, 0, 0), lit, 10);
    return image;
}

TEST_F(RingFaceTest, TheArcRunsFromTheTopClockwiseAndIsClamped)
{
    const int faint = ring(0, true).pixelColor(95, 50).alpha(); // the full ring alone
    EXPECT_NEAR(faint, 0.18 * 255, 3);
    const QImage quarter = ring(0.25, true);
    EXPECT_EQ(quarter.pixelColor(80, 15).alpha(), 255);  // upper right: lit
    EXPECT_EQ(quarter.pixelColor(20, 15).alpha(), faint); // upper left: the ring only
    EXPECT_EQ(ring(1.5, true).pixelColor(20, 15).alpha(), 255);
    EXPECT_EQ(ring(-1, true).pixelColor(80, 15).alpha(), faint);
    // Unlit, the arc is drawn at half strength over the faint ring.
    EXPECT_NEAR(ring(0.25, false).pixelColor(80, 15).alpha(), 255 * (0.5 + 0.18 * 0.5), 4);
}

TEST_F(RingFaceTest, AFaceClampsWhatItShows)
{
    RingFace face(2, QColor(Qt::red), true, 148, 9);
    EXPECT_EQ(face.size(), QSize(148, 148));
    EXPECT_DOUBLE_EQ(face.shownFraction(), 1);
    face.setFraction(-0.5);
    EXPECT_DOUBLE_EQ(face.shownFraction(), 0);
}

} // namespace
} // namespace tumblers
