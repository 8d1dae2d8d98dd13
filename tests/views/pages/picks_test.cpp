/*
 * Checks two rows of buttons that differ in who owns the choice. ModeTabs writes a tapped tab's
 * value to its binding and shows the tab that matches it, while QuickPicks is given the choice
 * when built, calls back on a click and leaves its own lighting as it was. Both track the hovered
 * button by position.
 */
#include "page_test_support.h"
#include "views/pages/kit/mode_tabs.h"
#include "views/pages/kit/quick_picks.h"

#include <QTest>

namespace tumblers {
namespace {

using namespace tumblers::testing;

class PicksTest : public PageTest {};

enum class PicksKind { color, gradient, picture };

QList<ModeTabs<PicksKind>::Tab> kinds()
{
    // The picture kind has no tab here, which lets a test hold a selection that matches none.
    return {{PicksKind::color, "circle.fill", "Colour"}, {PicksKind::gradient, "drop.fill", "Gradient"}};
}

TEST_F(PicksTest, ATabStripWithoutAMatchShowsNoCapsuleUntilATabIsTapped)
{
    auto selection = Binding<PicksKind>::held(PicksKind::picture);
    ModeTabs<PicksKind> tabs(selection, kinds());
    EXPECT_FALSE(tabs.selectedIndex());
    QTest::mouseClick(tabs.button(1), Qt::LeftButton);
    EXPECT_EQ(selection.get(), PicksKind::gradient);
    EXPECT_EQ(tabs.selectedIndex(), 1);
}

TEST_F(PicksTest, TappingTheSelectedTabWritesTheSameValue)
{
    int writes = 0;
    PicksKind value = PicksKind::color;
    // A getter and setter in place of a held binding, so that writes are counted even when the
    // value stays the same.
    ModeTabs<PicksKind> tabs({[&] { return value; }, [&](const PicksKind& next) { ++writes, value = next; }}, kinds());
    QTest::mouseClick(tabs.button(0), Qt::LeftButton);
    EXPECT_EQ(writes, 1);
    EXPECT_EQ(value, PicksKind::color);
}

TEST_F(PicksTest, TheSelectedTabIsNeverHoverLitAndHoverPassesToTheNeighbour)
{
    auto selection = Binding<PicksKind>::held(PicksKind::color);
    ModeTabs<PicksKind> tabs(selection, kinds());
    enter(tabs.button(0));
    // The pointer is tracked on the selected tab as well; only the lighting is held back.
    EXPECT_EQ(tabs.hovered(), 0);
    EXPECT_FALSE(tabs.isHoverLit(0));
    enter(tabs.button(1));
    leave(tabs.button(0));
    EXPECT_TRUE(tabs.isHoverLit(1));
    EXPECT_EQ(tabs.button(1)->cursor().shape(), Qt::PointingHandCursor);
}

TEST_F(PicksTest, QuickPicksLightByChoiceOrAll)
{
    struct Case {
        std::optional<int> chosen;
        bool allLit;
        QList<bool> lit;
    };
    const QList<QuickPicks<int>::Pick> picks{{5, "5m"}, {15, "15m"}, {5, "five"}};
    // The allLit flag wins over the choice: with 99, which matches no pick, all three still light.
    const Case cases[] = {
        {std::nullopt, false, {false, false, false}},
        {15, false, {false, true, false}},
        {5, false, {true, false, true}}, // equal values both light
        {std::nullopt, true, {true, true, true}},
        {99, true, {true, true, true}},
    };
    for (const Case& c : cases) {
        QuickPicks<int> row(picks, c.chosen, QColor(Qt::red), c.allLit, false, [](const int&) {});
        QList<bool> lit;
        for (int i = 0; i < row.count(); ++i)
            lit.append(row.isLit(i));
        // In the failure message -1 stands for no choice.
        EXPECT_EQ(lit, c.lit) << (c.chosen ? *c.chosen : -1) << c.allLit;
    }
}

TEST_F(PicksTest, QuickPicksCallBackAndTrackHoverByPosition)
{
    QList<int> picked;
    // Both picks carry 5, so hover can only be told apart by position, while a choice of 5 lights
    // both.
    QuickPicks<int> row({{5, "a"}, {5, "b"}}, 5, QColor(Qt::red), false, true, [&](const int& v) { picked.append(v); });
    EXPECT_EQ(row.height(), 30);
    enter(row.button(1));
    EXPECT_EQ(row.hovered(), 1);
    QTest::mouseClick(row.button(1), Qt::LeftButton);
    EXPECT_EQ(picked, QList<int>({5}));
    // The control never changes the choice itself.
    EXPECT_TRUE(row.isLit(0) && row.isLit(1));

    QuickPicks<int> natural({{1, "+1m"}}, std::nullopt, QColor(Qt::red), true, false, [](const int&) {});
    EXPECT_EQ(natural.height(), 26);
}

} // namespace
} // namespace tumblers
