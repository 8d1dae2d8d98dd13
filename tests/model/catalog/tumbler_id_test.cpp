/*
 * Checks the identifiers of the app's switches: their raw text and JSON forms, the fixed lists and
 * groups they belong to, and the words, symbols and colours shown for them. An identifier is
 * either built in or custom, the latter carrying a UUID whose details are looked up in the shared
 * CustomSwitches list. Tests of custom identifiers therefore fill that list first, and one leaves
 * its identifier out to pin the fallbacks. Some state words also depend on stored preferences,
 * which the fixture's helper writes.
 */
#include "model/catalog/custom_switches.h"
#include "support/decoding_error.h"
#include "model/catalog/tumbler_id.h"
#include "platform/screens/appearance.h"
#include "platform/apps/process_info.h"
#include "kit/fixture.h"
#include "system/preferences/prefs.h"

#include <QSet>

namespace tumblers {
namespace {

class TumblerIDTest : public testing::TumblersTest {
protected:
    // Writes to the preferences domain named by the bundle identifier, where the state words look
    // up their settings.
    static void setDefault(const char* key, const QVariant& value)
    {
        Prefs::set(QString::fromLatin1(key), value, QString::fromLatin1(platform::bundleIdentifier));
    }
};

TEST_F(TumblerIDTest, EveryBuiltinRoundTripsThroughItsRawValue)
{
    const auto& ids = TumblerID::builtins();
    // Stops the test on a wrong count before first() and last() touch the list. Adding a built-in
    // also means updating the counts for the featured list, the group sizes and allCases below.
    ASSERT_EQ(ids.size(), 68);
    EXPECT_EQ(ids.first().rawValue(), "desktopIcons");
    EXPECT_EQ(ids.last().rawValue(), "backgroundSounds");
    EXPECT_EQ(TumblerID::clock24.rawValue(), "clock24");
    EXPECT_EQ(TumblerID::flushDNS.rawValue(), "flushDNS");

    QSet<QString> raws;
    for (const TumblerID& id : ids) {
        raws.insert(id.rawValue());
        EXPECT_EQ(TumblerID::fromRaw(id.rawValue()), id) << id.rawValue().toStdString();
        EXPECT_EQ(TumblerID::fromJson(id.toJson()), id);
        EXPECT_FALSE(id.title().isEmpty()) << id.rawValue().toStdString();
        EXPECT_FALSE(id.summary().isEmpty()) << id.rawValue().toStdString();
    }
    // The set drops repeats, so 68 here proves that no two built-ins share a raw value.
    EXPECT_EQ(raws.size(), 68);
}

TEST_F(TumblerIDTest, CustomIdsReadEitherCaseAndWriteUpperCase)
{
    // Both spellings must become one identifier with one hash; otherwise the same switch could sit
    // in a set twice. Upper case is the form written back.
    const QString lower = "custom:6f1c2a9e-3b4d-4e5f-8a7b-0c1d2e3f4a5b";
    const QString upper = "custom:6F1C2A9E-3B4D-4E5F-8A7B-0C1D2E3F4A5B";
    const auto fromLower = TumblerID::fromRaw(lower);
    ASSERT_TRUE(fromLower);
    EXPECT_TRUE(fromLower->isCustom());
    EXPECT_EQ(fromLower->rawValue(), upper);
    EXPECT_EQ(fromLower, TumblerID::fromRaw(upper));
    EXPECT_EQ(qHash(*fromLower), qHash(*TumblerID::fromRaw(upper)));
    // The hash is that of the raw text itself, so it must not mix in the kind or an index.
    EXPECT_EQ(qHash(TumblerID::darkMode), qHash(QStringLiteral("darkMode")));

    // The nil UUID is a well-formed UUID too.
    const auto nil = TumblerID::fromRaw("custom:00000000-0000-0000-0000-000000000000");
    ASSERT_TRUE(nil);
    // QUuid() is the nil UUID, which is also what Qt returns for text it cannot parse. A null
    // check alone therefore cannot tell this valid input from "custom:not-a-uuid", which must be
    // refused.
    EXPECT_EQ(nil->customUUID(), QUuid());
}

TEST_F(TumblerIDTest, NamesOfNoTumblerAreRejected)
{
    // Matching is exact: case and surrounding spaces count. After "custom:" only the plain
    // hyphenated form passes, so braces are refused although QUuid can parse them, as are missing
    // hyphens and an extra digit.
    const QString rejected[] = {
        "DarkMode", "darkmode", "", " darkMode", "darkMode ", "custom:", "custom:not-a-uuid",
        "custom:{6F1C2A9E-3B4D-4E5F-8A7B-0C1D2E3F4A5B}", "custom:6F1C2A9E-3B4D-4E5F-8A7B-0C1D2E3F4A5BB",
        "custom:6F1C2A9E3B4D4E5F8A7B0C1D2E3F4A5B", "Custom:6F1C2A9E-3B4D-4E5F-8A7B-0C1D2E3F4A5B",
        "TumblerID::Builtin::darkMode", "Builtin::darkMode",
    };
    for (const QString& raw : rejected) {
        EXPECT_EQ(TumblerID::fromRaw(raw), std::nullopt) << raw.toStdString();
        // The same names give an empty result from fromRaw but an exception from fromJson, whose
        // message repeats the rejected text unchanged.
        try {
            TumblerID::fromJson(raw);
            ADD_FAILURE() << "decoded " << raw.toStdString();
        } catch (const DecodingError& error) {
            EXPECT_EQ(error.kind(), DecodingError::Kind::dataCorrupted);
            EXPECT_EQ(error.description(), "No switch called " + raw);
        }
    }
    EXPECT_THROW(TumblerID::fromJson(QJsonValue(5)), DecodingError);
    EXPECT_THROW(TumblerID::fromJson(QJsonValue()), DecodingError);
}

TEST_F(TumblerIDTest, FixedListsHoldWhatTheyPromise)
{
    const auto& builtins = TumblerID::builtins();
    const QSet<TumblerID> all(builtins.begin(), builtins.end());

    const auto& featured = TumblerID::featured();
    EXPECT_EQ(featured.size(), 68);
    // With the count of 68 this shows that the featured list is a reordering of the built-ins:
    // nothing missing, nothing twice.
    EXPECT_EQ(QSet<TumblerID>(featured.begin(), featured.end()), all);
    EXPECT_EQ(featured.first(), TumblerID::darkMode);
    EXPECT_EQ(featured.last(), TumblerID::sortDesktop);

    EXPECT_EQ(TumblerID::sticky(), (QSet<TumblerID>{TumblerID::hideOnLeave, TumblerID::askBeforeQuit,
                                                    TumblerID::quitOnLastWindow, TumblerID::capsLockEscape,
                                                    TumblerID::snow, TumblerID::breakReminder,
                                                    TumblerID::hourlyChime}));
    // An action has no on state that could last, so none may be in this set.
    for (const TumblerID& id : TumblerID::sticky())
        EXPECT_FALSE(id.isAction());

    EXPECT_EQ(TumblerID::firstActions().size(), 4);
    for (const TumblerID& id : TumblerID::firstActions())
        EXPECT_TRUE(id.isAction()) << id.rawValue().toStdString();

    const auto& catalog = TumblerID::recordingCatalog();
    EXPECT_EQ(catalog.size(), 16);
    const QSet<TumblerID> catalogSet(catalog.begin(), catalog.end());
    // List and set both hold 16, so the catalog has no duplicates.
    EXPECT_EQ(catalogSet.size(), 16);
    EXPECT_EQ(catalog.first(), TumblerID::desktopIcons);
    EXPECT_EQ(catalog.last(), TumblerID::clearClipboard);
    EXPECT_EQ(TumblerID::recordingDefaults().size(), 7);
    // Passing a set to contains() asks whether all its members are present, so each default must
    // also be in the catalog.
    EXPECT_TRUE(catalogSet.contains(TumblerID::recordingDefaults()));
}

TEST_F(TumblerIDTest, KindsAndGroupsAgree)
{
    int actions = 0;
    for (const TumblerID& id : TumblerID::builtins()) {
        if (id.isAction()) {
            ++actions;
            EXPECT_EQ(id.group(), TumblerGroup::actions) << id.rawValue().toStdString();
        }
        EXPECT_EQ(id.isChoice(), id == TumblerID::browser || id == TumblerID::dockPosition);
    }
    // The loop puts each of the 14 actions in the actions group, and the table below gives that
    // group 14 members, so nothing else can be in it.
    EXPECT_EQ(actions, 14);

    // The sizes add up to 68, so a new built-in changes one of them. The yours group is empty as
    // long as no custom switches are set.
    const std::pair<TumblerGroup, int> sizes[] = {
        {TumblerGroup::screen, 15}, {TumblerGroup::display, 7}, {TumblerGroup::focus, 5},
        {TumblerGroup::time, 5},    {TumblerGroup::sound, 3},   {TumblerGroup::connections, 3},
        {TumblerGroup::system, 10}, {TumblerGroup::finder, 6},  {TumblerGroup::yours, 0},
        {TumblerGroup::actions, 14},
    };
    for (const auto& [group, size] : sizes)
        EXPECT_EQ(tumblers(group).size(), size) << rawValue(group).toStdString();
    // Compared as a list, so the order within the group is fixed too.
    EXPECT_EQ(tumblers(TumblerGroup::sound),
              (QList<TumblerID>{TumblerID::alertSounds, TumblerID::microphone, TumblerID::backgroundSounds}));
    EXPECT_EQ(title(TumblerGroup::focus), "Focus & Power");
}

TEST_F(TumblerIDTest, TextsKeepTheirSpecialCharacters)
{
    // U+2011 is a hyphen that does not break across lines, and U+2013 below is an en dash. They
    // are written as escapes because they look much like a plain hyphen, which would fail these
    // checks.
    EXPECT_EQ(TumblerID::wifi.title(), QString::fromUtf8("Wi\u2011Fi"));
    EXPECT_EQ(TumblerID::clock24.title(), QString::fromUtf8("24\u2011Hour Clock"));
    EXPECT_EQ(TumblerID::clock24.stateText(true), QString::fromUtf8("24\u2011hour"));
    EXPECT_EQ(TumblerID::clock24.stateText(false), QString::fromUtf8("12\u2011hour"));
    EXPECT_EQ(TumblerID::functionKeys.stateText(true), QString::fromUtf8("F1\u2013F12"));
    EXPECT_EQ(TumblerID::askBeforeQuit.tileTitle(), QString::fromUtf8("⌘Q"));
    EXPECT_EQ(TumblerID::darkMode.tileTitle(), "Dark Mode");
    // The tile leaves out the verb that the menu name keeps, so the two texts cannot stand in for
    // each other.
    EXPECT_EQ(TumblerID::desktopIcons.tileTitle(), "Desktop Icons");
    EXPECT_EQ(TumblerID::desktopIcons.menuName(), "Hide Desktop Icons");
}

TEST_F(TumblerIDTest, SymbolsAndTints)
{
    // The argument is the switch's state, and the symbol may change with it: a moon when on, a sun
    // when off.
    EXPECT_EQ(TumblerID::darkMode.symbol(true), "moon.fill");
    EXPECT_EQ(TumblerID::darkMode.symbol(false), "sun.max.fill");
    EXPECT_EQ(TumblerID::dock.symbol(false), "dock.rectangle");
    EXPECT_EQ(TumblerID::desktopIcons.tint(), QColor::fromRgb(77, 147, 255));
    EXPECT_EQ(TumblerID::backgroundSounds.tint(), QColor::fromRgb(102, 178, 255));
}

TEST_F(TumblerIDTest, StateWords)
{
    struct Case {
        TumblerID id;
        const char* on;
        const char* off;
    };
    // Actions and choices use one word for both states. For the rest, on describes the switch and
    // not the thing it controls: alertSounds reads "Muted" when on, and hideNotch and statusBar
    // use the same two words the opposite way round. The last two rows show the words used when no
    // preference has been stored.
    const Case cases[] = {
        {TumblerID::screenSaver, "Start", "Start"},   {TumblerID::restartDock, "Restart", "Restart"},
        {TumblerID::emptyTrash, "Empty", "Empty"},    {TumblerID::browser, "Choose", "Choose"},
        {TumblerID::dockPosition, "Choose", "Choose"}, {TumblerID::darkMode, "On", "Off"},
        {TumblerID::hideNotch, "Hidden", "Shown"},    {TumblerID::statusBar, "Shown", "Hidden"},
        {TumblerID::alertSounds, "Muted", "On"},      {TumblerID::airPods, "Connected", "Not connected"},
        {TumblerID::capsLockEscape, "Escape", "Caps Lock"}, {TumblerID::keyboardBacklight, "Off", "Normal"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.id.stateText(true), c.on) << c.id.rawValue().toStdString();
        EXPECT_EQ(c.id.stateText(false), c.off) << c.id.rawValue().toStdString();
    }
    EXPECT_EQ(TumblerID::screenSaver.actionVerb(), "Start");
    // An identifier that is not an action still gets a verb, here the general "Start".
    EXPECT_EQ(TumblerID::darkMode.actionVerb(), "Start");
}

TEST_F(TumblerIDTest, StateWordsFollowTheDefaultsAtOnce)
{
    setDefault("capsLockRole", "hyper");
    EXPECT_EQ(TumblerID::capsLockEscape.stateText(true), "Hyper");
    // The stored role is matched by exact case, so "Hyper" is not recognised and the word falls
    // back to "Escape". Returning to it also shows that the earlier value was not cached.
    setDefault("capsLockRole", "Hyper");
    EXPECT_EQ(TumblerID::capsLockEscape.stateText(true), "Escape");

    // 40 comes first because "Off" is also the word with nothing stored; only after "Dimmed" does
    // the check for 0 prove that the preference is read again.
    setDefault("keyboardPercent", 40.0);
    EXPECT_EQ(TumblerID::keyboardBacklight.stateText(true), "Dimmed");
    setDefault("keyboardPercent", 0.0);
    EXPECT_EQ(TumblerID::keyboardBacklight.stateText(true), "Off");
}

TEST_F(TumblerIDTest, AUserDefinedTumblerTakesItsSwitchsLook)
{
    CustomSwitch item;
    item.name = "Deploy";
    item.detail = "Ships the site.";
    item.symbol = "paperplane.fill";
    item.tint = ModeTint::pink;
    item.kind = CustomSwitch::Kind::action;
    // Replaces the whole shared list. The identifier made below carries only the UUID, so its
    // texts, symbol, tint and kind are found through this list.
    CustomSwitches::shared().setSwitches({item});

    const TumblerID id = TumblerID::custom(item.id);
    ASSERT_TRUE(id.definition());
    EXPECT_EQ(id.title(), "Deploy");
    EXPECT_EQ(id.tileTitle(), "Deploy");
    EXPECT_EQ(id.menuName(), "Deploy");
    EXPECT_EQ(id.summary(), "Ships the site.");
    EXPECT_EQ(id.symbol(false), "paperplane.fill");
    EXPECT_EQ(id.tint(), color(ModeTint::pink));
    EXPECT_TRUE(id.isAction());
    EXPECT_FALSE(id.isChoice());
    EXPECT_EQ(id.stateText(false), "Run");
    // A custom action stays in the yours group; the rule that actions sit in the actions group
    // holds for built-ins only.
    EXPECT_EQ(id.group(), TumblerGroup::yours);
    EXPECT_EQ(id.keywords(), "yours own custom script");
    EXPECT_EQ(tumblers(TumblerGroup::yours), QList<TumblerID>{id});
}

TEST_F(TumblerIDTest, AUserDefinedTumblerWhoseSwitchIsGoneStillWorks)
{
    // A fresh UUID matches no entry, so each answer must come from a fallback: empty texts, a
    // stock symbol and the system accent colour.
    const TumblerID id = TumblerID::custom(QUuid::createUuid());
    EXPECT_FALSE(id.definition());
    EXPECT_EQ(id.title(), "");
    EXPECT_EQ(id.menuName(), "");
    EXPECT_EQ(id.summary(), "");
    EXPECT_EQ(id.symbol(true), "sparkles");
    EXPECT_EQ(id.tint(), platform::accentColor());
    // Without a definition the kind is unknown, so it counts as an ordinary switch and reads "On"
    // and "Off", although its verb is still "Run".
    EXPECT_FALSE(id.isAction());
    EXPECT_EQ(id.stateText(true), "On");
    EXPECT_EQ(id.stateText(false), "Off");
    EXPECT_EQ(id.actionVerb(), "Run");
    EXPECT_EQ(id.group(), TumblerGroup::yours);
}

TEST_F(TumblerIDTest, AllCasesFollowTheSwitchesOrder)
{
    // Default-made switches must get different ids, or swapping them below would change nothing.
    CustomSwitch first, second;
    CustomSwitches::shared().setSwitches({first, second});
    auto all = TumblerID::allCases();
    // 68 built-ins plus two custom switches. The custom ones come last, so mid(68) picks out just
    // them.
    ASSERT_EQ(all.size(), 70);
    EXPECT_EQ(all.mid(0, 68), TumblerID::builtins());
    EXPECT_EQ(all.mid(68), (QList<TumblerID>{TumblerID::custom(first.id), TumblerID::custom(second.id)}));

    // The same switches in reverse order must show up reversed at once, so allCases has to follow
    // the current list rather than an earlier result.
    CustomSwitches::shared().setSwitches({second, first});
    EXPECT_EQ(TumblerID::allCases().mid(68),
              (QList<TumblerID>{TumblerID::custom(second.id), TumblerID::custom(first.id)}));
    // Listing the custom switches must not add them to the shared built-in list.
    EXPECT_EQ(TumblerID::builtins().size(), 68);
}

} // namespace
} // namespace tumblers
