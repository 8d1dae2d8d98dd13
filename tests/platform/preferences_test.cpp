#include "platform/home.h"
#include "platform/log.h"
#include "platform/preferences.h"
#include "platform/process_info.h"
#include "support/shared.h"
#include "platform/sim/control.h"
#include "kit/fixture.h"
#include "system/preferences/prefs.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>

namespace tumblers {
namespace {

namespace prefs = platform::preferences;

class PreferencesTest : public testing::TumblersTest {
protected:
    static QByteArray readFile(const QString& path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    static void writeFile(const QString& path, const QByteArray& bytes)
    {
        QDir().mkpath(QFileInfo(path).absolutePath());
        QSaveFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        ASSERT_TRUE(file.commit());
    }
    // Forgets every cached domain, as a new run of the app would.
    static void relaunch()
    {
        platform::sim::flushPreferences();
        const QString keep = platform::home();
        Shared::resetAll();
        platform::sim::setHome(keep);
    }
};

TEST_F(PreferencesTest, EveryPropertyListTypeSurvivesAWriteAndARead)
{
    const QDateTime date(QDate(2026, 3, 29), QTime(1, 30, 15), Qt::UTC);
    const QVariantMap dict{{"n", qint64(-7)}, {"s", "ü"}};
    const struct {
        const char* key;
        QVariant value;
        QMetaType::Type type;
    } cases[] = {
        {"bool", true, QMetaType::Bool},
        {"int", qint64(-42), QMetaType::LongLong},
        {"big", qint64(1) << 40, QMetaType::LongLong},
        {"real", 0.5, QMetaType::Double},
        {"string", QString("Ä‑b"), QMetaType::QString},
        {"date", date, QMetaType::QDateTime},
        {"data", QByteArray("\x00\x01\xff", 3), QMetaType::QByteArray},
        {"array", QVariantList{qint64(1), "two", false}, QMetaType::QVariantList},
        {"dict", dict, QMetaType::QVariantMap},
    };
    // Dates in property-list files keep whole seconds.
    for (const auto& c : cases)
        Prefs::set(c.key, c.value, "com.example.types");
    relaunch();
    for (const auto& c : cases) {
        const QVariant read = Prefs::get(c.key, "com.example.types");
        EXPECT_EQ(read.typeId(), int(c.type)) << c.key;
        EXPECT_EQ(read, c.value) << c.key;
    }
    // A plain int and a string list are stored as their property-list forms.
    Prefs::set("small", 3, "com.example.types");
    Prefs::set("names", QStringList{"a", "b"}, "com.example.types");
    EXPECT_EQ(Prefs::get("small", "com.example.types").typeId(), int(QMetaType::LongLong));
    EXPECT_EQ(Prefs::get("names", "com.example.types"), (QVariantList{"a", "b"}));
}

TEST_F(PreferencesTest, WritesXmlIntoTheDomainFileAndRemovesKeys)
{
    Prefs::set("autohide", true, "com.apple.dock");
    Prefs::set("AppleInterfaceStyle", "Dark", Prefs::global);
    drain();
    const QByteArray dock = readFile(platform::libraryPath("Preferences/com.apple.dock.plist"));
    EXPECT_TRUE(dock.startsWith("<?xml")) << dock.constData();
    EXPECT_TRUE(dock.contains("<key>autohide</key>"));
    EXPECT_TRUE(readFile(platform::libraryPath("Preferences/.GlobalPreferences.plist")).contains("Dark"));

    Prefs::set("autohide", QVariant(), "com.apple.dock");
    EXPECT_FALSE(Prefs::get("autohide", "com.apple.dock").isValid());
    drain();
    EXPECT_FALSE(readFile(platform::libraryPath("Preferences/com.apple.dock.plist")).contains("autohide"));
}

TEST_F(PreferencesTest, ReadsBinaryPropertyLists)
{
    // bplist00 with the dictionary {"tilesize": 48}.
    const QByteArray binary = QByteArray::fromHex(
        "62706c6973743030d101025874696c6573697a651030080b14"
        "0000000000000101000000000000000300000000000000000000000000000016");
    writeFile(platform::libraryPath("Preferences/com.apple.dock.plist"), binary);
    EXPECT_EQ(Prefs::get("tilesize", "com.apple.dock"), QVariant(qint64(48)));
}

TEST_F(PreferencesTest, AFileThatDoesNotParseIsMovedAsideBeforeTheFirstWrite)
{
    const QString path = platform::libraryPath("Preferences/com.apple.finder.plist");
    writeFile(path, "not a property list");
    EXPECT_FALSE(Prefs::get("ShowPathbar", "com.apple.finder").isValid());

    // Reading alone leaves the file where it is.
    drain();
    EXPECT_EQ(readFile(path), QByteArray("not a property list"));

    Prefs::set("ShowPathbar", true, "com.apple.finder");
    drain();
    EXPECT_EQ(readFile(path + ".unreadable"), QByteArray("not a property list"));
    EXPECT_TRUE(readFile(path).contains("ShowPathbar"));

    const auto log = platform::UnifiedLog::read(QDateTime::fromSecsSinceEpoch(0), Clock::now().addDays(1));
    ASSERT_EQ(log.size(), 1);
    EXPECT_TRUE(log[0].message.contains("com.apple.finder"));

    // A second bad file does not replace the first one moved aside.
    writeFile(path, "garbage again");
    relaunch();
    Prefs::set("x", 1, "com.apple.finder");
    drain();
    EXPECT_EQ(readFile(path + ".unreadable"), QByteArray("not a property list"));
    EXPECT_EQ(readFile(path + ".unreadable-2"), QByteArray("garbage again"));
}

TEST_F(PreferencesTest, SynchronisePicksUpAnotherProcessesWrite)
{
    Prefs::set("orientation", "bottom", "com.apple.dock");
    drain();
    EXPECT_EQ(Prefs::get("orientation", "com.apple.dock"), QVariant("bottom"));

    // Another process (the defaults tool) writes the file behind our back.
    writeFile(platform::libraryPath("Preferences/com.apple.dock.plist"),
              "<?xml version=\"1.0\" encoding=\"UTF-8\"?><plist version=\"1.0\"><dict>"
              "<key>orientation</key><string>left</string><key>tilesize</key><integer>36</integer></dict></plist>");
    EXPECT_EQ(Prefs::get("orientation", "com.apple.dock"), QVariant("bottom")); // no synchronise yet
    prefs::synchronize("com.apple.dock");
    EXPECT_EQ(Prefs::get("orientation", "com.apple.dock"), QVariant("left"));

    // Our own change made after theirs is laid over what they wrote.
    writeFile(platform::libraryPath("Preferences/com.apple.dock.plist"),
              "<?xml version=\"1.0\" encoding=\"UTF-8\"?><plist version=\"1.0\"><dict>"
              "<key>orientation</key><string>right</string></dict></plist>");
    prefs::setValue("autohide", true, "com.apple.dock");
    prefs::synchronize("com.apple.dock");
    drain();
    relaunch();
    EXPECT_EQ(Prefs::get("orientation", "com.apple.dock"), QVariant("right"));
    EXPECT_EQ(Prefs::get("autohide", "com.apple.dock"), QVariant(true));
}

TEST_F(PreferencesTest, ABurstOfWritesIsWrittenOnceAndFlushWritesAtOnce)
{
    const QString path = platform::libraryPath("Preferences/com.wrenfield.Tumblers.plist");
    for (int i = 0; i < 100; ++i)
        Prefs::set(QString("key%1").arg(i), i, platform::bundleIdentifier);
    EXPECT_FALSE(QFile::exists(path)); // nothing written until the event loop turns
    platform::sim::flushPreferences();
    EXPECT_TRUE(readFile(path).contains("key99"));
}

TEST_F(PreferencesTest, ValuesThatAreNoPropertyListAreRefused)
{
    EXPECT_FALSE(prefs::setValue("url", QUrl("https://example.com"), "com.example"));
    EXPECT_FALSE(prefs::setValue("list", QVariantList{QUrl("x:y")}, "com.example"));
    EXPECT_FALSE(Prefs::get("url", "com.example").isValid());
    EXPECT_FALSE(Prefs::get("list", "com.example").isValid());
}

} // namespace
} // namespace tumblers
