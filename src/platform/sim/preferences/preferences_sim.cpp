// Preference domains of the simulated Mac: one property-list file per domain under
// Library/Preferences, read once, held in memory and written back atomically.

#include "platform/preferences/preferences.h"

#include "platform/core/home.h"
#include "support/shared.h"
#include "platform/sim/control.h"
#include "platform/sim/preferences/plist_codec.h"
#include "support/aside_name.h"
#include "support/logging.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QMutex>
#include <QSaveFile>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <map>

namespace tumblers::platform::preferences {

namespace {

// What a file looked like when we last read or wrote it, to notice another process's write.
struct FileStamp {
    bool exists = false;
    bool regular = false; // a file, not a folder, pipe or device
    qint64 size = 0;
    qint64 mtimeNs = 0;
    quint64 inode = 0;
    bool operator==(const FileStamp&) const = default;
};

FileStamp stampOf(const QString& path)
{
    struct stat st {};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0)
        return {};
    return FileStamp{true, S_ISREG(st.st_mode), qint64(st.st_size),
                     qint64(st.st_mtim.tv_sec) * 1'000'000'000 + st.st_mtim.tv_nsec, quint64(st.st_ino)};
}

// Whether two regular files hold the same bytes.
bool sameFileBytes(const QString& one, const QString& other)
{
    const FileStamp a = stampOf(one);
    const FileStamp b = stampOf(other);
    if (!a.regular || !b.regular || a.size != b.size)
        return false;
    QFile first(one);
    QFile second(other);
    if (!first.open(QIODevice::ReadOnly) || !second.open(QIODevice::ReadOnly))
        return false;
    constexpr qint64 chunk = 1 << 20;
    for (;;) {
        const QByteArray left = first.read(chunk);
        if (left != second.read(chunk))
            return false;
        if (left.isEmpty())
            return first.atEnd() && second.atEnd();
    }
}

// A key as a log line can hold it.
QString shown(QString key)
{
    return key.replace(QChar(0), QStringLiteral("\\0"));
}

void logProblem(const QString& message)
{
    qCWarning(logPreferences).noquote() << message;
}

// Holds the folder of the preference files for one process at a time while it reads a file and
// writes it back, so that two processes' changes to one domain merge instead of one losing the other's.
class FolderLock {
public:
    explicit FolderLock(const QString& folder)
        : fd_(::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC))
    {
        if (fd_ >= 0)
            ::flock(fd_, LOCK_EX);
    }
    ~FolderLock()
    {
        if (fd_ >= 0)
            ::close(fd_); // closing releases the lock
    }
    FolderLock(const FolderLock&) = delete;
    FolderLock& operator=(const FolderLock&) = delete;

private:
    int fd_;
};

struct Domain {
    QString path;
    QVariantMap values;
    std::map<QString, QVariant> pending; // key → value; invalid = removed
    FileStamp stamp;
    std::optional<size_t> digest;        // of the file's bytes that `values` were read from or written as
    bool unreadable = false;             // the file on disk was not read and is still there
};

// A digest of a domain file's bytes, taken a piece at a time, to tell whether a file holds what was
// read or written last without reading it whole.
constexpr qsizetype digestPiece = 1 << 20;

size_t digestOf(QByteArrayView bytes)
{
    size_t digest = 0;
    for (qsizetype at = 0; at < bytes.size(); at += digestPiece)
        digest = qHashBits(bytes.data() + at, size_t(qMin(digestPiece, bytes.size() - at)), digest);
    return digest;
}

// The digest of a file up to the bound of a domain; none when it cannot be read or is larger.
std::optional<size_t> fileDigest(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    QByteArray piece(digestPiece, Qt::Uninitialized);
    size_t digest = 0;
    qint64 total = 0;
    for (;;) {
        const qint64 got = file.read(piece.data(), digestPiece);
        if (got < 0 || (total += got) > mostDomainBytes)
            return std::nullopt;
        if (got == 0)
            return digest;
        digest = qHashBits(piece.constData(), size_t(got), digest);
    }
}

// How a domain's file was taken in.
enum class DomainReading { missing, read, unreadable, tooLarge };

// Keeps an unreadable domain file under a name of its own beside it, unless a copy kept before holds
// the same bytes; false when it stays where it is.
bool setDomainFileAside(const QString& path, const QString& name)
{
    const QFileInfo info(path);
    const QDir folder = info.dir();
    Aside aside = keepAside(info.fileName(),
                            folder.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot),
                            [&](const QString& kept) { return sameFileBytes(folder.filePath(kept), path); });
    aside.name = folder.filePath(aside.name);
    if (aside.alreadyKept) {
        if (!QFile::remove(path) && QFileInfo::exists(path)) {
            logProblem(QStringLiteral("The unreadable preferences of %1 could not be removed (the same are kept in %2); "
                                      "their changes stay in memory.").arg(name, aside.name));
            return false;
        }
        logProblem(QStringLiteral("The unreadable preferences of %1 are already kept in %2.").arg(name, aside.name));
        return true;
    }
    if (!QFile::rename(path, aside.name)) {
        if (!QFileInfo::exists(path))
            return true;
        logProblem(QStringLiteral("The unreadable preferences of %1 could not be moved aside; their changes "
                                  "stay in memory.").arg(name));
        return false;
    }
    for (QString& old : aside.dropped) {
        old = folder.filePath(old);
        QFile::remove(old);
    }
    logProblem(QStringLiteral("The unreadable preferences of %1 were moved aside to %2.%3")
                   .arg(name, aside.name, aside.droppedNote()));
    return true;
}

