#include "kit/fixture.h"

#include "model/search/panel_search.h"
#include "platform/sim/control.h"
#include "platform/sim/input/event_monitors_control.h"
#include "platform/sim/screens/menu_bar_control.h"
#include "platform/screens/status_bar.h"
#include "views/kit/pop_up_menu.h"
#include "views/menubar/anchored_panel.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QTest>
#include <QVBoxLayout>
#include <QVariantAnimation>

namespace tumblers {
namespace {

using platform::Pointer;
using platform::Screens;
using platform::StatusBar;
using platform::StatusItem;
using testing::TumblersTest;

// Content of a set size with a field, as the panel's root would be.
class Content : public QWidget {
public:
    Content()
    {
        auto* layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        field = new QLineEdit(this);
        layout->addWidget(field);
        layout->addStretch();
        setFixedSize(440, 300);
    }
    QLineEdit* field;
};

class AnchoredPanelTest : public TumblersTest {
protected:
    void SetUp() override
    {
        TumblersTest::SetUp();
        content = new Content;
        panel = std::make_unique<AnchoredPanel>(content, PanelSearch::dropdown());
        panel->onClose = [this] { ++closes; };
        item = StatusBar::system().statusItem(StatusItem::squareLength);
        PanelSearch::dropdown().setAvailable(true);
        platform::sim::setPointer(QPointF(700, 450));
    }

    void TearDown() override
    {
        panel.reset();
        TumblersTest::TearDown();
    }

    // Runs the fade that is under way to its end, as the animation would.
    void finishFade()
    {
        QVariantAnimation* fade = panel->fade();
        fade->setCurrentTime(fade->duration());
        drain();
    }

    void key(int qtKey, const QString& text, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QKeyEvent event(QEvent::KeyPress, qtKey, modifiers, text);
        QApplication::sendEvent(panel->panel(), &event);
        drain();
    }

