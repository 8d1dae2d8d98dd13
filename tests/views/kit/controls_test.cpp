/*
 * Checks the small shared controls by what can be observed from outside: their accessible names
 * and roles, the events they answer, and the pixels they paint. Hover is produced by sending enter
 * and leave events straight to a widget, so no real pointer is needed. Fill colours are read as
 * the alpha of one pixel drawn on a transparent picture, after the preferences and surroundings
 * that decide them have been set.
 */
#include "kit/fixture.h"
#include "model/app/preferences.h"
#include "system/preferences/prefs.h"
#include "views/kit/buttons.h"
#include "views/kit/captions.h"
#include "views/kit/card_surface.h"
#include "views/kit/shapes.h"
#include "views/kit/spinner.h"
#include "views/kit/theme.h"

#include <QAccessible>
#include <QApplication>
#include <QPainter>
#include <QSignalSpy>
#include <QMouseEvent>
#include <QTest>

namespace tumblers {
namespace {

class ControlsTest : public testing::TumblersTest {};

QString controlsAccessible(QWidget* widget, QAccessible::Text text)
{
    // Without an accessible object the result is an empty text, so the comparison fails and the
    // test doesn't crash.
    QAccessibleInterface* interface = QAccessible::queryAccessibleInterface(widget);
    return interface ? interface->text(text) : QString();
}

QAccessible::Role role(QWidget* widget)
{
    QAccessibleInterface* interface = QAccessible::queryAccessibleInterface(widget);
    return interface ? interface->role() : QAccessible::NoRole;
}

// The colour at the middle of a widget drawn onto a transparent picture.
QColor middle(QWidget& widget)
{
    QImage image(widget.size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    // Leaving out the window background keeps the picture transparent where the widget paints
    // nothing, so the pixel's alpha is that of the control's own fill.
    widget.render(&image, {}, {}, QWidget::DrawChildren);
    // Taken halfway across but only two pixels below the top edge.
    return image.pixelColor(widget.width() / 2, 2);
}

TEST_F(ControlsTest, ButtonsAreNamedForAssistiveTechnology)
{
    PillButton pill(QStringLiteral("Start"), QStringLiteral("play.fill"), true);
    EXPECT_EQ(role(&pill), QAccessible::Button);
    EXPECT_EQ(controlsAccessible(&pill, QAccessible::Name), QStringLiteral("Start"));

    GlyphButton glyph(QStringLiteral("gearshape.fill"), QStringLiteral("Settings"));
    EXPECT_EQ(controlsAccessible(&glyph, QAccessible::Name), QStringLiteral("Settings"));
    EXPECT_EQ(glyph.toolTip(), QStringLiteral("Settings"));

    BrandLink link(QStringLiteral("Web site"), QUrl(QStringLiteral("https://tumblers.app")), Theme::font(12, QFont::Medium));
    EXPECT_EQ(role(&link), QAccessible::Link);
    EXPECT_EQ(controlsAccessible(&link, QAccessible::Name), QStringLiteral("Web site"));
    EXPECT_EQ(controlsAccessible(&link, QAccessible::Value), QStringLiteral("https://tumblers.app"));
    EXPECT_EQ(link.toolTip(), QStringLiteral("https://tumblers.app"));

    Caption caption(QStringLiteral("Switches"), QColor(0x4D, 0x93, 0xFF));
    EXPECT_EQ(role(&caption), QAccessible::StaticText);
    EXPECT_EQ(controlsAccessible(&caption, QAccessible::Name), QStringLiteral("Switches"));

    KeyHint hint(QStringLiteral("Palette"), {QStringLiteral("⌥"), QStringLiteral("Space")});
    const QList<KeyCap*> caps = hint.findChildren<KeyCap*>();
    // The caps are indexed below, so a wrong count has to stop the test here.
    ASSERT_EQ(caps.size(), 2);
    EXPECT_EQ(caps[0]->key(), QStringLiteral("⌥"));
    EXPECT_EQ(controlsAccessible(caps[1], QAccessible::Name), QStringLiteral("Space"));

    Spinner spinner;
    EXPECT_EQ(role(&spinner), QAccessible::Animation);
}

TEST_F(ControlsTest, AGlyphButtonWithoutHelpHasNoTooltip)
{
    GlyphButton glyph(QStringLiteral("xmark"));
    EXPECT_TRUE(glyph.toolTip().isEmpty());
    EXPECT_EQ(glyph.size(), QSize(26, 26));
}

TEST_F(ControlsTest, ButtonsShowThePointingHandAndClickThroughTheTracker)
{
    GlyphButton glyph(QStringLiteral("power"), QStringLiteral("Quit Tumblers"));
    glyph.show();
    QSignalSpy clicks(&glyph, &QAbstractButton::clicked);
    QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
    QApplication::sendEvent(&glyph, &enter);
    EXPECT_TRUE(glyph.isHovered());
    EXPECT_EQ(glyph.cursor().shape(), Qt::PointingHandCursor);
    // The click comes while the pointer is tracked, which shows that the tracking doesn't swallow
    // the button's own mouse events.
    QTest::mouseClick(&glyph, Qt::LeftButton);
    EXPECT_EQ(clicks.count(), 1);
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(&glyph, &leave);
    EXPECT_FALSE(glyph.isHovered());
    EXPECT_EQ(glyph.cursor().shape(), Qt::ArrowCursor);
}

// A plain pill darkens from 0.09 to 0.16 on hover; the prominent one keeps its red.
TEST_F(ControlsTest, HoverDeepensAPlainPillButNotAProminentOne)
{
    // With motion reduced the hover fill changes at once; a fade would leave the sample below
    // somewhere between the two values.
    Prefs::set(QStringLiteral("reduceMotion"), true, QStringLiteral("com.apple.universalaccess"));
    Preferences::shared().setAppearance(Preferences::Appearance::dark);
    PillButton plain(QStringLiteral("Edit"));
    PillButton prominent(QStringLiteral("Start"), {}, true);
    for (PillButton* pill : {&plain, &prominent}) {
        pill->resize(pill->sizeHint());
        pill->show();
    }
    // Both resting colours are taken before either pill is entered, as the comparison needs them.
    const QColor plainRest = middle(plain);
    const QColor prominentRest = middle(prominent);
    QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
    QApplication::sendEvent(&plain, &enter);
    QApplication::sendEvent(&prominent, &enter);
    // 0.09 · 0.88 = 0.079 and 0.16 · 0.88 = 0.141, so the tolerance of 0.01 can't confuse the two.
    EXPECT_NEAR(plainRest.alphaF(), 0.09 * 0.88, 0.01);
    EXPECT_NEAR(middle(plain).alphaF(), 0.16 * 0.88, 0.01);
    EXPECT_EQ(middle(prominent), prominentRest);
}

// On the black panel the card ignores the scheme and follows glass; on a window it is the reverse.
TEST_F(ControlsTest, CardSurfaceFillByContext)
{
    CardSurface card(14, false);
    card.resize(60, 40);
    // Light is set on purpose: the panel's values below have to come out the same whatever the
    // scheme. The tolerance of 0.005 covers one step of 8-bit alpha, about 0.004.
    Environment::setDark(&card, false);
    Preferences::shared().setGlass(true);
    EXPECT_NEAR(middle(card).alphaF(), 0.04, 0.005);
    Preferences::shared().setGlass(false);
    EXPECT_NEAR(middle(card).alphaF(), 0.07, 0.005);
    card.setRaised(true);
    EXPECT_NEAR(middle(card).alphaF(), 0.11, 0.005);

    // The card stays raised and light from above, and only its context changes. Switching glass
    // back on must then make no difference at all, hence the exact comparison.
    Environment::setPanelContext(&card, PanelContext::window);
    const qreal lightRaised = middle(card).alphaF();
    Preferences::shared().setGlass(true);
    EXPECT_EQ(middle(card).alphaF(), lightRaised);
    EXPECT_NEAR(lightRaised, 0.1 * 0.57, 0.005);
}

TEST_F(ControlsTest, ACaptionWithoutTintHasNoDot)
{
    Caption plain(QStringLiteral("Actions"));
    Caption tinted(QStringLiteral("Actions"), Qt::red);
    // The same words in both, so their width cancels out and 11 is what the dot and its gap add.
    EXPECT_EQ(tinted.sizeHint().width() - plain.sizeHint().width(), 11);
}

TEST_F(ControlsTest, ContinuousCornersStayInsideTheRectangle)
{
    const QRectF rect(0, 0, 100, 40);
    const QPainterPath path = continuousRect(rect, 12);
    EXPECT_EQ(path.boundingRect(), rect);
    // A plain rectangle would contain this point. With a radius of 12 it lies outside the curve,
    // about 15.6 from the corner's centre at (12, 12).
    EXPECT_FALSE(path.contains(QPointF(1, 1)));
    EXPECT_TRUE(path.contains(QPointF(50, 20)));
    // A radius beyond half the short side makes a capsule, not a broken path.
    EXPECT_EQ(continuousRect(rect, 80).boundingRect(), rect);
}

} // namespace
} // namespace tumblers

#include "views/kit/pointer_hover.h"

namespace tumblers {
namespace {

// Without a cursor the tracker leaves the cursor alone; with one it sets it inside and the arrow
// comes back on leaving. The widget still gets its own events.
TEST_F(ControlsTest, PointerHoverReportsMovesAndKeepsTheCursorUnlessGiven)
{
    QWidget plain;
    plain.setCursor(Qt::IBeamCursor);
    QList<std::optional<QPointF>> moves;
    // The callback gets a position while the pointer is inside, and an empty value once it has
    // left.
    PointerHover::track(&plain, std::nullopt, [&](std::optional<QPointF> at) { moves.append(at); });
    QEnterEvent enter(QPointF(3, 4), QPointF(3, 4), QPointF(3, 4));
    QApplication::sendEvent(&plain, &enter);
    // No button is held. Qt withholds such moves from a widget without mouse tracking, which this
    // test never turns on itself.
    QMouseEvent move(QEvent::MouseMove, QPointF(7, 8), QPointF(7, 8), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(&plain, &move);
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(&plain, &leave);
    // Must hold before the three entries are read by index.
    ASSERT_EQ(moves.size(), 3);
    EXPECT_EQ(moves[0], QPointF(3, 4));
    EXPECT_EQ(moves[1], QPointF(7, 8));
    EXPECT_FALSE(moves[2]);
    EXPECT_EQ(plain.cursor().shape(), Qt::IBeamCursor);
}

} // namespace
} // namespace tumblers
