/*
 * Follows a mode's page through the life of its mode: planned, starting, running and deleted. The
 * page is given the mode's id and shows what the shared Modes store holds for it, so a test fills
 * the store, builds the page and then changes either side. Edits and removals are read back at
 * once, while a start needs drain, and advance too when it counts down, before its session can be
 * read.
 */
#include "page_test_support.h"

#include "model/modes/modes.h"
#include "model/store/tumbler_store.h"
#include "views/kit/switch_toggle.h"
#include "views/kit/text_view.h"
#include "views/pages/kit/ring_face.h"
#include "views/pages/kit/row_card.h"
#include "views/pages/kit/session_timer.h"
#include "views/pages/mode_page.h"
#include "views/panel/modes/mode_mark.h"

#include <QApplication>
#include <QVBoxLayout>

namespace tumblers {
namespace {

class ModePageTest : public testing::PageTest {
protected:
    // Gives each mode its own random id, so that a page finds just the mode built for it.
    static Mode mode(const QString& name, QList<RuleStep> steps = {})
    {
        Mode made{QUuid::createUuid(), name, QStringLiteral("moon.fill"), ModeTint::teal};
        made.steps = std::move(steps);
        return made;
    }
    // Collects the words of the text views at any depth inside the row, so tests need not know how
    // a row nests them.
    static QStringList texts(QWidget* row)
    {
        QStringList list;
        for (TextView* text : row->findChildren<TextView*>())
            list << text->text();
        return list;
    }
};

TEST_F(ModePageTest, ADeletedModeSaysSo)
{
    // This id was never stored, so the page is built with the note and without a start button.
    ModePage page(QUuid::createUuid(), {}, false);
    ASSERT_NE(page.deletedNote(), nullptr);
    EXPECT_EQ(page.deletedNote()->text(), QStringLiteral("This mode was deleted."));
    EXPECT_EQ(page.startButton(), nullptr);

    const Mode gone = mode("Gone");
    Modes::shared().setModes({gone});
    ModePage open(gone.id, {}, false);
    // Shown first, because isVisible is false for a child of a hidden page, and the note must
    // appear in a page already open.
    open.show();
    EXPECT_EQ(open.deletedNote(), nullptr);
    Modes::shared().remove(gone.id);
    ASSERT_NE(open.deletedNote(), nullptr);
    EXPECT_TRUE(open.deletedNote()->isVisible());
}

TEST_F(ModePageTest, TheMarksGlowSpreadsOverTheHostsMarginAndTheMarkGoesWithThePage)
{
    const Mode present = mode("Present");
    Modes::shared().setModes({present});
    QWidget host;
    auto* layout = new QVBoxLayout(&host);
    layout->setContentsMargins(14, 8, 14, 16);
    auto* page = new ModePage(present.id, {}, false, &host);
    layout->addWidget(page);
    host.resize(360, 600);
    host.show();
    QApplication::processEvents();

    ModeMark* mark = page->mark();
    // The region is in the mark's own coordinates and is clipped by its ancestors, so a left of 0
    // and the full width mean that nothing is cut at the sides.
    const QRect shown = mark->visibleRegion().boundingRect();
    EXPECT_EQ(shown.left(), 0) << "the glow is cut square on its left";
    EXPECT_EQ(shown.width(), mark->width()) << "the glow is cut";
    EXPECT_LT(mark->mapTo(&host, shown.topLeft()).y(), page->y()) << "the glow spreads above the page";
    // The widget is larger than the drawn mark by the glow margin, so the point inset by that
    // margin is the mark's own corner.
    const QPoint markTopLeft = mark->mapTo(&host, QPoint(modeMarkGlowMargin, modeMarkGlowMargin));
    EXPECT_EQ(markTopLeft.x(), page->mapTo(&host, QPoint(0, 0)).x()) << "the mark stands at the page's left edge";
    EXPECT_TRUE(mark->isVisible());

    Modes::shared().remove(present.id);
    EXPECT_FALSE(mark->isVisible()) << "a deleted mode's page hides its mark";

    // The mark is visible above the page's top edge, where Qt would clip a child of the page, so
    // the mark is not its child and has to be removed along with it.
    delete page;
    EXPECT_TRUE(host.findChildren<ModeMark*>().isEmpty()) << "the mark outlived its page";
}

TEST_F(ModePageTest, PlannedThenRunningWithOutcomes)
{
    const Mode present = mode("Present", {RuleStep::tumbler(TumblerID::darkMode, true),
                                          RuleStep::tumbler(TumblerID::darkMode, true)});
    Modes::shared().setModes({present});
    ModePage page(present.id, {}, false);
    page.show();
    EXPECT_EQ(page.titleView()->text(), QStringLiteral("Present"));
    EXPECT_EQ(page.startButton()->text(), QStringLiteral("Start Present"));
    EXPECT_EQ(page.startButton()->symbol(), QStringLiteral("play.fill"));
    ASSERT_EQ(page.cards().size(), 2) << "steps and the countdown; no triggers";
    EXPECT_EQ(page.cards()[0]->shownRows().size(), 2);
    EXPECT_FALSE(page.mark()->isOn());

    Mode counting = present;
    counting.countsDown = true; // the start works through its countdown
    Modes::shared().update(counting);
    // Emitting the signal runs the button's handler directly, without a mouse event.
    emit page.startButton()->clicked();
    drain();
    EXPECT_FALSE(page.startButton()->isEnabled()) << "waits while the start works";
    advance(5s);
    ASSERT_TRUE(Modes::shared().session(present.id));
    EXPECT_TRUE(page.startButton()->isEnabled());
    EXPECT_EQ(page.startButton()->text(), QStringLiteral("Restore Everything"));
    EXPECT_EQ(page.startButton()->symbol(), QStringLiteral("arrow.uturn.backward"));
    EXPECT_TRUE(page.mark()->isOn());
    EXPECT_TRUE(page.sessionTimer()->showsRunning());
    ASSERT_EQ(page.cards().size(), 1);
    const QList<QWidget*> rows = page.cards()[0]->shownRows();
    ASSERT_EQ(rows.size(), 2);
    // The second step found Dark Mode on already.
    EXPECT_EQ(texts(rows[0]).size(), 1);
    EXPECT_TRUE(texts(rows[1]).contains(QStringLiteral("Already that way, so it stays.")));
}

TEST_F(ModePageTest, NothingPlannedAndTriggers)
{
    Mode quiet = mode("Quiet");
    quiet.startsWith = {Trigger::appOpen(QStringLiteral("com.example.keynote"), QStringLiteral("Keynote")),
                        Trigger::sharing()};
    Modes::shared().setModes({quiet});
    ModePage page(quiet.id, {}, false);
    // The steps keep their card even when there are none, and the triggers get the second card,
    // which is left out when a mode has no triggers.
    ASSERT_EQ(page.cards().size(), 3);
    EXPECT_TRUE(texts(page.cards()[0]).contains(QStringLiteral("Nothing yet. Add switches to it in Settings.")));
    EXPECT_EQ(page.cards()[1]->shownRows().size(), 2);
    EXPECT_TRUE(page.cards()[1]->hasHeading());
}

TEST_F(ModePageTest, CountdownAndPlanSaveAtOnceAndExtendingTouchesOnlyTheRun)
{
    const Mode talk = mode("Talk");
    Modes::shared().setModes({talk});
    ModePage page(talk.id, {}, false);
    page.show();
    page.countdownRow()->toggle()->click();
    EXPECT_TRUE(Modes::shared().mode(talk.id)->countsDown);

    page.sessionTimer()->setMode(SessionTimer::Mode::span);
    page.sessionTimer()->pickPreset(30);
    const OffTimer planned = Modes::shared().mode(talk.id)->timer;
    EXPECT_NE(planned, OffTimer::never());

    // Starts from the stored mode, because talk was copied before the page saved the countdown and
    // the timer, and storing it would undo both.
    Mode quick = *Modes::shared().mode(talk.id);
    // Without the countdown, drain alone is enough to reach a running session.
    quick.countsDown = false;
    Modes::shared().update(quick);
    Modes::shared().toggle(talk.id);
    drain();
    ASSERT_TRUE(Modes::shared().session(talk.id));
    Modes::shared().extend(talk.id, 15);
    EXPECT_EQ(Modes::shared().mode(talk.id)->timer, planned);
}

TEST_F(ModePageTest, ARunningModeShowsThePlainCountdownWithoutARing)
{
    Mode talk = mode("Talk", {RuleStep::tumbler(TumblerID::darkMode, true)});
    talk.timer = OffTimer::after(30);
    Modes::shared().setModes({talk});
    ModePage page(talk.id, {}, false);
    page.show();
    Modes::shared().toggle(talk.id);
    drain();
    ASSERT_TRUE(Modes::shared().session(talk.id));
    ASSERT_TRUE(Modes::shared().deadlines().contains(talk.id));
    EXPECT_TRUE(page.sessionTimer()->showsRunning());
    EXPECT_EQ(page.sessionTimer()->shownRing(), nullptr);
    EXPECT_EQ(page.sessionTimer()->countdownSize(), 40);
    // The clock has not been advanced since the start, so the full 30 minutes remain.
    EXPECT_EQ(page.sessionTimer()->countdownText(), QStringLiteral("30:00"));
}

TEST_F(ModePageTest, RecordingModeKeepsItsStoredNameOnTheButton)
{
    Mode recording = mode("Screen Take");
    // The reserved id decides the title, whatever name is stored; the button still uses the stored
    // name.
    recording.id = Mode::recordingID();
    Modes::shared().setModes({recording});
    ModePage page(recording.id, {}, false);
    EXPECT_EQ(page.titleView()->text(), QStringLiteral("Recording Mode"));
    EXPECT_EQ(page.startButton()->text(), QStringLiteral("Start Screen Take"));
}

} // namespace
} // namespace tumblers
