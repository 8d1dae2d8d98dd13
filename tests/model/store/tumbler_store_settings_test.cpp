/*
 * Checks how the store's settings are read at start, written on assignment and passed on to the
 * objects that use them. The preferences of the app's domain are the shared state: tests write
 * there before the store exists to see what it reads, or call its setters and look at what was
 * stored. Since the store reads at its start, values put in place later are not expected to show
 * up in it. The later tests cover rules built on these settings, namely usage order, shelves,
 * recent colours and badges.
 */
#include "model/store/tumbler_store.h"
#include "platform/apps/process_info.h"
#include "support/shared.h"
#include "kit/fixture.h"
#include "system/apps/menu_bar_icons.h"
#include "system/overlays/mic_sign.h"
#include "system/preferences/prefs.h"

#include <QSignalSpy>

namespace tumblers {
namespace {

// The domain the store keeps its settings in, so put and stored see the same values as the store.
const QString tumblerStoreSettingsApp = QString::fromLatin1(platform::bundleIdentifier);

class StoredSettingsTest : public testing::TumblersTest {
protected:
    // Writes past the store, without its setters or signals. An invalid value removes the key.
    static void put(const QString& key, const QVariant& value) { Prefs::set(key, value, tumblerStoreSettingsApp); }
    static QVariant stored(const QString& key) { return Prefs::get(key, tumblerStoreSettingsApp); }
    TumblerStore& store() { return TumblerStore::shared(); }
};

TEST_F(StoredSettingsTest, AFirstStartTakesTheDefaults)
{
    EXPECT_EQ(store().backdropLook(), Look::mesh("graphite"));
    EXPECT_EQ(store().desktopLook(), std::nullopt);
    EXPECT_EQ(store().snowAmount(), 50);
    EXPECT_EQ(store().keyboardLevel(), 0);
    EXPECT_TRUE(store().snowAfterHolidays());
    EXPECT_TRUE(store().showsMicSign());
    EXPECT_EQ(store().pointerDelay(), PointerHider::Delay::three);
    EXPECT_EQ(store().spotlightSize(), Spotlight::Size::medium);
    EXPECT_EQ(store().spotlightDim(), Spotlight::Dim::medium);
    // The default depends on the system: icons where menu-bar hiding is available, the cover
    // elsewhere.
    EXPECT_EQ(store().menuBarMethod(), MenuBarHiding::isAvailable() ? MenuBarMethod::icons : MenuBarMethod::cover);
    EXPECT_EQ(store().order(), TumblerID::featured());
    EXPECT_EQ(store().desktopSort(), DesktopSort::Order::name);
    EXPECT_EQ(store().capsLockRole(), CapsLock::Role::escape);
}

// Each case: what the defaults hold before the store starts, and what the store reads.
TEST_F(StoredSettingsTest, StoredValuesAndTheirReadings)
{
    // The check gets the store as an argument, so it runs only once the defaults are in place and
    // the store has been created.
    struct Case {
        const char* name;
        QVariantMap defaults;
        std::function<void(TumblerStore&)> check;
    };
    // Numbers out of range are pulled to the nearest limit: a snowPercent of 150 reads as 100 and
    // 4 as 10. Values of the wrong type or an unknown name fall back to the default. Older keys
    // are used only when the newer one is absent or broken, and their words become numbers, such
    // as "heavy" to 80. The wind needs exactly two numbers, each limited to 1, so (2.0, -0.5)
    // reads as (1, -0.5).
    const Case cases[] = {
        {"snowPercent above", {{"snowPercent", qint64(150)}}, [](auto& s) { EXPECT_EQ(s.snowAmount(), 100); }},
        {"snowPercent below", {{"snowPercent", 4.0}}, [](auto& s) { EXPECT_EQ(s.snowAmount(), 10); }},
        {"older snowAmount", {{"snowAmount", "heavy"}}, [](auto& s) { EXPECT_EQ(s.snowAmount(), 80); }},
        {"keyboardPercent below", {{"keyboardPercent", qint64(-5)}}, [](auto& s) { EXPECT_EQ(s.keyboardLevel(), 0); }},
        {"older keyboardLevel", {{"keyboardLevel", "medium"}}, [](auto& s) { EXPECT_EQ(s.keyboardLevel(), 30); }},
        {"wind clamped", {{"snowWindVector", QVariantList{2.0, -0.5}}},
         [](auto& s) { EXPECT_EQ(s.snowWind(), QPointF(1, -0.5)); }},
        {"wind too short", {{"snowWindVector", QVariantList{0.3}}}, [](auto& s) { EXPECT_EQ(s.snowWind(), QPointF()); }},
        {"wind too long", {{"snowWindVector", QVariantList{0.3, 0.1, 0.0}}},
         [](auto& s) { EXPECT_EQ(s.snowWind(), QPointF()); }},
        {"pointer delay 4", {{"pointerDelay", qint64(4)}},
         [](auto& s) { EXPECT_EQ(s.pointerDelay(), PointerHider::Delay::three); }},
        {"pointer delay 10", {{"pointerDelay", qint64(10)}},
         [](auto& s) { EXPECT_EQ(s.pointerDelay(), PointerHider::Delay::ten); }},
        {"reach drops no-tumblers", {{"tumblerReach", QVariantMap{{"darkMode", qint64(3)}, {"teleport", 1.0}}}},
         [](auto& s) { EXPECT_EQ(s.reach(), (QHash<TumblerID, double>{{TumblerID::darkMode, 3}})); }},
        {"reach with a text", {{"tumblerReach", QVariantMap{{"darkMode", "3"}}}},
         [](auto& s) { EXPECT_TRUE(s.reach().isEmpty()); }},
        {"snowPlace is case-sensitive", {{"snowPlace", "Windows"}},
         [](auto& s) { EXPECT_EQ(s.snowPlace(), Snow::Place::desktop); }},
        {"legacy backdrop colour", {{"backdropColor", "ocean"}},
         [](auto& s) { EXPECT_EQ(s.backdropLook(), Look::color(*RGB::fromHex("#1A4073"))); }},
        {"unknown legacy colour", {{"backdropColor", "teal"}},
         [](auto& s) { EXPECT_EQ(s.backdropLook(), Look::mesh("graphite")); }},
        {"look beats legacy", {{"backdropLook", Look::wallpaper(3, 4).stored()}, {"backdropColor", "ocean"}},
         [](auto& s) { EXPECT_EQ(s.backdropLook(), Look::wallpaper(3, 4)); }},
        {"broken look", {{"desktopLook", "{"}, {"desktopColor", "plum"}},
         [](auto& s) { EXPECT_EQ(s.desktopLook(), Look::fromLegacy(QString("plum"))); }},
        {"non-Boolean micSign", {{"micSign", qint64(0)}}, [](auto& s) { EXPECT_TRUE(s.showsMicSign()); }},
        {"Boolean snowAfterHolidays", {{"snowAfterHolidays", false}},
         [](auto& s) { EXPECT_FALSE(s.snowAfterHolidays()); }},
        {"sets drop unknown names", {{"hiddenTumblers", QVariantList{"darkMode", "warpDrive"}}},
         [](auto& s) { EXPECT_EQ(s.hidden(), QSet<TumblerID>{TumblerID::darkMode}); }},
        {"a set that is no array", {{"stickyOn", "snow"}}, [](auto& s) { EXPECT_TRUE(s.stickyOn().isEmpty()); }},
        {"off-timers that do not parse", {{"offTimers", QVariantMap{{"darkMode", "after:30"}, {"snow", "soon"}}}},
         [](auto& s) {
             // A text that doesn't parse costs only its own entry: "soon" goes and "after:30"
             // stays. A value that isn't text, as in the next case, makes the whole map unusable,
             // and the good entry is lost with it.
             EXPECT_EQ(s.offTimers().value(TumblerID::darkMode), OffTimer::after(30));
             EXPECT_FALSE(s.offTimers().contains(TumblerID::snow));
         }},
        {"off-timers with a number", {{"offTimers", QVariantMap{{"darkMode", "after:30"}, {"snow", qint64(5)}}}},
         [](auto& s) { EXPECT_FALSE(s.offTimers().contains(TumblerID::darkMode)); }},
        {"undo records", {{"undoTokens", QVariantMap{{"pathBar", QVariantList{"true"}}, {"nope", QVariantList{}}}}},
         [](auto& s) { EXPECT_EQ(s.undo(), (QHash<TumblerID, QStringList>{{TumblerID::pathBar, {"true"}}})); }},
        {"undo records of the wrong shape", {{"undoTokens", QVariantList{"pathBar"}}},
         [](auto& s) { EXPECT_TRUE(s.undo().isEmpty()); }},
        {"saved colours", {{"savedColors", QVariantList{"#112233", "nope", "abc"}}},
         [](auto& s) { EXPECT_EQ(s.savedColors(), (QList<RGB>{*RGB::fromHex("#112233"), *RGB::fromHex("#AABBCC")})); }},
        {"order drops gone switches", {{"tumblerOrder", QVariantList{"dock", "custom:0E0F6A44-0000-4000-8000-000000000001", "x"}}},
         [](auto& s) {
             // The custom switch that no longer exists and the unknown "x" are dropped, "dock"
             // keeps its place at the front, and the tumblers missing from the stored list are
             // added.
             EXPECT_EQ(s.order().size(), 68);
             EXPECT_EQ(s.order().first(), TumblerID::dock);
         }},
        {"reach stamp", {{"tumblerReachStamp", 0.0}},
         [](auto& s) { EXPECT_EQ(s.reachStamp(), QDateTime(QDate(2001, 1, 1), QTime(0, 0), Qt::UTC)); }},
        {"snow end that is no date", {{"snowEnds", "tomorrow"}}, [](auto& s) { EXPECT_EQ(s.snowEnds(), std::nullopt); }},
        {"method by name", {{"desktopIconsMethod", "cover"}, {"menuBarMethod", "autoHide"}},
         [](auto& s) {
             // Methods are stored by name, and each of the two settings has its own set of names.
             EXPECT_EQ(s.desktopIconsMethod(), DesktopIconsMethod::cover);
             EXPECT_EQ(s.menuBarMethod(), MenuBarMethod::autoHide);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Drops the shared store of the case before, so that store() below creates a new one and
        // reads this case's defaults. Without it, each case would see the values of the first.
        Shared::resetAll();
        for (auto it = c.defaults.begin(); it != c.defaults.end(); ++it)
            put(it.key(), it.value());
        // The first call of store() in this round, made after the defaults are written because
        // that is when they are read.
        c.check(store());
        // Removes the keys again, or a leftover such as backdropLook would win over the older key
        // another case relies on.
        for (auto it = c.defaults.begin(); it != c.defaults.end(); ++it)
            put(it.key(), QVariant());
    }
}

TEST_F(StoredSettingsTest, EveryAssignmentWritesAndRunsItsHandlerButNotifiesOnlyOnChange)
{
    QSignalSpy changes(&store(), &TumblerStore::backdropLookChanged);
    store().backdrop().show();
    // An equal value sends no signal but is still stored and still handed to the backdrop. The
    // choice then stays the user's own even where it matches the default.
    store().setBackdropLook(Look::mesh("graphite")); // equal to the default
    EXPECT_EQ(changes.count(), 0);
    EXPECT_EQ(stored("backdropLook"), QVariant(Look::mesh("graphite").stored()));
    EXPECT_EQ(store().backdrop().look, Look::mesh("graphite"));

    store().setBackdropLook(Look::mesh("ember"));
    EXPECT_EQ(changes.count(), 1);
    // Without a desktop look of its own, the desktop cover shows the backdrop's.
    EXPECT_EQ(store().desktopCover().look, Look::mesh("ember"));

    // Once the desktop has a look of its own, later changes of the backdrop no longer reach its
    // cover: gold leaves it black.
    store().setDesktopLook(Look::color(RGB{0, 0, 0}));
    EXPECT_EQ(store().desktopCover().look, Look::color(RGB{0, 0, 0}));
    store().setBackdropLook(Look::mesh("gold"));
    EXPECT_EQ(store().desktopCover().look, Look::color(RGB{0, 0, 0}));

    // No value means "same as the backdrop": the key is removed, not stored empty, and the cover
    // takes the current gold at once.
    store().setDesktopLook(std::nullopt);
    EXPECT_FALSE(stored("desktopLook").isValid());
    EXPECT_EQ(store().desktopCover().look, Look::mesh("gold"));
}

TEST_F(StoredSettingsTest, SameAsBackdropSurvivesTheLegacyDesktopColour)
{
    put("desktopColor", "plum");
    put("backdropColor", "ocean");
    // Choosing a look removes the older key, which the new one replaces.
    store().setDesktopLook(Look::mesh("ember"));
    EXPECT_FALSE(stored("desktopColor").isValid());
    // Put back by hand to show that clearing the look removes the older key as well. If it stayed,
    // the next start would read "plum" as the desktop's own look and the choice would be undone.
    put("desktopColor", "plum");
    store().setDesktopLook(std::nullopt);
    EXPECT_FALSE(stored("desktopLook").isValid());
    EXPECT_FALSE(stored("desktopColor").isValid());
    // The backdrop's old colour is only read: it stays.
    EXPECT_EQ(stored("backdropColor"), QVariant("ocean"));
}

TEST_F(StoredSettingsTest, StoredFormsOfTheSettings)
{
    store().setPointerDelay(PointerHider::Delay::ten);
    // Whole numbers are stored as fractions too, so -1 comes back as -1.0.
    store().setSnowWind(QPointF(0.5, -1));
    // The time is written without padding: six o'clock is "at:6:0".
    store().setOffTimers({{TumblerID::keepAwake, OffTimer::at(6, 0)}});
    store().setSavedColors({RGB{1, 0, 0}});
    store().setSpotlightDim(Spotlight::Dim::dark);
    store().setShortcutName(QString("Morning"));
    // Clearing an optional setting removes its key, even just after a value was stored.
    store().setShortcutName(std::nullopt);
    EXPECT_EQ(stored("pointerDelay"), QVariant(qint64(10)));
    EXPECT_EQ(stored("snowWindVector"), QVariant(QVariantList{0.5, -1.0}));
    EXPECT_EQ(stored("offTimers"), QVariant(QVariantMap{{"keepAwake", "at:6:0"}}));
    EXPECT_EQ(stored("savedColors"), QVariant(QVariantList{"#FF0000"}));
    EXPECT_EQ(stored("spotlightDim"), QVariant("dark"));
    EXPECT_FALSE(stored("shortcutName").isValid());
    // The setter also passes the value to the spotlight, which must not wait for a restart to use
    // it.
    EXPECT_EQ(store().spotlight().dim(), Spotlight::Dim::dark);
}

TEST_F(StoredSettingsTest, TheSnowRebuildsOnlyWhenItsPlaceOrKindChanges)
{
    // The desktop is already the default place, so this assignment changes nothing and must not
    // restart the snow.
    store().setSnowPlace(Snow::Place::desktop);
    EXPECT_EQ(store().snow().rebuilds(), 0);
    store().setSnowPlace(Snow::Place::windows);
    store().setSnowKind(Snow::Kind::stars);
    // One rebuild for the new place and one for the new kind; they are not merged.
    EXPECT_EQ(store().snow().rebuilds(), 2);
    EXPECT_EQ(store().snow().place(), Snow::Place::windows);
}

TEST_F(StoredSettingsTest, TheMicrophoneSignFollowsItsSetting)
{
    store().setStates({{TumblerID::microphone, true}});
    // The state was set directly, so the sign is updated by hand here. The setter below does that
    // by itself.
    store().updateMicSign();
    EXPECT_TRUE(store().micSign().isShown());
    store().setShowsMicSign(false);
    EXPECT_FALSE(store().micSign().isShown());
    store().setShowsMicSign(true);
    EXPECT_TRUE(store().micSign().isShown());
}

// --- Order, shelves and colours -----------------------------------------------------------------

TEST_F(StoredSettingsTest, TheSmartOrderPutsTheMostUsedFirst)
{
    // The dock and dark mode tie at 4 and keep the order given here. Wi-Fi has no score and goes
    // last, and the timer doesn't appear despite its 9, because it isn't in the order.
    store().setOrder({TumblerID::snow, TumblerID::dock, TumblerID::darkMode, TumblerID::wifi});
    store().setReach({{TumblerID::darkMode, 4}, {TumblerID::dock, 4}, {TumblerID::snow, 1}, {TumblerID::timer, 9}});
    EXPECT_EQ(store().smartOrder(), (QList<TumblerID>{TumblerID::dock, TumblerID::darkMode, TumblerID::snow, TumblerID::wifi}));
}

TEST_F(StoredSettingsTest, ScoresHalveForEveryWeekWithoutUse)
{
    store().setReachStamp(Clock::now());
    store().setReach({{TumblerID::darkMode, 8}});
    // One hour is less than a week, so nothing is halved: the toggle adds 1 for the browser and
    // dark mode keeps its 8.
    clock->setNow(Clock::now().addSecs(3600));
    store().toggle(TumblerID::browser);
    EXPECT_EQ(store().reach().value(TumblerID::browser), 1);
    EXPECT_EQ(store().reach().value(TumblerID::darkMode), 8);
    // The stamp stays where it was. If it moved on each use, a daily user would never reach a full
    // week and the scores would never fade.
    EXPECT_NE(store().reachStamp(), Clock::now());

    // Together with the earlier hour this makes exactly 21 days since the stamp, so three
    // halvings: 8 becomes 1, and the browser's 1 becomes 1/8 before the new use adds 1.
    clock->setNow(Clock::now().addDays(21).addSecs(-3600));
    store().toggle(TumblerID::browser);
    EXPECT_DOUBLE_EQ(store().reach().value(TumblerID::darkMode), 1);
    EXPECT_DOUBLE_EQ(store().reach().value(TumblerID::browser), 1.0 / 8 + 1);
    // The stamp moves only when scores were halved, so the same weeks aren't counted twice.
    EXPECT_EQ(store().reachStamp(), Clock::now());
    EXPECT_EQ(stored("tumblerReach").toMap().value("darkMode"), QVariant(1.0));
}

TEST_F(StoredSettingsTest, ShelvesStayDisjoint)
{
    const TumblerID x = TumblerID::pathBar;
    store().put(x, TumblerShelf::hidden);
    // Moving to a shelf takes the tumbler off the one it was on; it must never be both hidden and
    // folded.
    store().put(x, TumblerShelf::more);
    EXPECT_FALSE(store().hidden().contains(x));
    EXPECT_TRUE(store().folded().contains(x));
    EXPECT_EQ(store().shelf(x), TumblerShelf::more);
    store().put(x, TumblerShelf::hidden);
    EXPECT_EQ(store().hidden(), QSet<TumblerID>{x});
    EXPECT_FALSE(store().folded().contains(x));
    // The first shelf has no set of its own: a tumbler is there when it is in neither of the
    // others.
    store().put(x, TumblerShelf::first);
    EXPECT_EQ(store().shelf(x), TumblerShelf::first);
    // An emptied set is stored as an empty list and its key is kept.
    EXPECT_EQ(stored("hiddenTumblers"), QVariant(QVariantList{}));
}

TEST_F(StoredSettingsTest, RecentColoursAreSevenAtMostWithoutPresets)
{
    // Eight different reds for seven places: the newest goes to the front and the oldest, 1/255,
    // drops off the end.
    for (int i = 1; i <= 8; ++i)
        store().remember(RGB{i / 255.0, 0, 0});
    EXPECT_EQ(store().savedColors().size(), 7);
    EXPECT_EQ(store().savedColors().first(), (RGB{8 / 255.0, 0, 0}));
    EXPECT_EQ(store().savedColors().last(), (RGB{2 / 255.0, 0, 0}));
    // Already in the list, so it moves to the front without taking a second place or pushing
    // another colour out.
    store().remember(RGB{5 / 255.0, 0, 0});
    EXPECT_EQ(store().savedColors().size(), 7);
    EXPECT_EQ(store().savedColors().first(), (RGB{5 / 255.0, 0, 0}));
    // A preset can be chosen anyway, so it doesn't use up one of the seven places.
    store().remember(Look::graphite());
    EXPECT_FALSE(store().savedColors().contains(Look::graphite()));
}

TEST_F(StoredSettingsTest, BadgeLooks)
{
    store().setDesktopLook(Look::mesh("ocean"));
    EXPECT_EQ(store().badgeLook(TumblerID::backdrop), store().backdropLook());
    // The badge shows a look only when the method covers the icons, although a desktop look is
    // set.
    EXPECT_EQ(store().badgeLook(TumblerID::desktopIcons), std::nullopt); // finder method
    store().setDesktopIconsMethod(DesktopIconsMethod::cover);
    EXPECT_EQ(store().badgeLook(TumblerID::desktopIcons), Look::mesh("ocean"));
    store().setDesktopLook(std::nullopt);
    // Without a desktop look the badge follows the backdrop, just as the cover itself does.
    EXPECT_EQ(store().badgeLook(TumblerID::desktopIcons), store().backdropLook());
    EXPECT_EQ(store().badgeLook(TumblerID::darkMode), std::nullopt);
}

} // namespace
} // namespace tumblers
