/*
 * Exercises the panel's root view on its own: the height of its page area, the fade at the foot of
 * a scrolling page, moving between pages, and its response to notifications, appearance, running
 * modes and the review row. The first fixture turns motion off and hides all tumblers, so that
 * pages change at once and a test sets the content's height itself. The second leaves motion on to
 * look at the slide. Screen, clock and preferences are simulated or shared state, and most tests
 * set what they need before building the panel.
 */
#include "kit/fixture.h"
#include "model/app/preferences.h"
#include "model/feedback/review_prompt.h"
#include "model/modes/modes.h"
#include "model/search/panel_search.h"
#include "model/store/tumbler_store.h"
#include "platform/apps/process_info.h"
#include "platform/sim/control.h"
#include "support/notification_center.h"
#include "support/notification_names.h"
#include "system/preferences/prefs.h"
#include "views/feedback/review_ask_row.h"
#include "views/kit/buttons.h"
#include "views/kit/theme.h"
#include "views/pages/page_header.h"
#include "views/pages/tumbler_page.h"
#include "views/panel/home_footer.h"
#include "views/panel/home_page.h"
#include "views/panel/panel_view.h"

#include <QApplication>
#include <QLayout>
#include <QPainter>
#include <QGraphicsEffect>
#include <QScrollArea>
#include <QSignalSpy>
#include <QTest>
#include <QVariantAnimation>

namespace tumblers {
namespace {

class PanelViewTest : public testing::TumblersTest {
protected:
    void SetUp() override
    {
        TumblersTest::SetUp();
        // Pages change at once, so that each step is seen whole.
        Prefs::set(QStringLiteral("reduceMotion"), true, QStringLiteral("com.apple.universalaccess"));
        // The home page lists nothing of its own, so that each test decides how tall the page is.
        const QList<TumblerID> all = TumblerID::allCases();
        // Hiding them in the store leaves the page otherwise bare, so a widget added by a test
        // governs the height.
        TumblerStore::shared().setHidden(QSet<TumblerID>(all.begin(), all.end()));
    }

    static void settle() { QApplication::processEvents(); }

    // The 25 points kept off the top are added to the frame first, so the visible height is the
    // one asked for: 1000 gives a frame 1025 tall.
    static void screenOfHeight(qreal visibleHeight)
    {
        platform::sim::setScreens({platform::sim::makeScreen(1, QRectF(0, 0, 1440, visibleHeight + 25), 25, false)});
    }

