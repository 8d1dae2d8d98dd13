#include "kit/fixture.h"
#include "kit/run_task.h"
#include "model/feedback/diagnostic_report.h"
#include "model/modes/modes.h"
#include "model/store/tumbler_store.h"
#include "platform/apps/process_info.h"
#include "platform/core/home.h"
#include "platform/preferences/preferences.h"
#include "platform/sim/apps/pasteboard_control.h"
#include "platform/sim/apps/process_info_control.h"
#include "platform/sim/apps/workspace_control.h"
#include "platform/sim/devices/radios_control.h"
#include "platform/sim/input/accessibility_control.h"
#include "platform/sim/runtime/log_control.h"
#include "platform/sim/screens/screens_control.h"
#include "support/logging.h"
#include "support/look.h"

#include <QFile>
#include <QTimeZone>

#include <limits>

namespace tumblers {
namespace {

using platform::sim::setInfoString;

class DiagnosticReportTest : public testing::TumblersTest {
protected:
    static TumblerStore& store() { return TumblerStore::shared(); }

    // Everything the report reads of the Mac, fixed.
    void fixMac()
    {
        namespace sim = platform::sim;
        setInfoString(QStringLiteral("CFBundleShortVersionString"), QStringLiteral("1.4"));
        setInfoString(QStringLiteral("CFBundleVersion"), QStringLiteral("88"));
        sim::setOperatingSystemVersionString(QStringLiteral("Version 15.3 (Build 24D60)"));
        sim::setKernelValue(QStringLiteral("hw.model"), QByteArray("Mac15,6\0", 8));
        sim::setKernelValue(QStringLiteral("machdep.cpu.brand_string"), QByteArray("Apple M3 Pro\0", 13));
        sim::setProcessorCount(12);
        sim::setSystemUptime(50 * 3600);
        DiagnosticReport::noteLaunch();
        sim::setSystemUptime(50 * 3600 + 3 * 3600 + 59);
        sim::setScreens({sim::makeScreen(1, {0, 0, 1512, 982}, 37, true),
                         sim::makeScreen(2, {1512, 0, 2560, 1440}, 25, false)});
        sim::setPreferredLocalizations({QStringLiteral("en")});
        sim::setPreferredLanguages(
            {QStringLiteral("en-GB"), QStringLiteral("de-DE"), QStringLiteral("fr-FR"), QStringLiteral("it-IT")});
        sim::setBundlePath(QStringLiteral("/Applications/Tumblers.app"));
        sim::setAccessibilityTrusted(true);
        sim::setBluetoothAuthorization(platform::BluetoothAuthorization::denied);
    }

    static QStringList report()
    {
        testing::runTask(DiagnosticReport::copy());
        return platform::sim::pasteboardText().split(QLatin1Char('\n'));
    }

    static QString lineStarting(const QStringList& lines, const QString& start)
    {
        for (const QString& line : lines) {
            if (line.startsWith(start))
                return line;
        }
        return {};
    }

