/*
 * Checks how the strip presents the modes: an invitation to make one when there are none, a single
 * hero for one mode, and tiles for two or more, up to the limit the strip was given. The modes,
 * their runs and their deadlines live in the shared Modes object; the tests change it and read the
 * widgets back, which have to follow without being told. A start completes through queued work, so
 * toggling is followed by drain(). Time passes through advance() on the test clock, which makes
 * the running texts exact.
 */
#include "kit/fixture.h"
#include "model/modes/modes.h"
#include "model/store/tumbler_store.h"
#include "system/preferences/prefs.h"
#include "platform/input/key_equivalents.h"
#include "views/kit/buttons.h"
#include "views/kit/theme.h"
#include "views/menubar/anchored_panel.h"
#include "views/panel/modes/mode_hero.h"
#include "views/panel/modes/mode_mark.h"
#include "views/panel/modes/mode_status.h"
#include "views/panel/modes/modes_strip.h"

#include <QAction>
#include <QEnterEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QTest>

namespace tumblers {
namespace {

class ModesStripTest : public testing::TumblersTest {
protected:
    void SetUp() override
    {
        TumblersTest::SetUp();
        // Changes show at once.
        Prefs::set(QStringLiteral("reduceMotion"), true, QStringLiteral("com.apple.universalaccess"));
        // The modes are shared by the whole process, so each test begins from an empty list.
        Modes::shared().setModes({});
    }

