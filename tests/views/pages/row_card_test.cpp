/*
 * Checks a card that stacks rows with dividers between them, and the option and switch rows that
 * can stand in it. Cards are filled with plain widgets and asked for their counts, while the
 * option and switch rows are read through their layout, accessibility interface and child views.
 * The switch row shares a held binding with the test, so a click can be followed from the toggle
 * to the value and on to the badge.
 */
#include "page_test_support.h"
#include "views/kit/badges/icon_badge.h"
#include "views/kit/switch_toggle.h"
#include "views/kit/text_view.h"
#include "views/pages/kit/row_card.h"

#include <QLabel>
#include <QLayout>
#include <QTest>

namespace tumblers {
namespace {

using namespace tumblers::testing;

class RowCardTest : public PageTest {};

QWidget* row()
{
    auto* widget = new QWidget;
    widget->setMinimumHeight(30);
    return widget;
}

TEST_F(RowCardTest, DividersStandOnlyBetweenShownRows)
{
    RowCard one;
    one.add(row());
    EXPECT_EQ(one.dividerCount(), 0);

    RowCard three(QString("Steps"));
    three.add(row()).add(row()).add(row());
    EXPECT_EQ(three.dividerCount(), 2);
    EXPECT_TRUE(three.hasHeading());

    // A list and an optional view: each element and the present view are rows of their own.
    RowCard mixed;
    QWidget* absent = nullptr;
    // The null pointer adds nothing and the list adds its two elements, so 2 + 0 + 1 gives 3 rows
    // with 2 dividers.
    mixed.add(QList<QWidget*>{row(), row()}).add(absent).add(row());
    EXPECT_EQ(mixed.rows().size(), 3);
    EXPECT_EQ(mixed.dividerCount(), 2);
    // Hiding one of three rows leaves two showing, which need a single divider.
    mixed.rows().first()->hide();
    EXPECT_EQ(mixed.dividerCount(), 1);

    RowCard empty(QString("Nothing"));
    EXPECT_EQ(empty.dividerCount(), 0);
    EXPECT_TRUE(empty.hasHeading());
}

TEST_F(RowCardTest, AnOptionRowIsAtLeast46HighWithMorePaddingForADetail)
{
    OptionRow plain("Icons", std::nullopt, new QLabel("x"));
    EXPECT_GE(plain.minimumHeight(), 46);
    EXPECT_EQ(plain.layout()->contentsMargins().top(), 4);
    EXPECT_EQ(plain.detailView(), nullptr);

    OptionRow detailed("Icons", QString("Hides every icon on the desktop."), new QLabel("x"));
    EXPECT_EQ(detailed.layout()->contentsMargins().top(), 11);
    EXPECT_EQ(detailed.layout()->contentsMargins().bottom(), 11);
    ASSERT_NE(detailed.detailView(), nullptr);
    EXPECT_TRUE(detailed.detailView()->hasHeightForWidth());
    // The control keeps its own size.
    EXPECT_EQ(detailed.control()->sizePolicy().horizontalPolicy(), QSizePolicy::Fixed);
}

TEST_F(RowCardTest, ASwitchRowIsOneElementAndItsBadgeLightsWithTheSwitch)
{
    auto on = Binding<bool>::held(false);
    SwitchRow row("Count down", QString("Three seconds first"), SwitchRow::Badge{"timer", QColor(Qt::red)}, on);
    EXPECT_EQ(accessibleText(&row, QAccessible::Name), "Count down");
    // No accessible children: label, badge and toggle are announced as one element, whose name and
    // value are checked on the row itself.
    EXPECT_EQ(accessibleOf(&row)->childCount(), 0);
    EXPECT_GE(row.minimumHeight(), 44);
    ASSERT_NE(row.badge(), nullptr);
    EXPECT_FALSE(row.badge()->isOn());
    QTest::mouseClick(row.toggle(), Qt::LeftButton);
    EXPECT_TRUE(on.get());
    EXPECT_TRUE(row.badge()->isOn());
    EXPECT_EQ(accessibleText(&row, QAccessible::Value), "1");

    SwitchRow bare("Plain", std::nullopt, std::nullopt, on);
    EXPECT_EQ(bare.badge(), nullptr);
}

} // namespace
} // namespace tumblers
