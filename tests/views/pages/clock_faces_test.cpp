/*
 * Checks that the faces, pages, menu bar and overlays showing a clock agree with the shared clocks
 * behind them. The tests change Clocks, Modes or TumblerStore directly, move the test clock with
 * advance, then read texts, ring fractions and symbols back from the widgets. The views find the
 * shared objects by themselves, so none is handed a time. Because that state is shared, some tests
 * end by stopping clocks, closing windows or restoring the locale. Formatting and layout rules
 * such as the quiet hours, card widths and figure sizes are checked through static functions with
 * plain numbers.
 */
#include "page_test_support.h"

#include "model/clocks/clocks.h"
#include "model/modes/modes.h"
#include "platform/apps/process_info.h"
#include "system/overlays/mic_sign.h"
#include "views/kit/buttons.h"
#include "views/menubar/anchored_panel.h"
#include "views/menubar/status_item_controller.h"
#include "views/overlays/clock_overlays.h"
#include "views/panel/modes/mode_hero.h"
#include "views/panel/modes/mode_status.h"
#include "views/panel/modes/modes_strip.h"
#include "views/pages/mode_page.h"
#include "views/pages/clocks/clock_faces.h"
#include "views/pages/kit/menu_pill.h"
#include "views/pages/kit/ring_face.h"
#include "views/pages/kit/session_timer.h"
#include "views/pages/tumbler_page.h"

#include "platform/screens/status_bar.h"

#include <QMenu>
#include <QTest>