class Store {
public:
    ~Store() { flushLocked(); }

    QVariant get(const QString& key, const QString& name)
    {
        QMutexLocker locker(&lock_);
        return domain(name).values.value(key);
    }

    bool set(const QString& key, const QVariant& value, const QString& name)
    {
        QVariant normal;
        if (value.isValid()) {
            // The domain's dictionary is one level of nesting itself.
            normal = sim::normalizedPropertyValue(value, sim::deepestNesting - 1);
            if (!normal.isValid() || key.contains(QChar(0))) {
                logProblem(QStringLiteral("The value for %1 in the preferences of %2 is refused: it is no property-list "
                                          "value, holds U+0000 or nests more than %3 arrays and dictionaries.")
                               .arg(shown(key), name)
                               .arg(sim::deepestNesting - 1));
                return false;
            }
        }
        QMutexLocker locker(&lock_);
        Domain& d = domain(name);
        if (normal.isValid())
            d.values.insert(key, normal);
        else
            d.values.remove(key);
        d.pending[key] = normal;
        return true;
    }

    QStringList keys(const QString& name)
    {
        QMutexLocker locker(&lock_);
        return domain(name).values.keys();
    }

    bool synchronize(const QString& name)
    {
        QMutexLocker locker(&lock_);
        Domain& d = domain(name);
        if (!(stampOf(d.path) == d.stamp))
            reload(d, name);
        if (!d.pending.empty())
            scheduleFlush();
        return true;
    }

    void flush()
    {
        QMutexLocker locker(&lock_);
        flushLocked();
    }

private:
    Domain& domain(const QString& name)
    {
        auto it = domains_.find(name);
        if (it != domains_.end())
            return it.value();
        Domain& d = domains_[name];
        d.path = domainFile(name);
        reload(d, name);
        return d;
    }

    // Reads the file again, unless it holds what was read or written last, and lays the changes not yet
    // written over it.
    void reload(Domain& d, const QString& name)
    {
        const FileStamp stamp = stampOf(d.path);
        const bool knownUnreadable = d.unreadable && stamp == d.stamp;
        d.stamp = stamp;
        if (!d.digest || !stamp.regular || stamp.size > mostDomainBytes || fileDigest(d.path) != d.digest) {
            d.values.clear();
            d.digest.reset();
            d.unreadable = false;
            QByteArray bytes;
            const DomainReading reading = readFile(d.path, stamp, bytes);
            std::optional<QVariant> parsed;
            if (reading == DomainReading::read)
                parsed = sim::parsePropertyList(bytes);
            if (parsed && parsed->typeId() == QMetaType::QVariantMap) {
                d.values = parsed->toMap();
                d.digest = digestOf(bytes);
            } else if (reading != DomainReading::missing) {
                d.unreadable = true;
                if (!knownUnreadable && reading == DomainReading::tooLarge)
                    logProblem(QStringLiteral("The preferences of %1 are not read: their file is larger than %2 MiB. "
                                              "It is moved aside before the next write.")
                                   .arg(name)
                                   .arg(mostDomainBytes >> 20));
                else if (!knownUnreadable)
                    logProblem(QStringLiteral("The preferences of %1 could not be read; they are moved aside before the "
                                              "next write.").arg(name));
            }
        }
        for (const auto& [key, value] : d.pending) {
            if (value.isValid())
                d.values.insert(key, value);
            else
                d.values.remove(key);
        }
    }

