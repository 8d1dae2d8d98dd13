/*
 * Moves rows by mouse, by keyboard and by accessibility action in the list of modes, the steps of
 * a mode editor and the list of custom switches, then compares the order that ends up in the
 * models. The drag tests share one table of cases: three items are stored, synthetic mouse events
 * carry one row over another, and the order is read from the shared model, again after the shared
 * objects were reset. Drop points come from real row geometry, so a widget has to be laid out
 * before a drag.
 */
#include "kit/fixture.h"

#include "model/catalog/custom_switches.h"
#include "model/modes/modes.h"
#include "support/shared.h"
#include "views/editors/custom_switch_section.h"
#include "views/editors/editor_kit.h"
#include "views/editors/mode_editor.h"
#include "views/editors/modes_settings.h"
#include "views/editors/row_reorder.h"
#include "views/editors/step_rows.h"
#include "views/settings/settings_kit.h"

#include <QAccessible>
#include <QApplication>
#include <QMouseEvent>
#include <QTest>

#include <map>

namespace tumblers {
namespace {

using testing::TumblersTest;

// One drag: the row at `from` is let go over the upper or lower half of the row at `onto`; the rows
// then stand in `order`.
struct DragCase {
    const char* name;
    // Both indices count from 0 in the list as it stands before the move: 0 onto 2, lower half,
    // takes A past C and gives B, C, A.
    int from;
    int onto;
    bool below;
    QStringList order;
};

// From A, B, C: the first, a middle and the last row each moved.
const DragCase dragCases[] = {
    {"first to the end", 0, 2, true, {"B", "C", "A"}},
    {"middle to the top", 1, 0, false, {"B", "A", "C"}},
    {"last between the others", 2, 1, false, {"A", "C", "B"}},
};

class ReorderTest : public TumblersTest {
protected:
    // The event goes straight to `widget`; nothing looks up what lies under the point. The moves
    // and the release therefore still reach the pressed row while the pointer is over another one,
    // as they do under Qt's mouse grab.
    static void send(QWidget* widget, QEvent::Type type, const QPoint& global, Qt::MouseButton button,
                     Qt::MouseButtons buttons)
    {
        QMouseEvent event(type, QPointF(widget->mapFromGlobal(global)), QPointF(global), button, buttons,
                          Qt::NoModifier);
        QApplication::sendEvent(widget, &event);
    }

    // Presses `row` in its middle, drags it over `onto` and lets go there.
    static void drag(QWidget* row, QWidget* onto, bool below)
    {
        // Both points are worked out before the press, so rows that shift during the drag cannot
        // move the goal.
        const QPoint start = row->mapToGlobal(row->rect().center());
        // A quarter of the height away from the middle on either side: for a target 40 pixels
        // high, y is 30 for the lower half and 10 for the upper.
        const QPoint end = onto->mapToGlobal(QPoint(onto->width() / 2, below ? onto->height() * 3 / 4 : onto->height() / 4));
        send(row, QEvent::MouseButtonPress, start, Qt::LeftButton, Qt::LeftButton);
        // One pixel beyond Qt's own limit between a click and a drag: with a limit of 10 the
        // pointer goes down 11.
        send(row, QEvent::MouseMove, start + QPoint(0, QApplication::startDragDistance() + 1), Qt::NoButton,
             Qt::LeftButton);
        send(row, QEvent::MouseMove, end, Qt::NoButton, Qt::LeftButton);
        send(row, QEvent::MouseButtonRelease, end, Qt::LeftButton, Qt::NoButton);
    }

    // Shows the widget and lets its layout (and a list built again meanwhile) settle.
    static void layOut(QWidget& widget)
    {
        widget.resize(640, 900);
        widget.show();
        // One turn may post work for the next, so a single pass could leave rows with old
        // geometry.
        for (int i = 0; i < 3; ++i)
            QCoreApplication::processEvents();
    }

    // The moves a row offers to assistive technology.
    static QStringList moves(QWidget* row)
    {
        QStringList found;
        // Other actions, such as Press, are dropped and the row's own order is kept, so a test can
        // compare the whole list.
        for (const QString& name : actions(row)) {
            if (name == RowReorder::moveUpAction() || name == RowReorder::moveDownAction())
                found << name;
        }
        return found;
    }

    static QStringList actions(QWidget* row)
    {
        QAccessibleInterface* element = QAccessible::queryAccessibleInterface(row);
        // A row without an accessible interface or without actions gives an empty list, so a test
        // fails on its comparison instead of crashing here.
        return element && element->actionInterface() ? element->actionInterface()->actionNames() : QStringList();
    }

