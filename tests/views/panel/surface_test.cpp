#include "kit/fixture.h"
#include "model/app/preferences.h"
#include "platform/screens/appearance.h"
#include "platform/sim/control.h"
#include "views/kit/theme.h"
#include "views/panel/surface.h"

#include <QImage>
#include <QPainter>
#include <QWidget>

namespace tumblers {
namespace {

class SurfaceTest : public testing::TumblersTest {};

QColor painted(const QWidget* on, bool glass)
{
    Preferences::shared().setGlass(glass);
    QImage image(100, 100, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    Surface::paint(painter, QRectF(0, 0, 100, 100), 22, on);
    painter.end();
    return image.pixelColor(50, 90);
}

TEST_F(SurfaceTest, SolidIsTheGroundWhenDarkAndTheWindowColourWhenLight)
{
    QWidget host;
    Preferences::shared().setAppearance(Preferences::Appearance::dark);
    EXPECT_EQ(painted(&host, false), Theme::ground());
    Preferences::shared().setAppearance(Preferences::Appearance::light);
    EXPECT_EQ(painted(&host, false), platform::windowBackgroundColor(false));
}

TEST_F(SurfaceTest, GlassIsTranslucentAndTintedByTheScheme)
{
    EXPECT_EQ(Surface::layers(true, true).last(), [] {
        QColor tint = Theme::ground();
        tint.setAlphaF(0.9);
        return tint;
    }());
    EXPECT_NEAR(Surface::layers(false, true).last().alphaF(), 0.55, 0.002);

    QWidget host;
    Preferences::shared().setAppearance(Preferences::Appearance::dark);
    const QColor dark = painted(&host, true);
    EXPECT_LT(dark.alphaF(), 1.0);
    EXPECT_GT(dark.alphaF(), 0.9);
    EXPECT_LT(dark.lightnessF(), 0.1);
}

// With the appearance following the system, switching the system switches the surface.
TEST_F(SurfaceTest, SystemAppearanceFollowsTheSystemWithoutRebuilding)
{
    QWidget host;
    Preferences::shared().setAppearance(Preferences::Appearance::system);
    platform::sim::setSystemDark(false);
    EXPECT_FALSE(Surface::isDark(&host));
    EXPECT_GT(painted(&host, true).lightnessF(), 0.8);
    platform::sim::setSystemDark(true);
    EXPECT_TRUE(Surface::isDark(&host));
    EXPECT_LT(painted(&host, true).lightnessF(), 0.1);
}

} // namespace
} // namespace tumblers
