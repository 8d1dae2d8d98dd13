#include "kit/fixture.h"

#include "model/catalog/tumbler_id.h"
#include "model/feedback/review_client.h"
#include "model/modes/modes.h"
#include "system/preferences/prefs.h"
#include "views/editors/custom_switch_editor.h"
#include "views/editors/custom_switch_section.h"
#include "views/editors/mode_editor.h"
#include "views/editors/rule_editor.h"
#include "views/feedback/review_form.h"
#include "views/kit/glyphs.h"
#include "views/kit/kit_style.h"
#include "views/kit/theme.h"
#include "views/menubar/status_item_controller.h"
#include "views/menubar/status_menu.h"
#include "views/panel/home/tumbler_menu.h"
#include "views/settings/compact_search.h"
#include "views/settings/settings_opener.h"
#include "views/settings/settings_view.h"

#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QKeySequence>
#include <QLineEdit>
#include <QMouseEvent>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPointer>
#include <QScreen>
#include <QScrollBar>
#include <QStyleHints>
#include <QStyleOption>
#include <QTest>
#include <QTextEdit>

#include <gtest/gtest.h>

#include <functional>

namespace tumblers {
namespace {

using testing::TumblersTest;

TEST(KitStyle, ShortcutsShowInKeySymbols)
{
    const struct {
        QKeySequence keys;
        const char* shown;
    } cases[] = {
        {QKeySequence(Qt::META | Qt::Key_Comma), "⌘,"},
        {QKeySequence(Qt::META | Qt::Key_Q), "⌘Q"},
        {QKeySequence(Qt::CTRL | Qt::ALT | Qt::SHIFT | Qt::META | Qt::Key_R), "⌃⌥⇧⌘R"},
        {QKeySequence(Qt::Key_F5), "F5"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(KitStyle::keySymbols(c.keys.toString(QKeySequence::NativeText)), QString::fromUtf8(c.shown))
            << c.shown;
    }
    EXPECT_EQ(KitStyle::keySymbols(QString()), QString());
}

// A widget drawn alone, without the ground of its window, at 2x.
QImage kitStyleRender(QWidget* widget)
{
    QImage image(widget->size() * 2, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(2);
    image.fill(Qt::transparent);
    widget->render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    return image;
}

int alphaAt(const QImage& image, QPointF point)
{
    return qAlpha(image.pixel(int(point.x() * 2), int(point.y() * 2)));
}

// Where the kit draws a control's shape: the indicator of a check box, the whole of other controls.
QRect shapeOf(QWidget* control)
{
    if (auto* box = qobject_cast<QCheckBox*>(control)) {
        QStyleOptionButton option;
        option.initFrom(box);
        return box->style()->subElementRect(QStyle::SE_CheckBoxIndicator, &option, box);
    }
    return control->rect();
}

// The stock controls of a window that draw a frame of the platform's: combo boxes, framed text
// fields and editors, spin boxes and check boxes.
QList<QWidget*> stockControls(QWidget* window)
{
    QList<QWidget*> found;
    for (QWidget* widget : window->findChildren<QWidget*>()) {
        if (!widget->isVisibleTo(window))
            continue;
        if (auto* field = qobject_cast<QLineEdit*>(widget)) {
            if (field->hasFrame() && !qobject_cast<QComboBox*>(field->parentWidget()) &&
                !qobject_cast<QAbstractSpinBox*>(field->parentWidget()))
                found << widget;
        } else if (auto* editor = qobject_cast<QFrame*>(widget);
                   editor && (qobject_cast<QPlainTextEdit*>(widget) || qobject_cast<QTextEdit*>(widget))) {
            if (editor->frameShape() != QFrame::NoFrame)
                found << widget;
        } else if (qobject_cast<QComboBox*>(widget) || qobject_cast<QAbstractSpinBox*>(widget) ||
                   qobject_cast<QCheckBox*>(widget)) {
            found << widget;
        }
    }
    return found;
}

class KitStyleTest : public TumblersTest {
protected:
    void SetUp() override
    {
        TumblersTest::SetUp();
        // Windows show their controls at once, without fading them in.
        Prefs::set(QStringLiteral("reduceMotion"), true, QStringLiteral("com.apple.universalaccess"));
    }

    void TearDown() override
    {
        qDeleteAll(windows);
        windows.clear();
        TumblersTest::TearDown();
    }

    template <class W>
    W* keep(W* window)
    {
        windows.append(window);
        window->show();
        drain();
        return window;
    }

    QList<QWidget*> windows;
};

// Every stock control of the editors, the review form and the settings window is a rounded shape of
// the kit, in dark and in light: nothing is painted in the corner of its frame, where the platform's
// square (or nearly square) frames paint their edge, and its edge is painted halfway down.
TEST_F(KitStyleTest, NoWindowShowsAPlatformControl)
{
    for (const bool dark : {true, false}) {
        Mode mode;
        mode.id = QUuid::createUuid();
        mode.symbol = QStringLiteral("sparkles");
        auto* modeEditor = keep(new ModeEditor(mode, true, [](const Mode&) {}, [] {}));
        Rule battery;
        battery.when = Trigger::batteryBelow(20);
        auto* ruleEditor = keep(new RuleEditor(battery, true, [](const Rule&) {}, [] {}));
        Rule time;
        time.when = Trigger::time(9, 0, {}, 600);
        auto* timeEditor = keep(new RuleEditor(time, true, [](const Rule&) {}, [] {}));
        auto* switchEditor = keep(new CustomSwitchEditor(CustomSwitchSection::fresh(), true, [](const CustomSwitch&) {}, [] {}));
        auto* review = keep(new ReviewForm(ReviewClient(QUrl(QStringLiteral("https://feedback.example.com"))), [] {}));
        SettingsOpener::open(std::nullopt);
        SettingsView* settings = SettingsOpener::view();
        ASSERT_NE(settings, nullptr);
        auto* search = settings->findChild<CompactSearch*>();
        ASSERT_NE(search, nullptr);
        search->commandF();
        drain();

        // The controls the kit must draw, by name.
        ASSERT_NE(ruleEditor->kindPicker(), nullptr);
        ASSERT_NE(ruleEditor->findChild<QAbstractSpinBox*>(QStringLiteral("BatteryPercent")), nullptr);
        ASSERT_NE(timeEditor->findChild<QAbstractSpinBox*>(), nullptr);
        ASSERT_NE(review->consentBox(), nullptr);
        ASSERT_NE(search->field(), nullptr);

        int checked = 0;
        for (QWidget* window : {static_cast<QWidget*>(modeEditor), static_cast<QWidget*>(ruleEditor),
                                static_cast<QWidget*>(timeEditor), static_cast<QWidget*>(switchEditor),
                                static_cast<QWidget*>(review), settings->window()}) {
            Environment::setDark(window, dark);
            for (QWidget* control : stockControls(window)) {
                const QImage image = kitStyleRender(control);
                const QRect shape = shapeOf(control);
                const QString name = QString::fromLatin1(control->metaObject()->className()) + QLatin1Char(' ') +
                                     control->accessibleName() + QLatin1Char(' ') + control->objectName();
                EXPECT_LT(alphaAt(image, shape.topLeft() + QPointF(0.5, 0.5)), 8) << name.toStdString() << (dark ? " dark" : " light");
                EXPECT_GT(alphaAt(image, QPointF(shape.left() + 0.5, shape.center().y())), 8) << name.toStdString() << (dark ? " dark" : " light");
                ++checked;
            }
        }
        EXPECT_GE(checked, 8);
        qDeleteAll(windows);
        windows.clear();
        if (SettingsOpener::view())
            SettingsOpener::view()->window()->close();
        drain();
    }
}

// A field's text and placeholder follow the appearance of the window, also after it changes.
TEST_F(KitStyleTest, FieldTextFollowsTheAppearance)
{
    auto* review = keep(new ReviewForm(ReviewClient(QUrl(QStringLiteral("https://feedback.example.com"))), [] {}));
    Environment::setDark(review, true);
    QLineEdit* name = review->nameField();
    name->repaint();
    EXPECT_EQ(name->palette().color(QPalette::Text), Theme::primary(true));
    review->consentBox()->repaint();
    EXPECT_EQ(review->consentBox()->palette().color(QPalette::WindowText), Theme::primary(true));
    Environment::setDark(review, false);
    name->repaint();
    EXPECT_EQ(name->palette().color(QPalette::Text), Theme::primary(false));
    EXPECT_EQ(name->palette().color(QPalette::PlaceholderText), Theme::tertiary(false));
}

class KitMenuTest : public KitStyleTest {
protected:
    static QMenu* plainMenu(int items)
    {
        auto* menu = new QMenu;
        for (int i = 0; i < items; ++i)
            menu->addAction(QStringLiteral("Item %1").arg(i));
        return menu;
    }

    static QRect area() { return KitStyle::menuArea(QGuiApplication::primaryScreen()); }
};

// Wherever a menu is asked to open, it stands a margin away from the screen's edges and below the
// menu bar.
TEST_F(KitMenuTest, AMenuKeepsAMarginFromTheScreensEdges)
{
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    const QRect allowed = area();
    ASSERT_GE(allowed.left() - screen.left(), KitStyle::screenMargin);
    ASSERT_GE(screen.right() - allowed.right(), KitStyle::screenMargin);
    ASSERT_GE(screen.bottom() - allowed.bottom(), KitStyle::screenMargin);
    ASSERT_GT(allowed.top(), screen.top());
    std::unique_ptr<QMenu> context(TumblerMenuItems::make(TumblerID::darkMode, [] {}, nullptr));
    std::unique_ptr<QMenu> plain(plainMenu(6));
    for (QMenu* menu : {context.get(), plain.get()}) {
        for (const QPoint at : {screen.topLeft(), screen.bottomRight(), QPoint(screen.right(), screen.top()),
                                QPoint(screen.left(), screen.bottom())}) {
            menu->popup(at);
            drain();
            EXPECT_TRUE(allowed.contains(menu->geometry())) << at.x() << "," << at.y();
            menu->close();
        }
    }
}

// A combo box's list is a card like a menu's: its highlighted row keeps off the rounded sides, and the
// list reaches past the box by as much on both sides, so that its rows line up with the box.
TEST_F(KitMenuTest, AComboBoxsHighlightKeepsInsideItsListsRoundedCard)
{
    QWidget host;
    host.resize(320, 120);
    auto* combo = new QComboBox(&host);
    combo->move(100, 40);
    for (int i = 0; i < 30; ++i)
        combo->addItem(QStringLiteral("Item number %1").arg(i));
    host.show();
    drain();
    for (const int current : {0, 12}) {
        SCOPED_TRACE(current);
        combo->setCurrentIndex(current);
        combo->showPopup();
        drain();
        QWidget* popup = combo->view()->window();
        const QRect box(combo->mapToGlobal(QPoint(0, 0)), combo->size());
        EXPECT_EQ(popup->geometry().left(), box.left() - 5);
        EXPECT_GE(popup->geometry().right(), box.right() + 5);
        const QImage shown = popup->grab().toImage();
        const QColor accent = Theme::accent();
        const auto isAccent = [&](int x, int y) {
            const QColor c = shown.pixelColor(x, y);
            return std::abs(c.red() - accent.red()) < 24 && std::abs(c.green() - accent.green()) < 24 &&
                   std::abs(c.blue() - accent.blue()) < 24;
        };
        int highlighted = 0, offTheSides = 0;
        for (int y = 0; y < shown.height(); ++y) {
            for (int x = 0; x < shown.width(); ++x) {
                if (!isAccent(x, y))
                    continue;
                ++highlighted;
                offTheSides += x < 4 || x > shown.width() - 5;
            }
        }
        EXPECT_GT(highlighted, 100);
        EXPECT_EQ(offTheSides, 0);
        combo->hidePopup();
        drain();
    }
}

// A click on a combo box opens its list, and the list stays open however late the app takes the
// click's release; a press held past the double-click interval and let go on an item takes it.
TEST_F(KitMenuTest, AComboBoxsListStaysOpenAfterAQuickClickTakenLate)
{
    QStyleHints* hints = QGuiApplication::styleHints();
    const int interval = hints->mouseDoubleClickInterval();
    QWidget host;
    host.resize(320, 120);
    auto* combo = new QComboBox(&host);
    combo->move(100, 40);
    combo->addItems({QStringLiteral("One"), QStringLiteral("Two"), QStringLiteral("Three")});
    combo->setCurrentIndex(1);
    host.show();
    drain();
    for (const auto& [held, staysOpen] : {std::pair{50, true}, std::pair{interval + 200, false}}) {
        SCOPED_TRACE(held);
        // The list's own wait for the release ends at once, as it does when the app gets to its events
        // only after the interval.
        hints->setMouseDoubleClickInterval(0);
        const QPoint onBox = combo->rect().center();
        QMouseEvent press(QEvent::MouseButtonPress, onBox, combo->mapToGlobal(onBox), Qt::LeftButton, Qt::LeftButton,
                          Qt::NoModifier);
        press.setTimestamp(1000);
        QApplication::sendEvent(combo, &press);
        drain();
        hints->setMouseDoubleClickInterval(interval);
        ASSERT_TRUE(combo->view()->isVisible());
        QWidget* rows = combo->view()->viewport();
        const QPoint onItem = combo->view()->visualRect(combo->view()->currentIndex()).center();
        QMouseEvent release(QEvent::MouseButtonRelease, onItem, rows->mapToGlobal(onItem), Qt::LeftButton,
                            Qt::NoButton, Qt::NoModifier);
        release.setTimestamp(1000 + held);
        QApplication::sendEvent(rows, &release);
        drain();
        EXPECT_EQ(combo->view()->isVisible(), staysOpen);
        EXPECT_EQ(combo->currentIndex(), 1);
        combo->hidePopup();
        drain();
    }
}

// The Switches submenu lists every switch in one column that scrolls, inside the screen below the
// menu bar, beside the status menu.
TEST_F(KitMenuTest, TheSwitchesSubmenuIsOneScrollingColumn)
{
    StatusItemController& controller = StatusItemController::shared();
    controller.start();
    drain();
    std::unique_ptr<QMenu> menu(StatusMenu::make(controller));
    QAction* item = nullptr;
    for (QAction* action : menu->actions())
        item = action->menu() ? action : item;
    ASSERT_NE(item, nullptr);
    QMenu* switches = item->menu();
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    menu->popup(QPoint(screen.right() - 260, area().top()));
    drain();
    menu->setActiveAction(item);
    switches->popup(menu->geometry().topRight());
    drain();
    ASSERT_TRUE(switches->isVisible());

    int entries = 0;
    std::optional<int> column;
    for (QAction* action : switches->actions()) {
        if (action->isSeparator())
            continue;
        ++entries;
        const int x = switches->actionGeometry(action).x();
        if (!column)
            column = x;
        EXPECT_EQ(x, *column) << action->text().toStdString();
    }
    ASSERT_GT(entries * 22, area().height()) << "enough switches to overflow the screen";
    EXPECT_TRUE(area().contains(switches->geometry()));
    EXPECT_TRUE(switches->geometry().right() < menu->geometry().center().x() ||
                switches->geometry().left() > menu->geometry().center().x());
    switches->close();
    menu->close();
}

// A modifier key pressed alone leaves an open menu as it is, and its open submenu too: the tile's menu
// and the status menu, each with every modifier. Escape then closes the submenu, then the menu.
TEST_F(KitMenuTest, AModifierAloneLeavesTheMenuOpen)
{
    StatusItemController& controller = StatusItemController::shared();
    controller.start();
    drain();
    QWidget window;
    window.setGeometry(100, 100, 300, 200);
    window.show();
    drain();
    const std::pair<const char*, std::function<QMenu*()>> menus[] = {
        {"tile", [&] { return TumblerMenuItems::make(TumblerID::darkMode, [] {}, &window); }},
        {"status", [&] { return StatusMenu::make(controller); }},
    };
    const std::pair<const char*, Qt::Key> modifiers[] = {
        {"Option", Qt::Key_Alt}, {"Command", Qt::Key_Meta}, {"Control", Qt::Key_Control}, {"Shift", Qt::Key_Shift}};
    // Keys come from the display to the window with the focus, which hands them to the open menu.
    const auto press = [&](Qt::Key key) {
        QTest::keyClick(window.windowHandle(), key);
        drain();
    };
    for (const auto& [menuName, make] : menus) {
        for (const auto& [modifierName, modifier] : modifiers) {
            SCOPED_TRACE(std::string(menuName) + " " + modifierName);
            QPointer<QMenu> menu = make();
            menu->setAttribute(Qt::WA_DeleteOnClose);
            menu->popup(window.mapToGlobal(QPoint(20, 20)));
            drain();
            ASSERT_EQ(QApplication::activePopupWidget(), menu.data());
            press(modifier);
            if (!menu || !menu->isVisible()) {
                ADD_FAILURE() << "the menu closed";
                continue;
            }
            EXPECT_EQ(QApplication::activePopupWidget(), menu.data());

            // Down to the first item with a submenu, and into it.
            for (int i = 0; i < menu->actions().size() && !(menu->activeAction() && menu->activeAction()->menu()); ++i)
                press(Qt::Key_Down);
            ASSERT_TRUE(menu->activeAction() && menu->activeAction()->menu());
            const QPointer<QMenu> sub = menu->activeAction()->menu();
            press(Qt::Key_Right);
            ASSERT_EQ(QApplication::activePopupWidget(), sub.data());
            press(modifier);
            EXPECT_EQ(QApplication::activePopupWidget(), sub.data());
            EXPECT_TRUE(sub && sub->isVisible() && menu && menu->isVisible());

            press(Qt::Key_Escape);
            EXPECT_TRUE(menu && menu->isVisible());
            EXPECT_EQ(QApplication::activePopupWidget(), menu.data());
            press(Qt::Key_Escape);
            EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
            EXPECT_TRUE(!menu || !menu->isVisible());
            if (menu)
                menu->close();
            drain();
        }
    }
}

// Ink in a row of a menu's picture: pixels far from the colour of the row's ground.
int inkIn(const QImage& image, const QRect& box, QRgb ground)
{
    int count = 0;
    for (int y = box.top(); y <= box.bottom(); ++y) {
        for (int x = box.left(); x <= box.right(); ++x) {
            const QRgb pixel = image.pixel(x, y);
            if (std::abs(qRed(pixel) - qRed(ground)) + std::abs(qGreen(pixel) - qGreen(ground)) +
                    std::abs(qBlue(pixel) - qBlue(ground)) > 90)
                ++count;
        }
    }
    return count;
}

// A checked item shows its check mark beside its image, an unchecked one its image with nothing in
// the check mark's place (no empty box).
TEST_F(KitMenuTest, ACheckedItemKeepsItsImageAndAnUncheckedOneShowsNoBox)
{
    for (const bool dark : {true, false}) {
        QWidget host;
        Environment::setDark(&host, dark);
        QMenu menu(&host);
        QAction* on = menu.addAction(Glyphs::icon(QStringLiteral("moon.fill"), Qt::black), QStringLiteral("Dark Mode"));
        on->setCheckable(true);
        on->setChecked(true);
        QAction* off = menu.addAction(Glyphs::icon(QStringLiteral("moon.fill"), Qt::black), QStringLiteral("Dark Mode"));
        off->setCheckable(true);
        menu.popup(QPoint(100, 100));
        drain();
        const QImage image = menu.grab().toImage();
        const QRect onRow = menu.actionGeometry(on), offRow = menu.actionGeometry(off);
        const QRgb ground = image.pixel(offRow.left() + 2, offRow.top() + 2);
        // The check mark's column, then the image's.
        const auto checkColumn = [](const QRect& row) { return QRect(row.left(), row.top(), 24, row.height()); };
        const auto imageColumn = [](const QRect& row) { return QRect(row.left() + 25, row.top(), 16, row.height()); };
        EXPECT_GT(inkIn(image, checkColumn(onRow), ground), 6) << dark;
        EXPECT_EQ(inkIn(image, checkColumn(offRow), ground), 0) << dark;
        EXPECT_GT(inkIn(image, imageColumn(onRow), ground), 20) << dark;
        EXPECT_EQ(inkIn(image, imageColumn(onRow), ground), inkIn(image, imageColumn(offRow), ground)) << dark;
        menu.close();
    }
}

// A destructive item ("Delete") reads in red among the menu's other items, which keep their ink.
TEST_F(KitMenuTest, ADestructiveItemReadsInRed)
{
    QMenu menu;
    QAction* edit = menu.addAction(QStringLiteral("Edit…"));
    QAction* remove = menu.addAction(QStringLiteral("Delete"));
    KitStyle::setDestructive(remove);
    EXPECT_TRUE(KitStyle::isDestructive(remove));
    EXPECT_FALSE(KitStyle::isDestructive(edit));
    menu.popup(QPoint(100, 100));
    drain();
    const QImage image = menu.grab().toImage();
    const auto reddest = [&](const QRect& row) {
        int most = -255;
        for (int y = row.top(); y <= row.bottom(); ++y) {
            for (int x = row.left(); x <= row.right(); ++x) {
                const QRgb pixel = image.pixel(x, y);
                most = std::max(most, qRed(pixel) - qGreen(pixel));
            }
        }
        return most;
    };
    EXPECT_GT(reddest(menu.actionGeometry(remove)), 120);
    EXPECT_LT(reddest(menu.actionGeometry(edit)), 30);
    menu.close();
}

// A scroll bar is a thumb as long as the share of the content in view, without arrow buttons.
TEST(KitStyle, AScrollBarIsAThumbWithoutArrows)
{
    QScrollBar bar(Qt::Vertical);
    bar.setRange(0, 300);
    bar.setPageStep(100);
    bar.resize(QApplication::style()->pixelMetric(QStyle::PM_ScrollBarExtent), 400);
    QStyleOptionSlider option;
    option.initFrom(&bar);
    option.orientation = Qt::Vertical;
    option.minimum = bar.minimum();
    option.maximum = bar.maximum();
    option.pageStep = bar.pageStep();
    option.sliderPosition = 300;
    option.sliderValue = 300;
    QStyle* style = QApplication::style();
    EXPECT_TRUE(style->subControlRect(QStyle::CC_ScrollBar, &option, QStyle::SC_ScrollBarAddLine, &bar).isEmpty());
    EXPECT_TRUE(style->subControlRect(QStyle::CC_ScrollBar, &option, QStyle::SC_ScrollBarSubLine, &bar).isEmpty());
    const QRect thumb = style->subControlRect(QStyle::CC_ScrollBar, &option, QStyle::SC_ScrollBarSlider, &bar);
    EXPECT_EQ(thumb.height(), 100);
    EXPECT_EQ(thumb.bottom(), 399);
}

// Whether the chevron drawn at the end of a submenu's item points left: its tip, the ink nearest
// the side it points to, lies on its middle row.
bool chevronPointsLeft(const QImage& image, const QRect& row)
{
    const QRgb ground = image.pixel(row.left() + 2, row.top() + 2);
    const auto firstInk = [&](int y) {
        for (int x = row.right() - 30; x <= row.right(); ++x) {
            if (inkIn(image, QRect(x, y, 1, 1), ground) > 0)
                return x;
        }
        return row.right() + 1;
    };
    const int middle = row.center().y();
    return firstInk(middle) < std::min(firstInk(middle - 3), firstInk(middle + 3));
}

// "Turn Off After" points its arrow to where its submenu opens: right with room on the right, left
// at the screen's right edge, where the submenu opens to the left.
TEST_F(KitMenuTest, TheSubmenuArrowPointsWhereTheSubmenuOpens)
{
    QWidget host;
    std::unique_ptr<QMenu> menu(TumblerMenuItems::make(TumblerID::darkMode, [] {}, &host));
    QAction* after = nullptr;
    for (QAction* action : menu->actions())
        after = action->menu() ? action : after;
    ASSERT_NE(after, nullptr);
    const QRect allowed = area();
    for (const bool atRight : {false, true}) {
        menu->popup(atRight ? QPoint(allowed.right(), allowed.top() + 20) : allowed.topLeft() + QPoint(0, 20));
        drain();
        const bool predicted = KitStyle::submenuOpensLeft(menu.get(), after);
        EXPECT_EQ(predicted, atRight);
        EXPECT_EQ(chevronPointsLeft(menu->grab().toImage(), menu->actionGeometry(after)), atRight);
        menu->setActiveAction(after);
        after->menu()->popup(menu->geometry().topRight());
        drain();
        const bool left = after->menu()->geometry().center().x() < menu->geometry().center().x();
        EXPECT_EQ(left, atRight);
        EXPECT_TRUE(allowed.contains(after->menu()->geometry()));
        EXPECT_EQ(chevronPointsLeft(menu->grab().toImage(), menu->actionGeometry(after)), atRight);
        after->menu()->close();
        menu->close();
    }
}

} // namespace
} // namespace tumblers
