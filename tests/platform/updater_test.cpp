/*
 * Tests the updater from the parsing of a feed to the swap of the bundle on disk, with a local
 * feed, tar archives and a window that only records. The controller tests publish an archive, run
 * a user's or a background check, and then look at the controller's step, the shared WindowRecord,
 * the delegate's calls and the files. drain() is enough to finish a user's check, but an install
 * has to be waited for with settled(). An update is staged beside the bundle first and replaces it
 * only at installPendingUpdate() or quitting(). The rules for feeds, versions, member names and
 * unpacked files are also tested directly, without a controller.
 */
#include "kit/fixture.h"
#include "kit/run_task.h"
#include "kit/update_archives.h"

#include "platform/apps/application.h"
#include "platform/apps/workspace.h"
#include "platform/preferences/preferences.h"
#include "platform/apps/process_info.h"
#include "platform/sim/apps/process_info_control.h"
#include "platform/sim/apps/workspace_control.h"
#include "platform/runtime/log.h"
#include "platform/updates/update_archive.h"
#include "platform/updates/updater.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>
#include <unistd.h>

namespace tumblers {
namespace {

using namespace platform;
using testing::SigningKey;
using testing::TarMember;

// The updater's window as a record of what it was asked to show.
struct WindowRecord {
    QList<UpdateStep> steps;
    UpdateWindowContent last;
    int closes = 0;
};

class RecordedWindows : public UpdateWindows {
public:
    // The window object is handed over to install() as a unique_ptr, so the test no longer holds
    // it. The record is shared instead, and stays readable from the fixture.
    explicit RecordedWindows(std::shared_ptr<WindowRecord> record) : record_(std::move(record)) {}
    void show(const UpdateWindowContent& content, UpdaterController&) override
    {
        // Only a change of step is noted, so content shown again within one step doesn't lengthen
        // the list and tests can compare it as a whole. `last` is replaced on every call and holds
        // the newest texts.
        if (record_->steps.isEmpty() || record_->steps.last() != content.step)
            record_->steps << content.step;
        record_->last = content;
    }
    void close() override { ++record_->closes; }

private:
    std::shared_ptr<WindowRecord> record_;
};

// What the app would answer and hear: it leaves updates found out of focus to itself.
struct RecordingDelegate : UpdaterDelegate {
    // The calls as text, in the order they came. Comparing the whole list also proves that no
    // other call was made in between.
    QStringList calls;
    bool showsScheduledUpdate(const AppUpdate& update, bool inFocus) override
    {
        calls << QStringLiteral("asked %1 %2").arg(update.version, inFocus ? "in focus" : "out of focus");
        return inFocus;
    }
    void willHandleUpdate(const AppUpdate& update, bool shown) override
    {
        calls << QStringLiteral("will handle %1 %2").arg(update.version, shown ? "shown" : "announced");
    }
    void userAttended(const AppUpdate& update) override { calls << QStringLiteral("attended %1").arg(update.version); }
    void sessionWillEnd() override { calls << QStringLiteral("session ends"); }
};

// A file that can't be opened reads as empty, so a check for certain content fails on a missing
// file instead of stopping the test.
QByteArray readFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Makes the parent folders first, since a staged path need not exist yet. The ASSERT leaves only
// this helper: a failure marks the test as failed, but the caller runs on.
void writeFile(const QString& path, const QByteArray& data)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(data);
}

// The bundle of a new version: the app and a file in a subfolder.
QByteArray newBundle()
{
    // A member is its name, content, tar type, link target and mode. Type '5' is a folder and '0'
    // a plain file; in the tests below '1' is a hard link, '2' a symbolic link, '3' a character
    // device and '6' a pipe.
    return testing::tarArchive({{"./", {}, '5', {}, 0755},
                                {"./Tumblers", "new app", '0', {}, 0755},
                                {"./Library/", {}, '5', {}, 0755},
                                {"./Library/notes.txt", "notes", '0', {}, 0644}});
}

// Gives each test a feed, a bundle whose app file reads "old app" and windows that record. The
// base fixture is set up first and torn down last, so the feed and the exchange of windows happen
// inside its lifetime.
class UpdaterTest : public testing::TumblersTest {
protected:
    void SetUp() override
    {
        TumblersTest::SetUp();
        feed.install();
        writeFile(bundle + "/Tumblers", "old app");
        // install() returns the windows that were in place until now. They are kept so that
        // TearDown() can put them back and the recorder doesn't stay on for later tests.
        previous = UpdateWindows::install(std::make_unique<RecordedWindows>(window));
    }

    void TearDown() override
    {
        UpdateWindows::install(std::move(previous));
        TumblersTest::TearDown();
    }

    // The default version 1.1 counts as an update because the running app is at 1.0. `entries`
    // sets feed fields by hand, such as a signature or a size that doesn't fit the archive.
    void publish(const QByteArray& archive, const QString& version = QStringLiteral("1.1"), QJsonObject entries = {})
    {
        feed.publish(archive, version, entries);
    }

