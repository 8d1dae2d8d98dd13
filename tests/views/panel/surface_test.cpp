#include "kit/contrast.h"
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
    EXPECT_EQ(Surface::layers(true, true, true).last(), [] {
        QColor tint = Theme::ground();
        tint.setAlphaF(0.9);
        return tint;
    }());
    EXPECT_NEAR(Surface::layers(false, true, true).last().alphaF(), 0.55, 0.002);

    QWidget host;
    Preferences::shared().setAppearance(Preferences::Appearance::dark);
    const QColor dark = painted(&host, true);
    EXPECT_LT(dark.alphaF(), 1.0);
    EXPECT_GT(dark.alphaF(), 0.9);
    EXPECT_LT(dark.lightnessF(), 0.1);
}

// The layers drawn over an opaque colour, as the window server composes them where nothing blurs.
QColor composed(const QList<QColor>& layers, const QColor& behind)
{
    QColor result = behind;
    for (const QColor& layer : layers)
        result = testing::over(layer, result);
    return result;
}

// Where nothing blurs, what lies behind the glass cannot be read through it (black text on a white
// window shows at under 1.1:1) and the primary text keeps 4.5:1 over a white and over a black window.
TEST_F(SurfaceTest, GlassOverASharpBackgroundHidesIt)
{
    for (const bool dark : {true, false}) {
        const QList<QColor> sharp = Surface::layers(dark, true, false);
        const QColor overWhite = composed(sharp, Qt::white);
        const QColor overBlack = composed(sharp, Qt::black);
        EXPECT_LT(testing::contrast(overWhite, overBlack), 1.1) << (dark ? "dark" : "light");
        for (const QColor& ground : {overWhite, overBlack})
            EXPECT_GE(testing::contrast(testing::over(Theme::primary(dark), ground), ground), 4.5);
    }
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