    // The file's bytes, up to the bound of a domain; only a regular file is read.
    static DomainReading readFile(const QString& path, const FileStamp& stamp, QByteArray& bytes)
    {
        if (!stamp.exists)
            return DomainReading::missing;
        if (!stamp.regular)
            return DomainReading::unreadable;
        if (stamp.size > mostDomainBytes)
            return DomainReading::tooLarge;
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            return DomainReading::unreadable;
        // It may have grown since.
        bytes = file.read(mostDomainBytes + 1);
        return bytes.size() > mostDomainBytes ? DomainReading::tooLarge : DomainReading::read;
    }

    void scheduleFlush()
    {
        if (flushScheduled_)
            return;
        auto* app = QCoreApplication::instance();
        if (!app) {
            flushLocked();
            return;
        }
        flushScheduled_ = true;
        QMetaObject::invokeMethod(app, [] { preferences::flush(); }, Qt::QueuedConnection);
    }

    void flushLocked()
    {
        flushScheduled_ = false;
        for (auto it = domains_.begin(); it != domains_.end(); ++it) {
            Domain& d = it.value();
            if (d.pending.empty())
                continue;
            // Another process may have written meanwhile, even within the file's time stamp: under the
            // lock, read what it wrote and lay only this process's changes over it, key by key.
            const QString folder = QFileInfo(d.path).absolutePath();
            QDir().mkpath(folder);
            FolderLock lock(folder);
            reload(d, it.key());
            if (write(d, it.key()))
                d.pending.clear();
        }
    }

    bool write(Domain& d, const QString& name)
    {
        if (d.unreadable) {
            // Keep what could not be read: it moves aside instead of being overwritten.
            if (!setDomainFileAside(d.path, name))
                return false;
            d.unreadable = false;
        }
        std::optional<QByteArray> bytes = sim::writePropertyList(QVariant(d.values));
        if (!bytes) {
            // setValue takes only what can be written; should a value slip through, it alone is dropped.
            for (const QString& key : d.values.keys()) {
                if (!sim::writePropertyList(QVariantMap{{key, d.values.value(key)}})) {
                    logProblem(QStringLiteral("The value for %1 in the preferences of %2 could not be written and "
                                              "is dropped.").arg(shown(key), name));
                    d.values.remove(key);
                    d.pending.erase(key);
                }
            }
            bytes = sim::writePropertyList(QVariant(d.values));
            if (!bytes)
                return false;
        }
        QSaveFile file(d.path);
        if (!file.open(QIODevice::WriteOnly) || file.write(*bytes) != bytes->size() || !file.commit()) {
            qCWarning(logPreferences, "could not write %s", qPrintable(d.path));
            return false;
        }
        d.stamp = stampOf(d.path);
        d.digest = digestOf(*bytes);
        return true;
    }

    QMutex lock_;
    QHash<QString, Domain> domains_;
    bool flushScheduled_ = false;
};

QMutex storeLock;
std::unique_ptr<Store>& storeHolder()
{
    static std::unique_ptr<Store> holder;
    return holder;
}

Store& preferencesStore()
{
    QMutexLocker locker(&storeLock);
    auto& holder = storeHolder();
    if (!holder) {
        holder = std::make_unique<Store>();
        static const bool registered = [] {
            // A reset writes what is pending into the current home and forgets every domain.
            Shared::onReset([] {
                QMutexLocker inner(&storeLock);
                storeHolder().reset();
            });
            return true;
        }();
        Q_UNUSED(registered);
    }
    return *holder;
}

// The simulated Mac's hardware identifier, which names its per-host preference files.
constexpr const char* hostIdentifier = "5E1F0C3A-7D2B-4B8E-9A61-3C4D2E1F0A9B";

} // namespace

QString domainFile(const QString& domain)
{
    if (domain == QLatin1String(anyApplicationCurrentHost))
        return libraryPath(QStringLiteral("Preferences/ByHost/.GlobalPreferences.") + QLatin1String(hostIdentifier) +
                           QStringLiteral(".plist"));
    QString file = domain == QLatin1String(anyApplication) ? QStringLiteral(".GlobalPreferences") : domain;
    file.replace(QLatin1Char('/'), QLatin1Char('_'));
    return libraryPath(QStringLiteral("Preferences/") + file + QStringLiteral(".plist"));
}

QVariant copyValue(const QString& key, const QString& domain)
{
    return preferencesStore().get(key, domain);
}

bool setValue(const QString& key, const QVariant& value, const QString& domain)
{
    return preferencesStore().set(key, value, domain);
}

QStringList keys(const QString& domain)
{
    return preferencesStore().keys(domain);
}

bool synchronize(const QString& domain)
{
    return preferencesStore().synchronize(domain);
}

void flush()
{
    preferencesStore().flush();
}

} // namespace tumblers::platform::preferences

namespace tumblers::platform::sim {
void flushPreferences()
{
    preferences::flush();
}
} // namespace tumblers::platform::sim