    Content* content = nullptr;
    std::unique_ptr<AnchoredPanel> panel;
    StatusItem* item = nullptr;
    int closes = 0;
};

TEST_F(AnchoredPanelTest, OpensSixPointsUnderTheButtonCentredAndInsideTheScreen)
{
    // The item stands at the right end of the bar: the panel keeps 8 pt from the right edge.
    panel->open(item);
    const QRectF button = item->buttonFrame();
    EXPECT_EQ(panel->frame(), QRectF(1440 - 440 - 8, button.y() - 300 - 6, 440, 300));
    EXPECT_TRUE(panel->visibility().isShown());
    EXPECT_EQ(panel->anchorRect(), button);

    // Pushed to the left end by a wide item: 8 pt from the left edge.
    StatusItem* wide = StatusBar::system().statusItem(StatusItem::variableLength);
    wide->setLength(0);
    item->setLength(1400 - 10);
    StatusItem* left = StatusBar::system().statusItem(StatusItem::squareLength);
    panel->open(left);
    EXPECT_EQ(panel->frame().x(), 8);

    // In the middle: centred under the button.
    item->setLength(600);
    panel->open(left);
    EXPECT_DOUBLE_EQ(panel->frame().center().x(), left->buttonFrame().center().x());
}

TEST_F(AnchoredPanelTest, ARaisedBottomKeepsEightPointsAboveTheVisibleBottom)
{
    content->setFixedSize(440, 880);
    panel->open(item);
    EXPECT_EQ(panel->frame().y(), 8);
}

TEST_F(AnchoredPanelTest, OnASecondScreenItOpensUnderThePointerInThatMenuBar)
{
    using platform::sim::makeScreen;
    platform::sim::setScreens({makeScreen(1, QRectF(0, 0, 1440, 900), 25, false),
                               makeScreen(2, QRectF(1440, 0, 1920, 1080), 25, false)});
    platform::sim::setPointer(QPointF(2000, 1070));
    panel->open(item);
    EXPECT_EQ(panel->anchorRect(), QRectF(2000 - 12.5, 1055, 25, 25));
    EXPECT_EQ(panel->frame(), QRectF(2000 - 220, 1055 - 300 - 6, 440, 300));

    // Lower on that screen than the bar band: under the button after all.
    platform::sim::setPointer(QPointF(2000, 1000));
    panel->open(item);
    EXPECT_EQ(panel->anchorRect(), item->buttonFrame());
}

TEST_F(AnchoredPanelTest, GrowsDownwardsWithItsContent)
{
    panel->open(item);
    const QRectF before = panel->frame();
    content->setFixedSize(440, 400);
    drain();
    const QRectF after = panel->frame();
    EXPECT_EQ(after.height(), 400);
    EXPECT_EQ(after.x(), before.x());
    EXPECT_EQ(after.y() + after.height(), before.y() + before.height());
}

TEST_F(AnchoredPanelTest, AClickOutsideClosesItExceptWhileHeldOrAMenuIsUp)
{
    panel->open(item);
    finishFade();

    panel->setHolds(1);
    platform::sim::clickInOtherApp(Pointer::location());
    drain();
    EXPECT_TRUE(panel->isVisible());
    panel->setHolds(0);

    QMenu menu;
    menu.addAction(QStringLiteral("On"));
    menu.show();
    platform::sim::clickInOtherApp(Pointer::location());
    drain();
    EXPECT_TRUE(panel->isVisible());
    menu.hide();

    // On the panel itself or on the button: the button's own action decides.
    for (const QPointF& inside : {panel->frame().center(), item->buttonFrame().center()}) {
        platform::sim::setPointer(inside);
        platform::sim::clickInOtherApp(inside);
        drain();
        EXPECT_TRUE(panel->isVisible());
    }

    platform::sim::setPointer(QPointF(100, 100));
    platform::sim::clickInOtherApp(QPointF(100, 100));
    drain();
    EXPECT_EQ(panel->monitorCount(), 0);
    finishFade();
    EXPECT_FALSE(panel->isVisible());
    EXPECT_FALSE(panel->visibility().isShown());
    EXPECT_EQ(closes, 1);
}

// A press on another app's item in the menu bar opens that app's menu: a menu, but none of the app's,
// so the press closes the panel all the same.
TEST_F(AnchoredPanelTest, APressThatOpensAnotherAppsMenuClosesIt)
{
    platform::sim::installMenuBar();
    StatusItem* lantern = nullptr;
    for (StatusItem* each : StatusBar::system().items()) {
        if (each->owner() == QLatin1String("com.northpeak.Lantern"))
            lantern = each;
    }
    ASSERT_NE(lantern, nullptr);
    panel->open(item);
    finishFade();
    const QPointF at = lantern->buttonFrame().center();
    platform::sim::setPointer(at);
    platform::sim::clickInOtherApp(at);
    platform::sim::openItemMenu(lantern);
    ASSERT_TRUE(platform::sim::openMenuOwner().has_value());
    drain();
    finishFade();
    EXPECT_FALSE(panel->isVisible());
    EXPECT_EQ(closes, 1);
}

// Another of the app's windows lying over the panel takes the clicks there: such a click is outside.
TEST_F(AnchoredPanelTest, AClickOnAnotherOfTheAppsWindowsOverItsFrameClosesIt)
{
    panel->open(item);
    finishFade();
    QWidget other(nullptr, Qt::Window);
    const QRect over = Screens::windowGeometry(panel->frame());
    other.setGeometry(over.adjusted(-20, -20, 20, 20));
    other.show();
    platform::sim::setPointer(panel->frame().center());
    QTest::mouseClick(&other, Qt::LeftButton, {}, other.mapFromGlobal(over.center()));
    drain();
    finishFade();
    EXPECT_FALSE(panel->isVisible());
    EXPECT_EQ(closes, 1);
}

TEST_F(AnchoredPanelTest, EscapeEmptiesTheSearchFirstThenCloses)
{
    PanelSearch& search = PanelSearch::dropdown();
    panel->open(item);
    search.setText(QStringLiteral("dark"));
    key(Qt::Key_Escape, QStringLiteral("\x1b"));
    EXPECT_EQ(search.text(), QString());
    EXPECT_TRUE(panel->monitorCount() > 0);

    search.setText(QStringLiteral("   "));
    panel->setHolds(1); // Escape closes all the same
    key(Qt::Key_Escape, QStringLiteral("\x1b"));
    EXPECT_EQ(panel->monitorCount(), 0);
    finishFade();
    EXPECT_FALSE(panel->isVisible());
}

// A menu opened over the panel (a row's, with a submenu) tracks the keyboard itself: each Escape closes
// a menu, and the panel with its search stays until an Escape reaches it.
TEST_F(AnchoredPanelTest, EscapeOnAMenuOverItClosesTheMenuAlone)
{
    PanelSearch& search = PanelSearch::dropdown();
    panel->open(item);
    finishFade();
    auto* menu = new QMenu(content);
    AnchoredPanel::holdWhileShown(menu, content);
    menu->addMenu(QStringLiteral("Turn Off After"))->addAction(QStringLiteral("5 min"));
    menu->addAction(QStringLiteral("Options"));
    popUpMenu(menu, content->mapToGlobal(QPoint(40, 40)));
    QPointer<QMenu> open = menu;
    // Keys come from the display: to the panel, which has the focus, and from it to the open menu.
    const auto press = [&](Qt::Key key) {
        QTest::keyClick(panel->panel()->windowHandle(), key);
        drain();
    };
    press(Qt::Key_Down);
    press(Qt::Key_Right); // into "Turn Off After"
    press(Qt::Key_Escape);
    EXPECT_EQ(QApplication::activePopupWidget(), open.data());
    press(Qt::Key_Escape);
    EXPECT_TRUE(!open || !open->isVisible());
    finishFade();
    EXPECT_TRUE(panel->isVisible());
    EXPECT_GT(panel->monitorCount(), 0);

    // Once no menu is up, Escape is the panel's again: it empties the search, then closes the panel.
    search.setText(QStringLiteral("dark"));
    press(Qt::Key_Escape);
    EXPECT_EQ(search.text(), QString());
    EXPECT_GT(panel->monitorCount(), 0);
    press(Qt::Key_Escape);
    finishFade();
    EXPECT_FALSE(panel->isVisible());
    EXPECT_EQ(closes, 1);
}

TEST_F(AnchoredPanelTest, PrintableKeysGoToTheSearchAndOthersPassThrough)
{
    PanelSearch& search = PanelSearch::dropdown();
    panel->open(item);
    key(Qt::Key_A, QStringLiteral("a"));
    key(Qt::Key_B, QStringLiteral("B"), Qt::ShiftModifier);
    EXPECT_EQ(search.text(), QStringLiteral("aB"));
    EXPECT_EQ(search.focusRequest(), 2);

    // Shortcuts, special keys, white space and composed sequences reach the content.
    key(Qt::Key_A, QStringLiteral("a"), Qt::MetaModifier);
    key(Qt::Key_A, QStringLiteral("a"), Qt::AltModifier);
    key(Qt::Key_Left, QString());
    key(Qt::Key_Return, QStringLiteral("\r"));
    key(Qt::Key_Tab, QStringLiteral("\t"));
    key(Qt::Key_Space, QStringLiteral(" "));
    key(0, QStringLiteral("e\u0301"));
    EXPECT_EQ(search.text(), QStringLiteral("aB"));

    // Not while the search is unavailable or its field has the focus.
    search.setAvailable(false);
    key(Qt::Key_C, QStringLiteral("c"));
    search.setAvailable(true);
    search.setFocused(true);
    key(Qt::Key_D, QStringLiteral("d"));
    EXPECT_EQ(search.text(), QStringLiteral("aB"));
}

// Keys typed faster than the search takes them arrive in their order: a space or a deletion right after
// a letter waits behind it.
TEST_F(AnchoredPanelTest, QuicklyTypedKeysReachTheSearchInTheirOrder)
{
    PanelSearch& search = PanelSearch::dropdown();
    panel->open(item);
    finishFade();
    const auto press = [&](int qtKey, const QString& text) {
        QKeyEvent event(QEvent::KeyPress, qtKey, Qt::NoModifier, text);
        QApplication::sendEvent(panel->panel(), &event);
    };
    for (const QChar c : QStringLiteral("keep"))
        press(Qt::Key_A + (c.unicode() - 'a'), QString(c));
    press(Qt::Key_Space, QStringLiteral(" "));
    press(Qt::Key_X, QStringLiteral("x"));
    press(Qt::Key_Backspace, QStringLiteral("\b"));
    press(Qt::Key_A, QStringLiteral("a"));
    drain();
    EXPECT_EQ(search.text(), QStringLiteral("keep a"));
    EXPECT_EQ(search.focusRequest(), 1);
}

TEST_F(AnchoredPanelTest, TheCaretEndsAfterTheTypedText)
{
    PanelSearch& search = PanelSearch::dropdown();
    QObject::connect(&search, &PanelSearch::textChanged, content->field,
                     [this, &search] { content->field->setText(search.text()); content->field->selectAll(); });
    panel->open(item);
    content->field->setFocus();
    key(Qt::Key_A, QStringLiteral("a"));
    advance(150ms);
    EXPECT_FALSE(content->field->hasSelectedText());
    EXPECT_EQ(content->field->cursorPosition(), 1);
}

TEST_F(AnchoredPanelTest, OpeningDuringTheCloseFadeIsNotUndoneByItsCompletion)
{
    panel->open(item);
    finishFade();
    panel->close();
    // The fade-out completes; its completion waits for its turn, and the panel is opened first.
    QVariantAnimation* fade = panel->fade();
    fade->setCurrentTime(fade->duration());
    panel->open(item);
    drain();
    EXPECT_TRUE(panel->isVisible());
    EXPECT_TRUE(panel->visibility().isShown());
    EXPECT_EQ(closes, 0);
    EXPECT_EQ(panel->monitorCount(), 3);
}

TEST_F(AnchoredPanelTest, ClosingAHiddenPanelRunsNothingAndReopeningReplacesTheMonitors)
{
    panel->close();
    drain();
    EXPECT_EQ(closes, 0);
    panel->open(item);
    panel->open(item);
    EXPECT_EQ(panel->monitorCount(), 3);
    EXPECT_EQ(platform::EventMonitors::count(), 3);
}

TEST_F(AnchoredPanelTest, CentredOpeningSitsAFifthDownTheVisibleFrame)
{
    panel->open(item);
    panel->open(std::optional<platform::ScreenInfo>());
    EXPECT_EQ(panel->anchorRect(), std::nullopt);
    // Visible frame 0,0 1440 × 875: x = 720 − 220, y = 875 − 175 − 300.
    EXPECT_EQ(panel->frame(), QRectF(500, 400, 440, 300));
}

} // namespace
} // namespace tumblers
