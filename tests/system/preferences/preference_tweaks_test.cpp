/*
 * Checks Dock, appearance, Finder, key repeat, menu clock and desktop sorting settings against the
 * stored preferences. Changes take three paths: the Dock and appearance setters run a script
 * through osascript, key repeat writes its two numbers directly, and the clock and desktop sorting
 * store a value and then restart the app concerned. The getters read the stored values back and
 * are strict about type, so a value of the wrong type counts as if nothing were stored. Tests of
 * the third path have to move the test clock forward, or the restart doesn't finish.
 */
#include "platform/apps/workspace.h"
#include "kit/fake_tool.h"
#include "kit/fixture.h"
#include "kit/clocked_task.h"
#include "system/preferences/appearance_prefs.h"
#include "system/preferences/desktop_sort.h"
#include "system/preferences/dock_prefs.h"
#include "model/store/finder_option.h"
#include "system/preferences/finder_prefs.h"
#include "system/preferences/key_repeat.h"
#include "system/preferences/menu_clock.h"
#include "system/preferences/prefs.h"
#include "support/tumbler_error.h"
#include "kit/tumbler_errors.h"

namespace tumblers {
namespace {

using testing::FakeTool;
using Kind = TumblerError::Kind;

// Takes the first running app with this bundle ID. When there is none, value(0) gives a default
// entry instead of failing, so finishRestarting also checks that the result is above 0.
qint32 preferenceTweaksPidOf(const QString& bundleID)
{
    return platform::Workspace::shared().runningApps(bundleID).value(0).pid;
}

// Shares one restart check between the menu clock tests and the desktop sorting tests, which
// differ in the app that has to come back.
class PreferenceTweaksTest : public testing::TumblersTest {
protected:
    // Runs a task through its restart and checks that the app came back under a new process.
    void finishRestarting(QCoro::Task<>&& task, const QString& bundleID)
    {
        // The old process ID has to be read before the task starts, since the task replaces the
        // process.
        const qint32 before = preferenceTweaksPidOf(bundleID);
        auto running = testing::startClocked(std::move(task));
        // The task waits on the test clock, so it stays unfinished until time is moved by hand;
        // five seconds cover the whole restart.
        advance(5s);
        // A failed ASSERT leaves this helper but not the test that called it, so the test's later
        // checks still run.
        ASSERT_TRUE(running.done());
        running.result();
        EXPECT_NE(preferenceTweaksPidOf(bundleID), before) << qPrintable(bundleID) << " was not restarted";
        // An app that quit and never came back would also differ from the old ID; this check tells
        // a restart from a mere quit.
        EXPECT_GT(preferenceTweaksPidOf(bundleID), 0);
    }
};

// --- Dock ---

TEST_F(PreferenceTweaksTest, TheDockEdgeReadsLeftOrRightAndBottomForAnythingElse)
{
    // The match is exact in case and type. Left with a capital, the number 0 and a list holding
    // left all read as bottom, as does the unknown word top.
    const struct {
        QVariant stored;
        DockPrefs::Edge edge;
    } cases[] = {
        {QVariant(), DockPrefs::Edge::bottom},
        {"left", DockPrefs::Edge::left},
        {"right", DockPrefs::Edge::right},
        {"bottom", DockPrefs::Edge::bottom},
        {"top", DockPrefs::Edge::bottom},
        {"Left", DockPrefs::Edge::bottom},
        {qint64(0), DockPrefs::Edge::bottom},
        {QVariantList{"left"}, DockPrefs::Edge::bottom},
    };
    for (const auto& c : cases) {
        // An empty QVariant removes the key, so the first row stands for a Dock whose edge was
        // never stored.
        Prefs::set("orientation", c.stored, "com.apple.dock");
        EXPECT_EQ(DockPrefs::edge(), c.edge) << c.stored.toString().toStdString();
    }
}

TEST_F(PreferenceTweaksTest, MagnificationCountsOnlyAStoredBoolean)
{
    // The number 1 and the text YES both read as off, so a value written with the wrong type
    // doesn't switch magnification on.
    const struct {
        QVariant stored;
        bool magnifies;
    } cases[] = {{QVariant(), false}, {true, true}, {false, false}, {qint64(1), false}, {"YES", false}};
    for (const auto& c : cases) {
        Prefs::set("magnification", c.stored, "com.apple.dock");
        EXPECT_EQ(DockPrefs::magnifies(), c.magnifies) << c.stored.toString().toStdString();
    }
}

TEST_F(PreferenceTweaksTest, TheDockSettersTellSystemEvents)
{
    // The fake takes the place of osascript and records the arguments of its calls, so the exact
    // script text can be compared without changing a real Dock.
    FakeTool osascript("/usr/bin/osascript");
    // A successful script may still print something; the setters have to finish normally in spite
    // of it.
    osascript.prints("ignored output\n");
    DockPrefs::setAutohides(true);
    DockPrefs::setMagnifies(true);
    DockPrefs::setMagnifies(false);
    for (const DockPrefs::Edge edge : DockPrefs::allEdges())
        DockPrefs::setEdge(edge);
    const QString prefix = "tell application \"System Events\" to set ";
    // One call for hiding, two for magnification and three for the edges make six, in the order
    // they were made. The last three follow allEdges(): left, bottom, right.
    EXPECT_EQ(osascript.calls(), (QList<QStringList>{
                                     {"-e", prefix + "autohide of dock preferences to true"},
                                     {"-e", prefix + "magnification of dock preferences to true"},
                                     {"-e", prefix + "magnification of dock preferences to false"},
                                     {"-e", prefix + "screen edge of dock preferences to left"},
                                     {"-e", prefix + "screen edge of dock preferences to bottom"},
                                     {"-e", prefix + "screen edge of dock preferences to right"},
                                 }));
}

// --- Appearance ---

TEST_F(PreferenceTweaksTest, TheAppearanceIsDarkOnlyForTheWordDarkAndSwitchesThroughSystemEvents)
{
    // An absent key reads as light. The word has to be a text spelled Dark, so dark in lower case
    // and a list that holds Dark read as light too.
    const struct {
        QVariant stored;
        bool dark;
    } cases[] = {
        {QVariant(), false}, {"Dark", true}, {"dark", false}, {"Light", false}, {QVariantList{"Dark"}, false},
    };
    for (const auto& c : cases) {
        Prefs::set("AppleInterfaceStyle", c.stored, Prefs::global);
        EXPECT_EQ(AppearancePrefs::isDark(), c.dark) << c.stored.toString().toStdString();
    }

    FakeTool osascript("/usr/bin/osascript");
    AppearancePrefs::setDark(true);
    AppearancePrefs::setDark(false);
    const QString prefix = "tell application \"System Events\" to tell appearance preferences to set dark mode to ";
    // The script names the wanted state and doesn't toggle, so sending the same one twice leaves
    // the mode as it is.
    EXPECT_EQ(osascript.calls(), (QList<QStringList>{{"-e", prefix + "true"}, {"-e", prefix + "false"}}));
}

TEST_F(PreferenceTweaksTest, TheDockSettersPassScriptErrorsOn)
{
    FakeTool osascript("/usr/bin/osascript");
    // Both scripts in this test fail, and the printed message decides the kind of error: refused
    // Apple events (-1743) become needsPermission, while -10006 becomes a plain failure.
    osascript.exits(1).printsError("execution error: Not authorized to send Apple events to System Events. (-1743)");
    const std::optional<TumblerError> refused = testing::tumblerErrorOf([] { DockPrefs::setMagnifies(true); });
    ASSERT_TRUE(refused) << "no error";
    EXPECT_EQ(refused->kind(), Kind::needsPermission);
    osascript.printsError("execution error: System Events got an error: Can’t set dock preferences. (-10006)");
    const std::optional<TumblerError> failed =
        testing::tumblerErrorOf([] { DockPrefs::setEdge(DockPrefs::Edge::left); });
    ASSERT_TRUE(failed) << "no error";
    EXPECT_EQ(failed->kind(), Kind::failed);
    // The sentence is cut out of the raw message: the leading "execution error:" and the number in
    // brackets at the end are dropped.
    EXPECT_EQ(failed->errorDescription(), QString("System Events got an error: Can’t set dock preferences."));
}

TEST_F(PreferenceTweaksTest, EdgesAndSortOrdersAreNamedByTheirRawValues)
{
    EXPECT_EQ(DockPrefs::allEdges(),
              (QList<DockPrefs::Edge>{DockPrefs::Edge::left, DockPrefs::Edge::bottom, DockPrefs::Edge::right}));
    EXPECT_EQ(DockPrefs::edgeFromRaw("right"), DockPrefs::Edge::right);
    // Parsing a raw name is stricter than reading the stored edge: top gives nothing here, whereas
    // DockPrefs::edge() turns a stored top into bottom.
    EXPECT_EQ(DockPrefs::edgeFromRaw("top"), std::nullopt);
    EXPECT_EQ(DockPrefs::edgeFromRaw("Edge::left"), std::nullopt);
    QStringList orders;
    for (const DesktopSort::Order order : DesktopSort::allOrders())
        orders << DesktopSort::rawValue(order);
    // These words are also what sorting stores under arrangeBy, as the desktop tests below show,
    // so renaming one changes what the Finder is given.
    EXPECT_EQ(orders, (QStringList{"name", "kind", "dateAdded", "dateModified", "size", "tag"}));
    EXPECT_EQ(DesktopSort::orderFromRaw("dateAdded"), DesktopSort::Order::dateAdded);
    EXPECT_EQ(DesktopSort::orderFromRaw("date"), std::nullopt);
    EXPECT_EQ(DesktopSort::orderFromRaw(""), std::nullopt);
}

// --- Finder ---

TEST_F(PreferenceTweaksTest, FinderOptionsAndTheirPreferences)
{
    // unsetMeans is how the option reads while no Boolean is stored. It is true for trashWarning
    // alone, which therefore counts as on until false is stored.
    const struct {
        const char* tumbler;
        const char* key;
        QString domain;
        bool unsetMeans;
    } table[] = {
        {"fileExtensions", "AppleShowAllExtensions", Prefs::global, false},
        {"pathBar", "ShowPathbar", "com.apple.finder", false},
        {"statusBar", "ShowStatusBar", "com.apple.finder", false},
        {"foldersFirst", "_FXSortFoldersFirst", "com.apple.finder", false},
        {"trashWarning", "WarnOnEmptyTrash", "com.apple.finder", true},
    };
    for (const auto& row : table) {
        const auto option = finderOption(*TumblerID::fromRaw(row.tumbler));
        ASSERT_TRUE(option) << row.tumbler;
        const FinderPrefs::Option tumbler = *option;
        const auto key = std::optional(FinderPrefs::key(tumbler));
        EXPECT_EQ(key->key, QString(row.key));
        EXPECT_EQ(key->domain, row.domain);
        EXPECT_EQ(key->onValue, QVariant(true));

        EXPECT_EQ(FinderPrefs::isOn(tumbler), row.unsetMeans) << row.tumbler << " unset";
        // A number is no Boolean, so the option must go on reading as if unset. For pathBar that
        // means off, even though 1 could pass for true.
        Prefs::set(row.key, qint64(1), row.domain);
        EXPECT_EQ(FinderPrefs::isOn(tumbler), row.unsetMeans) << row.tumbler << " no Boolean";
        // Storing the opposite of the unset reading shows that the option really looks at this key
        // in this domain and doesn't just return its default.
        Prefs::set(row.key, !row.unsetMeans, row.domain);
        EXPECT_EQ(FinderPrefs::isOn(tumbler), !row.unsetMeans) << row.tumbler << " stored";
    }
    // hiddenFiles writes to com.apple.finder as well, yet it is no Finder option: HiddenFiles
    // handles it, because that change needs a Finder restart.
    for (const TumblerID& other : {TumblerID::hiddenFiles, TumblerID::dockMagnification,
                                   TumblerID::custom(QUuid::createUuid())}) {
        EXPECT_FALSE(finderOption(other)) << other.rawValue().toStdString();
    }
}

// --- Key repeat ---

TEST_F(PreferenceTweaksTest, KeyRepeatIsFastOnlyWithBothIntegersLowEnough)
{
    const QVariant none;
    // Fast means a KeyRepeat of at most 1 and an InitialKeyRepeat of at most 10, both stored as
    // integers. So 1 with 10 passes, while 2 with 10 and 1 with 11 fail. The double 1.0 and the
    // text 10 count as missing. There is no lower limit, so -5 with -5 is fast.
    const struct {
        QVariant repeat;
        QVariant initial;
        bool fast;
    } cases[] = {
        {qint64(1), qint64(10), true},  {qint64(0), qint64(2), true},   {qint64(2), qint64(10), false},
        {qint64(1), qint64(11), false}, {none, qint64(10), false},      {qint64(1), none, false},
        {none, none, false},            {1.0, qint64(10), false},       {qint64(1), "10", false},
        {qint64(-5), qint64(-5), true},
    };
    for (const auto& c : cases) {
        Prefs::set("KeyRepeat", c.repeat, Prefs::global);
        Prefs::set("InitialKeyRepeat", c.initial, Prefs::global);
        EXPECT_EQ(KeyRepeat::isFast(), c.fast) << c.repeat.toString().toStdString() << ":"
                                               << c.initial.toString().toStdString();
    }
}

TEST_F(PreferenceTweaksTest, KeyRepeatIsSavedAsTwoIntegersOrUnset)
{
    EXPECT_EQ(KeyRepeat::current(), QString("unset:unset"));
    Prefs::set("KeyRepeat", qint64(2), Prefs::global);
    Prefs::set("InitialKeyRepeat", qint64(15), Prefs::global);
    EXPECT_EQ(KeyRepeat::current(), QString("2:15"));
    // The two halves are recorded independently: the text fast is no integer and becomes unset,
    // while the 15 beside it is kept.
    Prefs::set("KeyRepeat", "fast", Prefs::global);
    EXPECT_EQ(KeyRepeat::current(), QString("unset:15"));
}

TEST_F(PreferenceTweaksTest, FastKeyRepeatWritesOneAndTen)
{
    KeyRepeat::setFast();
    EXPECT_EQ(Prefs::get("KeyRepeat", Prefs::global), QVariant(qint64(1)));
    EXPECT_EQ(Prefs::get("InitialKeyRepeat", Prefs::global), QVariant(qint64(10)));
    // 1 and 10 lie exactly on the limits isFast() accepts, so raising either written value or
    // lowering either limit would make setFast() look as if it had failed.
    EXPECT_TRUE(KeyRepeat::isFast());
}

TEST_F(PreferenceTweaksTest, RestoringKeyRepeatWritesIntegersAndRemovesTheRest)
{
    // Prefs::get gives an invalid QVariant for a missing key, so this is the expected value
    // wherever restore() has to remove one.
    const QVariant removed;
    // The record is split at colons and the first two pieces are used, so the 30 in 2:15:30 is
    // ignored. A piece that is missing or no plain integer removes its key: 6 alone sets KeyRepeat
    // and removes InitialKeyRepeat. Signs are accepted, spaces are not. The largest 64-bit integer
    // is kept, and one more overflows and removes the key.
    const struct {
        std::optional<QString> saved;
        QVariant repeat;
        QVariant initial;
    } cases[] = {
        {"2:15", qint64(2), qint64(15)},
        {"6", qint64(6), removed},
        {std::nullopt, removed, removed},
        {"unset:unset", removed, removed},
        {"unset:12", removed, qint64(12)},
        {":12", qint64(12), removed},  // empty pieces are dropped: 12 is the first
        {"2::15", qint64(2), qint64(15)},
        {"+2:-1", qint64(2), qint64(-1)},
        {"2:15:30", qint64(2), qint64(15)},
        {"2.5:15", removed, qint64(15)},
        {" 2:15", removed, qint64(15)},
        {"٣:15", removed, qint64(15)},  // digits other than ASCII ones are no integer
        {"9223372036854775807:9223372036854775808", qint64(9223372036854775807), removed},
        {"", removed, removed},
    };
    for (const auto& c : cases) {
        // Both keys start at 99 so that a removal shows. With absent keys, a restore() that did
        // nothing would pass the rows that expect removal.
        Prefs::set("KeyRepeat", qint64(99), Prefs::global);
        Prefs::set("InitialKeyRepeat", qint64(99), Prefs::global);
        KeyRepeat::restore(c.saved);
        const std::string label = c.saved.value_or("<nothing>").toStdString();
        EXPECT_EQ(Prefs::get("KeyRepeat", Prefs::global), c.repeat) << label;
        EXPECT_EQ(Prefs::get("InitialKeyRepeat", Prefs::global), c.initial) << label;
    }
}

TEST_F(PreferenceTweaksTest, FastKeyRepeatIsUndoneFromItsRecord)
{
    Prefs::set("KeyRepeat", qint64(6), Prefs::global);
    // The record has to be taken before setFast() overwrites the values. Here it is 6:unset, so
    // restoring must also remove the InitialKeyRepeat of 10 that setFast() adds.
    const QString record = KeyRepeat::current();
    KeyRepeat::setFast();
    KeyRepeat::restore(record);
    EXPECT_EQ(Prefs::get("KeyRepeat", Prefs::global), QVariant(qint64(6)));
    EXPECT_FALSE(Prefs::get("InitialKeyRepeat", Prefs::global).isValid());
}

// --- Menu-bar clock ---

TEST_F(PreferenceTweaksTest, MenuClockSettingsAreWrittenThenControlCenterRestarts)
{
    const QString domain = "com.apple.menuextra.clock";
    EXPECT_FALSE(MenuClock::showsSeconds());
    EXPECT_FALSE(MenuClock::is24Hour());

    // The value is stored in the clock's own domain, but the process that has to be replaced is
    // Control Center's.
    finishRestarting(MenuClock::setSeconds(true), "com.apple.controlcenter");
    EXPECT_EQ(Prefs::get("ShowSeconds", domain), QVariant(true));
    EXPECT_TRUE(MenuClock::showsSeconds());

    finishRestarting(MenuClock::setHours24(true), "com.apple.controlcenter");
    EXPECT_EQ(Prefs::get("Show24Hour", domain), QVariant(true));
    EXPECT_TRUE(MenuClock::is24Hour());

    // Turning seconds off stores false and keeps the key, unlike HiddenFiles, which removes its
    // key when turned off.
    finishRestarting(MenuClock::setSeconds(false), "com.apple.controlcenter");
    EXPECT_EQ(Prefs::get("ShowSeconds", domain), QVariant(false));
    EXPECT_FALSE(MenuClock::showsSeconds());

    // The number 1 takes the place of the stored true, and the clock no longer reads as 24-hour.
    Prefs::set("Show24Hour", qint64(1), domain);
    EXPECT_FALSE(MenuClock::is24Hour());
}

TEST_F(PreferenceTweaksTest, TheClockSettingIsStoredBeforeTheRestartEnds)
{
    auto running = testing::startClocked(MenuClock::setHours24(true));
    EXPECT_FALSE(running.done());
    // The value has to be there while the restart is still under way. If it were written
    // afterwards, the new process could start with the old setting.
    EXPECT_EQ(Prefs::get("Show24Hour", "com.apple.menuextra.clock"), QVariant(true));
    advance(5s);
    EXPECT_TRUE(running.done());
}

// --- Desktop ---

TEST_F(PreferenceTweaksTest, SortingWithoutSettingsWritesOnlyTheArrangement)
{
    finishRestarting(DesktopSort::sort(DesktopSort::Order::kind), "com.apple.finder");
    // With nothing stored, sort() creates both levels itself and doesn't add other entries, such
    // as an icon size.
    const QVariantMap expected{{"IconViewSettings", QVariantMap{{"arrangeBy", "kind"}}}};
    EXPECT_EQ(Prefs::get("DesktopViewSettings", "com.apple.finder"), QVariant(expected));
}

TEST_F(PreferenceTweaksTest, SortingKeepsEveryOtherEntry)
{
    // The whole of DesktopViewSettings is one preference value, so changing arrangeBy means
    // reading it, changing the inner dictionary and writing everything back. Writing just the new
    // entry would lose GroupBy, iconSize and gridSpacing.
    const QVariantMap before{
        {"GroupBy", "None"},
        {"IconViewSettings", QVariantMap{{"arrangeBy", "name"}, {"iconSize", qint64(64)}, {"gridSpacing", 54.0}}},
    };
    Prefs::set("DesktopViewSettings", before, "com.apple.finder");
    finishRestarting(DesktopSort::sort(DesktopSort::Order::dateModified), "com.apple.finder");
    QVariantMap expected = before;
    expected["IconViewSettings"] =
        QVariantMap{{"arrangeBy", "dateModified"}, {"iconSize", qint64(64)}, {"gridSpacing", 54.0}};
    EXPECT_EQ(Prefs::get("DesktopViewSettings", "com.apple.finder"), QVariant(expected));
}

TEST_F(PreferenceTweaksTest, SortingStartsAfreshFromSettingsThatAreNoDictionary)
{
    Prefs::set("DesktopViewSettings", "broken", "com.apple.finder");
    finishRestarting(DesktopSort::sort(DesktopSort::Order::tag), "com.apple.finder");
    EXPECT_EQ(Prefs::get("DesktopViewSettings", "com.apple.finder"),
              QVariant(QVariantMap{{"IconViewSettings", QVariantMap{{"arrangeBy", "tag"}}}}));

    // Only the level that is no dictionary starts empty. The list under IconViewSettings is
    // replaced, while x in the intact outer dictionary survives.
    Prefs::set("DesktopViewSettings", QVariantMap{{"IconViewSettings", QVariantList{qint64(1)}}, {"x", true}},
               "com.apple.finder");
    finishRestarting(DesktopSort::sort(DesktopSort::Order::size), "com.apple.finder");
    EXPECT_EQ(Prefs::get("DesktopViewSettings", "com.apple.finder"),
              QVariant(QVariantMap{{"IconViewSettings", QVariantMap{{"arrangeBy", "size"}}}, {"x", true}}));
}

} // namespace
} // namespace tumblers
