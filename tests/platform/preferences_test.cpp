#include "platform/core/home.h"
#include "platform/runtime/log.h"
#include "platform/preferences/preferences.h"
#include "platform/apps/process_info.h"
#include "support/shared.h"
#include "platform/sim/control.h"
#include "kit/fixture.h"
#include "system/preferences/prefs.h"

#include <QDir>
#include <QFile>
#include <QFuture>
#include <QSaveFile>
#include <QtConcurrent>
#include <QTimeZone>

#include <fcntl.h>
#include <sys/stat.h>

#include <limits>

namespace tumblers {
namespace {

namespace prefs = platform::preferences;

// bplist00 holding one dictionary: a key (an ASCII text object) and one value object, both given as
// their bytes, then any further objects the value refers to (numbered from 3).
QByteArray binaryDictionary(const QByteArray& keyObject, const QByteArray& valueObject,
                            const QList<QByteArray>& more = {})
{
    QByteArray out = "bplist00";
    QList<int> offsets;
    offsets << int(out.size());
    out += QByteArray::fromHex("d10102");
    for (const QByteArray& object : QList<QByteArray>{keyObject, valueObject} + more) {
        offsets << int(out.size());
        out += object;
    }
    const int table = int(out.size());
    for (int offset : offsets)
        out += char(offset);
    out += QByteArray(6, '\0') + QByteArray::fromHex("0101") + QByteArray(7, '\0') + char(offsets.size()) +
           QByteArray(8, '\0') + QByteArray::fromHex("00000000000000") + char(table);
    return out;
}

QByteArray asciiText(const QByteArray& text)
{
    return char(0x50 | text.size()) + text;
}

QByteArray utf16Text(const QString& text)
{
    QByteArray out(1, char(0x60 | text.size()));
    for (const QChar c : text)
        out += char(c.unicode() >> 8) + QByteArray(1, char(c.unicode() & 0xff));
    return out;
}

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
    static QStringList preferencesLog()
    {
        QStringList messages;
        for (const platform::LogEntry& entry : platform::UnifiedLog::read(QDateTime::fromSecsSinceEpoch(0),
                                                                           QDateTime::currentDateTimeUtc().addYears(100))) {
            if (entry.category == "preferences")
                messages << entry.message;
        }
        return messages;
    }
    // A value inside `levels` arrays.
    static QVariant nested(int levels)
    {
        QVariant value = qint64(1);
        for (int i = 0; i < levels; ++i)
            value = QVariantList{value};
        return value;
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
    ASSERT_EQ(log.size(), 2);
    EXPECT_TRUE(log[0].message.contains("com.apple.finder"));
    EXPECT_TRUE(log[1].message.contains(path + ".unreadable")) << "says where the file went";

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

// A text with U+0000 (UTF-16 in the binary form) used to trip an assertion of the library at every
// launch; such a file is unreadable like any other and moved aside.
TEST_F(PreferencesTest, ABinaryFileWithUPlus0000InATextIsUnreadableNotACrash)
{
    const QString path = platform::libraryPath("Preferences/com.example.nul.plist");
    writeFile(path, binaryDictionary(asciiText("k"), utf16Text(QString::fromUtf8("v\u00e9"))));
    EXPECT_EQ(Prefs::get("k", "com.example.nul"), QVariant(QString::fromUtf8("v\u00e9"))) << "the fixture reads";
    relaunch();
    writeFile(path, binaryDictionary(asciiText("k"), QByteArray::fromHex("c103"), {asciiText("ab")}));
    EXPECT_EQ(Prefs::get("k", "com.example.nul"), QVariant(QVariantList{QString("ab")})) << "a set reads as a list";

    const QByteArray files[] = {
        binaryDictionary(asciiText("k"), utf16Text(QString::fromUtf8("v\u00e9") + QChar(0) + "w")),
        binaryDictionary(utf16Text(QString::fromUtf8("k\u00e9") + QChar(0)), asciiText("v")),
        binaryDictionary(asciiText(QByteArray("k\0", 2)), asciiText("v")),
        binaryDictionary(asciiText("k"), asciiText(QByteArray("v\0", 2))),
        // A set (marker 0xC) holding "a\0b".
        binaryDictionary(asciiText("k"), QByteArray::fromHex("c103"), {asciiText(QByteArray("a\0b", 3))}),
    };
    for (const QByteArray& bytes : files) {
        relaunch();
        QFile::remove(path + ".unreadable");
        writeFile(path, bytes);
        EXPECT_TRUE(prefs::keys("com.example.nul").isEmpty());
        Prefs::set("x", 1, "com.example.nul");
        drain();
        EXPECT_EQ(readFile(path + ".unreadable"), bytes);
        EXPECT_EQ(prefs::keys("com.example.nul"), QStringList{"x"});
    }
}

TEST_F(PreferencesTest, UPlus0000InATextWeWriteIsRefusedNotCut)
{
    const QString withNul = QString("a") + QChar(0) + "b";
    EXPECT_FALSE(prefs::setValue("s", withNul, "com.example"));
    EXPECT_FALSE(prefs::setValue(withNul, "v", "com.example"));
    EXPECT_FALSE(prefs::setValue("list", QVariantList{"ok", withNul}, "com.example"));
    EXPECT_FALSE(prefs::setValue("dict", QVariantMap{{withNul, 1}}, "com.example"));
    EXPECT_TRUE(prefs::keys("com.example").isEmpty());
    EXPECT_EQ(preferencesLog().size(), 4);
}

// Seconds since 2001 once went through 32 bits, and unsigned integers through signed ones.
TEST_F(PreferencesTest, FarDatesAndTheLargestIntegersSurviveRoundTrips)
{
    const QVariantMap values{
        {"future", QVariant(QDateTime(QDate(4001, 1, 1), QTime(0, 0), QTimeZone::utc()))},
        {"past", QVariant(QDateTime(QDate(1, 1, 1), QTime(0, 0), QTimeZone::utc()))},
        {"before1932", QVariant(QDateTime(QDate(1901, 12, 13), QTime(20, 45, 51), QTimeZone::utc()))},
        {"largest", QVariant(std::numeric_limits<quint64>::max())},
        {"smallest", QVariant(std::numeric_limits<qint64>::min())},
        {"minusOne", QVariant(qint64(-1))},
    };
    for (auto it = values.begin(); it != values.end(); ++it)
        Prefs::set(it.key(), it.value(), "com.example.far");
    for (int write = 0; write < 2; ++write) {
        relaunch();
        Prefs::set("written", write, "com.example.far"); // rewrites the file from what was read
        for (auto it = values.begin(); it != values.end(); ++it)
            EXPECT_EQ(Prefs::get(it.key(), "com.example.far"), it.value()) << it.key().toStdString() << " " << write;
    }
    EXPECT_TRUE(readFile(prefs::domainFile("com.example.far")).contains("<date>0001-01-01T00:00:00Z</date>"));

    // The binary form holds dates as seconds in 64 bits: 4001-01-01 is 63113904000 s after 2001.
    writeFile(platform::libraryPath("Preferences/com.example.binary.plist"),
              binaryDictionary(asciiText("d"), QByteArray::fromHex("33422d63c37f000000")));
    EXPECT_EQ(Prefs::get("d", "com.example.binary"), values.value("future"));
}

// A value nested deeper than the file can hold is refused at once and never holds up later changes.
TEST_F(PreferencesTest, AValueNestedTooDeepIsRefusedAndNeverBlocksTheDomain)
{
    EXPECT_TRUE(prefs::setValue("deepest", nested(255), "com.example.deep"));
    EXPECT_FALSE(prefs::setValue("deeper", nested(256), "com.example.deep"));
    ASSERT_EQ(preferencesLog().size(), 1);
    EXPECT_TRUE(preferencesLog()[0].contains("deeper"));
    Prefs::set("later", "saved", "com.example.deep");
    drain();
    relaunch();
    EXPECT_EQ(Prefs::get("later", "com.example.deep"), QVariant("saved"));
    EXPECT_EQ(Prefs::get("deepest", "com.example.deep"), nested(255));
    EXPECT_FALSE(Prefs::get("deeper", "com.example.deep").isValid());
}

// A file nested deeper than the reader takes is unreadable as a whole, not read cut short.
TEST_F(PreferencesTest, AFileNestedTooDeepIsUnreadable)
{
    const QString path = platform::libraryPath("Preferences/com.example.deep.plist");
    const auto xml = [](int levels) {
        return "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict><key>x</key><integer>1</integer><key>deep</key>" +
               QByteArray("<array>").repeated(levels) + QByteArray("</array>").repeated(levels) + "</dict></plist>";
    };
    writeFile(path, xml(255));
    EXPECT_EQ(Prefs::get("x", "com.example.deep"), QVariant(qint64(1)));

    // Binary: each array (marker 0xA) or set (0xC) holds the next one, 200000 deep.
    const auto binary = [](char marker) {
        QByteArray bytes = "bplist00";
        const int count = 200000;
        QByteArray table;
        for (int i = 0; i < count; ++i) {
            const quint32 offset = quint32(bytes.size());
            for (int b = 0; b < 4; ++b)
                table += char(offset >> (24 - 8 * b));
            bytes += char(marker << 4 | (i + 1 < count ? 1 : 0));
            if (i + 1 < count) {
                for (int b = 0; b < 4; ++b)
                    bytes += char(quint32(i + 1) >> (24 - 8 * b));
            }
        }
        const quint64 tableOffset = quint64(bytes.size());
        bytes += table + QByteArray(6, '\0') + QByteArray::fromHex("0404");
        for (const quint64 number : {quint64(count), quint64(0), tableOffset}) {
            for (int b = 0; b < 8; ++b)
                bytes += char(number >> (56 - 8 * b));
        }
        return bytes;
    };

    for (const QByteArray& bytes : {xml(256), binary(0xA), binary(0xC)}) {
        relaunch();
        QFile::remove(path + ".unreadable");
        writeFile(path, bytes);
        EXPECT_FALSE(Prefs::get("x", "com.example.deep").isValid());
        Prefs::set("y", 2, "com.example.deep");
        drain();
        EXPECT_EQ(readFile(path + ".unreadable"), bytes);
    }
}

// A file that does not parse and comes back before every launch (a sync, a restore) is kept aside
// once; another one is kept after it, and only the newest few copies stay.
TEST_F(PreferencesTest, AnUnreadableFileBackAtEveryLaunchIsKeptAsideOnceAndOnlyTheNewestCopiesStay)
{
    const QString path = prefs::domainFile("com.apple.finder");
    const QByteArray launches[] = {"garbage one", "garbage one", "garbage two", "garbage one", "garbage three",
                                   "garbage four"};
    for (const QByteArray& bytes : launches) {
        writeFile(path, bytes);
        relaunch();
        Prefs::set("ShowPathbar", true, "com.apple.finder");
        drain();
        EXPECT_TRUE(readFile(path).contains("<key>ShowPathbar</key>")) << bytes.constData();
    }
    QMap<QString, QByteArray> kept;
    const QFileInfo info(path);
    for (const QString& name : info.dir().entryList(QDir::Files | QDir::Hidden)) {
        if (name.startsWith(info.fileName() + "."))
            kept.insert(name, readFile(info.dir().filePath(name)));
    }
    EXPECT_EQ(kept, (QMap<QString, QByteArray>{{"com.apple.finder.plist.unreadable-2", "garbage two"},
                                               {"com.apple.finder.plist.unreadable-3", "garbage three"},
                                               {"com.apple.finder.plist.unreadable-4", "garbage four"}}));
    const QStringList said = preferencesLog();
    EXPECT_EQ(said.filter("are already kept in " + path + ".unreadable.").size(), 2) << said.join('\n').toStdString();
    EXPECT_TRUE(said.last().contains("Older copies are removed, so that the newest 3 stay: \"" + path + ".unreadable\"."))
        << said.last().toStdString();
}

// A domain file larger than the bound is not read at all: the domain starts empty, the file is moved
// aside as it is at the next write, and other domains are read as ever. One at the bound reads.
TEST_F(PreferencesTest, AFileLargerThanTheBoundIsSetAsideUnreadAndNothingElseIsLost)
{
    const QString domain = platform::appDomain();
    const QString path = prefs::domainFile(domain);
    // A property list that reads, holding "marker" and a text that brings it to `size` bytes.
    const auto plistOfSize = [](qint64 size) {
        const QByteArray head = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n<dict>\n"
                                "\t<key>marker</key>\n\t<true/>\n\t<key>padding</key>\n\t<string>";
        const QByteArray tail = "</string>\n</dict>\n</plist>\n";
        return head + QByteArray(size - head.size() - tail.size(), 'x') + tail;
    };
    Prefs::set("AppleInterfaceStyle", "Dark", Prefs::global);
    drain();
    const struct {
        qint64 size;
        bool read;
    } cases[] = {{prefs::mostDomainBytes, true}, {prefs::mostDomainBytes + 1, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.size);
        QFile::remove(platform::UnifiedLog::file());
        const QByteArray bytes = plistOfSize(c.size);
        writeFile(path, bytes);
        relaunch();
        EXPECT_EQ(Prefs::get("marker", domain).isValid(), c.read);
        EXPECT_EQ(Prefs::get("AppleInterfaceStyle", Prefs::global), QVariant("Dark"));
        if (c.read) {
            EXPECT_TRUE(preferencesLog().isEmpty());
            continue;
        }
        Prefs::set("fresh", true, domain);
        drain();
        relaunch();
        EXPECT_EQ(prefs::keys(domain), QStringList{"fresh"});
        EXPECT_TRUE(readFile(path + ".unreadable") == bytes) << "moved aside as it was";
        const QStringList said = preferencesLog();
        ASSERT_EQ(said.size(), 2);
        EXPECT_EQ(said[0], "The preferences of " + domain + " are not read: their file is larger than 16 MiB. It is "
                           "moved aside before the next write.");
        EXPECT_TRUE(said[1].contains(path + ".unreadable")) << said[1].toStdString();
    }
}

// A pipe, a device or a folder where a domain's file should be is unreadable at once: reading it never
// waits for a writer or reads without end, and it is moved aside at the next write.
TEST_F(PreferencesTest, ADomainFileThatIsNoRegularFileIsUnreadableAndNeverWaitedOn)
{
    const QString path = prefs::domainFile("com.apple.finder");
    QDir().mkpath(QFileInfo(path).absolutePath());
    ASSERT_EQ(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
    QFuture<QVariant> read = QtConcurrent::run([] { return Prefs::get("ShowPathbar", "com.apple.finder"); });
    const bool answered = testing::awaitUntil([&] { return read.isFinished(); }, std::chrono::seconds(10));
    if (!answered) {
        // Lets a reader that waits on the pipe go.
        ::close(::open(QFile::encodeName(path).constData(), O_WRONLY));
    }
    read.waitForFinished();
    ASSERT_TRUE(answered) << "a pipe was waited on";
    EXPECT_FALSE(read.result().isValid());

    Prefs::set("ShowPathbar", true, "com.apple.finder");
    drain();
    EXPECT_TRUE(readFile(path).contains("<key>ShowPathbar</key>"));
    struct stat aside {};
    ASSERT_EQ(::stat(QFile::encodeName(path + ".unreadable").constData(), &aside), 0);
    EXPECT_TRUE(S_ISFIFO(aside.st_mode));
}

// Another process's write can keep the file's size, inode and time stamp; writing still lays only
// this process's changes over what it wrote, key by key.
TEST_F(PreferencesTest, TwoProcessesWritingOneDomainMergeKeyByKey)
{
    const QString path = prefs::domainFile("com.example.shared");
    Prefs::set("theirs", "a", "com.example.shared");
    Prefs::set("gone", 1, "com.example.shared");
    drain();

    // The other process changes "theirs" in place, within the same time stamp.
    struct stat before {};
    ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &before), 0);
    QByteArray bytes = readFile(path);
    ASSERT_TRUE(bytes.contains("<string>a</string>"));
    bytes.replace("<string>a</string>", "<string>b</string>");
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        file.write(bytes);
    }
    const struct timespec times[] = {before.st_atim, before.st_mtim};
    ASSERT_EQ(::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, 0), 0);

    Prefs::set("gone", QVariant(), "com.example.shared");
    Prefs::set("mine", "c", "com.example.shared");
    drain();
    relaunch();
    EXPECT_EQ(Prefs::get("theirs", "com.example.shared"), QVariant("b"));
    EXPECT_EQ(Prefs::get("mine", "com.example.shared"), QVariant("c"));
    EXPECT_FALSE(Prefs::get("gone", "com.example.shared").isValid());
}

} // namespace
} // namespace tumblers
