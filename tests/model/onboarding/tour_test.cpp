/*
 * Drives the welcome tour on a manual clock and simulated platform, from its page order to the
 * demonstration with its countdown. The tour notes the state of its tumblers at begin(), lets the
 * user change them, and sets the changed ones back at putBack() or end(). Notes are also kept in a
 * file from the first change made through toggle(), so recoverIfNeeded() can restore the Mac after
 * an app that ended halfway. Tour, TumblerStore and Modes are shared objects, so a test sets up
 * its simulated facilities and hooks first, then begins the tour, and moves time on by hand until
 * the work is done.
 */
#include "kit/clocked_task.h"
#include "kit/fixture.h"
#include "kit/run_task.h"
#include "model/modes/modes.h"
#include "model/onboarding/tour.h"
#include "model/onboarding/welcome_keys.h"
#include "model/onboarding/welcome_step.h"
#include "model/store/tumbler_store.h"
#include "platform/apps/process_info.h"
#include "platform/sim/apps/launch_arguments_control.h"
#include "platform/sim/screens/menu_bar_control.h"
#include "system/preferences/dock_prefs.h"
#include "system/preferences/prefs.h"
#include "support/shared.h"

#include <QFile>
#include <QFileInfo>

namespace tumblers {
namespace {

using TourKind = WelcomeStep::Kind;
using Stage = Tour::Demo::Stage;

class TourTest : public testing::TumblersTest {
protected:
    Tour& tour() { return Tour::shared(); }
    TumblerStore& store() { return TumblerStore::shared(); }

    // Runs a task on the manual clock, moving time on in tenths of a second while it waits.
    template <class T>
    void run(QCoro::Task<T>&& task, int ticks = 400)
    {
        // The task is moved in and kept by the watcher, so it stays alive through the loop below.
        auto watched = testing::startClocked(std::move(task));
        // Bounds the wait: 400 ticks of 100 ms are 40 seconds of manual time, after which a task
        // that never ends fails instead of hanging the run.
        for (int i = 0; i < ticks && !watched.done(); ++i) {
            // Ready work runs before the clock moves, so a task that doesn't sleep finishes
            // without any time passing.
            drain();
            if (!watched.done())
                advance(100ms);
        }
        // On a timeout this returns from the helper only; the failure is recorded and the calling
        // test goes on.
        ASSERT_TRUE(watched.done());
        watched.result();
    }

    // Goes straight to the store and not through the tour, like a change made elsewhere. Tests
    // that need the notes file or the change of menu bar method call tour().toggle() instead.
    void set(const TumblerID& id, bool on) { run(store().set(id, on)); }

    // Every put-back call the tour makes, passed on to the store.
    void recordPutBacks()
    {
        // The parameters are taken by value because the coroutine still needs them after it
        // suspends. The captured fixture is reached through the hook kept in the tour, so the tour
        // must not use it once the test is over.
        tour().setToy = [this](TumblerID id, bool on) -> QCoro::Task<> {
            putBacks.append({id, on});
            co_await store().set(id, on);
        };
    }

