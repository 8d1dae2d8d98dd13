#include "platform/core/sim/signature_records.h"

#include "platform/core/ed25519.h"
#include "platform/core/sim/build_files.h"
#include "platform/core/sim/log_file.h"
#include "signing/records_key.h"
#include "support/bundle_identity.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <limits>
#include <map>
#include <mutex>
#include <set>
#include <tuple>
#include <vector>

#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <strings.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tumblers::platform::sim {

namespace {

constexpr qint64 largestRecord = 64 * 1024;
// Refused files named in the log at one state of the folder; the others are counted in one line.
constexpr std::size_t namedRefusals = 5;
// How long a file refused for the same reason is not named again, in milliseconds.
constexpr qint64 refusalNamedAgainAfter = 60'000;
// Refusals whose naming is remembered, past which those named longer ago than that are forgotten.
constexpr std::size_t mostNamings = 1024;
// Lines about refused files a folder writes within one such minute, however many files come and go; the
// files refused anew past them are counted in the first line written after the minute.
constexpr qsizetype mostRefusalLines = 30;

// A file of the folder by name, with what tells that it changed. Only a regular file's contents count:
// anything else is refused whatever it holds (a FIFO that is written to stays the same refused entry).
struct FileKey {
    QByteArray name;
    dev_t device = 0;
    ino_t inode = 0;
    bool regular = false;
    off_t size = 0;
    qint64 modified = 0;
    qint64 changed = 0;

    static FileKey of(const QByteArray& name, const struct stat& st)
    {
        if (!S_ISREG(st.st_mode))
            return {name, st.st_dev, st.st_ino, false, 0, 0, 0};
        return {name,
                st.st_dev,
                st.st_ino,
                true,
                st.st_size,
                qint64(st.st_mtim.tv_sec) * 1'000'000'000 + st.st_mtim.tv_nsec,
                qint64(st.st_ctim.tv_sec) * 1'000'000'000 + st.st_ctim.tv_nsec};
    }
    auto tied() const { return std::tie(name, device, inode, regular, size, modified, changed); }
    bool operator<(const FileKey& other) const { return tied() < other.tied(); }
    bool operator==(const FileKey& other) const { return tied() == other.tied(); }
    // The file whatever its contents: a refused file is named in the log once, however it changes.
    auto identity() const { return std::tie(name, device, inode); }
};

// What one file of the folder held when it was read: its record, or why it was refused.
struct ReadFile {
    FileKey key;
    std::optional<SignatureRecord> record;
    QString why;
};

// The file system's change notices (inotify).
class InotifyWatches : public RecordsWatches {
public:
    InotifyWatches() : fd_(::inotify_init1(IN_NONBLOCK | IN_CLOEXEC)) {}
    ~InotifyWatches() override
    {
        if (fd_ >= 0)
            ::close(fd_);
    }
    InotifyWatches(const InotifyWatches&) = delete;
    InotifyWatches& operator=(const InotifyWatches&) = delete;

    int add(const QByteArray& path, quint32 events) override
    {
        return fd_ < 0 ? -1 : ::inotify_add_watch(fd_, path.constData(), events);
    }

    void remove(int watch) override
    {
        if (fd_ >= 0)
            ::inotify_rm_watch(fd_, watch);
    }

    // The end of a watch that was removed is no notice: only the events read past it count, and are
    // remembered until they are drained.
    bool pending() override
    {
        if (fd_ < 0 || noticed_)
            return true;
        pollfd notice{fd_, POLLIN, 0};
        while (!noticed_ && ::poll(&notice, 1, 0) != 0) {
            alignas(inotify_event) char events[4096];
            const ssize_t got = ::read(fd_, events, sizeof events);
            if (got <= 0)
                return noticed_ = got < 0 && errno != EAGAIN && errno != EINTR;
            for (ssize_t at = 0; at < got;) {
                const auto* event = reinterpret_cast<const inotify_event*>(events + at);
                noticed_ = noticed_ || event->mask != IN_IGNORED;
                at += ssize_t(sizeof(inotify_event) + event->len);
            }
        }
        return noticed_;
    }

