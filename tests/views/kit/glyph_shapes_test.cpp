#include "views/kit/glyph_art/shapes.h"

#include <gtest/gtest.h>

namespace {

using namespace tumblers;
using namespace tumblers::GlyphShapes;

TEST(GlyphShapes, FourPointStarHasItsTipsAtTheRadiusAndPinchedSides)
{
    const QPainterPath s = fourPointStar(10, 10, 4);
    EXPECT_NEAR(s.boundingRect().left(), 6, 1e-9);
    EXPECT_NEAR(s.boundingRect().right(), 14, 1e-9);
    EXPECT_NEAR(s.boundingRect().top(), 6, 1e-9);
    EXPECT_NEAR(s.boundingRect().bottom(), 14, 1e-9);
    EXPECT_TRUE(s.contains(QPointF(10, 10)));
    EXPECT_TRUE(s.contains(QPointF(10, 6.5)));
    // The curves bow in towards the centre: the diagonal at half the radius is outside.
    EXPECT_FALSE(s.contains(QPointF(12, 8)));
}

TEST(GlyphShapes, ContinuousCornersLeaveTheCornerAndKeepTheEdges)
{
    const QPainterPath r = rrect(0, 0, 20, 20, 4);
    EXPECT_EQ(r.boundingRect(), QRectF(0, 0, 20, 20));
    EXPECT_FALSE(r.contains(QPointF(0.5, 0.5)));
    EXPECT_TRUE(r.contains(QPointF(10, 0.05)));
    // Smoother than a circular corner: the corner eases in earlier, so a point a circular corner keeps
    // (just inside its arc) is cut.
    QPainterPath circular;
    circular.addRoundedRect(QRectF(0, 0, 20, 20), 4, 4);
    const QPointF nearArc(1.19, 1.19);
    EXPECT_TRUE(circular.contains(nearArc));
    EXPECT_FALSE(r.contains(nearArc));
    // Radius 0 is square; a radius past the continuous corner's reach gives a capsule.
    EXPECT_TRUE(rrect(0, 0, 20, 20, 0).contains(QPointF(0.1, 0.1)));
    const QPainterPath pill = rrect(0, 0, 20, 4, 2);
    EXPECT_TRUE(pill.contains(QPointF(2, 2)));
    EXPECT_FALSE(pill.contains(QPointF(0.3, 0.3)));
}

TEST(GlyphShapes, OutlinesGrowAndRotationsTurnClockwise)
{
    const QRectF line = outline(GlyphShapes::line({4, 12}, {20, 12}), 2).boundingRect();
    EXPECT_NEAR(line.left(), 3, 1e-3);
    EXPECT_NEAR(line.right(), 21, 1e-3);
    EXPECT_NEAR(line.height(), 2, 1e-3);
    const QRectF bigger = grown(rect(8, 8, 8, 8), 2).boundingRect();
    EXPECT_NEAR(bigger.left(), 7, 1e-3);
    EXPECT_NEAR(bigger.width(), 10, 1e-3);
    // A positive angle turns clockwise on screen (y down): the top of the box goes to the right.
    const QRectF turned = rotated(rect(11, 2, 2, 2), {12, 12}, 90).boundingRect();
    EXPECT_NEAR(turned.center().x(), 21, 1e-9);
    EXPECT_NEAR(turned.center().y(), 12, 1e-9);
    // Arcs run through increasing angles: from 180° to 360° passes over the top.
    EXPECT_NEAR(arc({12, 12}, 5, 180, 360).boundingRect().top(), 7, 1e-6);
    EXPECT_NEAR(arc({12, 12}, 5, 180, 360).boundingRect().bottom(), 12, 1e-6);
}

TEST(GlyphShapes, TextWithoutAnOutlineIsEmpty)
{
    EXPECT_TRUE(text(QStringLiteral(" "), 12, {12, 12}).isEmpty());
    EXPECT_TRUE(text(QString(), 12, {12, 12}).isEmpty());
    EXPECT_TRUE(text(QStringLiteral("A"), 0, {12, 12}).isEmpty());
    const QRectF letter = text(QStringLiteral("A"), 10, {5, 7}).boundingRect();
    EXPECT_NEAR(letter.center().x(), 5, 1e-6);
    EXPECT_NEAR(letter.center().y(), 7, 1e-6);
    // The heavy rounded face: a capital A at size 10 is about 7 high.
    EXPECT_GT(letter.height(), 6);
    EXPECT_LT(letter.height(), 8.5);
}

TEST(GlyphShapes, CrossedAndSlashedCutTheirMarks)
{
    const GlyphArt crossedSquare = crossed(rect(2, 2, 20, 20), 4);
    EXPECT_FALSE(crossedSquare.solid.contains(QPointF(12, 12)));
    EXPECT_FALSE(crossedSquare.solid.contains(QPointF(8.5, 8.5)));
    EXPECT_TRUE(crossedSquare.solid.contains(QPointF(12, 8)));
    EXPECT_TRUE(crossedSquare.soft.isEmpty());

    const GlyphArt art = slashed({rect(2, 2, 20, 20), rect(2, 2, 20, 20)});
    EXPECT_TRUE(art.solid.contains(QPointF(12, 12)));
    EXPECT_FALSE(art.soft.contains(QPointF(12, 12)));
}

} // namespace