    static Mode named(const QString& name, QList<RuleStep> steps = {RuleStep::tumbler(TumblerID::darkMode, true)})
    {
        Mode mode;
        // A new id per call keeps modes apart even when their names and steps are equal.
        mode.id = QUuid::createUuid();
        mode.name = name;
        mode.symbol = QStringLiteral("sparkles");
        mode.steps = std::move(steps);
        return mode;
    }

    static QStringList modeNames()
    {
        QStringList names;
        for (const Mode& mode : Modes::shared().modes())
            names << mode.name;
        return names;
    }

    static QStringList switchNames()
    {
        QStringList names;
        for (const CustomSwitch& item : CustomSwitches::shared().switches())
            names << item.name;
        return names;
    }

    // Finds the row by its place at the time of the call. After a move the same index is another
    // mode, so tests ask again instead of keeping the pointer.
    static QWidget* modeRow(ModesSettings& pane, int index) { return pane.form()->sections().first()->row(index); }
};

TEST_F(ReorderTest, AModeDraggedToAnotherPlaceIsStoredInThatOrderAndKeepsItAfterARelaunch)
{
    for (const DragCase& c : dragCases) {
        SCOPED_TRACE(c.name);
        // Set again for each case, as the case before leaves its own order behind.
        Modes::shared().setModes({named("A"), named("B"), named("C")});
        {
            // The inner block ends the pane before the shared objects it shows are reset.
            ModesSettings pane;
            layOut(pane);
            drag(modeRow(pane, c.from), modeRow(pane, c.onto), c.below);
            EXPECT_EQ(modeNames(), c.order);
            // The press and the release both reach the same row, just as in a click, so the row
            // has to tell the two apart by the distance moved.
            EXPECT_EQ(pane.editor(), nullptr) << "a drag is no click";
            // The pane follows the list.
            EXPECT_EQ(modeRow(pane, 0)->accessibleName(), c.order.first());
        }
        // Without the reset the next comparison would only ask the same object in memory a second
        // time.
        Shared::resetAll();
        EXPECT_EQ(modeNames(), c.order) << "read back as a relaunch reads it";
    }
}

TEST_F(ReorderTest, AModeDroppedWhereItWasOrWithEscapeStaysAndWritesNothing)
{
    Modes::shared().setModes({named("A"), named("B"), named("C")});
    ModesSettings pane;
    layOut(pane);
    int changes = 0;
    // Connected after setModes(), so the signal of the set-up is not counted.
    QObject::connect(&Modes::shared(), &Modes::modesChanged, &pane, [&] { ++changes; });
    // The gap below B is where B already stands, so the order stays A, B, C.
    drag(modeRow(pane, 1), modeRow(pane, 1), true);
    EXPECT_EQ(modeNames(), QStringList({"A", "B", "C"}));

    // Escape during the drag puts the row back.
    QWidget* row = modeRow(pane, 0);
    const QPoint start = row->mapToGlobal(row->rect().center());
    send(row, QEvent::MouseButtonPress, start, Qt::LeftButton, Qt::LeftButton);
    send(row, QEvent::MouseMove, modeRow(pane, 2)->mapToGlobal(QPoint(10, 30)), Qt::NoButton, Qt::LeftButton);
    // The key comes while the button is still down; after the release the drop would already be
    // done.
    QTest::keyClick(row, Qt::Key_Escape);
    // The button still comes up after Escape, and this late release must not drop the row after
    // all.
    send(row, QEvent::MouseButtonRelease, start, Qt::LeftButton, Qt::NoButton);
    EXPECT_EQ(modeNames(), QStringList({"A", "B", "C"}));
    EXPECT_EQ(changes, 0);
}

TEST_F(ReorderTest, CommandArrowsAndTheAssistiveActionsMoveAModeByOnePlace)
{
    Modes::shared().setModes({named("A"), named("B"), named("C")});
    ModesSettings pane;
    layOut(pane);
    EXPECT_EQ(moves(modeRow(pane, 0)), QStringList({"Move Down"}));
    EXPECT_EQ(moves(modeRow(pane, 1)), QStringList({"Move Up", "Move Down"}));
    EXPECT_EQ(moves(modeRow(pane, 2)), QStringList({"Move Up"}));
    EXPECT_TRUE(actions(modeRow(pane, 0)).contains(QStringLiteral("Press"))) << "the row still opens its mode";

    modeRow(pane, 0)->setFocus();
    // Command is Qt::MetaModifier here, not Qt::ControlModifier as in Qt's default mapping on
    // macOS.
    QTest::keyClick(modeRow(pane, 0), Qt::Key_Down, Qt::MetaModifier);
    EXPECT_EQ(modeNames(), QStringList({"B", "A", "C"}));
    // QWidget::focusWidget() asks for the focus child within the pane, so the check does not need
    // an active window.
    EXPECT_EQ(pane.focusWidget(), modeRow(pane, 1)) << "the moved row keeps the focus";
    QTest::keyClick(modeRow(pane, 1), Qt::Key_Up, Qt::MetaModifier);
    EXPECT_EQ(modeNames(), QStringList({"A", "B", "C"}));

    QAccessible::queryAccessibleInterface(modeRow(pane, 2))->actionInterface()->doAction(RowReorder::moveUpAction());
    EXPECT_EQ(modeNames(), QStringList({"A", "C", "B"}));
    // The first row has no way up.
    QTest::keyClick(modeRow(pane, 0), Qt::Key_Up, Qt::MetaModifier);
    EXPECT_EQ(modeNames(), QStringList({"A", "C", "B"}));
}

TEST_F(ReorderTest, MovingARunningModeLeavesItsSessionAsItWas)
{
    const Mode a = named("A", {RuleStep::tumbler(TumblerID::darkMode, true)});
    Modes::shared().setModes({a, named("B"), named("C")});
    Modes::shared().toggle(a.id);
    drain();
    // With no session running, the last comparison would hold for two empty lists and prove
    // nothing.
    ASSERT_EQ(Modes::shared().sessions().size(), 1);
    const QList<Modes::Session> before = Modes::shared().sessions();
    ModesSettings pane;
    layOut(pane);
    drag(modeRow(pane, 0), modeRow(pane, 2), true);
    drain();
    EXPECT_EQ(modeNames(), QStringList({"B", "C", "A"}));
    EXPECT_EQ(Modes::shared().sessions(), before);
}

TEST_F(ReorderTest, AStepDraggedInTheEditorIsSavedInThatOrderAndKeepsItAfterARelaunch)
{
    // A, B and C stand for three steps.
    const std::map<QString, RuleStep> steps{{"A", RuleStep::tumbler(TumblerID::darkMode, true)},
                                            {"B", RuleStep::tumbler(TumblerID::keepAwake, true)},
                                            {"C", RuleStep::tumbler(TumblerID::doNotDisturb, false)}};
    for (const DragCase& c : dragCases) {
        SCOPED_TRACE(c.name);
        const Mode mode = named("Work", {steps.at("A"), steps.at("B"), steps.at("C")});
        Modes::shared().setModes({mode});
        {
            // The sheet edits a copy and hands it to this callback on Save, which is the only way
            // the new order reaches the stored mode.
            ModeEditor sheet(mode, false, [](const Mode& saved) { Modes::shared().update(saved); }, [] {});
            layOut(sheet);
            const auto stepRow = [&](int index) { return sheet.section(QStringLiteral("Does"))->row(index); };
            // Makes sure that indices 0 to 2 are the three steps; with another row among them the
            // cases would drag the wrong ones.
            ASSERT_NE(qobject_cast<StepRow*>(stepRow(2)), nullptr);
            drag(stepRow(c.from), stepRow(c.onto), c.below);
            QList<RuleStep> order;
            for (const QString& name : c.order)
                order << steps.at(name);
            EXPECT_EQ(sheet.mode().steps, order);
            EXPECT_EQ(Modes::shared().mode(mode.id)->steps, mode.steps) << "nothing is stored before Save";
            sheet.footer()->saveButton()->click();
        }
        Shared::resetAll();
        QList<RuleStep> order;
        for (const QString& name : c.order)
            order << steps.at(name);
        EXPECT_EQ(Modes::shared().mode(mode.id)->steps, order);
    }
}

TEST_F(ReorderTest, AnOwnSwitchDraggedToAnotherPlaceIsStoredAtOnceAndKeepsItAfterARelaunch)
{
    for (const DragCase& c : dragCases) {
        SCOPED_TRACE(c.name);
        QList<CustomSwitch> three;
        for (const char* name : {"A", "B", "C"}) {
            CustomSwitch item;
            item.name = name;
            // `true` is a shell command that does nothing and succeeds, so running it would be
            // harmless.
            item.on = QStringLiteral("true");
            item.off = QStringLiteral("true");
            three << item;
        }
        CustomSwitches::shared().setSwitches(three);
        {
            CustomSwitchSection section;
            layOut(section);
            const auto row = [&](int index) { return section.section()->row(index); };
            drag(row(c.from), row(c.onto), c.below);
            // No Save comes in between, unlike for the steps of a mode: the release itself changes
            // the list.
            EXPECT_EQ(switchNames(), c.order);
            EXPECT_EQ(section.editor(), nullptr) << "a drag is no click";
        }
        Shared::resetAll();
        EXPECT_EQ(switchNames(), c.order) << "read back from the file as a relaunch reads it";
    }
}

} // namespace
} // namespace tumblers
