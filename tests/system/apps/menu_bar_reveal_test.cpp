/*
 * Plays pointer moves, clicks and passing time against MenuBarIcons and checks when hidden icons
 * come back and when they fold away again. RevealTest covers the mark, the hotkey and hovering;
 * OpenTest builds on it for open(), which finds an icon, presses it and puts away what it
 * revealed. Time is moved on by advance(), so a pair of steps such as 899 ms and 1 ms fixes a
 * deadline exactly. The state() helper names what the user would see, and the number of
 * activations tells how often the assertion was replaced.
 */
#include "menu_bar_fixture.h"

#include "platform/screens/screens.h"
#include "platform/sim/input/event_monitors_control.h"
#include "platform/sim/input/event_taps_control.h"
#include "platform/sim/screens/screens_control.h"

namespace tumblers {
namespace {

namespace sim = platform::sim;
using Reveal = MenuBarIcons::Reveal;

const QString lantern = "com.northpeak.Lantern";
const QString clipper = "com.saltmarsh.Clipper";
// Has no stored section here, so it stays visible. It has more than one item, which lets open() be
// tried with an index.
const QString tally = "com.driftwood.Tally";

// A Mac's menu bar with Lantern hidden and Clipper always hidden.
class RevealTest : public testing::MenuBarTest {
protected:
    void SetUp() override
    {
        MenuBarTest::SetUp();
        sim::installMenuBar();
        store("menuBarSections", QVariantMap{{lantern, "hidden"}, {clipper, "alwaysHidden"}});
    }

    std::unique_ptr<MenuBarIcons> hiding(Reveal reveal = Reveal::hoverMark)
    {
        auto icons = std::make_unique<MenuBarIcons>();
        // Set before show(), because on a running hold setReveal() folds and takes another
        // assertion, which would upset the counts.
        icons->setReveal(reveal);
        icons->show();
        return icons;
    }

    // folded, hover-revealed, pinned or pinned-all.
    static QString state(const MenuBarIcons& icons)
    {
        // Has to be asked first: a pin can outlast its reveal, so pinned() alone does not mean
        // that the icons show.
        if (!icons.revealed())
            return "folded";
        if (!icons.pinned())
            return "hover";
        return icons.revealedAll() ? "pinned-all" : "pinned";
    }

    static bool shown(const QString& owner)
    {
        for (platform::StatusItem* item : platform::StatusBar::system().items()) {
            if (item->owner() == owner)
                return item->isShown();
        }
        return false;
    }

    static int activations() { return int(sim::menuBarAssertions().filter("activate").size()); }

    static void click(MenuBarIcons& icons, bool option = false)
    {
        icons.mark()->performClick({false, option ? platform::eventFlag::option : 0});
    }