    void drain() override
    {
        alignas(inotify_event) char events[4096];
        while (fd_ >= 0 && ::read(fd_, events, sizeof events) > 0) {
        }
        noticed_ = false;
    }

private:
    const int fd_;
    // A notice was read (under the folder's lock, as every call of pending() and drain()).
    bool noticed_ = false;
};

// Change notices of the records folder: its entries added, removed, renamed, or written through it, and
// each believed record written or changed through any of its names. While the folder and every believed
// record are watched and no notice has come, the records stand as they were listed, and a check learns so
// without listing them. A record written through a shared mapping raises no notice, nor does a refused
// file written through another of its names: they are seen at the next notice.
class Notices {
public:
    explicit Notices(std::unique_ptr<RecordsWatches> watches) : watches_(std::move(watches)) {}
    Notices(const Notices&) = delete;
    Notices& operator=(const Notices&) = delete;

    // Whether a notice has come; never waits.
    bool pending() const { return watches_->pending(); }

    // Drops the notices that have come; never waits.
    void drain() const { watches_->drain(); }

    // The watches of one listing, set as it goes: the folder before it is listed, so that a change made
    // after that raises a notice, and each believed record once it is judged, no more of them than
    // `mostWatchedRecords`. A refused file is watched by the folder alone, whose notices tell of a change
    // made through it. One listing sets its watches at a time.
    class Listing {
    public:
        explicit Listing(Notices& notices) : notices_(notices), guard_(notices.lock_) {}
        Listing(const Listing&) = delete;
        Listing& operator=(const Listing&) = delete;

        // Watches the folder (following a link to it); false when it cannot be watched.
        bool watchFolder(const QByteArray& folder)
        {
            const int watch = notices_.watches_->add(folder, IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO |
                                                                 IN_MODIFY | IN_ATTRIB | IN_CLOSE_WRITE |
                                                                 IN_DELETE_SELF | IN_MOVE_SELF | IN_ONLYDIR);
            if (watch < 0)
                return false;
            if (notices_.folder_ >= 0 && notices_.folder_ != watch)
                notices_.watches_->remove(notices_.folder_);
            notices_.folder_ = watch;
            return true;
        }

        // Watches a file of the folder, wherever it is written from; -1 when it cannot be watched, or no
        // more believed records are watched one by one.
        int watchFile(const QByteArray& path)
        {
            if (kept_.size() >= std::size_t(mostWatchedRecords))
                return -1;
            return notices_.watches_->add(path, IN_MODIFY | IN_ATTRIB | IN_CLOSE_WRITE | IN_DONT_FOLLOW);
        }

        // Whether the listing before kept `watch`: its file has been watched since.
        bool heldBefore(int watch) const { return notices_.files_.contains(watch); }

        // The file of `watch` is a believed record and stays watched; or it is refused and is not.
        void keep(int watch) { kept_.insert(watch); }
        void drop(int watch)
        {
            if (watch != notices_.folder_ && !kept_.contains(watch))
                notices_.watches_->remove(watch);
        }

        // Whether the folder and every believed record of the listing are watched. When not, no file is:
        // the folder is listed at every check.
        bool finish(bool everyRecordWatched)
        {
            std::set<int> held = std::exchange(notices_.files_, {});
            held.insert(kept_.begin(), kept_.end());
            if (everyRecordWatched)
                notices_.files_ = std::move(kept_);
            for (const int watch : held) {
                if (!notices_.files_.contains(watch) && watch != notices_.folder_)
                    notices_.watches_->remove(watch);
            }
            return everyRecordWatched;
        }

    private:
        Notices& notices_;
        std::lock_guard<std::mutex> guard_;
        std::set<int> kept_;
    };

private:
    const std::unique_ptr<RecordsWatches> watches_;
    // Held by a listing throughout (one lists at a time), never by a check that finds the records as they
    // were.
    std::mutex lock_;
    int folder_ = -1;
    std::set<int> files_;
};

} // namespace

struct RecordsFolder::Private {
    Private(const QString& path, std::unique_ptr<RecordsWatches> watches, std::function<qint64()> uptimeMs)
        : folder(QFile::encodeName(path)), notices(std::move(watches)), uptimeMs(std::move(uptimeMs))
    {
    }

    // When a file (by name) refused for a reason was last named, and how many times it was refused since
    // without being named.
    struct Naming {
        qint64 at = 0;
        qint64 unnamed = 0;
    };

