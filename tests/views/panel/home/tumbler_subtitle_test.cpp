/*
 * Checks the short line of text that TumblerSubtitle derives from the store for one tumbler, or
 * its absence. A table covers the order of the rules: each row resets the shared state, changes
 * the store through its own function and compares the optional text. The wording of relative times
 * is tested apart, through a static function that takes the current time as an argument and so
 * needs no store.
 */
#include "kit/fixture.h"
#include "model/store/tumbler_store.h"
#include "support/clock.h"
#include "support/shared.h"
#include "views/panel/home/tumbler_subtitle.h"

#include <functional>

namespace tumblers {
namespace {

class TumblerSubtitleTest : public testing::TumblersTest {};

TEST_F(TumblerSubtitleTest, FirstRuleThatSaysSomething)
{
    struct Case {
        const char* name;
        TumblerID id;
        // Brings the store into the row's state. It runs in the loop after the reset, not while
        // the table is built.
        std::function<void(TumblerStore&)> given;
        // Empty when no rule has anything to say, which differs from an empty string.
        std::optional<QString> expected;
    };
    const TumblerID dark = TumblerID::darkMode;
    // The 10 extra seconds are slack: if a moment passes before the text is read, the time left
    // still holds 25 full minutes. Being a function, it takes the time when the row runs.
    const auto in25 = [] { return Clock::now().addSecs(25 * 60 + 10); };
    const Case cases[] = {
        {"nothing to say", dark, [](TumblerStore&) {}, std::nullopt},
        {"busy shows the usual line", dark, [&](TumblerStore& s) { s.setBusy({dark}); }, std::nullopt},
        {"needs permission, not the sentence", TumblerID::bluetooth,
         [](TumblerStore& s) { s.setErrors({{TumblerID::bluetooth, TumblerError::needsBluetooth("Turn on Bluetooth.")}}); },
         QStringLiteral("Needs permission")},
        {"accessibility", dark,
         [&](TumblerStore& s) { s.setErrors({{dark, TumblerError::needsAccessibility("x")}}); },
         QStringLiteral("Needs permission")},
        {"needs setup error", dark, [&](TumblerStore& s) { s.setErrors({{dark, TumblerError::needsSetup("x")}}); },
         QStringLiteral("Set up once")},
        {"failed", dark, [&](TumblerStore& s) { s.setErrors({{dark, TumblerError::failed("x")}}); },
         QStringLiteral("Couldn't change it")},
        {"error beats note", dark,
         [&](TumblerStore& s) {
             // Both are set so that the row proves the order: the error's text must win although a
             // note is there.
             s.setErrors({{dark, TumblerError::failed("x")}});
             s.setNotes({{dark, QStringLiteral("Done")}});
         },
         QStringLiteral("Couldn't change it")},
        {"note beats off-time", dark,
         [&](TumblerStore& s) {
             // The deadline alone would give "Off in 25 minutes", as the next row shows; the note
             // hides it.
             s.setNotes({{dark, QStringLiteral("Copied")}});
             s.setDeadlines({{dark, in25()}});
         },
         QStringLiteral("Copied")},
        {"off-timer left", dark, [&](TumblerStore& s) { s.setDeadlines({{dark, in25()}}); },
         QStringLiteral("Off in 25 minutes")},
        {"off-time passed", dark,
         [&](TumblerStore& s) { s.setDeadlines({{dark, Clock::now().addSecs(-3 * 60)}}); },
         QStringLiteral("Off 3 minutes ago")},
        {"focus without its shortcuts", TumblerID::doNotDisturb, [](TumblerStore&) {}, QStringLiteral("Set up once")},
        {"focus set up", TumblerID::doNotDisturb,
         [](TumblerStore& s) {
             // With both names stored the setup hint goes away. The row above leaves them out and
             // gets "Set up once".
             s.setFocusShortcuts({QStringLiteral("Tumblers Focus On"), QStringLiteral("Tumblers Focus Off")});
         },
         std::nullopt},
        {"menu bar on, cover", TumblerID::menuBar,
         [](TumblerStore& s) {
             // The method alone gives no text: the "menu bar off" row sets the same method without
             // the state and expects nothing.
             s.setMenuBarMethod(MenuBarMethod::cover);
             s.setStates({{TumblerID::menuBar, true}});
         },
         QStringLiteral("Clean bar")},
        {"menu bar on, icons", TumblerID::menuBar,
         [](TumblerStore& s) {
             // The same switch with the other method shows a count, which is 0 in a store that was
             // just reset.
             s.setMenuBarMethod(MenuBarMethod::icons);
             s.setStates({{TumblerID::menuBar, true}});
         },
         QStringLiteral("0 hidden")},
        {"menu bar off", TumblerID::menuBar, [](TumblerStore& s) { s.setMenuBarMethod(MenuBarMethod::cover); },
         std::nullopt},
        {"desktop icons on by setting", TumblerID::desktopIcons,
         [](TumblerStore& s) {
             // As with the menu bar, the row sets both the method and the on state.
             s.setDesktopIconsMethod(DesktopIconsMethod::desktopSetting);
             s.setStates({{TumblerID::desktopIcons, true}});
         },
         QStringLiteral("Desktop & Dock setting")},
        {"headphones connected", TumblerID::airPods,
         [](TumblerStore& s) {
             // The list holds the known devices and the next call picks one by its id, "aa". This
             // one is connected but has no battery text, so the line falls back to "Connected". An
             // id outside the list, like "zz" further down, gives no text.
             s.setAirPodsDevices({{QStringLiteral("aa"), QStringLiteral("Pods"), true, std::nullopt}});
             s.setAirPodsDevice(QStringLiteral("aa"));
         },
         QStringLiteral("Connected")},
        {"headphones with battery", TumblerID::airPods,
         [](TumblerStore& s) {
             // The same device with a battery text, which takes the place of "Connected".
             s.setAirPodsDevices({{QStringLiteral("aa"), QStringLiteral("Pods"), true, QStringLiteral("L 80%")}});
             s.setAirPodsDevice(QStringLiteral("aa"));
         },
         QStringLiteral("L 80%")},
        {"headphones not known", TumblerID::airPods,
         [](TumblerStore& s) { s.setAirPodsDevice(QStringLiteral("zz")); }, std::nullopt},
        {"run shortcut, none chosen", TumblerID::runShortcut, [](TumblerStore&) {}, QStringLiteral("Pick one")},
        {"run shortcut chosen", TumblerID::runShortcut,
         [](TumblerStore& s) { s.setShortcutName(QStringLiteral("Tidy Up")); }, QStringLiteral("Tidy Up")},
        {"low power without the helper", TumblerID::lowPower, [](TumblerStore&) {}, QStringLiteral("Set up once")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Comes before the store is fetched and filled, so errors, notes or deadlines of the row
        // before can't win over this row's rule.
        Shared::resetAll();
        TumblerStore& store = TumblerStore::shared();
        c.given(store);
        EXPECT_EQ(TumblerSubtitle(c.id).text(store), c.expected);
    }
}

TEST_F(TumblerSubtitleTest, DockSideAndBrowser)
{
    TumblerStore& store = TumblerStore::shared();
    // A tumbler can have a line without any setup by the test: the dock side reads "Bottom" from
    // the start, while the browser has none.
    EXPECT_EQ(TumblerSubtitle(TumblerID::dockPosition).text(store), QStringLiteral("Bottom"));
    EXPECT_EQ(TumblerSubtitle(TumblerID::browser).text(store), std::nullopt);
}

TEST_F(TumblerSubtitleTest, RelativeTimes)
{
    // A fixed time keeps the results independent of the day the test runs. Starting at 9:00 local
    // time, the steps of seconds, minutes and two hours stay within the same local day.
    const QDateTime now = QDateTime(QDate(2026, 3, 2), QTime(9, 0), QTimeZone::systemTimeZone()).toUTC();
    struct Case {
        qint64 seconds;
        const char* expected;
    };
    // Positive seconds lie ahead, negative ones in the past. Zero is "now" rather than "in 0
    // seconds", 60 takes the singular, and 2 * 3600 + 50 drops the odd 50 seconds to give "in 2
    // hours". One day either way becomes a word, while three days are counted.
    const Case cases[] = {
        {0, "now"}, {30, "in 30 seconds"}, {60, "in 1 minute"}, {25 * 60, "in 25 minutes"},
        {2 * 3600 + 50, "in 2 hours"}, {24 * 3600, "tomorrow"}, {3 * 86400, "in 3 days"}, {-120, "2 minutes ago"},
        {-86400, "yesterday"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        EXPECT_EQ(TumblerSubtitle::relative(now.addSecs(c.seconds), now), QString::fromUtf8(c.expected));
    }
}

} // namespace
} // namespace tumblers
