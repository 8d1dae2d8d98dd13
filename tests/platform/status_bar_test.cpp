/*
 * Checks how items are laid out in the menu bar and how clicks reach them, all through the shared
 * StatusBar::system(). Items fill the bar from its right end inwards and close up when one is
 * removed. Clicks sent to the strip widget come out as the clicked signal of the item under them.
 */
#include "kit/fixture.h"

#include "platform/input/event_taps.h"
#include "platform/sim/control.h"
#include "platform/screens/status_bar.h"

#include <QTest>
#include <QWidget>

namespace tumblers::platform {
namespace {

using StatusBarTest = testing::TumblersTest;

StatusImage square(QSizeF points)
{
    // Two pixels a point: 12 × 12 points make a 24 × 24 image, which the pixel ratio of 2 turns
    // back into 12 points.
    QImage image((points * 2).toSize(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::black);
    image.setDevicePixelRatio(2);
    return {image, true, {}};
}

TEST_F(StatusBarTest, StatusItemsStandRightToLeftInTheBarAtTheTopOfTheMainScreen)
{
    StatusBar& bar = StatusBar::system();
    // The main screen: 1440 × 900 points with a menu bar 25 points tall.
    EXPECT_EQ(bar.frame(), QRectF(0, 875, 1440, 25));
    StatusItem* first = bar.statusItem(StatusItem::squareLength);
    StatusItem* second = bar.statusItem(StatusItem::variableLength);
    second->setImage(square({12, 12}));
    EXPECT_EQ(first->buttonFrame(), QRectF(1440 - 10 - 25, 875, 25, 25));
    EXPECT_EQ(second->buttonFrame(), QRectF(1405 - 24, 875, 24, 25)); // the image and 6 pt each side
    QFont font;
    font.setPixelSize(12);
    second->setImagePosition(StatusItem::ImagePosition::imageLeading);
    second->setTitle({QStringLiteral(" 12:00"), font, {}});
    EXPECT_GT(second->width(), 24);
    EXPECT_EQ(second->buttonFrame().right(), 1405);
    bar.removeStatusItem(first);
    EXPECT_EQ(second->buttonFrame().right(), 1430);
}

TEST_F(StatusBarTest, AClickOnTheStripReachesTheItemWithItsButtonAndModifiers)
{
    StatusBar& bar = StatusBar::system();
    StatusItem* item = bar.statusItem(StatusItem::squareLength);
    QList<StatusClick> clicks;
    // currentClick() has a value while the click is being delivered and is empty again afterwards,
    // so the handler copies it.
    QObject::connect(item, &StatusItem::clicked, item, [&] { clicks.append(*StatusItem::currentClick()); });
    QWidget* strip = bar.strip();
    ASSERT_NE(strip, nullptr);
    // The item spans 35 to 10 points from the right edge, so 22 points in lies near its middle.
    const QPoint on(strip->width() - 10 - 12, 12);
    QTest::mouseClick(strip, Qt::LeftButton, Qt::AltModifier, on);
    QTest::mouseClick(strip, Qt::RightButton, Qt::NoModifier, on);
    QTest::mouseClick(strip, Qt::LeftButton, Qt::NoModifier, QPoint(100, 12)); // no item there
    ASSERT_EQ(clicks.size(), 2);
    EXPECT_FALSE(clicks[0].right);
    EXPECT_EQ(clicks[0].modifierFlags, eventFlag::option);
    EXPECT_TRUE(clicks[1].right);
    EXPECT_EQ(StatusItem::currentClick(), std::nullopt);
}

} // namespace
} // namespace tumblers::platform