namespace tumblers {
namespace {

using namespace tumblers::testing;

class ClockFacesTest : public PageTest {
protected:
    // The same object that the faces and pages read, so a change made through it reaches them
    // without being passed along.
    Clocks& clocks() { return Clocks::shared(); }
};

// A running clock is read by its page, the menu bar and the corner clock (a mode's by its page, the
// menu bar and its card in the panel): at every moment, just before and after each whole second and
// its half, they show the same time.
TEST_F(ClockFacesTest, EveryReadingOfARunningClockShowsTheSameTime)
{
    // To `ms` milliseconds into the wall clock's second.
    const auto toFraction = [this](qint64 ms) {
        // The added 1000 keeps the remainder from going negative, here for times before the epoch
        // and below for a target that has already passed in this second. At 900 ms with a target
        // of 200, the clock moves on by 300 ms into the next second; when it is already at the
        // target it does not move.
        const qint64 now = (Clock::now().toMSecsSinceEpoch() % 1000 + 1000) % 1000;
        advance(std::chrono::milliseconds((ms - now + 1000) % 1000));
    };
    // Trimmed, so that spaces around the menu bar's title do not count as a different time.
    const auto strip = [] { return StatusItemController::shared().item()->title().text.trimmed(); };
    StatusItemController::shared().start();
    clocks().setCorner(ScreenCorner::topRight);
    TumblerStore& store = TumblerStore::shared();
    Mode talk{QUuid::createUuid(), QStringLiteral("Talk"), QStringLiteral("moon"), ModeTint::blue};
    talk.steps = {RuleStep::tumbler(TumblerID::darkMode, true)};
    talk.timer = OffTimer::after(2);
    // A copy of the first mode that differs in its timer. It needs an id of its own, since modes
    // are toggled and their pages are built by id.
    Mode open = talk;
    open.id = QUuid::createUuid();
    open.timer = OffTimer::never();
    Modes::shared().setModes({talk, open});

    // Both the start and the page are functions, so that the loop can start the clock first and
    // build the page later within the second.
    struct Case {
        const char* name;
        std::function<void()> start;
        // The page and the other readings, each as the bare time.
        std::function<QWidget*()> page;
        std::function<QStringList(QWidget*)> readings;
    };
    // Without a corner clock this returns a text that can't equal a time, so the comparison fails
    // with a readable message instead of following a null pointer.
    const auto corner = [this] {
        QObject* window = clocks().panel().window();
        auto* big = window ? window->findChild<BigClock*>() : nullptr;
        return big ? big->text() : QStringLiteral("no corner clock");
    };
    // Takes the words around the time off the card's status, so that "On for 0:05" compares as
    // "0:05". If two cards showed a text, the joined result would match no other reading and the
    // step would fail.
    const auto modeCard = [](QWidget* page) {
        // The running mode's card is the one whose status shows a text.
        QStringList shown;
        for (ModeStatus* status : page->findChildren<ModeStatus*>()) {
            if (!status->text().isEmpty())
                shown.append(QString(status->text()).remove(QStringLiteral(" left")).remove(QStringLiteral("On for ")));
        }
        return shown.join(QStringLiteral(" and "));
    };
    const QList<Case> cases = {
        {"timer",
         [&store] {
             store.setOffTimer(OffTimer::after(1), TumblerID::timer);
             store.toggle(TumblerID::timer);
         },
         [] { return new TumblerPage(TumblerID::timer, {}, false); },
         [&](QWidget* page) {
             return QStringList{static_cast<TumblerPage*>(page)->sessionTimer()->countdownText(), strip(), corner()};
         }},
        {"mode with an end", [&talk] { Modes::shared().toggle(talk.id); },
         [&talk] {
             // The page and the strip share one parent, so the readings can find both from it, and
             // deleting the host deletes them too.
             auto* host = new QWidget;
             auto* page = new ModePage(talk.id, {}, false, host);
             page->setObjectName(QStringLiteral("page"));
             (new ModesStrip([](const QUuid&) {}, 4, host))->resize(440, 100);
             return host;
         },
         [&](QWidget* host) {
             return QStringList{host->findChild<ModePage*>()->sessionTimer()->countdownText(), strip(), modeCard(host)};
         }},
        {"mode without an end", [&open] { Modes::shared().toggle(open.id); },
         [] {
             // No mode page here: the menu bar and the card are the two readings compared for a
             // mode that counts up.
             auto* host = new QWidget;
             (new ModesStrip([](const QUuid&) {}, 4, host))->resize(440, 100);
             return host;
         },
         [&](QWidget* host) { return QStringList{strip(), modeCard(host)}; }},
    };
    for (const Case& c : cases) {
        // The clock starts 0.2 s into a second, its page is built 0.6 s later.
        toFraction(200);
        c.start();
        drain();
        toFraction(800);
        std::unique_ptr<QWidget> page(c.page());
        page->resize(440, 600);
        page->show();
        // Forty steps of 100 ms cover four seconds. The first reading is at 0.9 s, the next at 1.0
        // and 1.1, and the seventh at 1.5, so whole and half seconds are read on the mark and on
        // both sides of it.
        for (int step = 0; step < 40; ++step) {
            advance(std::chrono::milliseconds(100));
            const QStringList readings = c.readings(page.get());
            // Equal readings collapse into a single entry of the set, so any size other than 1
            // means that they differ.
            EXPECT_EQ(QSet<QString>(readings.begin(), readings.end()).size(), 1)
                << c.name << " at step " << step << ": " << readings.join(QStringLiteral(", ")).toStdString();
        }
        // The page goes first, then whatever clock the case started. The store, clocks and modes
        // outlive this pass, and a clock left running would still be in the menu bar when the next
        // case reads it.
        page.reset();
        store.setStates({});
        clocks().stopTimer();
        for (const Modes::Session& session : Modes::shared().sessions())
            Modes::shared().toggle(session.id);
        drain();
    }
}

TEST_F(ClockFacesTest, TheStopwatchFaceShowsTheTimeSoFarAndTheMinuteAsARing)
{
    StopwatchFace face(Qt::cyan);
    EXPECT_EQ(face.figure()->text(), "0:00");
    EXPECT_EQ(face.figure()->caption(), "so far");
    EXPECT_EQ(face.ring()->fraction(), 0);
    EXPECT_FALSE(face.ring()->isLit());

    clocks().startStopwatch();
    // One second short of an hour is the longest time in the short form. The next second adds the
    // hour, so the text grows from "59:59" to "1:00:00" and the type shrinks from 34 to 27 points
    // to make up for it. The ring shows the seconds of the current minute, so it falls from 59/60
    // to 0.
    advance(3599s);
    EXPECT_EQ(face.figure()->text(), "59:59");
    EXPECT_EQ(face.figure()->points(), 34);
    EXPECT_NEAR(face.ring()->fraction(), 59 / 60.0, 1e-9);
    EXPECT_TRUE(face.ring()->isLit());
    advance(1s);
    EXPECT_EQ(face.figure()->text(), "1:00:00");
    EXPECT_EQ(face.figure()->points(), 27);
    EXPECT_EQ(face.ring()->fraction(), 0);
    // Between ticks the arc takes the exact time, not the whole seconds.
    advance(15500ms);
    // 3615.5 s in all leave 15.5 s of the current minute, half a second more than the text can
    // show.
    face.tick();
    EXPECT_NEAR(face.ring()->fraction(), 15.5 / 60.0, 1e-9);
}

TEST_F(ClockFacesTest, TheBreakFaceCountsDownToTheNextBreakAndPicksTheInterval)
{
    // While the reminder is off, the face shows the whole default interval and an unlit, empty
    // ring.
    BreakFace face(Qt::green, false);
    EXPECT_EQ(face.figure()->text(), "30:00");
    EXPECT_EQ(face.ring()->fraction(), 0);
    EXPECT_FALSE(face.ring()->isLit());

    clocks().setReminders(true);
    face.setOn(true);
    // Half of the 30 minutes: the ring has filled to 0.5 and the text counts what is left.
    advance(15min);
    EXPECT_NEAR(face.ring()->fraction(), 0.5, 1e-9);
    EXPECT_EQ(face.figure()->text(), "15:00");

    // The index is the position among the picks, not the minutes. The caption depends on the
    // interval: 20 minutes brings the advice about the eyes, the longer ones the advice to stand
    // up.
    struct Case {
        int index;
        int minutes;
        const char* caption;
    };
    const Case cases[] = {
        {0, 20, "Every 20 minutes, look at something far away for 20 seconds."},
        {1, 30, "A reminder to stand up and move."},
        {3, 60, "A reminder to stand up and move."},
    };
    for (const Case& c : cases) {
        face.picks()->clicked(c.index);
        EXPECT_EQ(clocks().breakEvery(), c.minutes);
        EXPECT_EQ(face.caption(), c.caption);
        EXPECT_TRUE(face.picks()->isLit(c.index));
        // The test clock stands still between advances, so exact equality holds. In the first pass
        // 15 minutes have already been worked, so without a restart workStart would lie that far
        // back.
        EXPECT_EQ(clocks().workStart(), Clock::now()) << "a pick starts a new work period";
    }
    EXPECT_EQ(face.picks()->text(3), "1 hour");
}

TEST_F(ClockFacesTest, TheChimeDialMarksTheCurrentAndTheQuietHours)
{
    // Set before the face is built, late in the evening, so that the current hour is itself a
    // quiet one.
    clock->setNow(QDateTime(QDate(2026, 1, 5), QTime(23, 10)));
    ChimeFace face(Qt::yellow, false);
    // The first argument is the hour of the tick, the second the current hour. Being current wins
    // over being quiet. 22 and 3 are both quiet, so the default quiet hours run past midnight; 8
    // is the first hour after them, which makes it the next chime at 23:10.
    EXPECT_EQ(ChimeFace::tickOf(23, 23), ChimeFace::Tick::current) << "white even when quiet";
    EXPECT_EQ(ChimeFace::tickOf(22, 23), ChimeFace::Tick::quiet);
    EXPECT_EQ(ChimeFace::tickOf(3, 23), ChimeFace::Tick::quiet);
    EXPECT_EQ(ChimeFace::tickOf(8, 23), ChimeFace::Tick::normal);
    EXPECT_EQ(face.nextText(), "8:00 AM");
    // From 0 to 24 every hour is quiet, so there is no next chime to name.
    clocks().setQuietFrom(0);
    clocks().setQuietTo(24);
    EXPECT_TRUE(face.nextText().isEmpty()) << "no chime comes";
}

TEST_F(ClockFacesTest, TheCornerRowStoresTheRawCornerNames)
{
    QWidget host;
    // Declared after its parent, so it is destroyed first and takes itself off the parent's list
    // of children. In the other order the parent would try to delete an object on the stack.
    CornerRow row(&host);
    auto* pick = static_cast<MenuPick<QString>*>(row.picker());
    EXPECT_EQ(pick->title(), "Off");
    QStringList labels;
    for (const auto& option : CornerRow::options())
        labels.append(option.second);
    EXPECT_EQ(labels, (QStringList{"Off", "Top right", "Top left", "Bottom right", "Bottom left"}));

    pick->openMenu();
    ASSERT_TRUE(pick->menu());
    // The menu follows the order of the options checked above, so index 2 is "Top left".
    pick->menu()->actions().at(2)->trigger();
    pick->menu()->close();
    EXPECT_EQ(clocks().corner(), ScreenCorner::topLeft);
    // The preference holds the raw name "topLeft", not the label "Top left", so a change to the
    // wording of the menu leaves stored choices readable.
    EXPECT_EQ(Prefs::get("clockCorner", platform::appDomain()), "topLeft");
    EXPECT_EQ(pick->title(), "Top left");
    // No corner means off. The change comes from the model this time, and the picker's title has
    // to follow it all the same.
    clocks().setCorner(std::nullopt);
    EXPECT_EQ(pick->title(), "Off");
}

TEST_F(ClockFacesTest, ShowClosesThePanelAndOpensTheFullScreenClock)
{
    QWidget host;
    CornerRow row(&host);
    QTest::mouseClick(static_cast<QAbstractButton*>(row.showButton()), Qt::LeftButton);
    EXPECT_TRUE(clocks().fullScreen().isOpen());
    // A second click keeps the clock open: the button shows it and does not toggle it.
    QTest::mouseClick(static_cast<QAbstractButton*>(row.showButton()), Qt::LeftButton);
    EXPECT_TRUE(clocks().fullScreen().isOpen());
    // The full screen clock belongs to the shared clocks and would stay open after this test.
    clocks().fullScreen().close();
}

TEST_F(ClockFacesTest, TheClockPagesShowTheirFacesAndCornerRows)
{
    // Each page is a temporary that lives until the end of its statement, so the pointer is tested
    // while the page still exists. The dark mode page below is the counterexample, with no corner
    // row.
    for (const TumblerID& id : {TumblerID::timer, TumblerID::stopwatch, TumblerID::focusSessions})
        EXPECT_TRUE(TumblerPage(id, {}, false).cornerRow()) << qPrintable(id.title());
    EXPECT_TRUE(TumblerPage(TumblerID::breakReminder, {}, false).breakFace());
    EXPECT_TRUE(TumblerPage(TumblerID::hourlyChime, {}, false).chimeFace());
    EXPECT_FALSE(TumblerPage(TumblerID::darkMode, {}, false).cornerRow());
}

TEST_F(ClockFacesTest, TheFullScreenClockSizesItsCardsToTheScreen)
{
    // The row of cards may take 80 % of the width, 1152 of 1440, divided by the length of the text
    // in card widths. That gives about 155 for the longer text and 242 for the shorter. A single
    // digit would come out far wider, so the height limits it: 0.36 * 900 = 324.
    EXPECT_NEAR(FullClockView::cellWidth("10:05:09", QSizeF(1440, 900)), 1152 / 7.42, 0.01);
    EXPECT_NEAR(FullClockView::cellWidth("25:00", QSizeF(1440, 900)), 1152 / 4.76, 0.01);
    EXPECT_NEAR(FullClockView::cellWidth("1", QSizeF(1440, 900)), 324, 0.01) << "never wider than 36% of the height";

    // Half past midnight tells the two styles apart: the hour is 12 on a 12-hour clock and 0 on a
    // 24-hour one, in both cases without a leading zero.
    const QDateTime halfPast = QDateTime(QDate(2026, 1, 5), QTime(0, 30, 5));
    SessionTimer::workOutUses24Hours(QLocale(QLocale::English, QLocale::UnitedStates));
    EXPECT_EQ(FullClockView::timeOfDay(halfPast), "12:30:05");
    EXPECT_EQ(FullClockView::timeOfDay(QDateTime(QDate(2026, 1, 5), QTime(13, 7, 2))), "1:07:02");
    SessionTimer::workOutUses24Hours(QLocale(QLocale::German, QLocale::Germany));
    EXPECT_EQ(FullClockView::timeOfDay(halfPast), "0:30:05");
    // The choice of 12 or 24 hours is kept statically, so it is set back for the tests that run
    // afterwards.
    SessionTimer::workOutUses24Hours(QLocale(QLocale::English, QLocale::UnitedStates));
}

TEST_F(ClockFacesTest, TheFullScreenClockShowsARunningClockWithItsSymbolAndFadesItsHint)
{
    FullClockView view([] {});
    view.resize(1440, 900);
    EXPECT_TRUE(view.symbol().isEmpty());
    // With no clock running, the view falls back to the time of day and shows no symbol.
    EXPECT_EQ(view.text(), FullClockView::timeOfDay(Clock::now()));
    clocks().startStopwatch();
    advance(1s);
    EXPECT_EQ(view.text(), "0:01");
    EXPECT_EQ(view.symbol(), "stopwatch");
    EXPECT_TRUE(view.hintShown());
    // Together with the second above this makes 4 s since the view was built.
    advance(3s);
    EXPECT_FALSE(view.hintShown()) << "gone after 4 s (at once under Reduce motion)";
}

TEST_F(ClockFacesTest, TheCornerClockAndTheSignSayWhatTheyShow)
{
    BigClock big;
    // Unlike the full screen view, the corner clock has no time of day to fall back to and stays
    // empty.
    EXPECT_TRUE(big.text().isEmpty());
    clocks().startStopwatch();
    advance(1s);
    EXPECT_EQ(big.text(), "0:01");
    EXPECT_EQ(big.symbol(), "stopwatch");
    EXPECT_EQ(big.accessibleName(), "0:01");
    // Longer texts get a smaller figure: 36 for four characters, 30 once hours are shown.
    EXPECT_EQ(BigClock::figureSize("9:59"), 36);
    EXPECT_EQ(BigClock::figureSize("10:00:00"), 30);

    MicSignModel model;
    MicSignView sign(model);
    EXPECT_EQ(sign.title(), "Muted");
    EXPECT_EQ(sign.symbol(), "mic.slash.fill");
    // The sign follows its model, so both its title and its accessible name change without a call
    // to the sign.
    model.setLive(true);
    EXPECT_EQ(sign.title(), "Live");
    EXPECT_EQ(sign.accessibleName(), "Live");
}

} // namespace
} // namespace tumblers
