// A folder of signature records of the test's own, with genuine records copied from the build's and files
// that are no records, watched through the file system's notices under a lowered limit of watches.

#include "platform/core/sim/build_files.h"
#include "platform/core/sim/signature_records.h"
#include "kit/fixture.h"
#include "helper/record_files.h"

#include <QDir>
#include <QFile>

#include <algorithm>
#include <cerrno>
#include <mutex>
#include <set>

#include <unistd.h>

namespace tumblers {
namespace {

using platform::sim::RecordsFolder;
using platform::sim::RecordsWatches;
using testing::contents;
using testing::rewriteInPlace;

// The watches of one user's programs together, up to the user's limit.
struct UserWatches {
    std::mutex lock;
    int held = 0;
    int limit = 0;

    bool take()
    {
        std::lock_guard guard(lock);
        if (held >= limit)
            return false;
        ++held;
        return true;
    }
    void give()
    {
        std::lock_guard guard(lock);
        --held;
    }
    int count()
    {
        std::lock_guard guard(lock);
        return held;
    }
};

// The file system's notices, refusing a watch past the user's limit as the system does (ENOSPC).
class LimitedWatches : public RecordsWatches {
public:
    explicit LimitedWatches(std::shared_ptr<UserWatches> user)
        : inner_(platform::sim::fileSystemWatches()), user_(std::move(user))
    {
    }
    ~LimitedWatches() override
    {
        for (std::size_t i = 0; i < held_.size(); ++i)
            user_->give();
    }

    int add(const QByteArray& path, quint32 events) override
    {
        std::lock_guard guard(lock_);
        if (!user_->take()) {
            errno = ENOSPC;
            return -1;
        }
        // A path already watched gives the same watch: it counts once.
        const int watch = inner_->add(path, events);
        if (watch < 0 || !held_.insert(watch).second)
            user_->give();
        return watch;
    }
    void remove(int watch) override
    {
        std::lock_guard guard(lock_);
        if (held_.erase(watch) > 0)
            user_->give();
        inner_->remove(watch);
    }
    bool pending() override { return inner_->pending(); }
    void drain() override { inner_->drain(); }

private:
    std::unique_ptr<RecordsWatches> inner_;
    std::shared_ptr<UserWatches> user_;
    std::mutex lock_;
    std::set<int> held_;
};

class RecordsFolderTest : public testing::TumblersTest {
protected:
    void SetUp() override
    {
        TumblersTest::SetUp();
        folder_ = home() + "/Signatures";
        ASSERT_TRUE(QDir().mkpath(folder_));
    }

    QString folder() const { return folder_; }

    // A copy of the build's genuine record of `name` under `as`.
    void copyRecord(const QString& name, const QString& as)
    {
        ASSERT_TRUE(QFile::copy(platform::sim::signatureRecordsFolder() + "/" + name + ".json", folder_ + "/" + as));
    }