    // Puts content of the given height into the page shown.
    static void fill(PanelView& panel, int height)
    {
        // Made without a parent; adding it to the page's layout hands it to the page, which
        // deletes it.
        auto* tall = new QWidget;
        tall->setFixedHeight(height);
        panel.show();
        panel.pageWidget()->layout()->addWidget(tall);
        // Two rounds, as fitting the panel to its new content can post further layout events.
        settle();
        settle();
    }
};

// The cap is 0.8 of the main screen's visible height less the header, the footer and the review
// row, never below 320.
TEST_F(PanelViewTest, PageAreaCapFollowsTheMainScreen)
{
    struct Case {
        const char* name;
        std::optional<qreal> visibleHeight;
        bool home;
        qreal expected; // before the header is taken off
    };
    // 0.8 of 1000 is 800, and the home page gives up 48 more for its footer, which other pages
    // lack. With no screen the starting figure is 720, as if the visible height were 900.
    const Case cases[] = {
        {"home", 1000, true, 800 - 48},
        {"tumbler page", 1000, false, 800},
        {"no screen", std::nullopt, true, 720 - 48},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.visibleHeight)
            screenOfHeight(*c.visibleHeight);
        else
            platform::sim::setScreens({});
        PanelView panel;
        if (!c.home)
            panel.open(PanelPage::tumbler(TumblerID::darkMode));
        // The header's height is taken from the panel itself, since it differs between the home
        // page and the others.
        EXPECT_DOUBLE_EQ(panel.maxHeight(), c.expected - panel.topHeight());
    }
    screenOfHeight(450);
    PanelView small;
    // 0.8 of 450 is 360; less the footer's 48 that is 312, already under the floor before the
    // header is taken off, so 320 holds.
    EXPECT_DOUBLE_EQ(small.maxHeight(), 320);
}

TEST_F(PanelViewTest, ShortContentFitsWithoutScrollingOrFade)
{
    screenOfHeight(1000);
    PanelView panel;
    fill(panel, 300);
    EXPECT_FALSE(panel.scrolls());
    // Without scrolling the area is exactly as tall as its content.
    EXPECT_EQ(panel.pageArea()->height(), int(panel.contentHeight()));
    EXPECT_FALSE(panel.pageFade()->isVisible());
    EXPECT_FALSE(panel.footer()->scrolls());
    EXPECT_EQ(panel.width(), PanelView::panelWidth);
}

TEST_F(PanelViewTest, TallContentScrollsUnderTheCapAndFades)
{
    screenOfHeight(1000);
    PanelView panel;
    // 900 is more than the 752 left of 800 after the footer, whatever the header takes.
    fill(panel, 900);
    EXPECT_TRUE(panel.scrolls());
    // The cap can be a fraction while widgets have whole heights, so it is rounded up.
    EXPECT_EQ(panel.pageArea()->height(), int(std::ceil(panel.maxHeight())));
    ASSERT_TRUE(panel.pageFade()->isVisible());
    EXPECT_EQ(panel.pageFade()->geometry(), QRect(0, panel.pageArea()->height() - 18, panel.pageArea()->width(), 18));
    EXPECT_TRUE(panel.footer()->scrolls());
}

// The page's last 18 points fade into the panel's background: full strength above the band, the
// background alone at its bottom edge.
TEST_F(PanelViewTest, BottomBandOfAScrollingPageFadesIntoTheBackground)
{
    // A page of one flat colour. Painted red, then transparent, it gives one image with the page
    // and one of the background alone, and the fade is judged by comparing the two.
    class Solid : public QWidget {
    public:
        QColor colour = Qt::red;

    protected:
        void paintEvent(QPaintEvent*) override { QPainter(this).fillRect(rect(), colour); }
    };
    screenOfHeight(1000);
    PanelView panel;
    auto* solid = new Solid;
    solid->setFixedHeight(900);
    panel.show();
    panel.pageWidget()->layout()->addWidget(solid);
    settle();
    settle();
    ASSERT_TRUE(panel.scrolls());
    const auto render = [&] {
        QImage image(panel.size(), QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        panel.render(&image);
        return image;
    };
    const QImage page = render();
    // No update() is needed: render() paints the widgets afresh and picks up the new colour.
    solid->colour = Qt::transparent;
    const QImage ground = render();
    // QRect::bottom() is the last row inside the area. The band of 18 rows therefore runs from
    // bottom - 17 to bottom, and bottom - 20 lies just above it.
    const QRect area = panel.pageArea()->geometry();
    const int x = area.center().x();
    const auto redAt = [&](const QImage& image, int y) { return qRed(image.pixel(x, y)); };
    // Above the band the page shows whole.
    EXPECT_EQ(redAt(page, area.bottom() - 20), 255);
    // Down the band the page's share falls.
    const int top = redAt(page, area.bottom() - 17);
    const int middle = redAt(page, area.bottom() - 9);
    const int bottom = redAt(page, area.bottom());
    EXPECT_GT(top, middle);
    EXPECT_GT(middle, bottom);
    // At the bottom edge little more than the background is left.
    EXPECT_LE(std::abs(bottom - redAt(ground, area.bottom())), 16);
    // Alpha is compared as well as red, for a background that is not fully opaque would otherwise
    // pass with the wrong strength.
    EXPECT_LE(std::abs(qAlpha(page.pixel(x, area.bottom())) - qAlpha(ground.pixel(x, area.bottom()))), 16);
}

TEST_F(PanelViewTest, OpeningAPageSwapsHeaderAndFootAndBackReturnsHome)
{
    PanelView panel;
    QSignalSpy changes(&panel, &PanelView::pageChanged);
    EXPECT_TRUE(panel.page().isHome());
    EXPECT_TRUE(panel.header()->findChild<HomePage*>());
    ASSERT_TRUE(panel.footer());

    panel.open(PanelPage::tumbler(TumblerID::darkMode));
    // True for a move into a page and false for the way back, which gives the direction of the
    // change.
    EXPECT_TRUE(panel.forward());
    EXPECT_EQ(panel.page(), PanelPage::tumbler(TumblerID::darkMode));
    auto* page = qobject_cast<TumblerPage*>(panel.pageWidget());
    ASSERT_TRUE(page);
    EXPECT_EQ(page->id(), TumblerID::darkMode);
    EXPECT_FALSE(page->findChild<PageHeader*>()); // the panel's header stands above it
    // The footer belongs to the home page; on any other page this is null and must not be used.
    EXPECT_EQ(panel.footer(), nullptr);

    // The header's back button goes home.
    auto* header = panel.header()->findChild<PageHeader*>();
    ASSERT_TRUE(header);
    auto* backButton = header->findChild<QAbstractButton*>();
    ASSERT_TRUE(backButton);
    backButton->click();
    EXPECT_TRUE(panel.page().isHome());
    EXPECT_FALSE(panel.forward());
    EXPECT_TRUE(panel.footer());
    // One signal for opening the page and one for going back.
    EXPECT_EQ(changes.count(), 2);
}

TEST_F(PanelViewTest, EachOpeningStartsHomeWithAnEmptySearch)
{
    PanelView panel;
    panel.open(PanelPage::mode(QUuid::createUuid()));
    PanelSearch::dropdown().setText(QStringLiteral("dock"));
    // The handler runs within post(), so the results can be read on the next line.
    NotificationCenter::defaultCenter().post(NotificationName::panelWillOpen);
    EXPECT_TRUE(panel.page().isHome());
    EXPECT_TRUE(PanelSearch::dropdown().text().isEmpty());
    // Opening also stores the date from which the wait for the review row is counted.
    EXPECT_EQ(Prefs::get(QStringLiteral("reviewClockStart"), platform::appDomain()).typeId(), QMetaType::QDateTime);
}

TEST_F(PanelViewTest, ShowPageNotificationNeedsAPage)
{
    PanelView panel;
    auto& center = NotificationCenter::defaultCenter();
    const QString name = NotificationName::showPanelPage;
    center.post(name);
    // Neither a missing page nor a string in its place is accepted; the value has to hold a
    // PanelPage.
    center.post(name, {}, {{QStringLiteral("page"), QStringLiteral("dock")}});
    EXPECT_TRUE(panel.page().isHome());
    center.post(name, {}, {{QStringLiteral("page"), QVariant::fromValue(PanelPage::tumbler(TumblerID::dock))}});
    EXPECT_EQ(panel.page(), PanelPage::tumbler(TumblerID::dock));
    EXPECT_TRUE(panel.forward());
}

TEST_F(PanelViewTest, APanelClosedOnAPageIsHomeWhenShownAgain)
{
    PanelView panel;
    panel.open(PanelPage::tumbler(TumblerID::dock));
    panel.setShown(false);
    // The page is reset on hiding, so the panel is already home before it is next shown.
    EXPECT_TRUE(panel.page().isHome());
}

TEST_F(PanelViewTest, PagesCompareAndHashByCaseAndPayload)
{
    const QUuid id = QUuid::createUuid();
    EXPECT_EQ(PanelPage::mode(id), PanelPage::mode(id));
    EXPECT_NE(PanelPage::home(), PanelPage::tumbler(TumblerID::dock));
    EXPECT_NE(PanelPage::tumbler(TumblerID::dock), PanelPage::tumbler(TumblerID::darkMode));
    // Both sides use the same seed, as hashes of equal pages need agree only under one seed.
    EXPECT_EQ(qHash(PanelPage::tumbler(TumblerID::dock), 0), qHash(PanelPage::tumbler(TumblerID::dock), 0));
    EXPECT_NE(qHash(PanelPage::home(), 0), qHash(PanelPage::mode(id), 0));
}

TEST_F(PanelViewTest, ContextAndSchemeFollowTheAppearancePreference)
{
    PanelView panel;
    // Read from a widget deep in the panel, so the values must be passed down and not merely set
    // on the root.
    QWidget* inside = panel.footer();
    Preferences::shared().setAppearance(Preferences::Appearance::dark);
    EXPECT_EQ(Environment::panelContext(inside), PanelContext::black);
    EXPECT_TRUE(Environment::isDark(inside));

    platform::sim::setSystemDark(true);
    Preferences::shared().setAppearance(Preferences::Appearance::system);
    // A dark system still gives the window context; black comes only with the dark preference
    // chosen outright.
    EXPECT_EQ(Environment::panelContext(inside), PanelContext::window);
    EXPECT_TRUE(Environment::isDark(inside));

    Preferences::shared().setAppearance(Preferences::Appearance::light);
    EXPECT_FALSE(Environment::isDark(inside));
}

TEST_F(PanelViewTest, ARunningModeGlowsInItsTint)
{
    PanelView panel;
    EXPECT_FALSE(panel.glowColor());
    const Mode mode{QUuid::createUuid(), QStringLiteral("Focus"), QStringLiteral("moon.fill"), ModeTint::indigo};
    Modes::shared().setModes({mode});
    Modes::shared().toggle(mode.id);
    drain();
    // The colour is there only while the mode runs; the second toggle stops the mode and empties
    // it again.
    EXPECT_EQ(panel.glowColor(), color(ModeTint::indigo));
    Modes::shared().toggle(mode.id);
    drain();
    EXPECT_FALSE(panel.glowColor());
}

// A week after the clock started the review row shows on the home page, and the footer its separator.
TEST_F(PanelViewTest, ReviewRowShowsWhenDue)
{
    // Eight days back is past the week. The date is stored before the panel is built, which then
    // shows the row from the start.
    Prefs::set(QStringLiteral("reviewClockStart"), clock->now().addDays(-8), platform::appDomain());
    screenOfHeight(1000);
    PanelView panel;
    EXPECT_TRUE(panel.asksForReview());
    EXPECT_TRUE(panel.reviewRow());
    EXPECT_TRUE(panel.footer()->scrolls());
    // The row takes 37 points from the page area, on top of the header and the footer's 48.
    EXPECT_DOUBLE_EQ(panel.maxHeight(), 800 - panel.topHeight() - 48 - 37);

    panel.open(PanelPage::tumbler(TumblerID::dock));
    // The request belongs to the home page and ends when another page opens.
    EXPECT_FALSE(panel.asksForReview());
}

// "Not now" takes the row away while the panel stays open.
TEST_F(PanelViewTest, NotNowHidesTheReviewRowAtOnce)
{
    Prefs::set(QStringLiteral("reviewClockStart"), clock->now().addDays(-8), platform::appDomain());
    PanelView panel;
    ASSERT_TRUE(panel.reviewRow());
    panel.reviewRow()->closeButton()->click();
    drain();
    // The row is gone after queued work has run, so the pointer used for the click must not be
    // kept.
    EXPECT_FALSE(panel.reviewRow());
    EXPECT_FALSE(panel.asksForReview());
}

} // namespace
} // namespace tumblers

