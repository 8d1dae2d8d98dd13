/*
 * Checks what the tumbler store builds from saved preferences when it is first created, and how
 * its timed loop later turns things off. A start-up test first writes preferences and user-defined
 * switches, then calls store(), because that first access creates the shared store and reads them.
 * Shared::resetAll() drops the shared objects, so the next access acts as a new launch over the
 * same preferences. Expectations look both at the live store and at the stored values. Time is
 * moved by hand with advance(), while drain() lets queued work run without moving the clock.
 */
#include "model/catalog/custom_switches.h"
#include "model/modes/modes.h"
#include "model/store/tumbler_store.h"
#include "platform/apps/process_info.h"
#include "support/shared.h"
#include "kit/clocked_task.h"
#include "kit/fake_tool.h"
#include "kit/fixture.h"
#include "system/preferences/prefs.h"

#include <QTest>

namespace tumblers {
namespace {

const QString tumblerStoreStartupApp = QString::fromLatin1(platform::bundleIdentifier);

class StartUpTest : public testing::TumblersTest {
protected:
    // Must run before the first store() call of a launch, since the store takes its start state
    // from these values when it is created.
    static void put(const QString& key, const QVariant& value) { Prefs::set(key, value, tumblerStoreStartupApp); }
    // Reads the preference itself and not the store's copy, so an expectation on it proves that a
    // value was written or left alone.
    static QVariant stored(const QString& key) { return Prefs::get(key, tumblerStoreStartupApp); }
    TumblerStore& store() { return TumblerStore::shared(); }

    // The featured actions outside firstActions(), which are the ones a start is expected to fold.
    static QSet<TumblerID> laterActions()
    {
        QSet<TumblerID> actions;
        for (const TumblerID& id : TumblerID::featured()) {
            if (id.isAction() && !TumblerID::firstActions().contains(id))
                actions.insert(id);
        }
        return actions;
    }

