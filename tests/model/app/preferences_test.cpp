/*
 * Checks how the app's preferences are loaded, stored, signalled and applied, together with the
 * version text and the table of panel tabs. The preference tests run on the fixture's simulated
 * Mac: they write stored values and read them through a new Preferences object, or call the
 * setters and look at the store, the signals and the appearance. Shared::resetAll() separates the
 * steps, so that a later read comes from the store and not from a shared object that is still
 * alive.
 */
#include "kit/fixture.h"
#include "model/app/preferences.h"
#include "platform/apps/process_info.h"
#include "platform/sim/control.h"
#include "support/shared.h"
#include "system/preferences/prefs.h"

#include <QGuiApplication>
#include <QPalette>
#include <QSignalSpy>

namespace tumblers {
namespace {

const QString preferencesApp = platform::appDomain();

// Adds nothing to the fixture; it gives the tests their suite name.
class PreferencesTest : public testing::TumblersTest {};

// One row of the loading table: what lies in the store, and what each getter must then return. The
// rows below are filled by position, so a new field changes all of them.
struct LoadCase {
    const char* name;
    QVariantMap stored;
    Preferences::Appearance appearance;
    Preferences::ListOrder listOrder;
    Preferences::Layout layout;
    bool compact;
    PanelTab tab;
    bool glass;
};

// What each stored form loads as; unknown, misspelt or mistyped values fall back.
TEST_F(PreferencesTest, LoadsEveryKeyWithItsFallback)
{
    // Stores a value as text, while bare true and false are stored as Booleans; the mistyped rows
    // rest on that difference.
    const auto text = [](const char* value) { return QVariant(QString::fromLatin1(value)); };
    using A = Preferences::Appearance;
    using O = Preferences::ListOrder;
    using Y = Preferences::Layout;
    const LoadCase cases[] = {
        {"nothing stored", {}, A::dark, O::smart, Y::list, false, PanelTab::overview, true},
        {"every value stored",
         {{"appearance", text("light")}, {"listOrder", text("fixed")}, {"layout", text("tiles")},
          {"compact", true}, {"panelTab", text("finder")}, {"glassSurface", false}},
         A::light, O::fixed, Y::tiles, true, PanelTab::finder, false},
        {"system in lower case", {{"appearance", text("system")}}, A::system, O::smart, Y::list, false,
         PanelTab::overview, true},
        {"capitalised names match nothing",
         {{"appearance", text("System")}, {"panelTab", text("Overview")}, {"layout", text("Tiles")},
          {"listOrder", text("Fixed")}},
         A::dark, O::smart, Y::list, false, PanelTab::overview, true},
        {"texts where Booleans belong", {{"glassSurface", text("false")}, {"compact", text("true")}}, A::dark,
         O::smart, Y::list, false, PanelTab::overview, true},
        {"numbers where texts belong", {{"appearance", qint64(1)}, {"panelTab", qint64(3)}}, A::dark, O::smart,
         Y::list, false, PanelTab::overview, true},
    };
    for (const LoadCase& c : cases) {
        SCOPED_TRACE(c.name);
        Shared::resetAll();
        // Goes through all six keys, not just those of the row. A key the row lacks is set to an
        // invalid QVariant, so that nothing of the row before shows through: the third row names
        // only the appearance, after the second has filled every key.
        for (const char* key : {"appearance", "listOrder", "layout", "compact", "panelTab", "glassSurface"})
            Prefs::set(QString::fromLatin1(key), c.stored.value(QString::fromLatin1(key)), preferencesApp);
        // Made only after the store is filled, and anew for each row, so that the getters show
        // what loading found.
        const Preferences preferences;
        EXPECT_EQ(preferences.appearance(), c.appearance);
        EXPECT_EQ(preferences.listOrder(), c.listOrder);
        EXPECT_EQ(preferences.layout(), c.layout);
        EXPECT_EQ(preferences.compact(), c.compact);
        EXPECT_EQ(preferences.panelTab(), c.tab);
        EXPECT_EQ(preferences.glass(), c.glass);
        // Falling back is silent: a bad stored value does not show up as a login item error.
        EXPECT_FALSE(preferences.loginItemError());
    }
}

// Pins the stored format in both directions. Choices are kept as the names of their cases and
// switches as Booleans, so renaming a case would make values already stored fall back on loading.
TEST_F(PreferencesTest, SettersStoreTheCaseNamesAndBooleans)
{
    Preferences& preferences = Preferences::shared();
    preferences.setAppearance(Preferences::Appearance::system);
    preferences.setListOrder(Preferences::ListOrder::fixed);
    preferences.setLayout(Preferences::Layout::tiles);
    preferences.setCompact(true);
    preferences.setPanelTab(PanelTab::connections);
    preferences.setGlass(false);

    EXPECT_EQ(Prefs::get(QStringLiteral("appearance"), preferencesApp), QVariant(QStringLiteral("system")));
    EXPECT_EQ(Prefs::get(QStringLiteral("listOrder"), preferencesApp), QVariant(QStringLiteral("fixed")));
    EXPECT_EQ(Prefs::get(QStringLiteral("layout"), preferencesApp), QVariant(QStringLiteral("tiles")));
    EXPECT_EQ(Prefs::get(QStringLiteral("compact"), preferencesApp), QVariant(true));
    EXPECT_EQ(Prefs::get(QStringLiteral("panelTab"), preferencesApp), QVariant(QStringLiteral("connections")));
    // The key differs from the setter's name: setGlass() writes glassSurface.
    EXPECT_EQ(Prefs::get(QStringLiteral("glassSurface"), preferencesApp), QVariant(false));

    // Dropping the shared object and loading another proves that the values came from the store
    // and not from memory.
    Shared::resetAll();
    const Preferences reloaded;
    EXPECT_EQ(reloaded.appearance(), Preferences::Appearance::system);
    EXPECT_EQ(reloaded.panelTab(), PanelTab::connections);
    EXPECT_FALSE(reloaded.glass());
}

// The same value again is written once more but signals nobody.
TEST_F(PreferencesTest, SettingTheSameValueWritesWithoutSignalling)
{
    Preferences& preferences = Preferences::shared();
    QSignalSpy tabs(&preferences, &Preferences::panelTabChanged);
    // Overview is what a fresh store loads, so this sets the value already there. The store holds
    // it afterwards all the same.
    preferences.setPanelTab(PanelTab::overview);
    EXPECT_EQ(tabs.count(), 0);
    EXPECT_EQ(Prefs::get(QStringLiteral("panelTab"), preferencesApp), QVariant(QStringLiteral("overview")));

    preferences.setPanelTab(PanelTab::modes);
    // The spy counts from its creation, so 1 means that the change signalled once and the earlier
    // call not at all.
    EXPECT_EQ(tabs.count(), 1);
}

TEST_F(PreferencesTest, AppearanceIsAppliedToTheApp)
{
    Preferences& preferences = Preferences::shared();
    auto& appearance = platform::Appearance::shared();
    // Nothing is stored yet, so this applies the fallback, which is dark.
    preferences.applyAppearance();
    EXPECT_TRUE(appearance.isDark());

    EXPECT_EQ(QGuiApplication::palette().color(QPalette::Window), platform::windowBackgroundColor(true));

    // No applyAppearance() follows: the setter alone must reach both the app's appearance and the
    // palette.
    preferences.setAppearance(Preferences::Appearance::light);
    EXPECT_EQ(appearance.appAppearance(), platform::AppearanceName::aqua);
    EXPECT_EQ(QGuiApplication::palette().color(QPalette::Window), platform::windowBackgroundColor(false));
    EXPECT_FALSE(preferences.drawsDark());

    // The system turns dark while the app is still set to light, so the checks below can tell
    // following the system from keeping the last choice.
    platform::sim::setSystemDark(true);
    preferences.setAppearance(Preferences::Appearance::system);
    // No value here means that the app sets no appearance of its own and the system's shows
    // through.
    EXPECT_FALSE(appearance.appAppearance());
    EXPECT_TRUE(appearance.isDark());
    EXPECT_TRUE(preferences.drawsDark());
    // The preference stays at system, and drawsDark() must follow the change without another
    // setter call.
    platform::sim::setSystemDark(false);
    EXPECT_FALSE(preferences.drawsDark());
}

TEST_F(PreferencesTest, ARefusedLoginItemKeepsTheMessageUntilAChangeSucceeds)
{
    Preferences& preferences = Preferences::shared();
    QSignalSpy errors(&preferences, &Preferences::loginItemErrorChanged);
    platform::sim::refuseLoginItemChanges(QStringLiteral("Operation not permitted"));
    preferences.setOpensAtLogin(true);
    EXPECT_EQ(preferences.loginItemError(), QStringLiteral("Operation not permitted"));
    // A refused change leaves the switch where it was, so it shows the real state and not the
    // wish.
    EXPECT_FALSE(preferences.opensAtLogin());

    platform::sim::refuseLoginItemChanges({});
    preferences.setOpensAtLogin(true);
    EXPECT_FALSE(preferences.loginItemError());
    EXPECT_TRUE(preferences.opensAtLogin());
    preferences.setOpensAtLogin(false);
    EXPECT_FALSE(preferences.opensAtLogin());
    // One signal came when the message appeared and one when it went. Turning the item off
    // succeeded with no message to clear, so it adds none.
    EXPECT_EQ(errors.count(), 2);
}

TEST_F(PreferencesTest, VersionIsDevWithoutAShortVersion)
{
    EXPECT_FALSE(Brand::version().isEmpty());
    // The simulated Mac starts out with a version of its own, so the fallback seen below comes
    // from removing it.
    EXPECT_NE(Brand::version(), QStringLiteral("dev"));
    Shared::resetAll();
    // Passing nullopt takes the entry away, as in a build that names no version.
    platform::sim::setInfoString(QStringLiteral("CFBundleShortVersionString"), std::nullopt);
    EXPECT_EQ(Brand::version(), QStringLiteral("dev"));
}

// Needs no fixture, since it only reads the fixed tables behind the enum.
TEST(PanelTabTest, NamesSymbolsTintsAndGroups)
{
    EXPECT_EQ(allCases<PanelTab>().size(), 12);
    // Pins the end of the order as well as the count, so a tab added after this one fails here
    // too.
    EXPECT_EQ(allCases<PanelTab>().last(), PanelTab::yours);
    // Raw names are matched by exact case, which is why a stored "Overview" falls back in the
    // loading test.
    EXPECT_FALSE(fromRaw<PanelTab>(QStringLiteral("Overview")));
    EXPECT_EQ(fromRaw<PanelTab>(QStringLiteral("overview")), PanelTab::overview);
    // The shown name is separate from the raw one: this tab reads "Focus & Power" though its case
    // is focus.
    EXPECT_EQ(name(PanelTab::focus), QStringLiteral("Focus & Power"));
    EXPECT_EQ(name(PanelTab::modes), QStringLiteral("Modes"));
    EXPECT_EQ(tint(PanelTab::time), QColor(0xFF, 0x9F, 0x43));
    // The overview tab stands outside the groups, so callers must expect group() to be empty.
    EXPECT_FALSE(group(PanelTab::overview));
    EXPECT_EQ(group(PanelTab::actions), TumblerGroup::actions);
    EXPECT_EQ(symbol(PanelTab::yours), QStringLiteral("person.fill"));
}

} // namespace
} // namespace tumblers