namespace tumblers {
namespace {

// Stands on the base fixture alone, without the reduced motion set above; with it there would be
// no slide to find.
class PanelSlideTest : public testing::TumblersTest {};

// With motion on, the new page slides in over the old one and is revealed when the spring settles.
TEST_F(PanelSlideTest, PagesSlideAndTheNewPageShowsWhenTheSpringEnds)
{
    PanelView panel;
    panel.show();
    QApplication::processEvents();
    panel.open(PanelPage::tumbler(TumblerID::dock));
    // The slide is found by its object name, so a rename in the view has to be repeated here.
    auto* slide = panel.findChild<QVariantAnimation*>(QStringLiteral("tumblers.motion.slide"));
    ASSERT_TRUE(slide);
    EXPECT_EQ(slide->duration(), Theme::pageSlide().durationMs());
    // An effect hides the new page during the slide; taking it off at the end is what reveals the
    // page.
    EXPECT_TRUE(panel.pageArea()->widget()->graphicsEffect());
    slide->setCurrentTime(slide->duration());
    EXPECT_FALSE(panel.pageArea()->widget()->graphicsEffect());

    // Going back while a slide runs replaces it.
    panel.back();
    panel.open(PanelPage::tumbler(TumblerID::darkMode));
    const auto running = panel.findChildren<QVariantAnimation*>(QStringLiteral("tumblers.motion.slide"));
    // No events run between the two calls, so the replaced slide must be gone or out of the panel
    // at once; one left to deferred deletion would still be counted.
    EXPECT_EQ(running.size(), 1);
}

} // namespace
} // namespace tumblers
