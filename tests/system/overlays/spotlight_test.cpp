/*
 * Checks the screen-dimming overlay and the clear hole that follows the pointer, against simulated
 * screens, cursor and preferences. A test that shows the overlay first has its screens in place,
 * then calls show(), moves the simulated pointer and reads the resulting geometry back from the
 * overlay's windows, one per screen. Sizes are in points, so the backing scale decides which
 * fractions fall on whole pixels. One test builds a window directly, without pointer or overlay,
 * to look at the hole image alone.
 */
#include "kit/fixture.h"
#include "platform/input/event_monitors.h"
#include "platform/sim/control.h"
#include "platform/sim/input/event_monitors_control.h"
#include "platform/sim/screens/cursor_control.h"
#include "platform/sim/screens/effect_windows_control.h"
#include "platform/sim/screens/screens_control.h"
#include "system/overlays/spotlight.h"
#include "system/preferences/prefs.h"
#include "views/overlays/spotlight_view.h"

#include <cmath>

namespace tumblers {
namespace {

using namespace platform;
using namespace std::chrono_literals;

const QString universalAccess = QStringLiteral("com.apple.universalaccess");

class SpotlightTest : public testing::TumblersTest {
protected:
    void SetUp() override
    {
        TumblersTest::SetUp();
        // Scale 2 makes half a point a whole pixel, which the rounding checks below depend on.
        sim::setScreens({screen(1, QRectF(0, 0, 1440, 900), 2)});
    }
    static ScreenInfo screen(qint64 number, const QRectF& frame, double scale)
    {
        ScreenInfo info = sim::makeScreen(number, frame, 25, false);
        info.backingScale = scale;
        return info;
    }
    static QPointF centre(const SpotlightWindow& window) { return window.holeFrame().center(); }
};

TEST_F(SpotlightTest, AMediumCircleHasItsFeatherMarginAndHole)
{
    EXPECT_NEAR(Spotlight::feather(Spotlight::Size::medium), 23.8, 1e-9);
    EXPECT_NEAR(Spotlight::margin(Spotlight::Size::medium), 95.2, 1e-9);
    SpotlightWindow window(screen(1, QRectF(0, 0, 1440, 900), 2), Spotlight::Shape::circle, Spotlight::Size::medium);
    // 280 + 2 × 95.2 at scale 2, rounded up to a whole pixel.
    EXPECT_NEAR(window.holeImage().deviceIndependentSize().width(), 470.5, 1e-9);
    const QImage& hole = window.holeImage();
    // Alpha 0 lets the screen show through; 255 is full dimming before the window's own alpha is
    // applied.
    EXPECT_EQ(qAlpha(hole.pixel(hole.width() / 2, hole.height() / 2)), 0) << "clear in the middle";
    EXPECT_EQ(qAlpha(hole.pixel(0, 0)), 255) << "solid black at the border";
    // The middle of the top edge is the border point nearest the circle. If the feather had not
    // ended by there, a visible seam would show where the image meets the solid strips.
    EXPECT_EQ(qAlpha(hole.pixel(hole.width() / 2, 0)), 255);
}

TEST_F(SpotlightTest, ShowFadesInHideFadesOutAndTheDimIsSetAtOnce)
{
    Spotlight spotlight;
    spotlight.show();
    // The second call must change nothing: there is still one window and two monitors afterwards.
    spotlight.show();
    ASSERT_EQ(spotlight.windows().size(), 1);
    EXPECT_TRUE(spotlight.isShown());
    EXPECT_EQ(spotlight.monitorCount(), 2);
    const EffectWindow& window = spotlight.windows()[0]->window();
    EXPECT_EQ(window.level(), 102);
    EXPECT_EQ(window.sharingType(), 1) << "the dimming shows in recordings";
    EXPECT_TRUE(window.ignoresMouseEvents());
    EXPECT_DOUBLE_EQ(window.alpha(), 0.6);
    ASSERT_TRUE(qobject_cast<SpotlightView*>(window.contentView()));

    // The overlay starts at medium, so light and dark come first and every row, the closing medium
    // included, is a real change.
    const struct {
        Spotlight::Dim dim;
        double alpha;
    } dims[] = {{Spotlight::Dim::light, 0.4}, {Spotlight::Dim::dark, 0.78}, {Spotlight::Dim::medium, 0.6}};
    for (const auto& d : dims) {
        spotlight.setDim(d.dim);
        EXPECT_DOUBLE_EQ(window.alpha(), d.alpha);
    }

    spotlight.hide();
    EXPECT_FALSE(spotlight.isShown());
    // The monitors are gone as soon as hide() returns, without waiting for the fade, and the
    // show() that follows must work straight after it.
    EXPECT_EQ(spotlight.monitorCount(), 0);
    spotlight.show();
    EXPECT_TRUE(spotlight.isShown()) << "shown again at once";

    sim::setScreens({});
    spotlight.hide();
    spotlight.show();
    EXPECT_FALSE(spotlight.isShown()) << "no screens: off";
}

TEST_F(SpotlightTest, TheHoleSitsOnTheMiddleOfTheCursorImage)
{
    Spotlight spotlight;
    spotlight.show();
    const SpotlightWindow& window = *spotlight.windows()[0];
    // The offset runs from the pointer to the centre of the cursor image. For a 20 × 28 image with
    // its hot spot at (4, 4) the centre lies (10 - 4, 14 - 4) = (6, 10) away, and y is negated
    // because screen y grows upward. An enlargement of 2 doubles that to (12, -20), while 0.5
    // counts as 1. With no image, or an empty one, the fixed offset (4, -7) applies.
    const struct {
        std::optional<CursorImage> cursor;
        QVariant enlarge;
        QPointF offset;
    } cases[] = {
        {std::nullopt, {}, {4, -7}},
        {CursorImage{{20, 28}, {4, 4}}, {}, {6, -10}},
        {CursorImage{{20, 28}, {4, 4}}, 2.0, {12, -20}},
        {CursorImage{{20, 28}, {4, 4}}, 0.5, {6, -10}},
        {CursorImage{{0, 0}, {4, 4}}, {}, {4, -7}},
    };
    for (const auto& c : cases) {
        sim::setSystemCursor(c.cursor);
        Prefs::set(QStringLiteral("mouseDriverCursorSize"), c.enlarge, universalAccess);
        sim::movePointerInOtherApp({700, 450});
        // Snapping the hole to pixels can shift its centre slightly, hence the tolerance of half a
        // point.
        EXPECT_NEAR(centre(window).x(), 700 + c.offset.x(), 0.5);
        EXPECT_NEAR(centre(window).y(), 450 + c.offset.y(), 0.5);
        // At scale 2, twice a pixel-aligned x is an integer, so rounding must leave it unchanged.
        EXPECT_DOUBLE_EQ(std::round(window.holeFrame().x() * 2), window.holeFrame().x() * 2) << "on a whole pixel";
    }
}

TEST_F(SpotlightTest, StripsNeverGoNegativeAndOtherScreensDimEvenly)
{
    sim::setScreens({screen(1, QRectF(0, 0, 1440, 900), 2), screen(2, QRectF(1440, 0, 1920, 1080), 1)});
    Spotlight spotlight;
    spotlight.show();
    ASSERT_EQ(spotlight.windows().size(), 2);
    // This close to the corner, the hole image reaches past the left and bottom edges, where a
    // plain subtraction would give strips of negative size.
    sim::movePointerInOtherApp({2, 2});
    const SpotlightWindow& first = *spotlight.windows()[0];
    const SpotlightWindow& second = *spotlight.windows()[1];
    EXPECT_TRUE(first.holeVisible());
    for (const QRectF& strip : first.strips()) {
        EXPECT_GE(strip.width(), 0);
        EXPECT_GE(strip.height(), 0);
    }
    EXPECT_FALSE(second.holeVisible());
    // Strips are in the window's own coordinates: the first starts at 0 although the screen starts
    // at x 1440, and with no hole it covers the whole screen.
    EXPECT_EQ(second.strips()[0], QRectF(0, 0, 1920, 1080));

    // The band hides on a screen that does not hold the pointer, though it reaches across.
    spotlight.setShape(Spotlight::Shape::band);
    EXPECT_TRUE(first.holeVisible());
    EXPECT_FALSE(second.holeVisible());
    // The pointer is still at x 2, so 720, half of 1440, shows that the band ignores the pointer's
    // x.
    EXPECT_NEAR(centre(first).x(), 720, 0.5) << "the band is centred on its screen";
}

} // namespace
} // namespace tumblers
