/*
 * Checks the colour arithmetic, the fixed theme values, the spring curve and the way a colour
 * scheme reaches widgets. A scheme comes from a host widget if one sets it and otherwise from the
 * app's appearance, so the tests change the one while the other stands still and look at a child.
 * The motion test switches a system preference and compares a jump to the end with a running
 * animation.
 */
#include "kit/fixture.h"
#include "model/app/preferences.h"
#include "system/preferences/prefs.h"
#include "views/kit/motion.h"
#include "platform/screens/appearance.h"
#include "views/kit/theme.h"

#include <QLabel>
#include <QLineEdit>
#include <QWidget>

namespace tumblers {
namespace {

class ThemeTest : public testing::TumblersTest {};

// Writes to the system's accessibility domain, not to the app's own preferences.
void setReduceMotion(bool on)
{
    Prefs::set(QStringLiteral("reduceMotion"), on, QStringLiteral("com.apple.universalaccess"));
}

// Hue as a fraction of the circle, from 0 up to 1. Qt gives -1 for a colour without hue, so pass
// only colours that have some saturation.
float hueOf(const QColor& color)
{
    return color.toHsv().hsvHueF();
}

TEST_F(ThemeTest, ShiftedTurnsTheHueRoundTheCircle)
{
    const QColor nearEnd = QColor::fromHsvF(0.98f, 0.8f, 0.9f);
    // 0.98 + 0.04 = 1.02, which wraps to 0.02. Below, 0.01 - 0.03 = -0.02 wraps to 0.98. The
    // tolerance allows for rounding in the colour conversions.
    EXPECT_NEAR(hueOf(shifted(nearEnd, 0.04)), 0.02, 0.003);
    const QColor nearStart = QColor::fromHsvF(0.01f, 0.8f, 0.9f);
    EXPECT_NEAR(hueOf(shifted(nearStart, -0.03)), 0.98, 0.003);
    // A grey keeps its hue.
    const QColor grey = QColor::fromHsvF(0.5f, 0.05f, 0.6f);
    // A saturation of 0.05 already counts as grey, and the colour comes back equal in every
    // component.
    EXPECT_EQ(shifted(grey, 0.3), grey);
}

TEST_F(ThemeTest, MixedMovesTowardTheGreyAndDropsTheAlpha)
{
    const QColor half = QColor::fromRgbF(1.0f, 0.0f, 0.0f, 0.5f);
    // A fifth of the way to white: red stays 1 × 0.8 + 0.2 = 1, green becomes 0 × 0.8 + 0.2 = 0.2.
    // The half alpha does not weigh in and comes out as 1.
    const QColor result = mixed(half, 1, 0.2);
    EXPECT_FLOAT_EQ(result.alphaF(), 1.0f);
    EXPECT_NEAR(result.redF(), 1.0, 1e-4);
    EXPECT_NEAR(result.greenF(), 0.2, 1e-4);
}

TEST_F(ThemeTest, BadgeStopsOfAGreyDifferOnlyByTheMixes)
{
    const QColor grey(128, 128, 128);
    const QGradientStops stops = badgeStops(grey);
    ASSERT_EQ(stops.size(), 3);
    // The first stop is lighter, about 153 for a grey of 128, and the last darker, about 97, with
    // the colour itself between them.
    EXPECT_EQ(stops[0].second, mixed(grey, 1, 0.2));
    EXPECT_EQ(stops[1].second, grey);
    EXPECT_EQ(stops[2].second, mixed(grey, 0, 0.24));
    EXPECT_EQ(badgeStops(grey), stops);
}

TEST_F(ThemeTest, FixedColoursAndSprings)
{
    EXPECT_EQ(Theme::recordRed(), QColor(0xFF, 0x5A, 0x5F));
    EXPECT_EQ(Theme::warning(), QColor(0xFF, 0x9F, 0x43));
    EXPECT_EQ(Theme::good(), QColor(0x5B, 0xD6, 0x8A));
    EXPECT_EQ(Theme::ground(), QColor(0x06, 0x0B, 0x07));
    // The second argument is the dark variant, written as 0xRRGGBB.
    EXPECT_EQ(dynamicColor(0x123456, 0xABCDEF).dark, QColor(0xAB, 0xCD, 0xEF));
    EXPECT_DOUBLE_EQ(Theme::pageSlide().response, 0.24);
    EXPECT_DOUBLE_EQ(Theme::openSpring().damping, 0.78);
}

// The link colour follows the surface it is drawn on, without rebuilding anything.
TEST_F(ThemeTest, LinkFollowsTheAppearanceOfItsWindow)
{
    QWidget host;
    // Declared after its parent so that it is destroyed first and leaves the parent's child list.
    // In the other order the parent would delete an object on the stack.
    QWidget inside(&host);
    Environment::setDark(&host, false);
    EXPECT_EQ(Theme::link().resolved(Environment::isDark(&inside)), QColor(0xE0, 0x35, 0x3B));
    Environment::setDark(&host, true);
    EXPECT_EQ(Theme::link().resolved(Environment::isDark(&inside)), QColor(0xFF, 0x5A, 0x5F));

    // Unset, the app's appearance decides.
    Environment::setDark(&host, std::nullopt);
    Preferences::shared().setAppearance(Preferences::Appearance::light);
    EXPECT_FALSE(Environment::isDark(&inside));
    Preferences::shared().setAppearance(Preferences::Appearance::dark);
    EXPECT_TRUE(Environment::isDark(&inside));
}

TEST_F(ThemeTest, PanelContextIsBlackUnlessAHostSetsIt)
{
    QWidget host;
    QWidget inside(&host);
    EXPECT_EQ(Environment::panelContext(&inside), PanelContext::black);
    Environment::setPanelContext(&host, PanelContext::window);
    EXPECT_EQ(Environment::panelContext(&inside), PanelContext::window);
}

TEST_F(ThemeTest, SpringSettlesOnItsTargetAfterOvershooting)
{
    const Spring spring = Theme::openSpring();
    EXPECT_DOUBLE_EQ(spring.value(0), 0);
    double peak = 0;
    // The curve takes seconds while the duration is in milliseconds, hence the division.
    for (int ms = 0; ms <= spring.durationMs(); ms += 5)
        peak = std::max(peak, spring.value(ms / 1000.0));
    EXPECT_GT(peak, 1.0); // underdamped
    EXPECT_LT(peak, 1.1);
    EXPECT_NEAR(spring.value(spring.durationMs() / 1000.0), 1.0, 0.002);
    EXPECT_GT(spring.durationMs(), 300);
    EXPECT_LT(spring.durationMs(), 1000);
}

TEST_F(ThemeTest, ReduceMotionJumpsToTheEnd)
{
    setReduceMotion(true);
    QObject owner;
    QVariant last;
    // With reduced motion no animation is made: the callback gets the end value before the call
    // returns, and the result is null.
    EXPECT_EQ(Motion::spring(&owner, "x", Theme::pageSlide(), 0.0, 1.0, [&](const QVariant& v) { last = v; }), nullptr);
    EXPECT_EQ(last.toDouble(), 1.0);

    setReduceMotion(false);
    // Cleared so that the 1.0 left by the jump cannot satisfy the check below.
    last = {};
    QVariantAnimation* running = Motion::spring(&owner, "x", Theme::pageSlide(), 0.0, 1.0, [&](const QVariant& v) { last = v; });
    ASSERT_NE(running, nullptr);
    EXPECT_EQ(running->duration(), Theme::pageSlide().durationMs());
    // Drives the animation to its end without waiting. The last value must be exactly the target,
    // not merely close to it.
    running->setCurrentTime(running->duration());
    EXPECT_EQ(last.toDouble(), 1.0);
}

// Colours a widget is given, rather than reads when it paints, follow every change of the scheme that
// reaches it: the app's appearance, its host's setting and a move under another host.
TEST_F(ThemeTest, GivenInkFollowsTheSchemeThatReachesTheWidget)
{
    using A = Preferences::Appearance;
    Preferences::shared().setAppearance(A::dark);
    QWidget window;
    auto* label = new QLabel("Tumblers", &window);
    // The ink is a function of the scheme, not a colour, so it can be asked again whenever the
    // scheme changes.
    Environment::setInk(label, [](bool dark) { return Theme::primary(dark); });
    const auto ink = [&] { return label->palette().color(QPalette::WindowText); };
    EXPECT_EQ(ink(), Theme::primary(true));

    Preferences::shared().setAppearance(A::light);
    EXPECT_EQ(ink(), Theme::primary(false));
    Preferences::shared().setAppearance(A::dark);
    EXPECT_EQ(ink(), Theme::primary(true));

    Environment::setDark(&window, false);
    EXPECT_EQ(ink(), Theme::primary(false));
    Environment::setDark(&window, std::nullopt);
    EXPECT_EQ(ink(), Theme::primary(true));

    QWidget lightHost;
    Environment::setDark(&lightHost, false);
    // The app is dark at this point, so a light ink can only come from the new parent, which now
    // owns the label.
    label->setParent(&lightHost);
    EXPECT_EQ(ink(), Theme::primary(false));

    // A later ink for the same role takes the place of the first.
    Environment::setInk(label, [](bool dark) { return Theme::secondary(dark); });
    // A change of appearance would bring the first ink back if it were still registered beside the
    // second.
    Preferences::shared().setAppearance(A::light);
    EXPECT_EQ(ink(), Theme::secondary(false));
}

// A host that sets a scheme hands its stock widgets that scheme's palette, whatever the app's is.
TEST_F(ThemeTest, AHostsSchemeReachesTheStockWidgetsInside)
{
    Preferences::shared().setAppearance(Preferences::Appearance::light);
    QWidget host;
    auto* field = new QLineEdit(&host);
    const QPalette dark = platform::stockPalette(true);
    const QPalette light = platform::stockPalette(false);
    EXPECT_EQ(field->palette().color(QPalette::Base), light.color(QPalette::Base));

    Environment::setDark(&host, true);
    EXPECT_EQ(field->palette().color(QPalette::Base), dark.color(QPalette::Base));
    EXPECT_EQ(field->palette().color(QPalette::Text), dark.color(QPalette::Text));
    // Two changes of the app's appearance, ending where it began: neither may overwrite the
    // palette that the host's scheme gave the field.
    Preferences::shared().setAppearance(Preferences::Appearance::dark);
    Preferences::shared().setAppearance(Preferences::Appearance::light);
    EXPECT_EQ(field->palette().color(QPalette::Base), dark.color(QPalette::Base));

    // With the host's scheme unset, the field falls back to the app's appearance, which is light
    // by now.
    Environment::setDark(&host, std::nullopt);
    EXPECT_EQ(field->palette().color(QPalette::Base), light.color(QPalette::Base));
}

} // namespace
} // namespace tumblers