    // The id is new on each call, so keep the returned mode when its id is needed later.
    static Mode mode(const QString& name, QList<RuleStep> steps = {})
    {
        Mode made{QUuid::createUuid(), name, QStringLiteral("moon.fill"), ModeTint::indigo};
        made.steps = std::move(steps);
        return made;
    }
    // Names count from 1, so three modes are "Mode 1" to "Mode 3"; a count of zero gives an empty
    // list.
    static QList<Mode> modes(int count)
    {
        QList<Mode> list;
        for (int i = 0; i < count; ++i)
            list << mode(QStringLiteral("Mode %1").arg(i + 1));
        return list;
    }
    // Starts the mode; its start sets the app's ordinary windows aside, so `window` comes back as the
    // panel does when it opens again.
    static void start(const QUuid& id, QWidget* window = nullptr)
    {
        // Toggling a mode that already runs would stop it, so call this only for one that is off.
        Modes::shared().toggle(id);
        drain();
        if (window)
            window->show();
    }
};

TEST_F(ModesStripTest, LooksByTheNumberOfModes)
{
    std::optional<QUuid> opened;
    // Two strips over the same modes: this one shows at most four tiles, the next has no limit.
    ModesStrip overview([&](const QUuid& id) { opened = id; }, 4);
    ModesStrip all([](const QUuid&) {}, std::nullopt);
    ASSERT_NE(overview.plusButton(), nullptr);
    EXPECT_EQ(overview.plusButton()->toolTip(), QStringLiteral("New mode"));
    ASSERT_NE(overview.newModePill(), nullptr);
    EXPECT_EQ(static_cast<QAbstractButton*>(overview.newModePill())->text(), QStringLiteral("New Mode…"));
    EXPECT_EQ(overview.hero(), nullptr);
    EXPECT_TRUE(overview.tiles().isEmpty());

    struct Case {
        int count;
        bool hero;
        int overviewTiles;
        int allTiles;
    };
    // With five modes the limited strip stops at four tiles while the other shows all five. The
    // plus button is missing only beside a hero, and the pill belongs to the empty list alone.
    for (const Case& c : {Case{1, true, 0, 0}, Case{2, false, 2, 2}, Case{3, false, 3, 3}, Case{5, false, 4, 5}}) {
        Modes::shared().setModes(modes(c.count));
        // The parts are asked for again after each change, because a new number of modes can
        // replace them and leave older pointers dangling.
        EXPECT_EQ(overview.hero() != nullptr, c.hero) << c.count;
        EXPECT_EQ(all.hero() != nullptr, c.hero) << c.count;
        EXPECT_EQ(overview.plusButton() == nullptr, c.hero) << c.count;
        EXPECT_EQ(overview.newModePill(), nullptr);
        EXPECT_EQ(overview.tiles().size(), c.overviewTiles) << c.count;
        EXPECT_EQ(all.tiles().size(), c.allTiles) << c.count;
    }
    // The overview shows the first four in order, two to a row.
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(overview.tiles()[i]->mode().name, QStringLiteral("Mode %1").arg(i + 1));
    overview.resize(440, 400);
    // Positions are compared only once the strip has a size and is shown, as its layout has then
    // been applied.
    overview.show();
    EXPECT_EQ(overview.tiles()[0]->y(), overview.tiles()[1]->y());
    EXPECT_LT(overview.tiles()[1]->y(), overview.tiles()[2]->y());
    // QRect::right() is the last column inside the tile, hence the extra 1. A tile at 0 that is
    // 215 wide has its right at 214; a neighbour at 225 gives 225 - 214 - 1 = 10.
    EXPECT_EQ(overview.tiles()[1]->x() - overview.tiles()[0]->geometry().right() - 1, 10);
}

TEST_F(ModesStripTest, StatusTexts)
{
    const QDateTime start = QDateTime::fromSecsSinceEpoch(1700000000, Qt::UTC);
    struct Case {
        qint64 seconds;
        std::optional<qint64> deadlineIn;
        QString text;
    };
    // Elapsed time never rolls over into hours: 7200 seconds read 120:00. Time left does: 90
    // minutes read 1:30:00, while 725 seconds stay 12:05. A deadline already past reads 0:00 and
    // not a negative time.
    for (const Case& c : {Case{0, {}, "On for 0:00"}, Case{59, {}, "On for 0:59"}, Case{60, {}, "On for 1:00"},
                          Case{7200, {}, "On for 120:00"}, Case{0, 90 * 60, "1:30:00 left"},
                          Case{0, 12 * 60 + 5, "12:05 left"}, Case{100, -30, "0:00 left"}}) {
        const QDateTime now = start.addSecs(c.seconds);
        // The deadline is counted from `now`, not from the start. In the last case now is start +
        // 100 and the deadline start + 70, so it passed 30 seconds ago.
        const auto deadline = c.deadlineIn ? std::optional<QDateTime>(now.addSecs(*c.deadlineIn)) : std::nullopt;
        EXPECT_EQ(ModeStatus::runningText(start, deadline, now), c.text) << c.seconds;
    }
}

TEST_F(ModesStripTest, HeroCountsStepsThenTicksAndExtends)
{
    const Mode focus = mode("Focus", {RuleStep::tumbler(TumblerID::darkMode, true),
                                      RuleStep::tumbler(TumblerID::desktopIcons, false)});
    Modes::shared().setModes({focus});
    ModesStrip strip([](const QUuid&) {}, 4);
    strip.resize(440, 100);
    strip.show();
    // The same hero is read before and after the start, so a change in the run must update it in
    // place and not rebuild the strip.
    ModeHero* hero = strip.hero();
    ASSERT_NE(hero, nullptr);
    EXPECT_EQ(hero->title(), QStringLiteral("Focus"));
    EXPECT_EQ(hero->status()->text(), QStringLiteral("2 things, one click"));
    EXPECT_FALSE(hero->status()->chip()->isVisible());
    EXPECT_EQ(hero->actionButton()->title(), QStringLiteral("Start"));
    EXPECT_EQ(hero->actionButton()->shortcut(), platform::commandKey(Qt::Key_R));

    // The strip is handed over to be shown again; the chip's visibility is checked below, and
    // isVisible() is false for a child of a hidden window.
    start(focus.id, &strip);
    EXPECT_EQ(hero->actionButton()->title(), QStringLiteral("Restore"));
    EXPECT_EQ(hero->status()->text(), QStringLiteral("On for 0:00"));
    advance(59s);
    EXPECT_EQ(hero->status()->text(), QStringLiteral("On for 0:59"));

    // A stop time 90 minutes ahead; "+15m" moves it on by a quarter of an hour.
    Modes::shared().setDeadlines({{focus.id, Clock::now().addSecs(90 * 60)}});
    EXPECT_EQ(hero->status()->text(), QStringLiteral("1:30:00 left"));
    ASSERT_TRUE(hero->status()->chip()->isVisible());
    EXPECT_EQ(hero->status()->chip()->text(), QStringLiteral("+15m"));
    hero->status()->chip()->click();
    // The 5400 seconds left become 6300 with the 900 added, which reads 1:45:00. The clock has not
    // moved since the deadline was set.
    EXPECT_EQ(hero->status()->text(), QStringLiteral("1:45:00 left"));
}

TEST_F(ModesStripTest, TheTimeTicksHourlyWhileThePanelIsHidden)
{
    const Mode focus = mode("Focus");
    Modes::shared().setModes({focus});
    QWidget root;
    PanelVisibility visibility;
    visibility.setShown(true);
    // The strip is told of its panel's visibility through this property on its parent, passed as a
    // plain QObject pointer. That lets the test hide and show the panel as far as the ticking
    // goes, while the widgets themselves stay visible.
    root.setProperty("panelVisibility", QVariant::fromValue(static_cast<QObject*>(&visibility)));
    auto* strip = new ModesStrip([](const QUuid&) {}, 4, &root);
    root.resize(440, 100);
    root.show();
    start(focus.id, &root);
    ModeStatus* status = strip->hero()->status();
    advance(2s);
    EXPECT_EQ(status->text(), QStringLiteral("On for 0:02"));
    visibility.setShown(false);
    advance(30s);
    // Thirty seconds pass while hidden and the text keeps its last value.
    EXPECT_EQ(status->text(), QStringLiteral("On for 0:02"));
    visibility.setShown(true);
    // Showing the panel refreshes the text at once: 2 + 30 seconds, with no tick in between.
    EXPECT_EQ(status->text(), QStringLiteral("On for 0:32"));
}

TEST_F(ModesStripTest, TileGlyphsStateAndMenu)
{
    QList<RuleStep> seven;
    for (const TumblerID& id : TumblerID::allCases()) {
        // Seven switches are wanted, two more than the five glyphs a tile shows, so that the count
        // of the rest appears.
        if (seven.size() < 7 && !id.isAction() && !id.isChoice() && TumblerStore::shared().isAvailable(id))
            seven << RuleStep::tumbler(id, true);
    }
    const Mode first = mode("Present", seven);
    const Mode second = mode("Record");
    Modes::shared().setModes({first, second});
    std::optional<QUuid> opened;
    ModesStrip strip([&](const QUuid& id) { opened = id; }, 4);
    strip.resize(440, 200);
    strip.show();
    ModeTile* tile = strip.tiles().first();
    ASSERT_NE(tile->status()->glyphs(), nullptr);
    // While the mode is off, glyphs stand in the place of the status text.
    EXPECT_TRUE(tile->status()->text().isEmpty());
    EXPECT_EQ(tile->status()->glyphs()->symbols().size(), 5);
    EXPECT_EQ(tile->status()->glyphs()->more(), QStringLiteral("+2"));
    EXPECT_EQ(tile->status()->glyphs()->accessibleName(), QStringLiteral("7 things"));
    EXPECT_EQ(tile->accessibleName(), QStringLiteral("Present"));

    // The chevron shows under the pointer and opens the page; a click on the tile toggles.
    EXPECT_FALSE(tile->chevron()->isVisible());
    // The event is sent by hand, so the result does not depend on where the real pointer is.
    QEnterEvent enter(QPointF(40, 30), QPointF(40, 30), QPointF(40, 30));
    QCoreApplication::sendEvent(tile, &enter);
    ASSERT_TRUE(tile->chevron()->isVisible());
    EXPECT_GT(tile->chevron()->x(), tile->width() / 2);
    tile->chevron()->click();
    EXPECT_EQ(opened, first.id);
    // The chevron lies on the tile, yet its click must not reach the tile and start the mode.
    EXPECT_FALSE(Modes::shared().session(first.id).has_value());
    // Cleared so that the next check can tell whether the click on the tile opened the page too.
    opened.reset();
    // The point is in the left part of the tile, away from the chevron, which sits in the right
    // half.
    QTest::mouseClick(tile, Qt::LeftButton, {}, QPoint(60, 34));
    drain();
    EXPECT_FALSE(opened);
    EXPECT_TRUE(Modes::shared().session(first.id).has_value());
    EXPECT_TRUE(tile->run().isOn);

    // Made without a parent, the menu belongs to the test, which frees it through the unique_ptr.
    std::unique_ptr<QMenu> menu(tile->makeMenu(nullptr));
    QStringList titles;
    for (QAction* action : menu->actions())
        titles << (action->isSeparator() ? QStringLiteral("—") : action->text());
    EXPECT_EQ(titles, QStringList({"Stop", "—", "What It Does…", "Edit…"}));
    // The separator counts as an action, so index 2 is "What It Does…".
    menu->actions()[2]->trigger();
    EXPECT_EQ(opened, first.id);
}

TEST_F(ModesStripTest, TileFillFollowsItsSurface)
{
    const Mode a = mode("A");
    Modes::shared().setModes({a, mode("B")});
    ModesStrip strip([](const QUuid&) {}, 4);
    ModeTile* tile = strip.tiles().first();
    start(a.id);
    advance(1s);
    EXPECT_NEAR(tile->fill().alphaF(), 0.24, 0.01);
    // The context is set on the strip and has to reach the tile inside it, whose fill weakens from
    // 0.24 to 0.20 without a rebuild.
    Environment::setPanelContext(&strip, PanelContext::window);
    EXPECT_NEAR(tile->fill().alphaF(), 0.20, 0.01);
}

TEST_F(ModesStripTest, RecordingModeIsNamedOnTheHeroOnly)
{
    Mode recording = mode("My Recorder");
    // The id marks the recording mode, not its name: the hero then shows a fixed title, while a
    // tile keeps the name the mode was given.
    recording.id = Mode::recordingID();
    Modes::shared().setModes({recording});
    ModesStrip strip([](const QUuid&) {}, 4);
    ASSERT_NE(strip.hero(), nullptr);
    EXPECT_EQ(strip.hero()->title(), QStringLiteral("Recording Mode"));
    // A second mode turns the hero into tiles, so the hero must not be used after this.
    Modes::shared().setModes({recording, mode("Other")});
    EXPECT_EQ(strip.tiles().first()->accessibleName(), QStringLiteral("My Recorder"));
}

TEST_F(ModesStripTest, HeroButtonFollowsTheRun)
{
    const Mode focus = mode("Focus");
    Modes::shared().setModes({focus});
    ModesStrip strip([](const QUuid&) {}, 4);
    ModeActionButton* button = strip.hero()->actionButton();
    struct Case {
        ModeRun run;
        QString title;
        bool spinner;
        bool enabled;
    };
    // The first flag picks the title, "Restore" when set. The second disables the button and
    // brings the spinner, unless the third is set as well, which leaves the button disabled
    // without one.
    for (const Case& c : {Case{{false, false, false}, "Start", false, true}, Case{{false, true, true}, "Start", false, false},
                          Case{{false, true, false}, "Start", true, false}, Case{{true, false, false}, "Restore", false, true},
                          Case{{true, true, false}, "Restore", true, false}}) {
        // The run is given to the button directly, so states that pass quickly in a real start can
        // be held and read.
        button->setRun(c.run);
        EXPECT_EQ(button->title(), c.title);
        EXPECT_EQ(button->showsSpinner(), c.spinner);
        EXPECT_EQ(button->isEnabled(), c.enabled);
    }
}

} // namespace
} // namespace tumblers