    // Waits for the real work (reading, tar) of a download to end at `ready` or `failed`.
    static bool settled(const UpdaterController& updater)
    {
        // `idle` ends the wait too, so a session that closes early doesn't hold the test up until
        // the wait gives out. A true result therefore doesn't mean success, and callers check the
        // step themselves afterwards.
        return testing::awaitUntil([&] {
            const UpdateStep step = updater.content().step;
            return step == UpdateStep::ready || step == UpdateStep::failed || step == UpdateStep::idle;
        });
    }

    QString staged() const { return updates::stagedPath(bundle); }

    // Has to stay ahead of `bundle` and `key`: members are initialised in the order they are
    // declared, and both of these are taken from the feed.
    testing::LocalUpdateFeed feed;
    const QString bundle = feed.bundle();
    const SigningKey& key = feed.key();
    std::shared_ptr<WindowRecord> window = std::make_shared<WindowRecord>();
    std::unique_ptr<UpdateWindows> previous;
};

TEST(UpdateFeedTest, ReadsOurFeedAndRefusesWhatItCannotTrust)
{
    // An Ed25519 signature is 64 bytes long. The bytes needn't verify here, since parsing only
    // looks at their form; the refused case with 63 bytes shows that the length counts.
    const QString signature = QString::fromLatin1(QByteArray(64, 'x').toBase64());
    const QJsonObject good{{"version", "1.4.2"},     {"build", "188"},         {"archiveURL", "a/Tumblers.tar.gz"},
                           {"archiveSize", 1234567}, {"signature", signature}, {"notes", "New."}};
    // Returns the good feed with one field changed, or taken out when the value is Undefined. A
    // refusal can then only come from that one field.
    const auto with = [&](const char* key, const QJsonValue& value) {
        QJsonObject changed = good;
        if (value.isUndefined())
            changed.remove(QLatin1String(key));
        else
            changed.insert(QLatin1String(key), value);
        return QJsonDocument(changed).toJson();
    };
    const QUrl httpsFeed(QStringLiteral("https://updates.example.com/feed.json"));
    const QUrl fileFeed(QStringLiteral("file:///srv/updates/feed.json"));

    // The archive address in this feed is relative, and is resolved against the address of the
    // feed itself: "a/Tumblers.tar.gz" replaces "feed.json" at the end.
    const updates::ParsedFeed parsed = updates::parseFeed(QJsonDocument(good).toJson(), httpsFeed);
    ASSERT_TRUE(parsed.update);
    EXPECT_EQ(parsed.update->version, "1.4.2");
    EXPECT_EQ(parsed.update->build, "188");
    EXPECT_EQ(parsed.update->archiveURL, QUrl("https://updates.example.com/a/Tumblers.tar.gz"));
    EXPECT_EQ(parsed.update->archiveSize, 1234567);
    EXPECT_EQ(parsed.update->signature, QByteArray(64, 'x'));
    EXPECT_EQ(parsed.update->notes, "New.");
    // A file address is accepted for the archive when the feed is a local file as well. The same
    // kind of address in a feed read over https is among the refused cases below.
    EXPECT_EQ(updates::parseFeed(with("archiveURL", "file:///srv/updates/t.tar"), fileFeed).update->archiveURL,
              QUrl("file:///srv/updates/t.tar"));

    const struct {
        const char* name;
        QByteArray json;
        QUrl feed;
        const char* problem;
    } refused[] = {
        {"not JSON", "<html>", httpsFeed, "not a JSON object"},
        {"no version", with("version", QJsonValue::Undefined), httpsFeed, "no version"},
        {"blank version", with("version", "  "), httpsFeed, "no version"},
        {"no archive", with("archiveURL", QJsonValue::Undefined), httpsFeed, "no archive address"},
        {"plain http archive", with("archiveURL", "http://updates.example.com/t.tar"), httpsFeed,
         "an archive address that is not allowed"},
        {"local archive from the web", with("archiveURL", "file:///etc/passwd"), httpsFeed,
         "an archive address that is not allowed"},
        {"size as text", with("archiveSize", "12"), httpsFeed, "no archive size"},
        {"fractional size", with("archiveSize", 1.5), httpsFeed, "no archive size"},
        {"no size", with("archiveSize", 0), httpsFeed, "no archive size"},
        {"short signature", with("signature", QString::fromLatin1(QByteArray(63, 'x').toBase64())), httpsFeed,
         "no signature"},
        {"signature no base64", with("signature", "***"), httpsFeed, "no signature"},
    };
    // The exact problem is compared, not just the refusal, so a case can't pass by failing at some
    // other field.
    for (const auto& c : refused) {
        const updates::ParsedFeed result = updates::parseFeed(c.json, c.feed);
        EXPECT_FALSE(result.update) << c.name;
        EXPECT_EQ(result.problem, QLatin1String(c.problem)) << c.name;
    }

    // Two kinds of address will do: https with a host, and file. An https address with an empty
    // host, a bare file name, and the http and ftp schemes are turned down.
    for (const auto& [address, readable] : {std::pair{"file:///srv/feed.json", true}, std::pair{"https://example.com/f", true},
                                            std::pair{"http://example.com/f", false}, std::pair{"https:///f", false},
                                            std::pair{"feed.json", false}, std::pair{"ftp://example.com/f", false}})
        EXPECT_EQ(updates::isFeedAddress(QUrl(QString::fromLatin1(address))), readable) << address;
}

// Parts are compared as numbers, so 1.10 comes after 1.9 because 10 > 9, and 2.0 before 10.0. A
// missing part counts as zero, which makes 1.2 equal to 1.2.0, and letters decide between equal
// numbers, as in 1.0b after 1.0a. The result is exactly -1, 0 or 1.
TEST(UpdateFeedTest, VersionsCompareByNumberAndBuilds)
{
    const struct {
        const char* a;
        const char* b;
        int order;
    } cases[] = {
        {"1.10", "1.9", 1}, {"1.2", "1.2.0", 0}, {"2.0", "10.0", -1}, {"1.0.1", "1.0", 1},
        {"1.0b", "1.0a", 1}, {"1.0", "1.0", 0},  {"0.9.9", "1", -1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(updates::compareVersions(c.a, c.b), c.order) << c.a << " vs " << c.b;

    AppUpdate update;
    update.version = "1.2";
    update.build = "30";
    // The version decides first: 1.2 is newer than 1.1 although its build 30 is below 99. Builds
    // are compared only when the versions are equal.
    EXPECT_TRUE(updates::isNewer(update, "1.1", "99"));
    EXPECT_TRUE(updates::isNewer(update, "1.2", "29")) << "a later build of the same version";
    EXPECT_FALSE(updates::isNewer(update, "1.2", "30"));
    EXPECT_FALSE(updates::isNewer(update, "1.2", "")) << "without the running build, the same version is not newer";
    EXPECT_FALSE(updates::isNewer(update, "1.3", "1"));
}

// Two dots matter only as a whole part of the path, so "a..b/c" and "..a" are fine. Any real ".."
// part is refused, even in "a/..", which would lead back to the folder itself.
TEST(UpdateFeedTest, MembersStayInsideTheirFolder)
{
    for (const auto& [name, safe] :
         {std::pair{"Tumblers", true}, std::pair{"./Library/a.txt", true}, std::pair{"a..b/c", true}, std::pair{"..a", true},
          std::pair{"../escape", false}, std::pair{"/etc/passwd", false}, std::pair{"ok/../../escape", false},
          std::pair{"..", false}, std::pair{"a/..", false}})
        EXPECT_EQ(updates::isSafeMember(QString::fromLatin1(name)), safe) << name;
}

TEST_F(UpdaterTest, ASignedArchiveUnpacksBesideTheBundleAndGoesInAtQuit)
{
    publish(newBundle());
    RecordingDelegate delegate;
    UpdaterController updater(&delegate);
    updater.checkForUpdates();
    EXPECT_EQ(window->steps, QList<UpdateStep>{UpdateStep::checking}) << "the user's check shows its window at once";
    // checkForUpdates() returns before the feed has been read, which is why the window had shown
    // only `checking` so far. drain() runs the queued rest of the check.
    drain();
    ASSERT_EQ(updater.content().step, UpdateStep::available);
    EXPECT_EQ(window->last.update->version, "1.1");
    EXPECT_EQ(window->last.update->notes, "Faster switches.\nA calmer menu.");
    EXPECT_EQ(window->last.currentVersion, "1.0");
    // There is no "asked" entry, since the delegate is asked only about updates found by a
    // background check. A user who checks by hand gets the window at once and so counts as having
    // attended to the update.
    EXPECT_EQ(delegate.calls, QStringList({"will handle 1.1 shown", "attended 1.1"}));

    updater.install();
    ASSERT_TRUE(settled(updater));
    ASSERT_EQ(updater.content().step, UpdateStep::ready) << updater.content().detail.toStdString();
    EXPECT_EQ(window->steps, QList<UpdateStep>({UpdateStep::checking, UpdateStep::available, UpdateStep::downloading,
                                                UpdateStep::verifying, UpdateStep::unpacking, UpdateStep::ready}));
    EXPECT_EQ(readFile(bundle + "/Tumblers"), "old app") << "the running bundle is left alone until quit";
    EXPECT_EQ(readFile(staged() + "/Tumblers"), "new app");
    ASSERT_TRUE(updater.pendingUpdate());

    updater.dismiss(); // Install Later: the update still goes in at quit
    EXPECT_TRUE(updater.pendingUpdate());
    // This is the call that makes the exchange: the staged files take the place of the bundle,
    // with folders and the executable bit intact. Afterwards neither the staged nor the retired
    // path is left, and a second call returns false.
    EXPECT_TRUE(updater.installPendingUpdate());
    EXPECT_EQ(readFile(bundle + "/Tumblers"), "new app");
    EXPECT_EQ(readFile(bundle + "/Library/notes.txt"), "notes");
    EXPECT_TRUE(QFileInfo(bundle + "/Tumblers").isExecutable());
    EXPECT_FALSE(QFileInfo::exists(staged()));
    EXPECT_FALSE(QFileInfo::exists(updates::retiredPath(bundle)));
    EXPECT_FALSE(updater.pendingUpdate());
    EXPECT_FALSE(updater.installPendingUpdate()) << "nothing is left to put in";
}

TEST_F(UpdaterTest, QuitAndInstallStartsTheNewBundleOnceTheOldProcessHasEnded)
{
    // The new bundle's app notes that it started.
    const QString marker = feed.path("started");
    // The new app is a shell script, so its start can be seen from outside by the file it writes.
    // It needs the mode 0755 given in the archive to be started.
    const QByteArray app = "#!/bin/sh\necho new > '" + marker.toUtf8() + "'\n";
    publish(testing::tarArchive({{"./", {}, '5', {}, 0755}, {"./Tumblers", app, '0', {}, 0755}}));
    sim::setInfoString(QStringLiteral("CFBundleExecutable"), QStringLiteral("Tumblers"));
    int quits = 0;
    // Counts the request to quit instead of ending the test process, which leaves the test free to
    // play the old app's last steps itself.
    Application::setQuitAction([&] { ++quits; });
    UpdaterController updater;
    updater.checkForUpdates();
    drain();
    updater.install();
    ASSERT_TRUE(settled(updater));
    ASSERT_EQ(updater.content().step, UpdateStep::ready) << updater.content().detail.toStdString();
    EXPECT_FALSE(updater.relaunches()) << "an update that goes in at an ordinary quit starts nothing";
    updater.quitAndInstall();
    EXPECT_EQ(quits, 1);
    EXPECT_TRUE(updater.relaunches());

    // The quitting app: a process that ends when its input closes.
    QProcess old;
    old.start(QStringLiteral("/bin/cat"), QStringList());
    ASSERT_TRUE(old.waitForStarted());
    // Takes the id of the process to wait for. The bundle is exchanged during this call, while the
    // start of the new app is held back until that process has ended.
    updater.quitting(old.processId());
    EXPECT_EQ(readFile(bundle + "/Tumblers"), app);
    EXPECT_FALSE(QFileInfo::exists(marker)) << "nothing starts while the old process runs";
    old.closeWriteChannel();
    ASSERT_TRUE(old.waitForFinished());
    // The shell creates the marker before echo writes to it, so the file can exist and still be
    // empty for a moment. Waiting for content as well keeps the next line from reading too early.
    ASSERT_TRUE(QTest::qWaitFor([&] { return QFileInfo::exists(marker) && !readFile(marker).isEmpty(); }, 20000));
    EXPECT_EQ(readFile(marker), "new\n");

    // The new app's first launch says so, once.
    const auto firstLaunches = [] {
        // Reads the whole log up to the current time of the test's clock and counts the exact
        // message, so a second announcement would show up as 2.
        int count = 0;
        for (const LogEntry& entry : UnifiedLog::read(QDateTime::fromSecsSinceEpoch(0), Clock::now()))
            count += entry.message == QStringLiteral("first launch after the update from 1.0 to 1.1");
        return count;
    };
    // Stands for the app as started after the update: its startUpdater() logs the first launch.
    // The second controller below logs nothing more, so the note that an update went in is used up
    // by the first.
    UpdaterController relaunched;
    relaunched.startUpdater();
    EXPECT_EQ(firstLaunches(), 1);
    UpdaterController later;
    later.startUpdater();
    EXPECT_EQ(firstLaunches(), 1);
}

TEST_F(UpdaterTest, AnArchiveThatIsNotTheSignedOneInstallsNothing)
{
    const QByteArray archive = newBundle();
    QByteArray tampered = archive;
    // A tar header takes 512 bytes and the folder "./" has no content, so the header of
    // "./Tumblers" starts at 512 and its content at 1024. One byte changes and the size stays the
    // same, which leaves the signature as the only thing that can fail.
    tampered[1024] = 'N'; // the app's first byte, after the two headers
    SigningKey other;
    // Each case breaks one promise of the feed: the bytes, the key or the size. The tampered
    // archive is served with the signature of the untouched one, and the two sizes are off by a
    // single byte in either direction.
    const struct {
        const char* name;
        QByteArray served;
        QJsonObject entries;
        const char* detail;
    } cases[] = {
        {"tampered", tampered, {{"signature", QString::fromLatin1(key.sign(archive).toBase64())}}, "signature doesn’t match"},
        {"another key", archive, {{"signature", QString::fromLatin1(other.sign(archive).toBase64())}}, "signature doesn’t match"},
        {"larger than the feed says", archive, {{"archiveSize", archive.size() - 1}}, "larger than expected"},
        {"smaller than the feed says", archive, {{"archiveSize", archive.size() + 1}}, "but the update feed says"},
    };
    for (const auto& c : cases) {
        publish(c.served, QStringLiteral("1.1"), c.entries);
        UpdaterController updater;
        updater.checkForUpdates();
        drain();
        // The feed is in order in each case, so the update is offered as usual. The mismatch can
        // only come out once the archive has been fetched by install().
        ASSERT_EQ(updater.content().step, UpdateStep::available) << c.name;
        updater.install();
        ASSERT_TRUE(settled(updater)) << c.name;
        EXPECT_EQ(updater.content().step, UpdateStep::failed) << c.name;
        EXPECT_EQ(window->last.problem, "The update couldn’t be installed.") << c.name;
        // fromUtf8 is needed because the expected texts contain a curly apostrophe, which
        // QLatin1String would read as several characters.
        EXPECT_TRUE(window->last.detail.contains(QString::fromUtf8(c.detail))) << c.name << ": " << window->last.detail.toStdString();
        EXPECT_FALSE(QFileInfo::exists(staged())) << c.name;
        EXPECT_FALSE(updater.pendingUpdate()) << c.name;
        EXPECT_FALSE(updater.installPendingUpdate()) << c.name;
        EXPECT_EQ(readFile(bundle + "/Tumblers"), "old app") << c.name;
        updater.dismiss();
    }
}

// A valid signature doesn't replace the check of the members. These archives are published like
// the good one, without overridden fields, so the refusal comes from the paths and not from the
// signature or the size.
TEST_F(UpdaterTest, MembersOutsideTheFolderAreRefusedEvenWhenSigned)
{
    // Every case also holds a harmless "./Tumblers", so one bad member is enough to refuse the
    // whole archive. The absolute path and the link target lie in the feed's own folder, where a
    // file that got out would be found.
    const struct {
        const char* name;
        QList<TarMember> members;
    } cases[] = {
        {"dot-dot", {{"./Tumblers", "new app"}, {"../escape", "outside"}}},
        {"dot-dot inside a path", {{"./Tumblers", "new app"}, {"Library/../../escape", "outside"}}},
        {"absolute", {{"./Tumblers", "new app"}, {feed.path("escape"), "outside"}}},
        {"link out", {{"./Tumblers", "new app"}, {"escape", {}, '2', feed.path(".")}}},
    };
    for (const auto& c : cases) {
        publish(testing::tarArchive(c.members));
        UpdaterController updater;
        updater.checkForUpdates();
        drain();
        updater.install();
        ASSERT_TRUE(settled(updater)) << c.name;
        EXPECT_EQ(updater.content().step, UpdateStep::failed) << c.name;
        EXPECT_TRUE(window->last.detail.contains(QStringLiteral("outside its own folder"))) << c.name << ": "
                                                                                              << window->last.detail.toStdString();
        EXPECT_FALSE(QFileInfo::exists(feed.path("escape"))) << c.name;
        EXPECT_FALSE(QFileInfo::exists(staged())) << c.name;
        EXPECT_FALSE(updater.pendingUpdate()) << c.name;
        updater.dismiss();
    }
}

// Links are judged by their stored target: one that chains through another to leave the folder, or
// that dangles outside it, is refused, and nothing is staged.
TEST_F(UpdaterTest, LinksThatChainOutOfTheFolderAreRefused)
{
    // In the first case `a` points to its own folder, so "a/a/../.." looks as if it ended where it
    // began. Followed on disk, a/a is still the folder itself, and the two ".." then climb two
    // levels above it. "../Tumblers" from Library would end up inside, yet it is refused as well:
    // a link target may not contain "..".
    const struct {
        const char* name;
        QList<TarMember> members;
    } cases[] = {
        {"through a link to the folder", {{"./Tumblers", "new app"}, {"a", {}, '2', "."}, {"b", {}, '2', "a/a/../.."}}},
        {"dangling", {{"./Tumblers", "new app"}, {"a", {}, '2', "."}, {"b", {}, '2', "a/a/../../outside"}}},
        {"up and back in", {{"./Tumblers", "new app"}, {"Library/", {}, '5', {}, 0755}, {"Library/b", {}, '2', "../Tumblers"}}},
        {"hard link out", {{"./Tumblers", "new app"}, {"h", {}, '1', "../../escape"}}},
    };
    for (const auto& c : cases) {
        publish(testing::tarArchive(c.members));
        UpdaterController updater;
        updater.checkForUpdates();
        drain();
        updater.install();
        ASSERT_TRUE(settled(updater)) << c.name;
        EXPECT_EQ(updater.content().step, UpdateStep::failed) << c.name;
        // The message names a link, unlike the one for members whose own path leads out, so the
        // test tells the two checks apart.
        EXPECT_TRUE(window->last.detail.contains(QStringLiteral("link outside its own folder")))
            << c.name << ": " << window->last.detail.toStdString();
        EXPECT_FALSE(QFileInfo::exists(staged())) << c.name;
        EXPECT_FALSE(updater.pendingUpdate()) << c.name;
        updater.dismiss();
    }
}

// An archive unpacks to at most ten times its size and a few thousand members, and only to files,
// folders and links, without set-id bits.
TEST_F(UpdaterTest, WhatAnArchiveUnpacksToIsCapped)
{
    // "./Tumblers" is already in the list, so adding maximumMembers more puts the archive exactly
    // one member over the cap.
    QList<TarMember> many{{"./Tumblers", "new app"}};
    for (int i = 0; i < updates::maximumMembers; ++i)
        many.append({QStringLiteral("f%1").arg(i), {}});
    // The 4 MiB of zeros compress to far less than a tenth of their size, so the cap applies
    // although the archive is small. In the modes, the leading 4 in 04755 is the set-user-id bit
    // and the leading 2 in 02755 the set-group-id bit.
    const struct {
        const char* name;
        QByteArray archive;
        const char* detail;
    } cases[] = {
        {"a large member of zeros", testing::gzipped(testing::tarArchive({{"./Tumblers", "new app"},
                                                                           {"big", QByteArray(4 << 20, '\0')}})),
         "would unpack to more than"},
        {"too many members", testing::gzipped(testing::tarArchive(many)), "more than 5,000 files"},
        {"a device", testing::tarArchive({{"./Tumblers", "new app"}, {"null", {}, '3', {}, 0666}}), "not a file, a folder or a link"},
        {"a pipe", testing::tarArchive({{"./Tumblers", "new app"}, {"pipe", {}, '6', {}, 0644}}), "not a file, a folder or a link"},
        {"set-user-id", testing::tarArchive({{"./Tumblers", "new app", '0', {}, 04755}}), "special permissions"},
        {"set-group-id folder", testing::tarArchive({{"./Tumblers", "new app"}, {"Library/", {}, '5', {}, 02755}}),
         "special permissions"},
    };
    for (const auto& c : cases) {
        publish(c.archive);
        UpdaterController updater;
        updater.checkForUpdates();
        drain();
        updater.install();
        ASSERT_TRUE(settled(updater)) << c.name;
        EXPECT_EQ(updater.content().step, UpdateStep::failed) << c.name;
        EXPECT_TRUE(window->last.detail.contains(QString::fromUtf8(c.detail))) << c.name << ": " << window->last.detail.toStdString();
        EXPECT_FALSE(QFileInfo::exists(staged())) << c.name;
        EXPECT_FALSE(updater.pendingUpdate()) << c.name;
        updater.dismiss();
    }

    // Within the caps a compressed bundle unpacks.
    publish(testing::gzipped(testing::tarArchive({{"./Tumblers", "new app", '0', {}, 0755}, {"data", QByteArray(512 << 10, 'x')}})));
    // The 512 KiB of one repeated byte also compress to well under a tenth, and still unpack.
    // Small archives are thus allowed more than ten times their own size, so the factor alone
    // doesn't describe the cap.
    UpdaterController updater;
    updater.checkForUpdates();
    drain();
    updater.install();
    ASSERT_TRUE(settled(updater));
    EXPECT_EQ(updater.content().step, UpdateStep::ready) << updater.content().detail.toStdString();
    EXPECT_EQ(QFileInfo(staged() + "/data").size(), 512 << 10);
}

// What is on disk after unpacking is checked again by the same rules.
TEST(UpdateArchiveTest, WhatWasUnpackedIsCheckedOnDisk)
{
    QTemporaryDir folder;
    const QString root = folder.path();
    QDir().mkpath(root + "/Library");
    QFile file(root + "/Tumblers");
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("app");
    file.close();
    // Stores the target exactly as given, relative or not, because the check judges the stored
    // text.
    const auto link = [&](const char* target, const QString& name) {
        return ::symlink(target, QFile::encodeName(root + name).constData()) == 0;
    };
    ASSERT_TRUE(link("../Tumblers", "/Library/app")) << "a link up and back in";
    ASSERT_TRUE(link("Tumblers", "/current"));
    // checkUnpacked() returns a description of the problem, or nothing when the folder is in
    // order. value_or() turns "no problem" into an empty text, so the expectation fails cleanly.
    EXPECT_TRUE(updates::checkUnpacked(root, 100).value_or(QString()).contains("link outside")) << "no .. in a link";
    // Removes the link and not the file it points to; "/Tumblers" is still needed further down.
    // Each problem is cleared away before the next is made, so a check can only meet one at a
    // time.
    QFile::remove(root + "/Library/app");
    EXPECT_FALSE(updates::checkUnpacked(root, 100));

    ASSERT_TRUE(link(".", "/a"));
    // With /a pointing to its own folder, this target climbs two levels above the root, as in the
    // archive test. /a alone is fine, as the check after the removal of /b shows.
    ASSERT_TRUE(link("a/a/../..", "/b"));
    EXPECT_TRUE(updates::checkUnpacked(root, 100).value_or(QString()).contains("link outside")) << "the chained link";
    QFile::remove(root + "/b");
    EXPECT_FALSE(updates::checkUnpacked(root, 100));

    ASSERT_EQ(::chmod(QFile::encodeName(root + "/Tumblers").constData(), 04755), 0);
    EXPECT_TRUE(updates::checkUnpacked(root, 100).value_or(QString()).contains("special permissions"));
    ASSERT_EQ(::chmod(QFile::encodeName(root + "/Tumblers").constData(), 0755), 0);

    ASSERT_EQ(::mkfifo(QFile::encodeName(root + "/pipe").constData(), 0644), 0);
    EXPECT_TRUE(updates::checkUnpacked(root, 100).value_or(QString()).contains("not a file"));
    QFile::remove(root + "/pipe");

    // Append keeps the three bytes of "app", so the file grows to 1,048,580 bytes. That is too
    // much for an archive of 100 bytes, while one of 200 KiB (204,800 bytes) may unpack to
    // 2,048,000.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Append));
    file.write(QByteArray((1 << 20) + 1, 'x'));
    file.close();
    EXPECT_TRUE(updates::checkUnpacked(root, 100).value_or(QString()).contains("would unpack to more than"));
    EXPECT_FALSE(updates::checkUnpacked(root, 200 << 10)) << "ten times the archive's size";
}

TEST_F(UpdaterTest, ChecksDailyWhileCheckingAutomaticallyIsOn)
{
    // Nothing newer than the running version and build.
    publish(newBundle(), QStringLiteral("1.0"),
            {{"build", infoString(QStringLiteral("CFBundleVersion")).value_or(QString())}});
    // The offered version and build equal the running ones, so no check in this test finds an
    // update. The staged file must therefore vanish through startUpdater() itself, not through an
    // install.
    writeFile(staged() + "/Tumblers", "left by a run that crashed");
    RecordingDelegate delegate;
    UpdaterController updater(&delegate);
    EXPECT_FALSE(updater.nextCheck()) << "made without starting";
    // Two days pass for a controller that was never started, and no check happens: creating one
    // doesn't set the timer.
    advance(std::chrono::hours(48));
    EXPECT_FALSE(updater.lastCheck());

    const QDateTime started = Clock::now();
    updater.startUpdater();
    EXPECT_FALSE(QFileInfo::exists(staged())) << "what an earlier run left beside the bundle goes";
    EXPECT_EQ(updater.nextCheck(), started.addSecs(60)) << "the first check a minute after the start";
    // One second past the due time, so that the check has certainly run. lastCheck() still gives
    // second 60, the moment the timer was due, and the next check is counted from there and not
    // from the end of the advance.
    advance(61s);
    ASSERT_EQ(updater.lastCheck(), started.addSecs(60));
    EXPECT_EQ(delegate.calls, QStringList({"session ends"})) << "a quiet check that found nothing";
    EXPECT_TRUE(window->steps.isEmpty());
    EXPECT_EQ(updater.nextCheck(), started.addSecs(60 + 24 * 3600));
    // The clock moves from second 61 to 86,461, just past the second check at 60 + 86,400 =
    // 86,460.
    advance(std::chrono::hours(24));
    EXPECT_EQ(updater.lastCheck(), started.addSecs(60 + 24 * 3600));

    // Switching off drops the check that was already planned and stores the choice at once. The
    // three days that follow leave lastCheck() unchanged, and a newly made controller reads the
    // stored value.
    updater.setAutomaticallyChecks(false);
    EXPECT_FALSE(updater.nextCheck());
    EXPECT_EQ(preferences::copyValue("updates.checksAutomatically", appDomain()), QVariant(false));
    advance(std::chrono::hours(72));
    EXPECT_EQ(updater.lastCheck(), started.addSecs(60 + 24 * 3600));
    EXPECT_FALSE(UpdaterController().automaticallyChecks()) << "kept in the app's defaults";
}

TEST_F(UpdaterTest, AScheduledFindIsShownOnlyWhenTheAppIsInFront)
{
    publish(newBundle());
    for (const bool inFront : {false, true}) {
        // The app isn't sent to the back again, so the round without focus has to come first.
        if (inFront)
            sim::activateApp(Workspace::shared().currentApp().pid);
        window->steps.clear();
        RecordingDelegate delegate;
        UpdaterController updater(&delegate);
        // Runs the background check to its end, the same check that the daily timer stands for,
        // without moving the clock.
        testing::runTask(updater.checkInBackground());
        EXPECT_EQ(updater.content().step, UpdateStep::available);
        EXPECT_EQ(updater.isWindowShown(), inFront);
        if (inFront) {
            // In front, the delegate agrees and the window opens straight at `available`, with no
            // `checking` before it. "attended" is missing because the user hasn't asked for
            // anything yet.
            EXPECT_EQ(delegate.calls, QStringList({"asked 1.1 in focus", "will handle 1.1 shown"}));
            EXPECT_EQ(window->steps, QList<UpdateStep>{UpdateStep::available});
        } else {
            // The delegate declines, so the update is only announced. The controller still holds
            // it at `available`, though no window is shown.
            EXPECT_EQ(delegate.calls, QStringList({"asked 1.1 out of focus", "will handle 1.1 announced"}));
            EXPECT_TRUE(window->steps.isEmpty());
            // The user's own check then shows it, read afresh.
            delegate.calls.clear();
            updater.checkForUpdates();
            drain();
            EXPECT_EQ(delegate.calls, QStringList({"will handle 1.1 shown", "attended 1.1"}));
            EXPECT_EQ(window->steps, QList<UpdateStep>({UpdateStep::checking, UpdateStep::available}));
        }
        updater.dismiss();
        EXPECT_EQ(delegate.calls.last(), "session ends");
    }
}

TEST_F(UpdaterTest, DownloadingAutomaticallyInstallsAtQuitWithoutAWord)
{
    publish(newBundle());
    RecordingDelegate delegate;
    UpdaterController updater(&delegate);
    // With this on, the background check also downloads, verifies and stages the update. The
    // delegate isn't asked and no window opens; the only call is the end of the session.
    updater.setAutomaticallyDownloads(true);
    testing::runTask(updater.checkInBackground());
    ASSERT_TRUE(updater.pendingUpdate());
    EXPECT_EQ(updater.pendingUpdate()->version, "1.1");
    EXPECT_EQ(delegate.calls, QStringList({"session ends"}));
    EXPECT_TRUE(window->steps.isEmpty());

    // Asked now, the user sees the update waiting for quit.
    updater.checkForUpdates();
    // No drain() is needed before this: with an update already staged, the user's check goes
    // directly to `ready` without reading the feed again.
    EXPECT_EQ(window->steps, QList<UpdateStep>{UpdateStep::ready});
    EXPECT_TRUE(updater.installPendingUpdate());
    EXPECT_EQ(readFile(bundle + "/Tumblers"), "new app");
}

TEST_F(UpdaterTest, ASkippedVersionIsLeftOutOfScheduledChecksOnly)
{
    publish(newBundle());
    RecordingDelegate delegate;
    UpdaterController updater(&delegate);
    updater.checkForUpdates();
    drain();
    // Ends the session and closes the window once, and the skipped version outlasts the session,
    // as the next background check shows.
    updater.skipThisVersion();
    EXPECT_EQ(updater.content().step, UpdateStep::idle);
    EXPECT_EQ(window->closes, 1);

    delegate.calls.clear();
    // The feed still offers 1.1, but the background check passes over it and ends without asking
    // the delegate. The user's own check after it pays no heed to the skip.
    testing::runTask(updater.checkInBackground());
    EXPECT_EQ(delegate.calls, QStringList({"session ends"}));
    updater.checkForUpdates();
    drain();
    EXPECT_EQ(updater.content().step, UpdateStep::available);

    // A newer version than the skipped one is news again.
    updater.dismiss();
    publish(newBundle(), QStringLiteral("1.2"));
    delegate.calls.clear();
    testing::runTask(updater.checkInBackground());
    // The first call is the question about focus, so the announcement stands second. value() gives
    // an empty text if the list is shorter, where an index would stop the test.
    EXPECT_EQ(delegate.calls.value(1), "will handle 1.2 announced");
}

TEST_F(UpdaterTest, FeedProblemsShowInTheWindowOfAUserCheckOnly)
{
    // `arrange` spoils the setup just before the controller is made. It is a function and not a
    // value because the cases change different things, either the feed file or the app's info
    // strings.
    const struct {
        const char* name;
        std::function<void()> arrange;
        const char* detail;
    } cases[] = {
        {"no feed file", [] {}, "The update feed could not be read. The file “feed.json” could not be read."},
        {"not our feed", [this] { writeFile(feed.path("feed.json"), "[1, 2]"); },
         "The update feed could not be read (not a JSON object)."},
        {"a bad key", [] { sim::setInfoString(updatePublicKeyKey, QStringLiteral("c2hvcnQ=")); },
         "This build’s update key is not an Ed25519 public key."},
        {"a feed that is no address", [] { sim::setInfoString(updateFeedURLKey, QStringLiteral("feed.json")); },
         "This build names no update feed that Tumblers can read."},
    };
    for (const auto& c : cases) {
        // Every case starts without a feed file. The cases with a bad key or address leave it
        // missing, yet report the key or address, so those are checked before the file is read.
        QFile::remove(feed.path("feed.json"));
        c.arrange();
        RecordingDelegate delegate;
        UpdaterController updater(&delegate);
        // The same fault is met twice: first in the background, where the controller goes back to
        // `idle` without a window, then by the user's check, which ends at `failed` with a full
        // explanation.
        testing::runTask(updater.checkInBackground());
        EXPECT_EQ(updater.content().step, UpdateStep::idle) << c.name;
        EXPECT_TRUE(window->steps.isEmpty()) << c.name;
        EXPECT_EQ(delegate.calls, QStringList({"session ends"})) << c.name;

        updater.checkForUpdates();
        drain();
        EXPECT_EQ(updater.content().step, UpdateStep::failed) << c.name;
        EXPECT_EQ(window->last.problem, "Tumblers couldn’t check for updates.") << c.name;
        EXPECT_EQ(window->last.detail, QString::fromUtf8(c.detail)) << c.name;
        updater.dismiss();
        // The record is shared by all cases and the next one expects an empty list of steps, so it
        // is cleared here. Installing the feed again sets it up afresh after the changes of this
        // case.
        window->steps.clear();
        feed.install();
    }
}

} // namespace
} // namespace tumblers
