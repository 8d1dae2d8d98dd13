/*
 * Exercises a number field that edits a bound value through arrows, typing, keys and scrolling.
 * Each test holds the value in a Binding, gives it to a Figure and reads the result back through
 * that same binding. Arrow steps wrap at the ends of the range, while typed numbers are clamped.
 * Scrolling goes through ScrollSteps, which turns deltas into whole steps and keeps the remainder,
 * and is also tested by itself.
 */
#include "page_test_support.h"
#include "views/pages/kit/figure.h"

#include <QAbstractButton>
#include <QLineEdit>
#include <QTest>
#include <QWheelEvent>

namespace tumblers {
namespace {

using namespace tumblers::testing;

class FigureTest : public PageTest {};

TEST_F(FigureTest, SteppingPastEitherEndWrapsToTheOtherBound)
{
    struct Case {
        Figure::Range range;
        qint64 step;
        qint64 from;
        bool up;
        qint64 to;
    };
    // A step beyond a bound lands on the opposite bound, not on a remainder: 59 + 5 = 64 gives 0,
    // not 4, and going down from 0 gives 59, not 55.
    const Case cases[] = {
        {{0, 23}, 1, 23, true, 0}, {{0, 23}, 1, 0, false, 23}, {{0, 59}, 5, 55, true, 0},
        {{0, 59}, 5, 0, false, 59}, {{0, 59}, 5, 59, true, 0}, {{0, 59}, 5, 20, true, 25},
    };
    for (const Case& c : cases) {
        auto value = Binding<qint64>::held(c.from);
        Figure figure("min", value, c.range, c.step, QColor(Qt::red));
        QTest::mouseClick(c.up ? figure.upArrow() : figure.downArrow(), Qt::LeftButton);
        EXPECT_EQ(value.get(), c.to) << c.from << (c.up ? " up" : " down");
    }
}

TEST_F(FigureTest, TypingClampsIntoTheRangeWithoutRoundingToTheStep)
{
    auto value = Binding<qint64>::held(5);
    Figure figure("min", value, {0, 59}, 5, QColor(Qt::red));
    EXPECT_EQ(figure.shownText(), "05");
    // 75 is cut to 59 and -3 to 0. A typed 7 stays 7 although the step is 5, and the bump then
    // counts from there to 12.
    figure.type("75");
    EXPECT_EQ(value.get(), 59);
    figure.type("-3");
    EXPECT_EQ(value.get(), 0);
    EXPECT_EQ(figure.shownText(), "00");
    figure.type("7");
    EXPECT_EQ(value.get(), 7);
    figure.bump(5);
    EXPECT_EQ(value.get(), 12);
    // Text that is no number leaves the value alone, and the field goes back to showing it.
    figure.type("soon");
    EXPECT_EQ(value.get(), 12);
    EXPECT_EQ(figure.shownText(), "12");
}

TEST_F(FigureTest, TheArrowsShowWithHoverOrFocusAndTheKeysStepOnlyWithFocus)
{
    auto value = Binding<qint64>::held(10);
    QWidget window;
    auto* figure = new Figure("hours", value, {0, 23}, 1, QColor(Qt::red), &window);
    window.show();
    EXPECT_FALSE(figure->arrowsShown());
    EXPECT_EQ(figure->cursor().shape(), Qt::ArrowCursor); // no cursor of its own
    enter(figure);
    EXPECT_TRUE(figure->arrowsShown());
    leave(figure);
    EXPECT_FALSE(figure->arrowsShown());

    // The field has no focus yet, so the key must not change the value.
    QTest::keyClick(&window, Qt::Key_Up);
    EXPECT_EQ(value.get(), 10);
    // A widget gets the keyboard focus only in an active window, so the window is activated and
    // the events are processed before the focus is checked.
    window.activateWindow();
    QApplication::setActiveWindow(&window);
    figure->field()->setFocus();
    QApplication::processEvents();
    ASSERT_TRUE(figure->field()->hasFocus());
    EXPECT_TRUE(figure->arrowsShown());
    QTest::keyClick(figure->field(), Qt::Key_Up);
    EXPECT_EQ(value.get(), 11);
    QTest::keyClick(figure->field(), Qt::Key_Down);
    QTest::keyClick(figure->field(), Qt::Key_Down);
    EXPECT_EQ(value.get(), 9);
}

TEST_F(FigureTest, ScrollMotionIsCarriedBetweenEvents)
{
    QWidget host;
    QList<int> steps;
    ScrollSteps* scroll = ScrollSteps::install(&host, [&](int step) { steps.append(step); });
    // Eight units make a step. The carry goes 7, then 14 gives a step and leaves 6, then 12 gives
    // another and leaves 4.
    for (qreal delta : {7.0, 7.0, 6.0})
        scroll->scroll(delta);
    EXPECT_EQ(steps, QList<int>({1, 1}));
    EXPECT_DOUBLE_EQ(scroll->carry(), 4);
    // Turning round does not clear the carry: 4 - 6 = -2 is still short of a step, and the next -6
    // reaches -8, which is one step back.
    scroll->scroll(-6);
    EXPECT_EQ(steps.size(), 2);
    EXPECT_DOUBLE_EQ(scroll->carry(), -2);
    scroll->scroll(-6);
    EXPECT_EQ(steps, QList<int>({1, 1, -1}));
    EXPECT_DOUBLE_EQ(scroll->carry(), 0);
}

TEST_F(FigureTest, TheWheelOverTheNumberStepsTheFigure)
{
    auto value = Binding<qint64>::held(10);
    Figure figure("min", value, {0, 59}, 5, QColor(Qt::red));
    // A wheel notch (120 eighths of a degree) over the field, which takes clicks of its own.
    QWheelEvent notch(QPointF(5, 5), QPointF(5, 5), QPoint(), QPoint(0, 120), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    // Sent to the field, not to the figure around it, so the figure has to catch it there. One
    // notch is one step of 5.
    QApplication::sendEvent(figure.field(), &notch);
    EXPECT_EQ(value.get(), 15);
    // A trackpad's pixel deltas count as they are.
    QWheelEvent swipe(QPointF(5, 5), QPointF(5, 5), QPoint(0, -8), QPoint(0, -1), Qt::NoButton, Qt::NoModifier,
                      Qt::ScrollUpdate, false);
    // The pixel delta of -8 makes a full step down, from 15 to 10; the angle delta of -1 would be
    // too small for one.
    QApplication::sendEvent(&figure, &swipe);
    EXPECT_EQ(value.get(), 10);
}

} // namespace
} // namespace tumblers
