/*
 * Checks MinuteRuler as a control that turns drags, wheel turns and accessibility actions into
 * writes to a bound minute count, and RulerTape as static drawing and tick arithmetic. The control
 * keeps two things apart, the whole-minute value in the binding and the fractional position of the
 * tape, so the drag tests read both. The count of haptic ticks is shared, so it is compared with
 * an earlier reading.
 */
#include "page_test_support.h"
#include "platform/sim/input/haptics_control.h"
#include "views/pages/kit/figure.h"
#include "views/pages/kit/minute_ruler.h"

#include <QWheelEvent>

namespace tumblers {
namespace {

using namespace tumblers::testing;

class MinuteRulerTest : public PageTest {};

TEST_F(MinuteRulerTest, ADragMovesTheValueInWholeMinutesHalvesAwayFromZero)
{
    struct Case {
        qreal translation; // negative: to the left
        qint64 change;
    };
    // The position is rounded, not the change. With 10 points a minute, -25 leads to 27.5, which
    // rounds to 28, a change of 3, while 25 leads to 22.5, which rounds to 23, a change of -2.
    const Case cases[] = {{-4, 0}, {4, 0}, {-10, 1}, {-24, 2}, {-25, 3}, {25, -2}};
    for (const Case& c : cases) {
        auto value = Binding<qint64>::held(25);
        MinuteRuler ruler(value, {5, 120}, QColor(Qt::red));
        ruler.dragChanged(c.translation);
        EXPECT_EQ(value.get(), 25 + c.change) << c.translation;
        EXPECT_DOUBLE_EQ(ruler.position(), 25 - c.translation / MinuteRuler::gap);
        // Ending the drag drops the fraction: after -4 the tape stands at 25.4 and settles on 25.
        ruler.dragEnded();
        EXPECT_FALSE(ruler.isDragging());
        EXPECT_DOUBLE_EQ(ruler.position(), double(value.get()));
    }
}

TEST_F(MinuteRulerTest, EachChangeOfTheValueTicksOnceAndDragsStopAtTheEnds)
{
    auto value = Binding<qint64>::held(5);
    MinuteRuler ruler(value, {5, 120}, QColor(Qt::red));
    const int before = platform::sim::hapticAlignments();
    // To the right from 5: the value and the tape stay at the lower end.
    ruler.dragChanged(30);
    EXPECT_EQ(value.get(), 5);
    EXPECT_DOUBLE_EQ(ruler.position(), 5);
    EXPECT_EQ(platform::sim::hapticAlignments(), before);
    // Back and forth across one minute: a tick on each change, none while it stays.
    for (qreal at : {-6.0, -7.0, -4.0, -8.0})
        ruler.dragChanged(at);
    // Translations count from the start of the drag, not from the last call, so from 5 the tape
    // reads 5.6, 5.7, 5.4 and 5.8. The values are 6, 6, 5 and 6, which makes three changes.
    EXPECT_EQ(value.get(), 6);
    EXPECT_EQ(platform::sim::hapticAlignments(), before + 3);
    ruler.dragEnded();
}

TEST_F(MinuteRulerTest, WhileACountdownRunsTheRulerTakesNoInput)
{
    auto value = Binding<qint64>::held(25);
    MinuteRuler ruler(value, {5, 20}, QColor(Qt::red));
    ruler.setRunning(24.5);
    EXPECT_EQ(ruler.tapeRange().lower, 0);
    EXPECT_EQ(ruler.tapeRange().upper, 25);
    // The value 25 lies outside 5 to 20, so a drag or step that got through would pull it into the
    // range.
    ruler.dragChanged(-30);
    ruler.step(1);
    accessibleAction(&ruler, QAccessibleActionInterface::decreaseAction());
    ruler.scrollSteps()->scroll(16);
    EXPECT_EQ(value.get(), 25);
    EXPECT_EQ(ruler.cursor().shape(), Qt::ArrowCursor);
    ruler.setRunning(std::nullopt);
    EXPECT_EQ(ruler.cursor().shape(), Qt::SizeHorCursor);
}

TEST_F(MinuteRulerTest, TheCentreTickIsTheNearestMinuteAndWhite)
{
    QImage tape(200, 60, QImage::Format_ARGB32_Premultiplied);
    tape.fill(Qt::transparent);
    QPainter painter(&tape);
    RulerTape::paint(painter, QRectF(0, 0, 200, 60), 24.5, {0, 25}, QColor(0, 0, 255), MinuteRuler::gap);
    painter.end();
    // 25 stands 5 points right of the centre, 24 five points left of it.
    EXPECT_EQ(tape.pixelColor(105, 57), QColor(Qt::white));
    EXPECT_NE(tape.pixelColor(95, 57), QColor(Qt::white));
    // The centre tick is the longest: 32 points, where its neighbours are 16.
    EXPECT_GT(tape.pixelColor(105, 60 - 30).alpha(), 0);
    // Row 30 lies within the last 32 rows but above the last 16, so only the centre tick reaches
    // it.
    EXPECT_EQ(tape.pixelColor(95, 60 - 30).alpha(), 0);
}

TEST_F(MinuteRulerTest, OnlyTheVisibleTicksAreDrawnWhateverTheRange)
{
    const auto ticks = RulerTape::visibleTicks(300, 5000, {0, 100000}, MinuteRuler::gap);
    ASSERT_TRUE(ticks);
    // Half the width holds 150 / 10 = 15 gaps, and two more ticks are kept on each side, giving
    // 17.
    EXPECT_EQ(ticks->first, 5000 - 17);
    EXPECT_EQ(ticks->second, 5000 + 17);
    // Narrower than two gaps: the centre and two ticks each side that exist.
    const auto narrow = RulerTape::visibleTicks(15, 1, {0, 120}, MinuteRuler::gap);
    ASSERT_TRUE(narrow);
    // Two ticks left of 1 would be -1, so the range cuts the first one to 0.
    EXPECT_EQ(narrow->first, 0);
    EXPECT_EQ(narrow->second, 3);
    EXPECT_FALSE(RulerTape::visibleTicks(100, 50, {60, 40}, MinuteRuler::gap));
}

TEST_F(MinuteRulerTest, AssistiveTechnologyAndTheWheelStepByOneWithinTheRange)
{
    auto value = Binding<qint64>::held(130); // outside: the first input brings it in
    MinuteRuler ruler(value, {5, 120}, QColor(Qt::red));
    EXPECT_EQ(accessibleText(&ruler, QAccessible::Name), "Minutes");
    EXPECT_EQ(accessibleOf(&ruler)->role(), QAccessible::Slider);
    EXPECT_EQ(accessibleOf(&ruler)->childCount(), 0);
    accessibleAction(&ruler, QAccessibleActionInterface::increaseAction());
    EXPECT_EQ(value.get(), 120);
    accessibleAction(&ruler, QAccessibleActionInterface::decreaseAction());
    EXPECT_EQ(value.get(), 119);
    EXPECT_EQ(accessibleText(&ruler, QAccessible::Value), "119");

    const int before = platform::sim::hapticAlignments();
    // An angle delta of 120 is one notch of a usual wheel; upward it adds one minute, 119 to 120.
    QWheelEvent notch(QPointF(10, 10), QPointF(10, 10), QPoint(), QPoint(0, 120), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QApplication::sendEvent(&ruler, &notch);
    EXPECT_EQ(value.get(), 120);
    EXPECT_EQ(platform::sim::hapticAlignments(), before); // the wheel plays no tick
}

} // namespace
} // namespace tumblers