    // Filled only by hooks that append to it, in the order of the calls; changes through set()
    // don't appear.
    QList<std::pair<TumblerID, bool>> putBacks;
};

// --- The page graph ------------------------------------------------------------------------------

struct GraphCase {
    WelcomeStep step;
    // Empty means there is no page in that direction.
    std::optional<WelcomeStep> back;
    std::optional<WelcomeStep> next;
    bool skips;
    std::optional<int> number; // "Step n of N"
};

// The cases are samples of the graph, not every page, and count is the number of numbered steps.
// Facilities that change the graph must be installed before this is called.
void expectGraph(const QList<GraphCase>& cases, int count)
{
    EXPECT_EQ(Tour::stepCount(), count);
    for (const GraphCase& c : cases) {
        // Adds the page's name to any failure below, since all rows share the same checks.
        SCOPED_TRACE(c.step.name().toStdString());
        EXPECT_EQ(c.step.back(), c.back);
        EXPECT_EQ(c.step.next(), c.next);
        // Skipping has a single target: a page that can be skipped leads straight to done.
        EXPECT_EQ(c.step.skip(), c.skips ? std::optional(WelcomeStep::of(TourKind::done)) : std::nullopt);
        // index() counts from zero and is empty for pages outside the count, so the sum is made
        // only when there is a value: index 0 becomes step 1.
        EXPECT_EQ(c.step.index().has_value() ? std::optional(*c.step.index() + 1) : std::nullopt, c.number);
    }
}

TEST_F(TourTest, WithMenuBarHidingTheTourHasTenStepsFromTheMenuBarPage)
{
    // Must come first, as the pages and chapters depend on it. The ten steps are the menu bar
    // page, six chapters (S(0) to S(5)) and the three pages for actions, recording and the
    // palette. Meet and done have no number, and the first step has no way back to meet.
    platform::sim::installMenuBarHiding();
    const auto S = WelcomeStep::switches;
    const auto of = WelcomeStep::of;
    expectGraph({
                    {of(TourKind::meet), {}, of(TourKind::tryMenuBar), false, {}},
                    {of(TourKind::tryMenuBar), {}, S(0), true, 1},
                    {S(0), of(TourKind::tryMenuBar), S(1), true, 2},
                    {S(3), S(2), S(4), true, 5},
                    {S(5), S(4), of(TourKind::tryActions), true, 7},
                    {of(TourKind::tryActions), S(5), of(TourKind::tryRecording), true, 8},
                    {of(TourKind::tryRecording), of(TourKind::tryActions), of(TourKind::tryPalette), true, 9},
                    {of(TourKind::tryPalette), of(TourKind::tryRecording), of(TourKind::done), true, 10},
                    {of(TourKind::done), {}, {}, false, {}},
                },
                10);
    // The argument decides whether the start is past the meet page.
    EXPECT_EQ(WelcomeStep::first(true), of(TourKind::tryMenuBar));
    EXPECT_EQ(WelcomeStep::first(false), of(TourKind::meet));
    // With a page of its own, the menu bar tumbler gives its place in the second chapter to
    // Spotlight; the next test finds it back there.
    EXPECT_EQ(Tour::chapters().at(1).tumblers.at(1), TumblerID::spotlight);
}

TEST_F(TourTest, WithoutMenuBarHidingTheTourHasNineStepsFromTheFirstChapter)
{
    const auto S = WelcomeStep::switches;
    const auto of = WelcomeStep::of;
    // Without the menu bar page everything moves up by one: S(0) is step 1 and S(5) step 6, and
    // the palette is step 9. The lead of 0 below is that missing page.
    expectGraph({
                    {of(TourKind::meet), {}, S(0), false, {}},
                    {S(0), {}, S(1), true, 1},
                    {S(1), S(0), S(2), true, 2},
                    {S(5), S(4), of(TourKind::tryActions), true, 6},
                    {of(TourKind::tryPalette), of(TourKind::tryRecording), of(TourKind::done), true, 9},
                },
                9);
    EXPECT_EQ(Tour::lead(), 0);
    EXPECT_EQ(WelcomeStep::first(true), S(0));
    EXPECT_EQ(Tour::chapters().at(1).tumblers.at(1), TumblerID::menuBar);
}

TEST_F(TourTest, OnceTouredTheMeetPageLeadsToDone)
{
    // Set in the app's own domain; the page looks it up when next() is called, so no tour needs to
    // be restarted.
    Prefs::set(WelcomeKeys::toured, true, platform::appDomain());
    EXPECT_EQ(WelcomeStep::of(TourKind::meet).next(), WelcomeStep::of(TourKind::done));
}

TEST_F(TourTest, TheToysAreEveryChaptersTumblersInOrder)
{
    const QList<TumblerID> toys = Tour::toys();
    // A fatal check, because first() and last() below need a list that isn't empty.
    ASSERT_EQ(toys.size(), 18);
    EXPECT_EQ(toys.first(), TumblerID::desktopIcons);
    EXPECT_EQ(toys.last(), TumblerID::askBeforeQuit);
    EXPECT_FALSE(toys.contains(TumblerID::emptyTrash));
    // Some toys have wording of their own; Wi-Fi shows the other path, the tumbler's text for
    // being on.
    EXPECT_EQ(Tour::line(TumblerID::dock), "Hides it until you point");
    EXPECT_EQ(Tour::line(TumblerID::wifi), TumblerID(TumblerID::wifi).stateText(true));
}

// --- Noting and putting back ---------------------------------------------------------------------

TEST_F(TourTest, PutBackSetsOnlyTheChangedToysInTourOrderAndWritesTheDockBack)
{
    set(TumblerID::dock, true);
    recordPutBacks();
    run(tour().begin());
    ASSERT_TRUE(tour().isReady());
    // The dock was turned on before begin(), so "on" is its noted state and the value to go back
    // to.
    EXPECT_EQ(tour().noted(TumblerID::dock), true);

    set(TumblerID::hiddenFiles, true);
    set(TumblerID::dock, false);
    // Proves the dock really changed; otherwise the check after the put-back would pass with
    // nothing done.
    EXPECT_FALSE(DockPrefs::autohides());
    run(tour().putBack());

    // Hidden files changed first but the dock is put back first: the order is the tour's, not that
    // of the changes. Each pair holds the noted value, so one toy goes on and the other off.
    EXPECT_EQ(putBacks, (QList<std::pair<TumblerID, bool>>{{TumblerID::dock, true}, {TumblerID::hiddenFiles, false}}));
    EXPECT_TRUE(DockPrefs::autohides());
    // The notes outlive a put-back: a later page compares with the tour's beginning.
    EXPECT_TRUE(tour().isReady());
    // With the record emptied, a second put-back shows that it compares states first and makes no
    // call for a toy already as noted.
    putBacks.clear();
    run(tour().putBack());
    EXPECT_TRUE(putBacks.isEmpty());
}

TEST_F(TourTest, BeginNotesOncePerTourAndAfreshAfterTheEnd)
{
    run(tour().begin());
    set(TumblerID::dock, true);
    // A second begin() in the same tour must keep the first notes. Noting again would take the
    // tour's own change, dock on, for the user's setting.
    run(tour().begin());
    EXPECT_EQ(tour().noted(TumblerID::dock), false);
    run(tour().putBack());
    EXPECT_FALSE(DockPrefs::autohides());

    // end() drops the notes, so the next begin() takes the dock's new state as the starting point.
    run(tour().end());
    EXPECT_FALSE(tour().isReady());
    EXPECT_EQ(tour().noted(TumblerID::dock), std::nullopt);
    set(TumblerID::dock, true);
    run(tour().begin());
    EXPECT_EQ(tour().noted(TumblerID::dock), true);
}

TEST_F(TourTest, AFailedToyDoesNotStopThePutBack)
{
    run(tour().begin());
    set(TumblerID::dock, true);
    set(TumblerID::hiddenFiles, true);
    // The call is recorded before the throw, so the size of 2 checked below counts attempts, the
    // failed one included.
    tour().setToy = [this](TumblerID id, bool on) -> QCoro::Task<> {
        putBacks.append({id, on});
        if (id == TumblerID::dock)
            throw TumblerError::failed(QStringLiteral("No."));
        co_await store().set(id, on);
    };
    run(tour().putBack());
    EXPECT_EQ(putBacks.size(), 2);
    EXPECT_FALSE(store().states().value(TumblerID::hiddenFiles));
    // The flag must be cleared after a failure too, since end() waits for a running put-back.
    EXPECT_FALSE(tour().isPuttingBack());
}

TEST_F(TourTest, EndRecordsTheTourUnlessOnlyRendering)
{
    for (const bool rendering : {false, true}) {
        SCOPED_TRACE(rendering);
        // An invalid QVariant clears what the first pass recorded; without this the second pass
        // would find the tour already marked.
        Prefs::set(WelcomeKeys::toured, QVariant(), platform::appDomain());
        platform::sim::setLaunchArguments(rendering ? QStringList{"-renderUI"} : QStringList{});
        run(tour().begin());
        set(TumblerID::dock, true);
        run(tour().end());
        // Rendering changes only this record: the dock goes back and the demonstration is reset in
        // both passes.
        EXPECT_EQ(WelcomeKeys::isSet(WelcomeKeys::toured), !rendering);
        EXPECT_FALSE(DockPrefs::autohides());
        EXPECT_EQ(tour().demo(), Tour::Demo());
    }
}

// A page change starts a put-back; Skip right after ends the tour. The end waits for the running
// put-back and then puts back in full, so no toy the first one had not reached stays changed.
TEST_F(TourTest, EndWaitsForARunningPutBackAndRestoresEveryToy)
{
    run(tour().begin());
    set(TumblerID::dock, true);
    set(TumblerID::hiddenFiles, true);
    bool released = false;
    // Holds every put-back at its first toy until released is set, checking every 10 ms of manual
    // time. The flag is a local taken by reference, so both tasks have to finish before the test
    // returns.
    tour().setToy = [this, &released](TumblerID id, bool on) -> QCoro::Task<> {
        while (!released)
            co_await Clock::sleep(10ms);
        co_await store().set(id, on);
    };
    auto pageChange = testing::startClocked(tour().putBack());
    // Lets the put-back run as far as the gate, so that end() below meets one already under way.
    drain();
    ASSERT_TRUE(tour().isPuttingBack());
    auto skip = testing::startClocked(tour().end());
    // The gate is still shut, so time passing can't complete anything; notes still being there
    // shows that end() hasn't got past its wait.
    advance(300ms);
    EXPECT_TRUE(tour().isReady()) << "the end waits while the put-back runs";
    released = true;
    // Both tasks get up to 10 seconds of manual time, more than enough for the 10 ms polls and a
    // second full put-back.
    for (int i = 0; i < 100 && !(pageChange.done() && skip.done()); ++i)
        advance(100ms);
    ASSERT_TRUE(skip.done());
    EXPECT_FALSE(DockPrefs::autohides());
    EXPECT_FALSE(store().states().value(TumblerID::hiddenFiles));
    EXPECT_FALSE(tour().isReady());
}

TEST_F(TourTest, TheMenuBarMethodIsNotedOnceAndRestoredAfterTheTumblerGoesOff)
{
    // Without the hiding facility the icons method needs setting up: the tour switches to the cover.
    store().setMenuBarMethod(MenuBarMethod::icons);
    run(tour().begin());
    ASSERT_TRUE(store().needsSetup(TumblerID::menuBar));
    // toggle() notes the old method and switches to the cover at once, before the tumbler itself
    // is on. It gives no task to await, so the loop below waits for the state, up to 2 seconds.
    tour().toggle(TumblerID::menuBar);
    EXPECT_EQ(store().menuBarMethod(), MenuBarMethod::cover);
    EXPECT_EQ(tour().notedMenuBarMethod(), MenuBarMethod::icons);
    for (int i = 0; i < 20 && !store().states().value(TumblerID::menuBar); ++i)
        advance(100ms);
    ASSERT_TRUE(store().states().value(TumblerID::menuBar));

    run(tour().putBack());
    EXPECT_FALSE(store().states().value(TumblerID::menuBar));
    EXPECT_EQ(store().menuBarMethod(), MenuBarMethod::icons);
    // The method's note is cleared once restored, unlike the toys' notes, which last until end().
    EXPECT_EQ(tour().notedMenuBarMethod(), std::nullopt);
}

// --- The noted states on disk --------------------------------------------------------------------

// The tour writes what it noted before its first change; an app that ends mid-tour (a crash, a kill)
// leaves the file, and the next launch puts the Mac back from it.
TEST_F(TourTest, NotedStatesOutliveAnEndMidTourAndGoBackAtTheNextLaunch)
{
    store().setMenuBarMethod(MenuBarMethod::icons);
    run(tour().begin());
    EXPECT_FALSE(Tour::hasLeftNotes()) << "nothing changed yet";
    // The file must exist as soon as toggle() returns, before any time passes, or an app ending
    // during the change would leave no way back.
    tour().toggle(TumblerID::dock);
    EXPECT_TRUE(Tour::hasLeftNotes()) << "written before the change";
    for (int i = 0; i < 20 && !DockPrefs::autohides(); ++i)
        advance(100ms);
    // This second change also switches the menu bar method, so the file has to cover the method as
    // well as the two tumblers.
    tour().toggle(TumblerID::menuBar);
    for (int i = 0; i < 20 && !store().states().value(TumblerID::menuBar); ++i)
        advance(100ms);
    ASSERT_TRUE(DockPrefs::autohides());
    ASSERT_EQ(store().menuBarMethod(), MenuBarMethod::cover);

    // The app ends here without putting anything back.
    Shared::resetAll();
    // The reset drops the shared objects only; the dock setting and the file remain, as after a
    // real restart. From here tour() is a new object.
    ASSERT_TRUE(DockPrefs::autohides());
    ASSERT_TRUE(Tour::hasLeftNotes());

    // No begin() comes first: the noted values can only come from the file.
    run(tour().recoverIfNeeded());
    EXPECT_FALSE(DockPrefs::autohides());
    EXPECT_FALSE(store().states().value(TumblerID::menuBar));
    EXPECT_EQ(store().menuBarMethod(), MenuBarMethod::icons);
    EXPECT_FALSE(Tour::hasLeftNotes());
    run(tour().recoverIfNeeded()); // nothing left: nothing happens
    EXPECT_FALSE(DockPrefs::autohides());
}

TEST_F(TourTest, APutBackRemovesTheNotesAndUnreadableNotesAreMovedAside)
{
    run(tour().begin());
    tour().toggle(TumblerID::dock);
    for (int i = 0; i < 20 && !DockPrefs::autohides(); ++i)
        advance(100ms);
    ASSERT_TRUE(Tour::hasLeftNotes());
    run(tour().putBack());
    EXPECT_FALSE(DockPrefs::autohides());
    EXPECT_FALSE(Tour::hasLeftNotes()) << "everything is back";

    // Leaves JSON cut off in the middle, as from an interrupted write. Recovery must not guess
    // states from it, and moving it to ".unreadable" keeps it from being tried again at each
    // launch.
    QFile broken(Tour::notesPath());
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
    broken.write("{\"before\": [1, 2");
    broken.close();
    run(tour().recoverIfNeeded());
    EXPECT_FALSE(Tour::hasLeftNotes());
    EXPECT_TRUE(QFileInfo::exists(Tour::notesPath() + ".unreadable"));
}

// --- The demonstration ---------------------------------------------------------------------------

TEST_F(TourTest, TheDemonstrationCountsDownFiveSecondsAndPutsItsModeBack)
{
    QList<int> levels;
    // The hooks stand in for the real window and record the levels asked for. Tour::window is
    // static and this one refers to a local list, so it is emptied at the end of the test.
    Tour::window = {[] { return true; }, [&levels](int level) { levels.append(level); }, [] {}};
    run(tour().begin());
    QList<Tour::Demo> seen;
    // Connected before runDemo(), which sets the starting stage before it returns; a later
    // connection would miss the first entry.
    QObject::connect(&tour(), &Tour::demoChanged, &tour(), [&] { seen.append(tour().demo()); });
    tour().runDemo();
    EXPECT_EQ(tour().demo(), Tour::Demo::of(Stage::starting));
    // Steps of 10 ms stop close to the start of the countdown. That lets the next checks place the
    // tick exactly: still 5 after 999 ms, 4 after one more.
    for (int i = 0; i < 200 && tour().demo().stage != Stage::holding; ++i)
        advance(10ms);
    ASSERT_EQ(tour().demo(), Tour::Demo::holding(5));
    EXPECT_TRUE(Modes::shared().session(Tour::demoID()).has_value());
    tour().runDemo(); // does nothing while one runs
    advance(999ms);
    EXPECT_EQ(tour().demo(), Tour::Demo::holding(5));
    advance(1ms);
    EXPECT_EQ(tour().demo(), Tour::Demo::holding(4));
    for (int i = 0; i < 200 && tour().demo().stage != Stage::finished; ++i)
        advance(100ms);
    EXPECT_EQ(tour().demo(), Tour::Demo::of(Stage::finished));
    EXPECT_FALSE(Modes::shared().session(Tour::demoID()).has_value());
    EXPECT_FALSE(Modes::shared().mode(Tour::demoID()).has_value()) << "not added to the user's modes";
    // One entry per change. The second runDemo() call adds no other "starting", and no number is
    // skipped or repeated.
    const QList<Tour::Demo> expected{Tour::Demo::of(Stage::starting), Tour::Demo::holding(5), Tour::Demo::holding(4), Tour::Demo::holding(3),
                                     Tour::Demo::holding(2), Tour::Demo::holding(1), Tour::Demo::of(Stage::restoring),
                                     Tour::Demo::of(Stage::finished)};
    EXPECT_EQ(seen, expected);
    // The window is raised once and lowered once, not at each tick.
    EXPECT_EQ(levels, (QList<int>{3, 0}));
    Tour::window = {};
}

TEST_F(TourTest, LeavingMidCountdownStopsTheDemonstrationWithinATickBeforeComparing)
{
    run(tour().begin());
    tour().runDemo();
    // Stops in the middle of the countdown, with a mode session still running that has to be
    // undone.
    for (int i = 0; i < 300 && tour().demo() != Tour::Demo::holding(3); ++i)
        advance(100ms);
    ASSERT_EQ(tour().demo(), Tour::Demo::holding(3));
    auto leaving = testing::startClocked(tour().putBack());
    drain();
    // The request to stop is made before any time passes; the countdown sees it at its next tick.
    EXPECT_TRUE(tour().endsNow());
    // A tenth of a second is far less than the three seconds left, so leaving the holding stage
    // here can't be the countdown running out.
    advance(100ms);
    EXPECT_NE(tour().demo().stage, Stage::holding);
    // putBack() finishes only after the demonstration has undone its own mode. Comparing earlier
    // would take the demonstration's changes for the user's.
    for (int i = 0; i < 100 && !leaving.done(); ++i)
        advance(100ms);
    ASSERT_TRUE(leaving.done());
    EXPECT_EQ(tour().demo(), Tour::Demo::of(Stage::finished));
    EXPECT_FALSE(DockPrefs::autohides());
    EXPECT_FALSE(Modes::shared().session(Tour::demoID()).has_value());
}

} // namespace
} // namespace tumblers