    static QRectF markFrame(const MenuBarIcons& icons) { return icons.mark()->windowFrame().value_or(QRectF()); }
    // y grows upwards, so the larger value is the one nearer the top of the screen.
    static QPointF inBar() { return {300, 890}; }
    static QPointF belowBar() { return {300, 700}; }
    static void move(const QPointF& to, bool dragging = false) { sim::movePointerInOtherApp(to, dragging); }
};

TEST_F(RevealTest, TheMarkStandsForTheHiddenIconsAndFadesWhileTheyShow)
{
    auto icons = hiding();
    platform::StatusItem* mark = icons->mark();
    ASSERT_NE(mark, nullptr);
    EXPECT_EQ(mark->length(), 26);
    EXPECT_EQ(mark->autosaveName(), "Tumblers.mark");
    EXPECT_FALSE(mark->removalAllowed());
    EXPECT_EQ(mark->toolTip(), "Hidden menu bar icons. ⌥-click for the Always Hidden ones too.");
    EXPECT_EQ(mark->image().accessibilityDescription, "Hidden icons");
    EXPECT_TRUE(mark->image().isTemplate);
    EXPECT_EQ(mark->image().size(), QSizeF(22, 16));
    // Never below twice the points, also at a standard resolution.
    EXPECT_GE(mark->image().image.devicePixelRatio(), 2);
    EXPECT_EQ(mark->alphaValue(), 1.0);

    // A right click does nothing.
    mark->performClick({true, 0});
    EXPECT_EQ(state(*icons), "folded");

    click(*icons);
    // alphaValue() takes the target at once and presentedAlpha() follows over 200 ms. After 100 ms
    // it is halfway from 1.0 to 0.35, which is 0.675.
    EXPECT_EQ(mark->alphaValue(), 0.35);
    EXPECT_GT(mark->presentedAlpha(), 0.35);
    advance(100ms);
    EXPECT_NEAR(mark->presentedAlpha(), 0.675, 0.01);
    advance(100ms);
    EXPECT_EQ(mark->presentedAlpha(), 0.35);
    click(*icons);
    EXPECT_EQ(mark->alphaValue(), 1.0);

    // In the top mode the mark shows only when asked; it goes with the hold.
    icons->setReveal(Reveal::top);
    icons->setShowsMark(false);
    EXPECT_EQ(icons->mark(), nullptr);
    icons->setShowsMark(true);
    EXPECT_NE(icons->mark(), nullptr);
    icons->hide();
    EXPECT_EQ(icons->mark(), nullptr);
}

TEST_F(RevealTest, ClicksTheHotkeyAndOptionClicksMoveBetweenTheStates)
{
    struct Case {
        const char* name;
        QStringList steps; // "click", "option", "hotkey", "hover"
        QStringList states;
    };
    // A click on hover-revealed icons folds them instead of pinning them. An option click widens
    // whatever is shown and folds only from pinned-all.
    const QList<Case> cases = {
        {"click, option, click", {"click", "option", "click"}, {"pinned", "pinned-all", "folded"}},
        {"option twice", {"option", "option"}, {"pinned-all", "folded"}},
        {"hotkey", {"hotkey", "hotkey"}, {"pinned", "folded"}},
        {"hover, click", {"hover", "click"}, {"hover", "folded"}},
        {"hover, option", {"hover", "option"}, {"hover", "pinned-all"}},
    };
    for (const Case& c : cases) {
        auto icons = hiding();
        for (int i = 0; i < c.steps.size(); ++i) {
            const int before = activations();
            const QString& step = c.steps[i];
            if (step == "click" || step == "option")
                click(*icons, step == "option");
            else if (step == "hotkey")
                icons->toggleRevealed(false);
            else {
                move(markFrame(*icons).center());
                advance(200ms);
            }
            EXPECT_EQ(state(*icons), c.states[i]) << c.name << " step " << i;
            // Every reveal and fold takes a new assertion.
            EXPECT_EQ(activations(), before + 1) << c.name << " step " << i;
        }
        EXPECT_EQ(shown(lantern), icons->revealed()) << c.name;
        EXPECT_EQ(shown(clipper), icons->revealed() && icons->revealedAll()) << c.name;
        icons->hide();
        // The pointer outlives the object, so it has to leave the mark, or the next case would
        // start on it.
        move(belowBar());
        drain();
    }
}

TEST_F(RevealTest, RestingOnTheMarkRevealsAndLeavingTheBarFoldsLater)
{
    auto icons = hiding();
    const QRectF mark = markFrame(*icons);
    ASSERT_FALSE(mark.isEmpty());

    // In and out within 0.2 s: nothing.
    move(mark.center());
    // 150 ms is short of the 200 ms needed, and leaving cancels the pause: a second later nothing
    // has come back.
    advance(150ms);
    move(belowBar());
    advance(1s);
    EXPECT_EQ(state(*icons), "folded");

    // 4 points beside the mark count; the whole bar then keeps them.
    move({mark.left() - 4, mark.center().y()});
    advance(199ms);
    EXPECT_EQ(state(*icons), "folded");
    advance(1ms);
    EXPECT_EQ(state(*icons), "hover");
    EXPECT_TRUE(shown(lantern));
    EXPECT_FALSE(shown(clipper));
    move(inBar());
    advance(2s);
    EXPECT_EQ(state(*icons), "hover");

    // Out and back within 0.9 s keeps them; out for 0.9 s folds.
    move(belowBar());
    // Coming back after 800 ms cancels the fold. The 2 s that follow show that nothing of the old
    // 900 ms is still running.
    advance(800ms);
    move(inBar());
    advance(2s);
    EXPECT_EQ(state(*icons), "hover");
    move(belowBar());
    advance(899ms);
    EXPECT_EQ(state(*icons), "hover");
    advance(1ms);
    EXPECT_EQ(state(*icons), "folded");

    // 5 points beside the mark is outside.
    move({mark.right() + 5, mark.center().y()});
    advance(1s);
    EXPECT_EQ(state(*icons), "folded");
}

TEST_F(RevealTest, AButtonHeldWhenThePauseEndsKeepsThemUntilTheNextExit)
{
    auto icons = hiding(Reveal::top);
    move(inBar());
    advance(200ms);
    ASSERT_EQ(state(*icons), "hover");
    // Leaving with a button held starts the pause, but the button is still down when it ends, and
    // the fold is dropped, not put off.
    move(belowBar(), true);
    advance(2s);
    EXPECT_EQ(state(*icons), "hover");
    // The pointer is already outside, so this move is no exit and starts no new pause. It has to
    // go in and out again before the icons fold.
    move(belowBar());
    advance(2s);
    EXPECT_EQ(state(*icons), "hover");
    move(inBar());
    advance(100ms);
    move(belowBar());
    advance(900ms);
    EXPECT_EQ(state(*icons), "folded");
}

TEST_F(RevealTest, PinnedRevealsAndTheClickMarkModeIgnoreThePointer)
{
    auto icons = hiding(Reveal::clickMark);
    move(markFrame(*icons).center());
    advance(1s);
    EXPECT_EQ(state(*icons), "folded");
    // Not even the zone is followed: a switch to hovering starts from outside.
    icons->setReveal(Reveal::top);
    move(inBar());
    advance(200ms);
    EXPECT_EQ(state(*icons), "hover");

    // A hover reveal is up, so the first toggle folds it and a second one is needed to pin.
    icons->toggleRevealed(false);
    EXPECT_EQ(state(*icons), "folded");
    icons->toggleRevealed(false);
    ASSERT_EQ(state(*icons), "pinned");
    move(belowBar());
    advance(2s);
    EXPECT_EQ(state(*icons), "pinned");
}

TEST_F(RevealTest, AClickInAnotherAppOutsideTheBarFoldsAPinnedReveal)
{
    auto icons = hiding();
    icons->toggleRevealed(false);
    // In the bar (a revealed icon, the mark): kept.
    for (const QPointF& at : {inBar(), markFrame(*icons).center()}) {
        sim::setPointer(at);
        sim::clickInOtherApp(at);
        EXPECT_EQ(state(*icons), "pinned");
    }
    sim::setPointer(belowBar());
    sim::clickInOtherApp(belowBar(), true);
    EXPECT_EQ(state(*icons), "folded");

    // A hover reveal is left to the pointer.
    move(markFrame(*icons).center());
    advance(200ms);
    // The click lands outside the bar while the pointer still rests on the mark. A pinned reveal
    // would fold here; this one waits for the pointer to leave.
    sim::clickInOtherApp(belowBar());
    EXPECT_EQ(state(*icons), "hover");
}

TEST_F(RevealTest, ChangingHowTheyComeBackFoldsButKeepsThePin)
{
    auto icons = hiding();
    icons->toggleRevealed(true);
    const int before = activations();
    // This is the mode already set, so the assignment itself folds, not a change of value. The pin
    // is checked separately because state() would only say folded.
    icons->setReveal(Reveal::hoverMark);
    EXPECT_FALSE(icons->revealed());
    EXPECT_TRUE(icons->pinned());
    EXPECT_EQ(activations(), before + 1);
    // Pinned, hovering does nothing until a click pins and folds again.
    move(markFrame(*icons).center());
    advance(1s);
    EXPECT_FALSE(icons->revealed());
    icons->toggleRevealed(false);
    EXPECT_EQ(state(*icons), "pinned");
}

TEST_F(RevealTest, TheStripIsTheMenuBarOrAtLeast24PointsOfEveryScreen)
{
    // A bar that hides itself: the visible frame reaches the top.
    sim::setScreens({sim::makeScreen(1, QRectF(0, 0, 1440, 900), 0, false),
                     sim::makeScreen(2, QRectF(1440, 0, 1000, 800), 30, false),
                     sim::makeScreen(3, QRectF(-1000, 0, 1000, 800), 30, true)});
    struct Case {
        QPointF at;
        bool inBar;
    };
    // Screen 1 has a bar height of 0, so the minimum of 24 puts the edge at 900 - 24 = 876: 877 is
    // inside, 875 is not. The other two end at 800 with a bar of 30, which puts their edge at 770.
    // The last point is on no screen, as screen 2 ends at x = 2440.
    const QList<Case> cases = {
        {{300, 877}, true},  {{300, 875}, false},  {{1500, 771}, true},  {{1500, 769}, false},
        {{-500, 771}, true}, {{-500, 769}, false}, {{3000, 899}, false},
    };
    for (const Case& c : cases) {
        auto icons = hiding(Reveal::top);
        move(c.at);
        advance(200ms);
        EXPECT_EQ(icons->revealed(), c.inBar) << c.at.x() << "," << c.at.y();
        icons->hide();
        move({0, 0});
    }
}

class OpenTest : public RevealTest {
protected:
    // A journal line begins with the id of the pressed element, which is looked up among the
    // owner's leaves in a scan made now. A press of an element that the scan no longer finds is
    // not counted; pressCount() has no such limit. The index runs over this owner's leaves alone.
    static int presses(const QString& owner, int index = 0)
    {
        int count = 0;
        const QList<MenuBarLeaf> leaves = MenuBarScan::leaves(true);
        for (const QString& line : sim::accessibilityJournal().filter("AXPress")) {
            const quint64 id = line.section(' ', 0, 0).toULongLong();
            int seen = 0;
            for (const MenuBarLeaf& leaf : leaves) {
                if (leaf.owner != owner)
                    continue;
                if (leaf.element.id() == id && seen == index)
                    ++count;
                ++seen;
            }
        }
        return count;
    }
    static int pressCount() { return int(sim::accessibilityJournal().filter("AXPress").size()); }
};

TEST_F(OpenTest, AVisibleIconIsPressedAtOnceAndNothingFolds)
{
    auto icons = hiding();
    const int before = activations();
    icons->open(tally, 1);
    drain();
    EXPECT_EQ(presses(tally, 1), 1);
    EXPECT_EQ(sim::openMenuOwner(), tally);
    EXPECT_EQ(state(*icons), "folded");
    // Longer than the 61.5 s after which a reveal made by open() folds at the latest, so a fold
    // planned by mistake would show as a new activation.
    advance(70s);
    EXPECT_EQ(activations(), before);

    // Past the end or negative: the leftmost. A new open ends the one before only at its next pause,
    // and a found icon is pressed without one.
    icons->open(tally, 7);
    icons->open(tally, -1);
    drain();
    EXPECT_EQ(presses(tally, 0), 2);
}

TEST_F(OpenTest, AHiddenIconIsRevealedPressedAndPutAwayWhenItsMenuHasGone)
{
    auto icons = hiding();
    icons->open(lantern, 0);
    drain();
    EXPECT_EQ(state(*icons), "pinned");
    EXPECT_TRUE(shown(lantern));
    advance(299ms);
    EXPECT_EQ(pressCount(), 0);
    advance(1ms);
    EXPECT_EQ(presses(lantern), 1);
    ASSERT_EQ(sim::openMenuOwner(), lantern);

    // The menu's window keeps them, and so does the pointer in the bar; a check finding neither folds.
    advance(1200ms);
    // Counted from the press, the checks fall at 1200, 1600 and 2000 ms. The open menu keeps the
    // icons at the first, the pointer in the bar at the second, and the third finds neither and
    // folds.
    EXPECT_EQ(state(*icons), "pinned");
    sim::closeMenu();
    sim::setPointer(inBar());
    advance(400ms);
    EXPECT_EQ(state(*icons), "pinned");
    sim::setPointer(belowBar());
    advance(399ms);
    EXPECT_EQ(state(*icons), "pinned");
    advance(1ms);
    EXPECT_EQ(state(*icons), "folded");
    EXPECT_FALSE(shown(lantern));
}

TEST_F(OpenTest, AnAlwaysHiddenIconWidensAHiddenRevealAndFoldsAll)
{
    auto icons = hiding();
    // The user's pin comes before open() widens it. The fold at the end does not return to that
    // narrower state but puts both sections away.
    icons->toggleRevealed(false);
    icons->open(clipper, 0);
    drain();
    EXPECT_EQ(state(*icons), "pinned-all");
    advance(300ms);
    EXPECT_EQ(presses(clipper), 1);
    sim::closeMenu();
    advance(1200ms);
    EXPECT_EQ(state(*icons), "folded");
}

TEST_F(OpenTest, WithoutTheHoldItOnlyFindsAndPresses)
{
    // Replaces the fixture's sections. show() is not called, so tally is still in the bar despite
    // its entry, and open() has nothing to reveal.
    store("menuBarSections", QVariantMap{{tally, "hidden"}});
    MenuBarIcons icons;
    icons.open(tally, 0);
    drain();
    EXPECT_EQ(presses(tally), 1);
    EXPECT_FALSE(icons.revealed());
    EXPECT_TRUE(sim::menuBarAssertions().isEmpty());
}

TEST_F(OpenTest, AnIconIsLookedForAbout2Point4Seconds)
{
    const QString kite = "com.k";
    auto icons = hiding();
    icons->open(kite, 0);
    drain();
    advance(2s);
    app(kite, "Kite");
    advance(100ms);
    EXPECT_EQ(presses(kite), 1);

    // Missing at the 25th scan: never pressed, and this open's reveal folds.
    const int before = pressCount();
    // Made hidden first, so that open() makes a reveal of its own that it also has to put away.
    icons->move("com.late", MenuBarIcons::Section::hidden);
    icons->open("com.late", 0);
    drain();
    EXPECT_EQ(state(*icons), "pinned");
    // With 100 ms between scans the 25th falls at 24 x 100 = 2400 ms. The app starts at 2450 ms,
    // too late for it, and the fold follows at 2500 ms.
    advance(2450ms);
    app("com.late", "Late");
    advance(49ms);
    EXPECT_EQ(state(*icons), "pinned");
    advance(1ms);
    EXPECT_EQ(state(*icons), "folded");
    advance(5s);
    EXPECT_EQ(pressCount(), before);
}

TEST_F(OpenTest, ASecondOpenEndsTheFirstWithoutFolding)
{
    auto icons = hiding();
    icons->open(lantern, 0);
    advance(2s);
    ASSERT_EQ(state(*icons), "pinned");
    sim::closeMenu();
    icons->open(lantern, 0);
    drain();
    // The icons are already shown, so the second press comes without the 300 ms pause. This open
    // revealed nothing itself and leaves them pinned, and the fold planned by the first no longer
    // comes.
    EXPECT_EQ(presses(lantern), 2);
    advance(70s);
    EXPECT_EQ(state(*icons), "pinned");
    sim::setPointer(belowBar());
    sim::clickInOtherApp(belowBar());
    EXPECT_EQ(state(*icons), "folded");
}

TEST_F(OpenTest, TheHundredAndFiftiethCheckFoldsRegardless)
{
    auto icons = hiding();
    sim::setPointer(inBar());
    icons->open(lantern, 0);
    drain();
    advance(300ms);
    ASSERT_EQ(presses(lantern), 1);
    // 1200 ms and 150 steps of 400 ms make 61200 ms after the press. The open menu and the pointer
    // in the bar would both keep the icons, yet they fold.
    advance(61199ms);
    EXPECT_EQ(state(*icons), "pinned");
    advance(1ms);
    EXPECT_EQ(state(*icons), "folded");
}

} // namespace
} // namespace tumblers
