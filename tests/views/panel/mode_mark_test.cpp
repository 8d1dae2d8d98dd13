/*
 * Renders mode marks and symbols into transparent images and reads single pixels back, so that
 * shape, colour and glow are judged by what is painted. The row of step glyphs is checked through
 * its accessors instead, against modes built with a known number of steps. Fades are moved to
 * their end by setting the animation's time, so no test waits for real time to pass.
 */
#include "kit/fixture.h"
#include "model/modes/modes.h"
#include "model/store/tumbler_store.h"
#include "views/kit/glyphs.h"
#include "views/panel/modes/mode_mark.h"

#include <QImage>
#include <QPainter>
#include <QVariantAnimation>

namespace tumblers {
namespace {

class ModeMarkTest : public testing::TumblersTest {};

// Each call makes a new id, so two calls with the same steps give two distinct modes of equal
// content. The tint is red because the pixel checks tell the disc from white by its green channel.
Mode modeWith(QList<RuleStep> steps, QString symbol = QStringLiteral("moon.fill"))
{
    Mode mode{QUuid::createUuid(), QStringLiteral("Focus"), std::move(symbol), ModeTint::red};
    mode.steps = std::move(steps);
    return mode;
}

// The first `count` switches available on the simulated Mac, each turned on.
QList<RuleStep> availableSteps(int count)
{
    QList<RuleStep> steps;
    for (const TumblerID& id : TumblerID::allCases()) {
        // Actions and choices are passed over, since the step made here is an on or off one. The
        // result is shorter than `count` when too few switches are available.
        if (steps.size() < count && !id.isAction() && !id.isChoice() && TumblerStore::shared().isAvailable(id))
            steps << RuleStep::tumbler(id, true);
    }
    return steps;
}

// Draws the children but not the window background, so pixels that the widget leaves alone stay
// fully transparent.
QImage modeMarkRender(QWidget& widget)
{
    QImage image(widget.size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    widget.render(&image, {}, {}, QWidget::DrawChildren);
    return image;
}

// At 40 the rims are 2 and 1.2. Half the size would give 1 and 0.6, but 1.5 and 0.75 are expected
// at 20, so there the minimums hold.
TEST_F(ModeMarkTest, RimFollowsSizeWithMinimums)
{
    struct Case {
        qreal size;
        bool isOn;
        qreal rim;
    };
    for (const Case& c : {Case{20, true, 1.5}, Case{20, false, 0.75}, Case{40, true, 2}, Case{40, false, 1.2}})
        EXPECT_DOUBLE_EQ(modeDiscRim(c.isOn, c.size), c.rim) << c.size << " " << c.isOn;
}

TEST_F(ModeMarkTest, RecordingSignDrawsARingAndAWhiteDot)
{
    Mode mode = modeWith({}, QStringLiteral("record.circle"));
    ModeMark mark(mode, false, 40);
    const QImage image = modeMarkRender(mark);
    // The margin shifts the 40-point disc, which puts its centre at m + 20. The later samples go
    // straight up from there: 8 points to the gap and 11 to the ring.
    const int m = modeMarkGlowMargin;
    // The dot in the middle is white; between the dot and the ring the disc's red shows; the ring is
    // lighter than the disc beside it.
    const QColor centre = image.pixelColor(m + 20, m + 20);
    EXPECT_GT(centre.redF(), 0.95);
    EXPECT_GT(centre.greenF(), 0.95);
    const QColor gap = image.pixelColor(m + 20, m + 12);
    EXPECT_GT(gap.redF(), 0.6);
    EXPECT_LT(gap.greenF(), 0.5);
    const QColor ring = image.pixelColor(m + 20, m + 9);
    EXPECT_GT(ring.greenF(), gap.greenF() + 0.2);
}

TEST_F(ModeMarkTest, GlowFadesInAndOutWithTheMode)
{
    Mode mode = modeWith({});
    ModeMark mark(mode, false, 40);
    // The disc ends at m + 40, so the sample at m + 44 lies 4 points below it.
    const int m = modeMarkGlowMargin;
    // Below the disc, inside the glow's reach.
    const auto glowAlpha = [&] { return modeMarkRender(mark).pixelColor(m + 20, m + 40 + 4).alphaF(); };
    EXPECT_EQ(glowAlpha(), 0);
    // The last animation found is the newest one. Setting its time to the full duration applies
    // the end value at once.
    const auto finish = [&] {
        const auto fades = mark.findChildren<QVariantAnimation*>();
        ASSERT_FALSE(fades.isEmpty());
        QVariantAnimation* fade = fades.last();
        EXPECT_EQ(fade->duration(), 250);
        fade->setCurrentTime(fade->duration());
    };
    mark.setMode(mode, true);
    // Still below 1 right after the change: the mark fades towards its new state and does not
    // jump.
    EXPECT_LT(mark.lit(), 1);
    finish();
    EXPECT_DOUBLE_EQ(mark.lit(), 1);
    EXPECT_GT(glowAlpha(), 0.05);
    mark.setMode(mode, false);
    finish();
    EXPECT_DOUBLE_EQ(mark.lit(), 0);
    EXPECT_EQ(glowAlpha(), 0);
}

TEST_F(ModeMarkTest, GlyphsShowFiveStepsThenTheCountOfTheRest)
{
    const QList<RuleStep> steps = availableSteps(7);
    ModeGlyphs glyphs(modeWith(steps));
    const int planned = int(Modes::shared().plannedSteps(modeWith(steps)).size());
    // The glyphs stand for planned steps, so "+2" follows from 7 less the 5 shown only if none of
    // the seven was dropped from the plan.
    ASSERT_EQ(planned, 7) << "every step is available on the simulated Mac";
    EXPECT_EQ(glyphs.symbols().size(), 5);
    EXPECT_EQ(glyphs.symbols().first(), steps.first().as<RuleStep::Tumbler>()->id.symbol(true));
    EXPECT_EQ(glyphs.more(), QStringLiteral("+2"));
    EXPECT_EQ(glyphs.toolTip().split(QLatin1Char('\n')).size(), 7);
    EXPECT_EQ(glyphs.toolTip().split(QLatin1Char('\n')).first(), steps.first().title());
}

TEST_F(ModeMarkTest, GlyphsOfBrowserAndIconStepsAndOfNoStep)
{
    ModeGlyphs none(modeWith({}));
    EXPECT_TRUE(none.symbols().isEmpty());
    EXPECT_TRUE(none.more().isEmpty());
    EXPECT_TRUE(none.toolTip().isEmpty());

    ModeGlyphs browser(modeWith({RuleStep::browser(QStringLiteral("org.example.browser")),
                                 RuleStep::tumbler(TumblerID::darkMode, false)}));
    ASSERT_EQ(browser.symbols().size(), 2);
    EXPECT_EQ(browser.symbols()[0], QStringLiteral("globe"));
    // The step turns the switch off, so its glyph is the symbol of the off state.
    EXPECT_EQ(browser.symbols()[1], TumblerID::darkMode.symbol(false));
    EXPECT_TRUE(browser.more().isEmpty());
}

TEST_F(ModeMarkTest, TheNewSystemSymbolsDraw)
{
    for (const char* name : {"lock.shield.fill", "dock.arrow.left.rectangle", "dock.arrow.down.rectangle",
                              "dock.arrow.right.rectangle", "arrow.up.forward.app", "stethoscope", "envelope",
                              "gearshape"}) {
        QImage image(24, 24, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        Glyphs::paint(painter, QRectF(0, 0, 24, 24), QString::fromLatin1(name), Qt::black, 0.5);
        painter.end();
        // Counts pixels with any ink at all. A symbol that drew nothing would leave 0 of the 576,
        // and more than 40 are asked for.
        int inked = 0;
        for (int y = 0; y < 24; ++y)
            for (int x = 0; x < 24; ++x)
                inked += image.pixelColor(x, y).alpha() > 0;
        EXPECT_GT(inked, 40) << name;
    }
}

} // namespace
} // namespace tumblers