    const QByteArray folder;
    // Held only to compare with or replace what follows, never over file I/O: every connection's check
    // waits on it.
    std::mutex lock;
    Notices notices;
    // The folder's device and inode when it was last listed: a folder that another has taken the place of
    // (its own or one of its parents' renamed, a link to it pointed elsewhere) is listed again.
    dev_t folderDevice = 0;
    ino_t folderInode = 0;
    bool listedOnce = false;
    std::vector<ReadFile> files; // by name
    quint64 generation = 0;
    QList<SignatureRecord> records;
    // The refused files last logged, by identity.
    std::set<std::tuple<QByteArray, dev_t, ino_t>> refused;
    const std::function<qint64()> uptimeMs;
    std::map<std::pair<QByteArray, QString>, Naming> namings;
    // The minute of refusal lines under way: when it began, the lines written in it, and the files refused
    // anew that no line told of since its lines ran out.
    qint64 linesFrom = std::numeric_limits<qint64>::min() / 2;
    qsizetype linesSaid = 0;
    qint64 untold = 0;
    // Listings are numbered as they start: a state is taken only from a listing newer than the one taken.
    quint64 listings = 0;
    quint64 taken = 0;
    // The state taken stands until a notice comes: it was listed under watches set before any notice
    // that was dropped (from listing `watchedFrom` on).
    bool watched = false;
    quint64 watchedFrom = 0;
};

namespace {

bool isRecordName(const char* name)
{
    static constexpr char suffix[] = ".json";
    const std::size_t length = std::strlen(name);
    return length >= sizeof suffix - 1 && ::strcasecmp(name + length - (sizeof suffix - 1), suffix) == 0;
}

// The folder's "*.json" entries of every kind, by name, as lstat sees them.
std::vector<FileKey> listFolder(const QByteArray& folder)
{
    std::vector<FileKey> listed;
    const int fd = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return listed;
    DIR* dir = ::fdopendir(fd);
    if (!dir) {
        ::close(fd);
        return listed;
    }
    while (const dirent* entry = ::readdir(dir)) {
        struct stat st {};
        if (isRecordName(entry->d_name) && ::fstatat(fd, entry->d_name, &st, AT_SYMLINK_NOFOLLOW) == 0)
            listed.push_back(FileKey::of(QByteArray(entry->d_name), st));
    }
    ::closedir(dir);
    std::sort(listed.begin(), listed.end(), [](const FileKey& a, const FileKey& b) { return a.name < b.name; });
    return listed;
}

// Reads a file of the folder; its key is that of the file that was read. Only a regular file of at most
// a record's size is read: one that was something else when it was listed is not opened, and one that
// has become something else since is not read (its open waits for nothing, a FIFO's writer say).
ReadFile readFile(const QByteArray& folder, const FileKey& listed)
{
    ReadFile read{listed, std::nullopt, {}};
    const auto refuse = [&read](const char* why) {
        read.why = QString::fromLatin1(why);
        return read;
    };
    if (!listed.regular)
        return refuse("it is not a file.");
    const int fd = ::open((folder + '/' + listed.name).constData(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return refuse("it cannot be read.");
    struct Close {
        int fd;
        ~Close() { ::close(fd); }
    } const closing{fd};
    struct stat st {};
    if (::fstat(fd, &st) != 0)
        return refuse("it cannot be read.");
    read.key = FileKey::of(listed.name, st);
    if (!read.key.regular)
        return refuse("it is not a file.");
    if (st.st_size > largestRecord)
        return refuse("it is larger than a record.");
    // One byte more than a record may hold tells a file that grows as it is read.
    QByteArray bytes(largestRecord + 1, Qt::Uninitialized);
    qsizetype got = 0;
    while (got < bytes.size()) {
        const ssize_t n = ::read(fd, bytes.data() + got, size_t(bytes.size() - got));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return refuse("it cannot be read.");
        if (n == 0)
            break;
        got += n;
    }
    if (got > largestRecord)
        return refuse("it is larger than a record.");
    bytes.truncate(got);
    read.record = verifiedRecord(bytes, recordsPublicKey(), &read.why);
    return read;
}

// The text that a record's signature covers: its fields, one per line, as the build signs them.
QByteArray signedText(const QString& identifier, const QString& team, const QString& anchor, qint64 size,
                      const QString& sha256)
{
    return QStringLiteral("Tumblers signature record\nidentifier: %1\nteamIdentifier: %2\nanchor: %3\nsize: %4\n"
                          "sha256: %5\n")
        .arg(identifier, team, anchor, QString::number(size), sha256)
        .toUtf8();
}

bool isOneLine(const QString& text)
{
    return std::none_of(text.cbegin(), text.cend(), [](QChar c) { return c.unicode() < 0x20 || c.unicode() == 0x7f; });
}

// The time since the system started, counting through sleep, in milliseconds.
qint64 bootTimeMs()
{
    timespec now {};
    ::clock_gettime(CLOCK_BOOTTIME, &now);
    return qint64(now.tv_sec) * 1000 + now.tv_nsec / 1'000'000;
}

void logRecords(const QString& message)
{
    appendLogLine(QDateTime::currentDateTimeUtc(), QString::fromLatin1(bundleIdentifier), QStringLiteral("codesigning"),
                  QStringLiteral("error"), ::getpid(), message);
}

} // namespace

QByteArray recordsPublicKey()
{
    return QByteArray::fromHex(QByteArray(recordsPublicKeyHex));
}

std::optional<SignatureRecord> verifiedRecord(const QByteArray& json, const QByteArray& publicKey, QString* why)
{
    const auto refuse = [why](const char* reason) -> std::optional<SignatureRecord> {
        if (why)
            *why = QString::fromLatin1(reason);
        return std::nullopt;
    };
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(json, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return refuse("it is not a record.");
    const QJsonObject object = document.object();
    SignatureRecord record;
    record.signature.identifier = object.value(QLatin1String("identifier")).toString();
    record.signature.teamIdentifier = object.value(QLatin1String("teamIdentifier")).toString();
    record.signature.anchor = object.value(QLatin1String("anchor")).toString();
    record.size = object.value(QLatin1String("size")).toInteger(-1);
    const QString sha256 = object.value(QLatin1String("sha256")).toString();
    if (record.signature.identifier.isEmpty() || record.size < 0 || sha256.size() != 64 ||
        !isOneLine(record.signature.identifier) || !isOneLine(record.signature.teamIdentifier) ||
        !isOneLine(record.signature.anchor) || !isOneLine(sha256))
        return refuse("it is not a record.");
    const QByteArray signatureHex = object.value(QLatin1String("signature")).toString().toLatin1();
    const QByteArray signature = QByteArray::fromHex(signatureHex);
    if (signatureHex.isEmpty())
        return refuse("it carries no signature.");
    if (signature.toHex() != signatureHex.toLower() ||
        !ed25519::verify(signedText(record.signature.identifier, record.signature.teamIdentifier,
                                    record.signature.anchor, record.size, sha256),
                         signature, publicKey))
        return refuse("its signature was not made with the build's key.");
    record.sha256 = sha256.toLatin1().toLower();
    return record;
}

std::unique_ptr<RecordsWatches> fileSystemWatches()
{
    return std::make_unique<InotifyWatches>();
}

RecordsFolder::RecordsFolder(const QString& folder, std::unique_ptr<RecordsWatches> watches,
                             std::function<qint64()> uptimeMs)
    : d(std::make_unique<Private>(folder, std::move(watches), uptimeMs ? std::move(uptimeMs) : bootTimeMs))
{
}

RecordsFolder::~RecordsFolder() = default;

quint64 RecordsFolder::listings() const
{
    std::lock_guard guard(d->lock);
    return d->listings;
}

SignatureRecords RecordsFolder::current()
{
    const QByteArray& folder = d->folder;
    Private& known = *d;
    struct stat place {};
    const bool there = ::stat(folder.constData(), &place) == 0;

    // The records as last listed, unless a notice came or the folder is another; what was read before,
    // by key, when it is listed again.
    quint64 listing = 0;
    std::map<FileKey, ReadFile> before;
    {
        std::lock_guard guard(known.lock);
        const bool samePlace = there && known.listedOnce && known.folderDevice == place.st_dev &&
                               known.folderInode == place.st_ino;
        if (known.watched && samePlace && !known.notices.pending())
            return {known.records, known.generation};
        if (known.notices.pending()) {
            known.notices.drain();
            known.watched = false;
            known.watchedFrom = known.listings + 1;
        }
        listing = ++known.listings;
        for (const ReadFile& read : known.files)
            before.emplace(read.key, read);
    }

    // Nothing below is done under the lock.
    std::vector<ReadFile> files;
    bool watched = false;
    {
        Notices::Listing watches(known.notices);
        bool everyRecordWatched = there && watches.watchFolder(folder);
        const std::vector<FileKey> listed = listFolder(folder);
        files.reserve(listed.size());
        for (const FileKey& file : listed) {
            const auto found = before.find(file);
            ReadFile read = found != before.end() ? found->second : readFile(folder, file);
            if (read.record && everyRecordWatched) {
                // A believed record stands while it is watched and still the file that was judged. One
                // whose watch is new is read again under it, so that any change after the reading that
                // judged it raises a notice.
                const QByteArray path = folder + '/' + file.name;
                const int watch = watches.watchFile(path);
                if (watch >= 0 && !watches.heldBefore(watch))
                    read = readFile(folder, file);
                struct stat st {};
                if (watch >= 0 && !read.record)
                    watches.drop(watch);
                else if (watch >= 0 && ::lstat(path.constData(), &st) == 0 && FileKey::of(file.name, st) == read.key)
                    watches.keep(watch);
                else
                    everyRecordWatched = false;
            }
            files.push_back(std::move(read));
        }
        watched = watches.finish(everyRecordWatched);
    }
    QList<SignatureRecord> records;
    for (const ReadFile& read : files) {
        if (read.record)
            records.append(*read.record);
    }

    QStringList lines;
    SignatureRecords now;
    {
        std::lock_guard guard(known.lock);
        // A listing that started later has been taken meanwhile: it is the newer state.
        if (listing < known.taken)
            return {known.records, known.generation};
        // The refused files are logged once per state of the folder: a few of those refused anew by name,
        // and how many more are refused in one line. One named for the same reason within the last minute
        // is counted instead, until it is named again.
        const qint64 time = known.uptimeMs();
        if (known.namings.size() > mostNamings) {
            std::erase_if(known.namings,
                          [&](const auto& naming) { return time - naming.second.at >= refusalNamedAgainAfter; });
        }
        std::set<std::tuple<QByteArray, dev_t, ino_t>> refused;
        std::size_t named = 0;
        qint64 anew = 0;
        for (const ReadFile& read : files) {
            if (read.record)
                continue;
            refused.insert(read.key.identity());
            if (!known.refused.contains(read.key.identity()))
                ++anew;
            if (named >= namedRefusals || known.refused.contains(read.key.identity()))
                continue;
            const auto [naming, first] = known.namings.try_emplace({read.key.name, read.why});
            if (!first && time - naming->second.at < refusalNamedAgainAfter) {
                ++naming->second.unnamed;
                continue;
            }
            ++named;
            QString line = QStringLiteral("The signature record %1 is refused: %2")
                               .arg(QFile::decodeName(folder + '/' + read.key.name), read.why);
            if (naming->second.unnamed > 0)
                line += QStringLiteral(" It was refused %1 more times since it was last named.").arg(naming->second.unnamed);
            lines << line;
            naming->second = {time, 0};
        }
        if (named > 0 && refused.size() > named)
            lines << QStringLiteral("%1 more signature records in %2 are refused.")
                         .arg(refused.size() - named)
                         .arg(QFile::decodeName(folder));
        if (!lines.isEmpty() || known.untold > 0) {
            if (time - known.linesFrom >= refusalNamedAgainAfter) {
                known.linesFrom = time;
                known.linesSaid = 0;
            }
            const qsizetype saying = lines.size() + (known.untold > 0 ? 1 : 0);
            if (known.linesSaid + saying > mostRefusalLines) {
                known.untold += anew;
                lines.clear();
            } else {
                if (known.untold > 0)
                    lines.prepend(QStringLiteral("%1 more signature records in %2 were refused meanwhile.")
                                      .arg(known.untold)
                                      .arg(QFile::decodeName(folder)));
                known.untold = 0;
                known.linesSaid += saying;
            }
        }
        // Verdicts made under the records hold while they are the same.
        if (!known.listedOnce || known.records != records)
            ++known.generation;
        known.listedOnce = true;
        known.folderDevice = there ? place.st_dev : 0;
        known.folderInode = there ? place.st_ino : 0;
        known.files = std::move(files);
        known.records = std::move(records);
        known.refused = std::move(refused);
        known.taken = listing;
        known.watched = watched && listing >= known.watchedFrom;
        now = {known.records, known.generation};
    }
    for (const QString& line : std::as_const(lines))
        logRecords(line);
    return now;
}

namespace {

// This program's records folder.
RecordsFolder& ownRecords()
{
    static RecordsFolder folder(signatureRecordsFolder(), fileSystemWatches());
    return folder;
}

} // namespace

SignatureRecords signatureRecords()
{
    return ownRecords().current();
}

quint64 signatureRecordsListings()
{
    return ownRecords().listings();
}

} // namespace tumblers::platform::sim
