/*
 * Drives the turn-off row with real mouse clicks and checks its wording, its lit pills and what
 * ends up in the shared store. The row is given just an id, so the store is where test and widget
 * meet: a test either seeds it before building the row or clicks and reads it back. Plans live in
 * offTimers() and running countdowns in deadlines(), and the tests check that changing one leaves
 * the other as intended. The last tests move up to whole pages and their switch.
 */
#include "model/store/tumbler_store.h"
#include "page_test_support.h"
#include "views/kit/switch_toggle.h"
#include "views/kit/text_view.h"
#include "views/pages/kit/mode_tabs.h"
#include "views/pages/kit/quick_picks.h"
#include "views/pages/kit/session_timer.h"
#include "views/pages/kit/step_pill.h"
#include "views/pages/kit/turn_off_row.h"
#include "views/pages/tumbler_page.h"

#include <QAbstractButton>
#include <QTest>

namespace tumblers {
namespace {

using namespace tumblers::testing;
using Pick = TurnOffRow::Pick;

class TurnOffRowTest : public PageTest {
protected:
    const TumblerID id = TumblerID::darkMode;
    TumblerStore& store() { return TumblerStore::shared(); }
};

// Texts come back in pill order, so a position in the expected list is also the index to pass to
// button().
QStringList turnOffRowTexts(const QuickPicks<Pick>* picks)
{
    QStringList all;
    for (int i = 0; i < picks->count(); ++i)
        all.append(picks->text(i));
    return all;
}

// Returns indices rather than a flag, so comparing with {1} proves both that pill 1 is lit and
// that the others are dark.
QList<int> litPills(const QuickPicks<Pick>* picks)
{
    QList<int> lit;
    for (int i = 0; i < picks->count(); ++i) {
        if (picks->isLit(i))
            lit.append(i);
    }
    return lit;
}

// Seeds nothing, so it relies on the store holding no plan for the id at the start. The order
// pinned here is what later tests lean on: index 1 is 15m and index 6 is the more pill.
TEST_F(TurnOffRowTest, WithNothingStoredItStaysOnAndLightsNothing)
{
    TurnOffRow row(id);
    row.show();
    EXPECT_EQ(row.statusText(), "Stays on until you turn it off.");
    EXPECT_EQ(turnOffRowTexts(row.planPicks()), QStringList({"5m", "15m", "30m", "1h", "2h", "4h", QString::fromUtf8("\u22EF")}));
    EXPECT_TRUE(litPills(row.planPicks()).isEmpty());
    EXPECT_FALSE(row.showsRunning());
}

TEST_F(TurnOffRowTest, APresetStoresItsSpanAndASecondClickClearsIt)
{
    TurnOffRow row(id);
    row.show();
    QTest::mouseClick(row.planPicks()->button(1), Qt::LeftButton);
    EXPECT_EQ(store().offTimers().value(id), OffTimer::after(15));
    // Pins the text form as well as the value, so a change of format fails here.
    EXPECT_EQ(store().offTimers().value(id).stored(), "after:15");
    EXPECT_EQ(row.statusText(), "Turns off after 15 min.");
    EXPECT_EQ(litPills(row.planPicks()), QList<int>({1}));
    // The same pill acts as a toggle: clicking the lit choice goes back to never().
    QTest::mouseClick(row.planPicks()->button(1), Qt::LeftButton);
    EXPECT_EQ(store().offTimers().value(id), OffTimer::never());
}

TEST_F(TurnOffRowTest, TheMorePillNamesAndLightsPlansOffThePresets)
{
    // closed and open are the picks expected to be lit while the further choices are hidden or
    // showing; nullopt means none. For example, 90 minutes is no preset, so it names and lights
    // the more pill when closed, yet lights nothing when open because the custom entry shows it.
    struct Case {
        OffTimer plan;
        QString label;
        std::optional<Pick> closed;
        std::optional<Pick> open;
    };
    const Case cases[] = {
        {OffTimer::never(), QString::fromUtf8("\u22EF"), std::nullopt, Pick::never()},
        {OffTimer::after(30), QString::fromUtf8("\u22EF"), Pick::span(30), Pick::span(30)},
        {OffTimer::after(90), "1h 30m", Pick::more(), std::nullopt},
        {OffTimer::at(6, 0), "Morning", Pick::more(), Pick::morning()},
        {OffTimer::at(0, 0), OffTimer::clock(0, 0), Pick::more(), Pick::midnight()},
        {OffTimer::at(21, 15), OffTimer::clock(21, 15), Pick::more(), Pick::more()},
    };
    for (const Case& c : cases) {
        // The more pill is the last pick, and second is its label. The stored form is streamed to
        // tell which case failed.
        EXPECT_EQ(TurnOffRow::picks(c.plan).last().second, c.label) << c.plan.stored().toStdString();
        EXPECT_EQ(TurnOffRow::chosen(c.plan, false), c.closed) << c.plan.stored().toStdString();
        EXPECT_EQ(TurnOffRow::chosen(c.plan, true), c.open) << c.plan.stored().toStdString();
    }
}

TEST_F(TurnOffRowTest, OpeningTheFurtherChoicesTakesTheSpanIntoTheCustomEntry)
{
    // Stored before the row exists, so the row has to pick up an existing plan when it is built.
    store().setOffTimer(OffTimer::after(90), id);
    TurnOffRow row(id);
    row.show();
    EXPECT_EQ(litPills(row.planPicks()), QList<int>({6}));
    QTest::mouseClick(row.planPicks()->button(6), Qt::LeftButton);
    EXPECT_TRUE(row.more());
    EXPECT_EQ(row.custom(), 90);
    EXPECT_EQ(row.customPill()->shownText(), "1h 30m");
    EXPECT_TRUE(litPills(row.planPicks()).isEmpty());
    EXPECT_TRUE(litPills(row.morePicks()).isEmpty());
    EXPECT_EQ(store().offTimers().value(id), OffTimer::after(90)); // opening stores nothing

    // Morning from the further choices: stored, closed, labelled on the more pill.
    QTest::mouseClick(row.morePicks()->button(0), Qt::LeftButton);
    EXPECT_EQ(store().offTimers().value(id), OffTimer::at(6, 0));
    EXPECT_FALSE(row.more());
    EXPECT_EQ(row.statusText(), "Turns off at " + OffTimer::clock(6, 0) + ".");
    // Checks the hour without the clock() helper used above; both "6:00 AM" and "06:00" contain
    // this text.
    EXPECT_TRUE(row.statusText().contains("6:00")) << row.statusText().toStdString();
    EXPECT_EQ(row.planPicks()->text(6), "Morning");
    // Opened with a time of day, the custom entry keeps its value.
    QTest::mouseClick(row.planPicks()->button(6), Qt::LeftButton);
    EXPECT_EQ(row.custom(), 90);
    EXPECT_EQ(litPills(row.morePicks()), QList<int>({0}));
}

TEST_F(TurnOffRowTest, TheCustomEntryStepsThroughItsThreeScalesAndSetStoresIt)
{
    TurnOffRow row(id);
    row.show();
    QTest::mouseClick(row.planPicks()->button(6), Qt::LeftButton);
    EXPECT_EQ(row.custom(), 45);
    // From 45, eight steps of 5 reach the floor of 5; the remaining presses check that it stays
    // there.
    for (int i = 0; i < 20; ++i)
        row.customPill()->minus();
    QList<qint64> up{row.custom()};
    for (int i = 0; i < 60; ++i) {
        row.customPill()->plus();
        // Presses beyond the limit repeat the value and are skipped. The scales hold 12, 8 and 18
        // values, so 37 steps span them and 60 presses are sure to run into the top at 720.
        if (row.custom() != up.last())
            up.append(row.custom());
    }
    QList<qint64> expected;
    for (qint64 m = 5; m <= 60; m += 5)
        expected.append(m);
    for (qint64 m = 75; m <= 180; m += 15)
        expected.append(m);
    for (qint64 m = 210; m <= 720; m += 30)
        expected.append(m);
    EXPECT_EQ(up, expected);
    QList<qint64> down{row.custom()};
    for (int i = 0; i < 60; ++i) {
        row.customPill()->minus();
        if (row.custom() != down.last())
            down.append(row.custom());
    }
    // Going down must visit the same values, so the step at a boundary depends on direction: from
    // 60, plus adds 15 but minus takes 5.
    std::reverse(expected.begin(), expected.end());
    EXPECT_EQ(down, expected);

    // The downward run ended at 5, so one step up gives the 10 that Set stores.
    row.customPill()->plus();
    QTest::mouseClick(row.setButton(), Qt::LeftButton);
    EXPECT_EQ(store().offTimers().value(id), OffTimer::after(10));
    EXPECT_FALSE(row.more());
}

TEST_F(TurnOffRowTest, WhileRunningItCountsDownAndExtendsOrKeepsOn)
{
    // The tumbler must be on before the pill is clicked, otherwise the click would just store a
    // plan and no countdown would run.
    store().setStates({{id, true}});
    TurnOffRow row(id);
    row.show();
    QTest::mouseClick(row.planPicks()->button(1), Qt::LeftButton); // 15m while on: from now
    ASSERT_TRUE(row.showsRunning());
    EXPECT_EQ(row.statusText(), "Off in 15 minutes");
    // isVisibleTo() asks about visibility relative to the row, so the answer doesn't depend on the
    // row's own window.
    EXPECT_TRUE(row.runningPicks()->isVisibleTo(&row));
    EXPECT_FALSE(row.planPicks()->isVisibleTo(&row));

    // Read before the click, because the extension is measured from the old deadline and not from
    // the current time: 15 * 60 adds 900 seconds.
    const QDateTime before = store().deadlines().value(id);
    QTest::mouseClick(row.runningPicks()->button(0), Qt::LeftButton); // +15m
    EXPECT_EQ(store().deadlines().value(id), before.addSecs(15 * 60));
    EXPECT_EQ(row.statusText(), "Off in 30 minutes");
    EXPECT_EQ(store().offTimers().value(id), OffTimer::after(15)); // the plan stays

    // Keeping it on drops the deadline but not the plan, so the status falls back to the planned
    // 15 minutes.
    QTest::mouseClick(row.keepOnButton(), Qt::LeftButton);
    EXPECT_FALSE(store().deadlines().contains(id));
    EXPECT_FALSE(row.showsRunning());
    EXPECT_EQ(row.statusText(), "Turns off after 15 min.");
}

TEST_F(TurnOffRowTest, SwitchPagesCarryTheRowAndKeepAwakeItsSessionTimer)
{
    TumblerPage dark(TumblerID::darkMode, [] {}, false);
    // A page carries either the row or the session timer, and the accessor for the absent one
    // returns null.
    EXPECT_NE(dark.turnOffRow(), nullptr);
    EXPECT_EQ(dark.sessionTimer(), nullptr);
    ASSERT_NE(dark.toggle(), nullptr);

    TumblerPage awake(TumblerID::keepAwake, [] {}, false);
    EXPECT_EQ(awake.turnOffRow(), nullptr);
    ASSERT_NE(awake.sessionTimer(), nullptr);
    EXPECT_EQ(awake.sessionTimer()->tabs()->count(), 3);
    // Planning on the page stores the keep-awake off-timer.
    QTest::mouseClick(awake.sessionTimer()->tabs()->button(1), Qt::LeftButton);
    EXPECT_EQ(store().offTimers().value(TumblerID::keepAwake), OffTimer::at(18, 0));

    // Asked of the class itself, so no page has to be built for these ids.
    for (const TumblerID& none : {TumblerID::timer, TumblerID::stopwatch, TumblerID::focusSessions})
        EXPECT_FALSE(TumblerPage::hasTurnOffRow(none));
}

TEST_F(TurnOffRowTest, ThePageSwitchFollowsTheStore)
{
    TumblerPage page(id, [] {}, false);
    EXPECT_FALSE(page.toggle()->isChecked());
    // The page already exists here and no event loop runs before the check, so the store's change
    // must reach the switch within the call.
    store().setStates({{id, true}});
    EXPECT_TRUE(page.toggle()->isChecked());
    store().setBusy({id});
    EXPECT_FALSE(page.toggle()->isEnabled());
}

} // namespace
} // namespace tumblers