    // A file that claims the app's identity without a signature.
    void writeUnsigned(const QString& name)
    {
        QFile file(folder_ + "/" + name);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(R"({"identifier": "com.wrenfield.Tumblers", "teamIdentifier": "WRENFIELD1"})");
    }

private:
    QString folder_;
};

// Many files that are no records cost no watch: the folder and the believed records are watched, so that
// another program of the same user still gets one, and the records stand without a listing until a change.
TEST_F(RecordsFolderTest, WatchesTheFolderAndTheBelievedRecordsOnly)
{
    const QStringList genuine = {"helper_probe", "helper_probe_other_app", "Tumblers"};
    for (const QString& name : genuine)
        copyRecord(name, name + ".json");
    for (int i = 0; i < 200; ++i)
        writeUnsigned(QString("junk-%1.json").arg(i));
    auto user = std::make_shared<UserWatches>();
    user->limit = 40;
    RecordsFolder records(folder(), std::make_unique<LimitedWatches>(user));

    EXPECT_EQ(records.current().records.size(), genuine.size());
    EXPECT_EQ(user->count(), 1 + genuine.size());
    EXPECT_TRUE(user->take()) << "another program of the user gets a watch";
    user->give();
    const quint64 listed = records.listings();
    EXPECT_EQ(records.current().records.size(), genuine.size());
    EXPECT_EQ(records.listings(), listed) << "the records stand until a change";

    // A file that is no record, written in place through the folder, is seen through the folder's watch.
    rewriteInPlace(folder() + "/junk-7.json", contents(folder() + "/Tumblers.json"));
    EXPECT_EQ(records.current().records.size(), genuine.size() + 1);
    EXPECT_EQ(user->count(), 2 + genuine.size());
    // A believed record written through another of its names, through its own watch.
    const QString otherName = home() + "/elsewhere.json";
    ASSERT_EQ(::link(QFile::encodeName(folder() + "/junk-7.json").constData(), QFile::encodeName(otherName).constData()), 0);
    EXPECT_EQ(records.current().records.size(), genuine.size() + 1);
    rewriteInPlace(otherName, "{}");
    EXPECT_EQ(records.current().records.size(), genuine.size());
    EXPECT_EQ(user->count(), 1 + genuine.size());
}

// More believed records than are watched one by one: only the folder is watched, and it is listed at
// every check.
TEST_F(RecordsFolderTest, AFolderOfMoreBelievedRecordsThanAreWatchedIsListedAtEveryCheck)
{
    for (int i = 0; i <= platform::sim::mostWatchedRecords; ++i)
        copyRecord("helper_probe", QString("copy-%1.json").arg(i));
    auto user = std::make_shared<UserWatches>();
    user->limit = 1000;
    RecordsFolder records(folder(), std::make_unique<LimitedWatches>(user));

    EXPECT_EQ(records.current().records.size(), platform::sim::mostWatchedRecords + 1);
    EXPECT_EQ(user->count(), 1);
    const quint64 listed = records.listings();
    EXPECT_EQ(records.current().records.size(), platform::sim::mostWatchedRecords + 1);
    EXPECT_EQ(records.listings(), listed + 1);

    // One fewer: each is watched, and the records stand until a change.
    ASSERT_TRUE(QFile::remove(folder() + "/copy-0.json"));
    EXPECT_EQ(records.current().records.size(), platform::sim::mostWatchedRecords);
    EXPECT_EQ(user->count(), 1 + platform::sim::mostWatchedRecords);
    const quint64 watched = records.listings();
    EXPECT_EQ(records.current().records.size(), platform::sim::mostWatchedRecords);
    EXPECT_EQ(records.listings(), watched);
}

// A record turned between a genuine and a forged one, renamed over or written in place, is named at most
// once a minute for the same reason, however often it turns; the turns in between are counted in its next
// line. The refused files of the folder are still counted with it.
TEST_F(RecordsFolderTest, ARecordTurnedBetweenGenuineAndForgedIsNamedOnceAMinute)
{
    copyRecord("helper_probe", "probe.json");
    for (int i = 0; i < 40; ++i)
        writeUnsigned(QString("unsigned-%1.json").arg(i, 2, 10, QChar('0')));
    RecordsFolder records(folder(), platform::sim::fileSystemWatches(), [] { return Clock::uptimeMs(); });
    const auto said = [] { return testing::loggedMessages(QStringLiteral("codesigning")); };
    ASSERT_EQ(records.current().records.size(), 1);
    const qsizetype started = said().size();

    const QString probe = folder() + "/probe.json";
    const QByteArray genuine = contents(probe);
    const QByteArray forged = QByteArray(genuine).replace("WRENFIELD1", "WRENFIELD2");
    ASSERT_NE(forged, genuine);
    const auto renameOver = [&](const QByteArray& bytes) {
        const QString next = folder() + "/probe.next";
        rewriteInPlace(next, bytes);
        ASSERT_EQ(::rename(QFile::encodeName(next).constData(), QFile::encodeName(probe).constData()), 0);
    };
    const auto turn = [&](int times) {
        for (int i = 0; i < times; ++i) {
            if (i % 2 == 0)
                rewriteInPlace(probe, forged);
            else
                renameOver(forged);
            ASSERT_TRUE(records.current().records.isEmpty()) << i;
            if (i % 2 == 0)
                renameOver(genuine);
            else
                rewriteInPlace(probe, genuine);
            ASSERT_EQ(records.current().records.size(), 1) << i;
        }
    };
    const QString refused = QString("The signature record %1 is refused: its signature was not made with the build's key.").arg(probe);
    const QString othersToo = QString("40 more signature records in %1 are refused.").arg(folder());

    turn(100);
    EXPECT_EQ(said().mid(started), (QStringList{refused, othersToo}));
    advance(std::chrono::seconds(59));
    turn(1);
    EXPECT_EQ(said().size(), started + 2);

    // A minute on: named again, with the turns in between counted.
    advance(std::chrono::seconds(1));
    turn(1);
    EXPECT_EQ(said().mid(started + 2),
              (QStringList{refused + " It was refused 100 more times since it was last named.", othersToo}));

    // Refused for another reason: named at once.
    rewriteInPlace(probe, "{");
    EXPECT_TRUE(records.current().records.isEmpty());
    EXPECT_EQ(said().mid(started + 4),
              (QStringList{QString("The signature record %1 is refused: it is not a record.").arg(probe), othersToo}));
}

// Files refused under new names at every turn fill no more than a few lines a minute; those past them are
// counted once the minute is over.
TEST_F(RecordsFolderTest, NewNamesRefusedAtEveryTurnFillAFewLinesAMinute)
{
    copyRecord("helper_probe", "probe.json");
    RecordsFolder records(folder(), platform::sim::fileSystemWatches(), [] { return Clock::uptimeMs(); });
    const auto said = [] { return testing::loggedMessages(QStringLiteral("codesigning")); };
    ASSERT_EQ(records.current().records.size(), 1);
    const qsizetype started = said().size();

    const auto refuseAnew = [&](int from, int count) {
        for (int i = from; i < from + count; ++i) {
            writeUnsigned(QString("junk-%1.json").arg(i, 4, 10, QChar('0')));
            ASSERT_EQ(records.current().records.size(), 1) << i;
        }
    };
    refuseAnew(0, 500);
    const QStringList minute = said().mid(started);
    EXPECT_GE(minute.size(), 5);
    EXPECT_LE(minute.size(), 30);
    const qsizetype named = std::count_if(minute.begin(), minute.end(),
                                          [](const QString& line) { return line.startsWith("The signature record "); });

    advance(std::chrono::seconds(60));
    refuseAnew(500, 1);
    EXPECT_EQ(said().mid(started + minute.size()),
              (QStringList{QString("%1 more signature records in %2 were refused meanwhile.").arg(500 - named).arg(folder()),
                           QString("The signature record %1/junk-0500.json is refused: it is not a record.").arg(folder()),
                           QString("500 more signature records in %1 are refused.").arg(folder())}));
}

} // namespace
} // namespace tumblers
