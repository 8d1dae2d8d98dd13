/*
 * Checks the small controls that the pages are built from: step pills, rows of picks, menu pills,
 * tint pills, stages and the switch. Those with a value are bound through a Binding that the test
 * holds: a click writes to the binding, and the control then shows what the binding says, so tests
 * can read both ends. Pointer entry and exit are sent as events through enter and leave, and drawn
 * colours are read from pictures of the widget on a transparent ground.
 */
#include "kit/fixture.h"
#include "model/app/preferences.h"
#include "platform/screens/appearance.h"
#include "page_test_support.h"
#include "views/kit/switch_toggle.h"
#include "views/kit/theme.h"
#include "views/pages/kit/figure.h"
#include "views/pages/kit/menu_pill.h"
#include "views/pages/kit/pill_picks.h"
#include "views/pages/kit/stage.h"
#include "views/pages/kit/step_pill.h"

#include <QAccessible>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QSignalSpy>
#include <QTest>

namespace tumblers {
namespace {

using namespace tumblers::testing;

class PageControlsTest : public PageTest {};

// The step changes at 60: 5 below it, 15 from 60 itself upward.
qint64 turnOffStep(qint64 value)
{
    return value < 60 ? 5 : 15;
}

// Going down uses the step that holds below the current value. From 60 the step up is 15, to 75,
// but the step down is 5, to 55, so going up and then down passes the same stops.
TEST_F(PageControlsTest, AStepPillStepsDownByTheStepBelowAndHoldsItsBounds)
{
    struct Case {
        qint64 from;
        bool plus;
        qint64 to;
    };
    const Case cases[] = {
        {60, false, 55}, {60, true, 75}, {55, true, 60}, {5, false, 5}, {120, true, 120},
        {2, true, 7},     // below the range: plus moves by the step, unclamped below
        {2, false, 5},    // minus brings a value below the range up to the lower bound
        {130, true, 120}, // plus brings a value above the range down to the upper bound
    };
    for (const Case& c : cases) {
        auto value = Binding<qint64>::held(c.from);
        StepPill pill(value, {5, 120}, turnOffStep, [](qint64 v) { return QString::number(v); });
        c.plus ? pill.plus() : pill.minus();
        EXPECT_EQ(value.get(), c.to) << c.from << (c.plus ? " +" : " -");
        EXPECT_EQ(pill.shownText(), QString::number(c.to));
    }
}

TEST_F(PageControlsTest, AStepPillButtonRepeatsWhileHeld)
{
    auto value = Binding<qint64>::held(30);
    StepPill pill(value, {5, 120}, turnOffStep, [](qint64 v) { return QString::number(v); });
    EXPECT_TRUE(pill.plusButton()->autoRepeat());
    enter(pill.plusButton());
    EXPECT_EQ(pill.plusButton()->cursor().shape(), Qt::PointingHandCursor);
    // A press and release with no hold between them makes one step, 30 to 35.
    QTest::mouseClick(pill.plusButton(), Qt::LeftButton);
    EXPECT_EQ(value.get(), 35);
}

TEST_F(PageControlsTest, PillPicksLightTheChosenPickAndWriteAClick)
{
    auto chosen = Binding<int>::held(2);
    PillPicks<int> picks({{1, "One"}, {2, "Two"}, {3, "Three"}}, chosen, QColor(Qt::red));
    ASSERT_EQ(picks.count(), 3);
    // The index counts positions in the list, not values: the value 2 stands at 1.
    EXPECT_EQ(picks.chosenIndex(), 1);
    EXPECT_FALSE(picks.button(0)->isChecked());
    EXPECT_TRUE(picks.button(1)->isChecked());
    EXPECT_TRUE(accessibleOf(picks.button(1))->state().checked);
    EXPECT_EQ(accessibleText(picks.button(2), QAccessible::Name), "Three");

    QTest::mouseClick(picks.button(2), Qt::LeftButton);
    EXPECT_EQ(chosen.get(), 3);
    EXPECT_TRUE(picks.button(2)->isChecked());
    EXPECT_FALSE(picks.button(1)->isChecked());
}

TEST_F(PageControlsTest, PillPicksWithAnUnknownChoiceLightNoneUntilClicked)
{
    auto chosen = Binding<int>::held(9);
    PillPicks<int> picks({{1, "One"}, {2, "Two"}}, chosen, QColor(Qt::red));
    // The index is optional, so this means that no pick matches 9; a match on the first pick would
    // hold 0 and still count as present.
    EXPECT_FALSE(picks.chosenIndex());
    EXPECT_FALSE(picks.button(0)->isChecked() || picks.button(1)->isChecked());
    QTest::mouseClick(picks.button(0), Qt::LeftButton);
    EXPECT_EQ(chosen.get(), 1);
}

// An exit clears the hover only if it comes from the pick that is hovered now. Here the exit of
// pick 0 finds pick 1 hovered and changes nothing, and the exit of pick 1 clears it.
TEST_F(PageControlsTest, ALateLeaveKeepsTheNextPickHovered)
{
    auto chosen = Binding<int>::held(1);
    PillPicks<int> picks({{1, "One"}, {2, "Two"}}, chosen, QColor(Qt::red));
    enter(picks.button(0));
    EXPECT_EQ(picks.hovered(), 0);
    enter(picks.button(1)); // the next pick's entry comes first…
    leave(picks.button(0)); // …and the first one's exit after it
    EXPECT_EQ(picks.hovered(), 1);
    leave(picks.button(1));
    EXPECT_FALSE(picks.hovered());
}

TEST_F(PageControlsTest, ShapePicksShowTheFourShapesInOrder)
{
    // Starts on the last shape, so the check on button 3 ties its position to the band.
    auto chosen = Binding<Spotlight::Shape>::held(Spotlight::Shape::band);
    ShapePicks picks(chosen, QColor(Qt::yellow));
    ASSERT_EQ(picks.count(), 4);
    const QStringList names{"Circle", "Square", "Rectangle", "Band"};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(accessibleText(picks.button(i), QAccessible::Name), names[i]);
        EXPECT_EQ(picks.button(i)->size(), QSize(38, 24));
    }
    EXPECT_TRUE(picks.button(3)->isChecked());
    QTest::mouseClick(picks.button(1), Qt::LeftButton);
    EXPECT_EQ(chosen.get(), Spotlight::Shape::square);
    EXPECT_TRUE(picks.button(1)->isChecked());
}

TEST_F(PageControlsTest, AMenuPillKeepsToItsWidthAndShowsTheChevronOnlyWithoutASymbol)
{
    // Two hundred wide letters ask for far more than 240 points, so the size hint has to be cut.
    MenuPill plain(QString(200, QChar('W')), std::nullopt, std::nullopt, [](QMenu*) {});
    EXPECT_LE(plain.sizeHint().width(), 240);
    EXPECT_EQ(plain.height(), 28);
    EXPECT_TRUE(plain.showsChevron());
    MenuPill leading("Look", QString("paintpalette.fill"), QColor(Qt::blue), [](QMenu*) {});
    EXPECT_FALSE(leading.showsChevron());
    enter(&leading);
    EXPECT_EQ(leading.cursor().shape(), Qt::PointingHandCursor);
}

TEST_F(PageControlsTest, ADisabledMenuPillIsDrawnAtHalfOpacity)
{
    MenuPill pill("Choose", std::nullopt, QColor(Qt::red), [](QMenu*) {});
    pill.resize(pill.sizeHint());
    // The ground of the picture is transparent, so the alpha at this point is the pill's own
    // opacity.
    const int enabledAlpha = picture(pill).pixelColor(4, pill.height() / 2).alpha();
    pill.setEnabled(false);
    const int disabledAlpha = picture(pill).pixelColor(4, pill.height() / 2).alpha();
    ASSERT_GT(enabledAlpha, 0);
    // The tolerance of 2 allows for rounding of the halved alpha to whole steps.
    EXPECT_NEAR(disabledAlpha, enabledAlpha / 2, 2);
}

TEST_F(PageControlsTest, AMenuPickTitlesItselfByTheSelectionAndWritesAChoice)
{
    auto selection = Binding<int>::held(7);
    MenuPick<int> pick(selection, {{1, "Left"}, {2, "Bottom"}});
    EXPECT_EQ(pick.title(), QString()); // no option matches
    // The menu stays open after this call returns, so its actions can be read and triggered by the
    // test.
    pick.openMenu();
    ASSERT_TRUE(pick.menu());
    const QList<QAction*> actions = pick.menu()->actions();
    ASSERT_EQ(actions.size(), 2);
    EXPECT_FALSE(actions[0]->isChecked() || actions[1]->isChecked());
    actions[1]->trigger();
    EXPECT_EQ(selection.get(), 2);
    EXPECT_EQ(pick.title(), "Bottom");
    pick.menu()->close();
    // Opened again, so that the tick is read for the new selection.
    pick.openMenu();
    EXPECT_TRUE(pick.menu()->actions()[1]->isChecked());
    pick.menu()->close();
}

TEST_F(PageControlsTest, ATintPillWithoutAnActionIgnoresThePointer)
{
    // Without a callback the pill is only a label and lets the pointer through. The enter helper
    // sends its event straight to the widget, past that attribute, so the unchanged colour shows
    // that the label itself ignores hover.
    TintPill label("Focus", std::nullopt, QColor(Qt::red), false, 13, 32);
    EXPECT_TRUE(label.testAttribute(Qt::WA_TransparentForMouseEvents));
    const QColor rest = label.textColor();
    enter(&label);
    EXPECT_EQ(label.textColor(), rest);
    EXPECT_EQ(label.height(), 32);

    int clicks = 0;
    TintPill button("Focus", QString("brain"), QColor(Qt::red), false, 13, 32, [&] { ++clicks; });
    EXPECT_NEAR(button.textColor().alphaF(), 0.55, 0.01);
    enter(&button);
    EXPECT_NEAR(button.textColor().alphaF(), 0.85, 0.01);
    EXPECT_NEAR(button.capsuleColor().alphaF(), 0.17, 0.01);
    QTest::mouseClick(&button, Qt::LeftButton);
    EXPECT_EQ(clicks, 1);
}

TEST_F(PageControlsTest, AStageDrawsItsChildrenDarkWhateverTheAppearance)
{
    QWidget host;
    // The host is set light, so the dark setting of the child can only come from the stage it is
    // added to.
    Environment::setDark(&host, false);
    auto* stage = new Stage(12, 16, &host);
    auto* child = new QWidget;
    stage->add(child);
    EXPECT_TRUE(Environment::isDark(child));
    host.resize(200, 100);
    stage->resize(200, 100);
    // In the light appearance the card is opaque black.
    const QColor middle = picture(*stage).pixelColor(100, 50);
    EXPECT_EQ(middle.alpha(), 255);
    EXPECT_LT(middle.value(), 10);
}

TEST_F(PageControlsTest, AStageMarkIsNotAnAccessibleElement)
{
    QWidget host;
    auto* mark = new StageMark(QStringLiteral("mic.fill"), QColor(Qt::red), 48, &host);
    // The mark is decoration: it does get an interface, but one with no role, no name and the
    // invisible state, so assistive technology has nothing to announce.
    QAccessibleInterface* element = QAccessible::queryAccessibleInterface(mark);
    ASSERT_NE(element, nullptr);
    EXPECT_EQ(element->role(), QAccessible::NoRole);
    EXPECT_TRUE(element->state().invisible);
    EXPECT_TRUE(element->text(QAccessible::Name).isEmpty());
    EXPECT_EQ(element->childCount(), 0);
}

// The stock widgets on a stage, such as the fields of the hour and minute figures, are drawn dark too:
// in the light appearance no white box stands on the black card, and none appears after a switch.
TEST_F(PageControlsTest, AStagesStockChildrenAreDarkInTheLightAppearance)
{
    for (const auto appearance : {Preferences::Appearance::light, Preferences::Appearance::dark}) {
        // Each pass starts dark and sets its appearance after the widgets are shown, so the light
        // pass covers a switch on live widgets, while the dark pass sets the same appearance
        // again.
        Preferences::shared().setAppearance(Preferences::Appearance::dark);
        // Hosted as the panel hosts its pages, under a style sheet.
        QWidget host;
        host.setStyleSheet(QStringLiteral("QScrollArea, QScrollArea > QWidget > QWidget { background: transparent; }"));
        auto* stage = new Stage(12, 16, &host);
        auto value = Binding<qint64>::held(25);
        auto* figure = new Figure("min", value, {0, 59}, 5, QColor(Qt::red));
        stage->add(figure);
        auto* words = new QLabel(QStringLiteral("until you turn it off"));
        stage->add(words);
        host.resize(240, 220);
        stage->resize(240, 220);
        host.show();
        Preferences::shared().setAppearance(appearance);
        const QImage image = picture(*stage);
        // Mapped into the stage's coordinates, because the picture is of the stage.
        const QRect field(figure->field()->mapTo(stage, QPoint(0, 0)), figure->field()->size());
        // The field is plain: its corner shows the card, as the card beside the figure does.
        const QColor corner = image.pixelColor(field.topLeft() + QPoint(2, 2));
        const QColor card = image.pixelColor(QPoint(10, field.top() + 2));
        const char* name = appearance == Preferences::Appearance::light ? "light" : "dark";
        EXPECT_EQ(corner.rgba(), card.rgba()) << name;
        // Both passes compare with the dark stock palette, since the stage's children keep it in
        // either appearance.
        const QPalette dark = platform::stockPalette(true);
        EXPECT_EQ(words->palette().color(QPalette::WindowText), dark.color(QPalette::WindowText)) << name;
        EXPECT_EQ(figure->field()->palette().color(QPalette::Highlight), dark.color(QPalette::Highlight)) << name;
    }
}

TEST_F(PageControlsTest, ASwitchToggleWritesTheFlippedValueAndFollowsIt)
{
    auto on = Binding<bool>::held(false);
    SwitchToggle toggle(on, 34, QColor(Qt::green));
    EXPECT_EQ(toggle.size(), QSize(34, 21));
    QTest::mouseClick(&toggle, Qt::LeftButton);
    EXPECT_TRUE(on.get());
    EXPECT_TRUE(toggle.isChecked());
    // A disabled switch takes no click, so the value stays on instead of flipping back.
    toggle.setEnabled(false);
    QTest::mouseClick(&toggle, Qt::LeftButton);
    EXPECT_TRUE(on.get());
}

} // namespace
} // namespace tumblers