    static void store(const QString& key, const QVariant& value)
    {
        platform::preferences::setValue(key, value, platform::appDomain());
    }
};

// The whole report on a Mac whose every value is fixed. The tumblers' lines are checked apart: one per
// tumbler, in catalogue order, each beginning with its raw value.
TEST_F(DiagnosticReportTest, CopiesTheWholeReportToThePasteboard)
{
    fixMac();
    platform::sim::launchApp({platform::appDomain(), QStringLiteral("Tumblers"), platform::ActivationPolicy::accessory,
                              platform::home() + QStringLiteral("/Downloads/Tumblers.app")});
    Mode mode;
    mode.id = QUuid::createUuid();
    mode.name = QStringLiteral("Secret meeting");
    mode.startsWith = {Trigger::appOpen(QStringLiteral("us.zoom.xos"), QStringLiteral("Zoom"))};
    mode.steps = {RuleStep::tumbler(TumblerID::darkMode, true), RuleStep::browser(QStringLiteral("org.mozilla.firefox")),
                  RuleStep::icon(QStringLiteral("com.example.kite"), QStringLiteral("Kite"),
                                 MenuBarIcons::Section::hidden)};
    Mode recording;
    recording.id = Mode::recordingID();
    recording.name = QStringLiteral("Recording");
    recording.steps = {RuleStep::tumbler(TumblerID::doNotDisturb, true)};
    Modes::shared().setModes({recording, mode});
    for (const auto& [key, value] : std::initializer_list<std::pair<QString, QVariant>>{
             {QStringLiteral("compact"), true},
             {QStringLiteral("layout"), QStringLiteral("tiles")},
             {QStringLiteral("feedbackEmail"), QStringLiteral("ann@example.com")},
         })
        store(key, value);
    // What the store and the modes saved of their own is left to their tests.
    for (const char* key : {"foldedTumblers", "tumblerOrder", "modes"})
        store(QString::fromLatin1(key), QVariant());
    const QDateTime local(QDate(2026, 12, 16), QTime(9, 15, 2, 123), QTimeZone::systemTimeZone());
    clock->setNow(local.addSecs(60).toUTC());
    platform::sim::writeLogEntry({local, appLogSubsystem(), QStringLiteral("menubar"),
                                  QStringLiteral("scan found 12 items"), platform::LogLevel::notice,
                                  QCoreApplication::applicationPid()});

    const QStringList lines = report();

    const QList<TumblerID> tumblers = TumblerID::allCases();
    const qsizetype first = lines.indexOf(QStringLiteral("## Switches")) + 1;
    ASSERT_GT(first, 0);
    for (qsizetype i = 0; i < tumblers.size(); ++i)
        EXPECT_TRUE(lines.value(first + i).startsWith(tumblers[i].rawValue() + QStringLiteral(": "))) << i;
    QStringList rest = lines;
    rest.remove(first, tumblers.size());
    rest.insert(first, QStringLiteral("<tumblers>"));

    QFile golden(QStringLiteral(TUMBLERS_TESTS_SOURCE "/model/feedback/diagnostic_report.txt"));
    ASSERT_TRUE(golden.open(QIODevice::ReadOnly));
    QString expected = QString::fromUtf8(golden.readAll());
    expected.chop(1); // the file's own last line feed
    EXPECT_EQ(rest.join(QLatin1Char('\n')), expected);
    EXPECT_FALSE(platform::sim::pasteboardText().endsWith(QLatin1Char('\n')));
    EXPECT_FALSE(platform::sim::pasteboardText().contains(QStringLiteral("Secret meeting")));
}

TEST_F(DiagnosticReportTest, SpansMinutesHoursAndDays)
{
    const struct {
        double seconds;
        const char* text;
    } cases[] = {
        {0, "0 min"},        {90, "1 min"},        {119 * 60 + 59, "119 min"}, {7200, "2 h"},
        {86'400, "24 h"},    {2879 * 60, "47 h"},  {172'800, "2 days"},     {-5, "0 min"},
        {std::nan(""), "0 min"},
        // Huge and infinite inputs stop at the longest span written.
        {1e300, "999999 days"}, {std::numeric_limits<double>::infinity(), "999999 days"},
        {-std::numeric_limits<double>::infinity(), "0 min"}, {9.3e18, "999999 days"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(DiagnosticReport::span(c.seconds), QString::fromUtf8(c.text)) << c.seconds;
}

// The settings dump: system keys and keys that may hold a secret or a picture path left out, each value
// written by its stored type, texts that may be personal only by their length.
TEST_F(DiagnosticReportTest, DumpsStoredSettingsByType)
{
    const QString forty(40, QLatin1Char('a'));
    // "é" as e and a combining accent: two code units, one character.
    const QString fortyAccented = QString(39, QLatin1Char('b')) + QStringLiteral("e\u0301");
    const QVariantMap three{{QStringLiteral("a"), 1}, {QStringLiteral("b"), 2}, {QStringLiteral("c"), 3}};
    for (const auto& [key, value] : std::initializer_list<std::pair<QString, QVariant>>{
             {QStringLiteral("NSWindow Frame Settings"), QStringLiteral("1 2 3 4")},
             {QStringLiteral("AppleShowScrollBars"), QStringLiteral("WhenScrolling")},
             {QStringLiteral("com.apple.something"), true},
             {QStringLiteral("apiToken"), QStringLiteral("t")},
             {QStringLiteral("mySECRET"), QStringLiteral("s")},
             {QStringLiteral("supportEmail"), QStringLiteral("a@b.c")},
             {QStringLiteral("Password2"), QStringLiteral("p")},
             {QStringLiteral("lastImagePath"), QStringLiteral("/Users/ann/cat.jpg")},
             {QStringLiteral("bool"), false},
             {QStringLiteral("boolOn"), true},
             {QStringLiteral("one"), qint64(1)},
             {QStringLiteral("zero"), qint64(0)},
             {QStringLiteral("fraction"), 0.1},
             {QStringLiteral("whole"), 2.0},
             {QStringLiteral("text40"), forty},
             {QStringLiteral("text41"), forty + QLatin1Char('a')},
             {QStringLiteral("text40accented"), fortyAccented},
             {QStringLiteral("path"), QStringLiteral("/Applications/Kite.app/Contents")},
             {QStringLiteral("colon"), QStringLiteral("at:6:0")},
             {QStringLiteral("date"), QDateTime(QDate(2026, 3, 1), QTime(8, 5, 9), Qt::UTC)},
             {QStringLiteral("data"), QByteArray(5, 'x')},
             {QStringLiteral("array1"), QVariantList{1}},
             {QStringLiteral("array2"), QVariantList{1, 2}},
             {QStringLiteral("hotkeys"), three},
             {QStringLiteral("map1"), QVariantMap{{QStringLiteral("a"), 1}}},
             // Named by the user or naming a device: only the length, however short.
             {QStringLiteral("shortcutName"), QStringLiteral("Ann’s morning")},
             {QStringLiteral("airPodsDevice"), QStringLiteral("a4-83-e7-11-22-33")},
             {QStringLiteral("wifiNetwork"), QStringLiteral("Home")},
         })
        store(key, value);

    EXPECT_EQ(DiagnosticReport::settings(), (QStringList{
                                                QStringLiteral("airPodsDevice: (text, 17 characters)"),
                                                QStringLiteral("array1: (1 item)"),
                                                QStringLiteral("array2: (2 items)"),
                                                QStringLiteral("bool: Off"),
                                                QStringLiteral("boolOn: On"),
                                                QStringLiteral("colon: (text, 6 characters)"),
                                                QStringLiteral("data: (5 bytes)"),
                                                QStringLiteral("date: 2026-03-01T08:05:09Z"),
                                                QStringLiteral("fraction: 0.1"),
                                                QStringLiteral("hotkeys: (3 entries)"),
                                                QStringLiteral("map1: (1 entry)"),
                                                QStringLiteral("one: 1"),
                                                QStringLiteral("path: (text, 31 characters)"),
                                                QStringLiteral("shortcutName: (text, 13 characters)"),
                                                QStringLiteral("text40: ") + forty,
                                                QStringLiteral("text40accented: ") + fortyAccented,
                                                QStringLiteral("text41: (text, 41 characters)"),
                                                QStringLiteral("whole: 2"),
                                                QStringLiteral("wifiNetwork: (text, 4 characters)"),
                                                QStringLiteral("zero: 0"),
                                            }));
}

TEST_F(DiagnosticReportTest, SettingsWithNothingToShowSayNoneSaved)
{
    EXPECT_EQ(DiagnosticReport::settings(), QStringList{QStringLiteral("None saved")});
    store(QStringLiteral("NSQuitAlwaysKeepsWindows"), true);
    store(QStringLiteral("accessToken"), QStringLiteral("x"));
    EXPECT_EQ(DiagnosticReport::settings(), QStringList{QStringLiteral("None saved")});
}

// "~" stands for the home only where a path is the home or lies inside it.
TEST_F(DiagnosticReportTest, WritesTheHomeAsTildeOnlyForPathsInsideIt)
{
    const QString home = platform::home();
    const struct {
        QString path;
        QString written;
    } cases[] = {
        {home, QStringLiteral("~")},
        {home + QStringLiteral("/Downloads/Tumblers.app"), QStringLiteral("~/Downloads/Tumblers.app")},
        {home + QStringLiteral("e/Apps/Tumblers.app"), home + QStringLiteral("e/Apps/Tumblers.app")},
        {QStringLiteral("/Applications/Tumblers.app"), QStringLiteral("/Applications/Tumblers.app")},
    };
    for (const auto& c : cases)
        EXPECT_EQ(DiagnosticReport::abbreviatingHome(c.path), c.written) << c.path.toStdString();
}

TEST_F(DiagnosticReportTest, NotesACopyOutsideTheApplicationsFolder)
{
    const QString note = QStringLiteral(" (not in /Applications: macOS hides its own menu bar icon when icons are "
                                        "hidden, and it cannot update itself)");
    const QString home = platform::home();
    const struct {
        QString bundle;
        QString line;
    } cases[] = {
        {QStringLiteral("/Applications/Tumblers.app/"), QStringLiteral("/Applications/Tumblers.app")},
        {home + QStringLiteral("/Downloads/Tumblers.app"), QStringLiteral("~/Downloads/Tumblers.app") + note},
        {home + QStringLiteral("/Applications/Tumblers.app"), QStringLiteral("~/Applications/Tumblers.app") + note},
    };
    for (const auto& c : cases) {
        platform::sim::setBundlePath(c.bundle);
        EXPECT_EQ(lineStarting(DiagnosticReport::state(store()), QStringLiteral("Running from: ")),
                  QStringLiteral("Running from: ") + c.line);
    }
}

// What stands in for a value the Mac does not give.
TEST_F(DiagnosticReportTest, WritesQuestionMarksAndNoneForMissingValues)
{
    setInfoString(QStringLiteral("CFBundleShortVersionString"), std::nullopt);
    setInfoString(QStringLiteral("CFBundleVersion"), std::nullopt);
    platform::sim::setKernelValue(QStringLiteral("hw.model"), std::nullopt);
    platform::sim::setKernelValue(QStringLiteral("machdep.cpu.brand_string"), QByteArray());
    platform::sim::setProcessorCount(4);
    platform::sim::setPreferredLocalizations({});
    platform::sim::setPreferredLanguages({QStringLiteral("de-DE")});
    platform::sim::setScreens({platform::sim::makeScreen(1, {0, 0, 1440, 900}, 25, false)});

    const QStringList lines = DiagnosticReport::state(store());
    for (const QString& expected : {
             QStringLiteral("Tumblers: ? (?)"),
             QStringLiteral("Model: ?"),
             QStringLiteral("Chip: ?, 4 cores"),
             QStringLiteral("Displays: 1"),
             QStringLiteral("Language: ? (the Mac prefers de-DE)"),
             QStringLiteral("Other copies running: none"),
             QStringLiteral("Accessibility: Not allowed"),
         })
        EXPECT_TRUE(lines.contains(expected)) << expected.toStdString();
}

TEST_F(DiagnosticReportTest, KernelValuesEndAtTheirFirstZeroByte)
{
    platform::sim::setKernelValue(QStringLiteral("hw.model"), QByteArray("Mac14,2\0junk", 12));
    EXPECT_EQ(DiagnosticReport::sysctlString(QStringLiteral("hw.model")), QStringLiteral("Mac14,2"));
    EXPECT_EQ(DiagnosticReport::sysctlString(QStringLiteral("hw.nothing")), std::nullopt);
}

// An unavailable tumbler says only that; a deadline counts down from now, a past one shows 0 minutes.
TEST_F(DiagnosticReportTest, WritesEachTumblersStateDeadlineAndError)
{
    const QDateTime now = Clock::now();
    store().setDeadlines({{TumblerID::keepAwake, now.addSecs(25 * 60 + 30)},
                          {TumblerID::dock, now.addSecs(-90)},
                          {TumblerID::airPods, now.addSecs(600)}});
    store().setErrors({{TumblerID::wifi, TumblerError::failed(QStringLiteral("Wi-Fi did not answer."))},
                       {TumblerID::airPods, TumblerError::failed(QStringLiteral("No headphones."))}});
    QHash<TumblerID, bool> states = store().states();
    states.insert(TumblerID::keepAwake, true);
    store().setStates(states);

    const QStringList lines = DiagnosticReport::state(store());
    for (const QString& expected : {
             QStringLiteral("keepAwake: on, off in 25 min"),
             QStringLiteral("dock: off, off in 0 min"),
             QStringLiteral("wifi: off, last error: Wi-Fi did not answer."),
             QStringLiteral("airPods: not on this Mac"),
         })
        EXPECT_TRUE(lines.contains(expected)) << expected.toStdString();
}

TEST_F(DiagnosticReportTest, WithoutModesTheHotkeysFollowTheHeading)
{
    Modes::shared().setModes({});
    const QStringList lines = DiagnosticReport::state(store());
    const qsizetype heading = lines.indexOf(QStringLiteral("## Modes"));
    ASSERT_GE(heading, 0);
    EXPECT_TRUE(lines.value(heading + 1).startsWith(QStringLiteral("Hotkeys set: ")));
}

TEST_F(DiagnosticReportTest, DescribesLooksWithoutPicturePaths)
{
    const RGB red{1, 0, 0};
    const RGB blue{0, 0, 1};
    const struct {
        Look look;
        const char* text;
    } cases[] = {
        {Look::color(red), "color #FF0000"},
        {Look::gradient(red, blue, 135), "gradient #FF0000 to #0000FF at 135°"},
        {Look::mesh(QStringLiteral("graphite")), "mesh graphite"},
        {Look::wallpaper(20, 30), "wallpaper, blur 20, dim 30"},
        {Look::image(QStringLiteral("/Users/ann/Secret.jpg"), 5, 10), "own picture, blur 5, dim 10"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(DiagnosticReport::describe(c.look), QString::fromUtf8(c.text));
}

} // namespace
} // namespace tumblers