    static QSet<TumblerID> rawSet(const QVariant& value)
    {
        QSet<TumblerID> set;
        // Each raw string has to name a known tumbler, because the optional is dereferenced at
        // once.
        for (const QVariant& raw : value.toList())
            set.insert(*TumblerID::fromRaw(raw.toString()));
        return set;
    }
};

TEST_F(StartUpTest, AFirstStartShowsEightSwitchesAndTheFirstActions)
{
    // With nothing stored, this first access takes the default order, and the store writes it out
    // along with the folded set.
    EXPECT_EQ(store().order(), TumblerID::featured());
    QList<TumblerID> first;
    for (const TumblerID& id : store().order()) {
        if (!store().folded().contains(id))
            first.append(id);
    }
    QList<TumblerID> expected{TumblerID::darkMode,     TumblerID::doNotDisturb, TumblerID::keepAwake,
                              TumblerID::desktopIcons, TumblerID::otherApps,    TumblerID::dock,
                              TumblerID::alertSounds,  TumblerID::microphone};
    // Walks featured() and not firstActions() itself, so that the expected actions come in the
    // order in which the store lists them.
    for (const TumblerID& id : TumblerID::featured()) {
        if (TumblerID::firstActions().contains(id))
            expected.append(id);
    }
    EXPECT_EQ(first, expected);
    EXPECT_EQ(stored("tumblerOrder").toList().size(), 68);
    EXPECT_EQ(rawSet(stored("foldedTumblers")), store().folded());
    // Lets any restore work queued at creation run, so the empty sets below show that a first
    // start turns nothing on.
    drain();
    EXPECT_TRUE(store().busy().isEmpty());
    EXPECT_TRUE(store().stickyOn().isEmpty());
}

TEST_F(StartUpTest, BuiltInsTheStoredOrderDidNotKnowJoinFolded)
{
    // The order names one built-in and one custom id that has no switch behind it. The custom id
    // is dropped and the other 67 built-ins are appended, giving 68 again.
    put("tumblerOrder", QVariantList{"darkMode", "custom:0E0F6A44-0000-4000-8000-000000000001"});
    put("foldedTumblers", QVariantList{});
    EXPECT_EQ(store().order().size(), 68);
    EXPECT_EQ(store().order().first(), TumblerID::darkMode);
    EXPECT_EQ(store().order().mid(1), TumblerID::featured().mid(0, 0) + [] {
        QList<TumblerID> rest = TumblerID::featured();
        rest.removeAll(TumblerID::darkMode);
        return rest;
    }());
    // darkMode stays unfolded because the stored order already knew it, and the first actions stay
    // unfolded as on a first start. The remaining built-ins fold although the stored folded set is
    // empty.
    QSet<TumblerID> expected(TumblerID::builtins().begin(), TumblerID::builtins().end());
    expected.remove(TumblerID::darkMode);
    expected.subtract(TumblerID::firstActions());
    EXPECT_EQ(store().folded(), expected);
}

// A relaunch over the same home keeps the user-defined tumblers where the user put them.
TEST_F(StartUpTest, UserDefinedTumblersKeepTheirPlacesAcrossARelaunch)
{
    CustomSwitch item;
    item.name = QStringLiteral("Mount");
    item.on = item.off = QStringLiteral("true");
    CustomSwitches::shared().update(item);
    const TumblerID custom = TumblerID::custom(item.id);
    QList<TumblerID> order = store().order();
    // The store must already list the custom id here, since QList::move needs a valid index and
    // indexOf gives -1 for an absent one. Position 1 differs from the end, where an appended
    // switch would land.
    order.move(order.indexOf(custom), 1);
    store().setOrder(order);
    drain();
    ASSERT_TRUE(CustomSwitches::shared().switches().contains(item));

    Shared::resetAll(); // the app quits; the next launch creates the store first
    // Nothing has touched CustomSwitches since the reset, so the store has to find the switch by
    // itself. Otherwise it would take the id for an unknown one and drop it from the order.
    EXPECT_EQ(store().order(), order);
    EXPECT_FALSE(store().folded().contains(custom));
    EXPECT_EQ(stored("tumblerOrder").toList().value(1).toString(), custom.rawValue());
}

// A first start that finds switches on disk appends them and folds them like the built-ins.
TEST_F(StartUpTest, AFirstStartWithSwitchesOnDiskAppendsAndFoldsThem)
{
    CustomSwitch command;
    command.name = QStringLiteral("Mount");
    command.on = command.off = QStringLiteral("true");
    CustomSwitch action = command;
    // The copy carries the id of command, and TumblerID::custom is built from that id, so without
    // a new one both would be the same tumbler.
    action.id = QUuid::createUuid();
    action.kind = CustomSwitch::Kind::action;
    CustomSwitches::shared().setSwitches({command, action});
    Shared::resetAll();
    // Writing an invalid QVariant clears the key. Both keys have to be empty for the next store to
    // treat this as a first start while the switches remain.
    put("tumblerOrder", QVariant());
    put("foldedTumblers", QVariant());

    const TumblerID commandID = TumblerID::custom(command.id), actionID = TumblerID::custom(action.id);
    EXPECT_EQ(store().order(), TumblerID::featured() + (QList<TumblerID>{commandID, actionID}));
    EXPECT_TRUE(store().folded().contains(commandID));
    // Only the command folds; a user-defined action stays in view. The stored order then holds 68
    // built-ins plus these 2.
    EXPECT_FALSE(store().folded().contains(actionID));
    EXPECT_EQ(stored("tumblerOrder").toList().size(), 70);
}

TEST_F(StartUpTest, AStoredFoldedSetWithoutAnOrderIsKeptAsItIs)
{
    // A stored folded set is enough to keep the first-start folding from being applied. The
    // unknown id "nothing" is skipped, which leaves two entries.
    put("foldedTumblers", QVariantList{"wifi", "snow", "nothing"});
    EXPECT_EQ(store().order(), TumblerID::featured());
    EXPECT_EQ(store().folded(), (QSet<TumblerID>{TumblerID::wifi, TumblerID::snow}));
}

TEST_F(StartUpTest, TheOlderCountOfFirstTumblers)
{
    // shownFirst counts visible switches from the front of the order. With darkMode hidden, a
    // count of 3 skips it and takes the next three switches; a count of 0 sets no limit.
    const struct {
        QVariant shownFirst;
        QList<TumblerID> firstSwitches;
    } cases[] = {
        {qint64(3), {TumblerID::doNotDisturb, TumblerID::keepAwake, TumblerID::desktopIcons}},
        {qint64(0), {}},
    };
    for (const auto& c : cases) {
        // Each case needs a new store, and clearing the order and folded set below removes what
        // the previous case's store wrote, so that the older keys are used again.
        Shared::resetAll();
        put("hiddenTumblers", QVariantList{"darkMode"});
        put("shownFirst", c.shownFirst);
        put("foldedTumblers", QVariant());
        put("tumblerOrder", QVariant());
        QList<TumblerID> firstSwitches;
        for (const TumblerID& id : store().order()) {
            if (!id.isAction() && !store().folded().contains(id) && !store().hidden().contains(id))
                firstSwitches.append(id);
        }
        // Of the 68 built-ins one is hidden and 14 are actions, so 68 - 1 - 14 = 53 switches
        // remain.
        if (c.shownFirst.toInt() == 0)
            EXPECT_EQ(firstSwitches.size(), 67 - 14); // every switch but the hidden one stays first
        else
            EXPECT_EQ(firstSwitches, c.firstSwitches);
        // The count concerns switches only, so the later actions fold even when it is 0.
        EXPECT_TRUE(store().folded().contains(laterActions()));
    }
}

TEST_F(StartUpTest, BuiltInOffTimers)
{
    // A stored "never" is honoured for keepAwake but not for timer, which keeps its 25 minutes.
    // The two tumblers without an entry get their built-in times of 5 and 2 minutes.
    put("offTimers", QVariantMap{{"timer", "never"}, {"keepAwake", "never"}});
    EXPECT_EQ(store().offTimers().value(TumblerID::timer), OffTimer::after(25));
    EXPECT_EQ(store().offTimers().value(TumblerID::keepAwake), OffTimer::never());
    EXPECT_EQ(store().offTimers().value(TumblerID::keyboardLock), OffTimer::after(5));
    EXPECT_EQ(store().offTimers().value(TumblerID::cleaning), OffTimer::after(2));
    EXPECT_EQ(stored("offTimers").toMap().size(), 2); // written only on the next change
}

TEST_F(StartUpTest, StickyTumblersComeBackButNotAHolidaySnowThatEnded)
{
    put("stickyOn", QVariantList{"snow", "hourlyChime", "capsLockEscape"});
    put("snowEnds", Clock::now().addDays(-1));
    // The fake has to be in place before store(), because creating the store starts the restore
    // that calls the tool.
    testing::FakeTool hidutil("/usr/bin/hidutil");
    hidutil.exits(1); // the key mapping is refused
    store();
    // The tumblers come back one after another, in no set order; the refusal comes from a real
    // process, so the restore is awaited rather than clocked.
    const auto restored = [&] {
        advance(100ms);
        return store().errors().contains(TumblerID::capsLockEscape) &&
               store().states().value(TumblerID::hourlyChime);
    };
    ASSERT_TRUE(testing::awaitUntil(restored));
    EXPECT_FALSE(store().states().value(TumblerID::snow));
    EXPECT_FALSE(store().snow().isOn());
    // The expired snow is also cleaned out of the preferences, both its end time and its sticky
    // entry, so a later launch doesn't consider it again.
    EXPECT_FALSE(stored("snowEnds").isValid());
    EXPECT_FALSE(rawSet(stored("stickyOn")).contains(TumblerID::snow));
    // A restored tumbler that fails keeps its error; the others still come back.
    EXPECT_FALSE(store().states().value(TumblerID::capsLockEscape));
}

TEST_F(StartUpTest, ASnowThatEndsLaterTodayComesBack)
{
    put("stickyOn", QVariantList{"snow"});
    put("snowEnds", Clock::now().addSecs(3600));
    store();
    advance(100ms);
    EXPECT_TRUE(store().snow().isOn());
    EXPECT_TRUE(store().states().value(TumblerID::snow));
}

// --- The timed loop -----------------------------------------------------------------------------

TEST_F(StartUpTest, TheLoopTurnsDueTumblersOffButNeverTheTimer)
{
    // setStates only records the states, so the windows are shown separately. That lets the test
    // see that the loop really closes the backdrop and doesn't just flip its state.
    store().setStates({{TumblerID::backdrop, true}, {TumblerID::spotlight, true}, {TumblerID::timer, true}});
    store().backdrop().show();
    store().spotlight().show();
    const QDateTime soon = Clock::now().addSecs(3);
    store().setDeadlines({{TumblerID::backdrop, soon}, {TumblerID::spotlight, soon}, {TumblerID::timer, soon}});
    // The deadline is 3 s away: after 2 s nothing is due, after 4 s the loop has acted.
    advance(2s);
    EXPECT_TRUE(store().states().value(TumblerID::backdrop));
    advance(2s);
    EXPECT_FALSE(store().states().value(TumblerID::backdrop));
    EXPECT_FALSE(store().states().value(TumblerID::spotlight));
    EXPECT_FALSE(store().backdrop().isShown());
    advance(1h);
    EXPECT_TRUE(store().states().value(TumblerID::timer));
    // The timer's deadline passed long ago, yet the loop neither turns it off nor removes the
    // deadline.
    EXPECT_TRUE(store().deadlines().contains(TumblerID::timer));
}

TEST_F(StartUpTest, ATumblerKeptOnDuringAPassIsNotTurnedOff)
{
    // Both turn-offs restart an app and so wait; whichever the loop takes first, the other is kept on
    // while it waits.
    store().setStates({{TumblerID::hiddenFiles, true}, {TumblerID::clockSeconds, true}});
    const QDateTime soon = Clock::now().addSecs(1);
    store().setDeadlines({{TumblerID::hiddenFiles, soon}, {TumblerID::clockSeconds, soon}});
    advance(2s);
    // Both deadlines have passed but only one tumbler is busy, so the loop works through the due
    // ones in turn. The second can therefore still be changed while the first waits.
    ASSERT_EQ(store().busy().size(), 1);
    const TumblerID first = *store().busy().begin();
    const TumblerID other = first == TumblerID::hiddenFiles ? TumblerID::clockSeconds : TumblerID::hiddenFiles;
    // The loop must look at the deadline again just before each turn-off. If it worked from the
    // list gathered at the start of the pass, this call would come too late.
    store().keepOn(other);
    advance(5s);
    EXPECT_FALSE(store().states().value(first));
    EXPECT_TRUE(store().states().value(other));
}

TEST_F(StartUpTest, ModesWhoseTimeHasComeAreStopped)
{
    Mode mode{QUuid::createUuid(), "Short", "leaf.fill", ModeTint::green, {}, {}, {}, false, OffTimer::after(1), {}};
    QList<bool> stops;
    // The store is the context object, so the connection ends with it, and naming it here also
    // creates it before the mode starts.
    QObject::connect(&Modes::shared(), &Modes::stopped, &store(), [&](const QUuid& id, bool byItself) {
        EXPECT_EQ(id, mode.id);
        stops << byItself;
    });
    Modes::shared().update(mode);
    Modes::shared().toggle(mode.id);
    drain();
    ASSERT_TRUE(Modes::shared().session(mode.id));
    EXPECT_EQ(Modes::shared().deadlines().value(mode.id), Clock::now().addSecs(60));
    // The one-minute mode ends at 60 s. The checks at 58 s and 62 s leave room on both sides, and
    // the list shows that stopped is emitted once.
    advance(58s);
    EXPECT_TRUE(stops.isEmpty());
    advance(4s);
    EXPECT_EQ(stops, QList<bool>{false});
    EXPECT_FALSE(Modes::shared().session(mode.id));
}

TEST_F(StartUpTest, ExtendingKeepingOnAndChangingTheOffTimer)
{
    store().setStates({{TumblerID::backdrop, true}});
    const QDateTime now = Clock::now();

    // Extending a deadline still ahead adds to it: 5 + 15 = 20 minutes from now.
    store().setDeadlines({{TumblerID::backdrop, now.addSecs(5 * 60)}});
    store().extend(TumblerID::backdrop, 15);
    EXPECT_EQ(store().deadlines().value(TumblerID::backdrop), now.addSecs(20 * 60));

    // A deadline already past counts from now instead, giving 15 minutes and not 14.
    store().setDeadlines({{TumblerID::backdrop, now.addSecs(-60)}});
    store().extend(TumblerID::backdrop, 15);
    EXPECT_EQ(store().deadlines().value(TumblerID::backdrop), now.addSecs(15 * 60));

    store().extend(TumblerID::spotlight, 15); // off: nothing
    EXPECT_FALSE(store().deadlines().contains(TumblerID::spotlight));

    // Changing the timer of a tumbler that is on replaces its running deadline, here 15 minutes
    // with 30, and saves the choice. Setting never removes the deadline.
    store().setOffTimer(OffTimer::after(30), TumblerID::backdrop);
    EXPECT_EQ(store().deadlines().value(TumblerID::backdrop), now.addSecs(30 * 60));
    EXPECT_EQ(stored("offTimers").toMap().value("backdrop"), QVariant("after:30"));
    store().setOffTimer(OffTimer::never(), TumblerID::backdrop);
    EXPECT_FALSE(store().deadlines().contains(TumblerID::backdrop));

    store().setOffTimer(OffTimer::after(1), TumblerID::backdrop);
    // keepOn cancels only the present turn-off. The one-minute timer stays set for the next time,
    // although three minutes pass without the backdrop going off.
    store().keepOn(TumblerID::backdrop);
    advance(3min);
    EXPECT_TRUE(store().states().value(TumblerID::backdrop));
    EXPECT_EQ(store().offTimers().value(TumblerID::backdrop), OffTimer::after(1));
}

} // namespace
} // namespace tumblers
