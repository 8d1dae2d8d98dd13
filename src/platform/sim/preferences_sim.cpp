// Preference domains of the simulated Mac: one property-list file per domain under
// Library/Preferences, read once, held in memory and written back atomically.

#include "platform/preferences.h"

#include "platform/home.h"
#include "platform/log.h"
#include "platform/process_info.h"
#include "support/shared.h"
#include "platform/sim/control.h"
#include "platform/sim/plist_codec.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QMutex>
#include <QSaveFile>

#include <sys/stat.h>

#include <map>

namespace tumblers::platform::preferences {

namespace {

// What a file looked like when we last read or wrote it, to notice another process's write.
struct FileStamp {
    // False stands for any failed stat, not just a missing file; the other fields then keep their
    // zeros, so two failed looks compare equal.
    bool exists = false;
    qint64 size = 0;
    qint64 mtimeNs = 0;
    // A file replaced by rename normally gets another inode, which shows the change even when size
    // and time are the same.
    quint64 inode = 0;
    bool operator==(const FileStamp&) const = default;
};

FileStamp stampOf(const QString& path)
{
    struct stat st {};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0)
        return {};
    // Seconds are widened to 64 bits before scaling: 2 s and 5 ns become 2000000005.
    return FileStamp{true, qint64(st.st_size), qint64(st.st_mtim.tv_sec) * 1'000'000'000 + st.st_mtim.tv_nsec,
                     quint64(st.st_ino)};
}

struct Domain {
    QString path;
    // The file's values with `pending` already laid over them, so readers see changes before they
    // are written.
    QVariantMap values;
    std::map<QString, QVariant> pending; // key → value; invalid = removed
    FileStamp stamp;
    bool unreadable = false;             // the file on disk did not parse and is still there
};

// Holds each domain from its first use. `set` changes memory only; the file is written by `flush`,
// by the flush that `synchronize` schedules, or on destruction. The private methods expect `lock_`
// to be held already, except in the destructor, which takes no lock.
class Store {
public:
    ~Store() { flushLocked(); }

    QVariant get(const QString& key, const QString& name)
    {
        QMutexLocker locker(&lock_);
        // An absent key gives an invalid QVariant.
        return domain(name).values.value(key);
    }

    bool set(const QString& key, const QVariant& value, const QString& name)
    {
        QVariant normal;
        // An invalid value skips normalization and means removal; one that cannot be normalized is
        // refused before the domain is touched.
        if (value.isValid()) {
            normal = sim::normalizedPropertyValue(value);
            if (!normal.isValid())
                return false;
        }
        QMutexLocker locker(&lock_);
        Domain& d = domain(name);
        if (normal.isValid())
            d.values.insert(key, normal);
        else
            d.values.remove(key);
        // A removal is recorded too, otherwise the next reload would bring the key back from the
        // file.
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
        // True does not mean the changes are on disk: the write may still be queued or may have
        // failed.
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
        // The reference points into the hash, where a later insertion may move entries, so nothing
        // called while it is in use may add a domain.
        Domain& d = domains_[name];
        d.path = domainFile(name);
        reload(d, name);
        return d;
    }

    // Reads the file again and lays the changes not yet written over it.
    void reload(Domain& d, const QString& name)
    {
        // Taken before reading, so a write landing in between leaves an older stamp and is noticed
        // at the next comparison.
        d.stamp = stampOf(d.path);
        d.values.clear();
        d.unreadable = false;
        if (d.stamp.exists) {
            QFile file(d.path);
            std::optional<QVariant> parsed;
            if (file.open(QIODevice::ReadOnly))
                parsed = sim::parsePropertyList(file.readAll());
            // A property list whose root is not a dictionary counts as unreadable, as does a file
            // that cannot be opened.
            if (parsed && parsed->typeId() == QMetaType::QVariantMap) {
                d.values = parsed->toMap();
            } else {
                d.unreadable = true;
                const QString message = QStringLiteral("The preferences of %1 could not be read; they are moved "
                                                       "aside before the next write.").arg(name);
                qWarning("%s", qPrintable(message));
                UnifiedLog::write(QString::fromLatin1(bundleIdentifier), QStringLiteral("preferences"), message);
            }
        }
        // With a=1, b=2 on file and a removal of a pending, another process's b=3 yields just b=3.
        for (const auto& [key, value] : d.pending) {
            if (value.isValid())
                d.values.insert(key, value);
            else
                d.values.remove(key);
        }
    }

    void scheduleFlush()
    {
        if (flushScheduled_)
            return;
        auto* app = QCoreApplication::instance();
        if (!app) {
            // The caller holds `lock_`, which is not recursive, so going through the public
            // `flush` here would deadlock.
            flushLocked();
            return;
        }
        flushScheduled_ = true;
        // Runs from the event loop after the caller has released the lock, and looks the store up
        // anew, so a reset in between leaves no dangling pointer. Further calls before then are
        // absorbed by the flag.
        QMetaObject::invokeMethod(app, [] { preferences::flush(); }, Qt::QueuedConnection);
    }

    void flushLocked()
    {
        flushScheduled_ = false;
        for (auto it = domains_.begin(); it != domains_.end(); ++it) {
            Domain& d = it.value();
            if (d.pending.empty())
                continue;
            // Another process may have written meanwhile: take its values under ours.
            if (!(stampOf(d.path) == d.stamp))
                reload(d, it.key());
            // After a failed write the changes stay pending and the next flush tries again.
            if (write(d))
                d.pending.clear();
        }
    }

    static QString asideName(const QString& path)
    {
        QString aside = path + QStringLiteral(".unreadable");
        // Takes the first free name: `.unreadable`, then `.unreadable-2`, `.unreadable-3` and so
        // on, so earlier copies are kept.
        for (int n = 2; QFileInfo::exists(aside); ++n)
            aside = path + QStringLiteral(".unreadable-%1").arg(n);
        return aside;
    }

    bool write(Domain& d)
    {
        // QSaveFile does not create missing folders.
        QDir().mkpath(QFileInfo(d.path).absolutePath());
        if (d.unreadable) {
            // Keep what could not be read: it moves aside instead of being overwritten.
            if (!QFile::rename(d.path, asideName(d.path)) && QFileInfo::exists(d.path)) {
                qWarning("could not move %s aside; its changes stay in memory", qPrintable(d.path));
                return false;
            }
            d.unreadable = false;
        }
        const std::optional<QByteArray> bytes = sim::writePropertyList(QVariant(d.values));
        if (!bytes)
            return false;
        QSaveFile file(d.path);
        // The old file is replaced only by `commit`; if an earlier step fails, the temporary file
        // is discarded and the old one stays.
        if (!file.open(QIODevice::WriteOnly) || file.write(*bytes) != bytes->size() || !file.commit()) {
            qWarning("could not write %s", qPrintable(d.path));
            return false;
        }
        // Without a new stamp, our own write would look like another process's and cause a reload.
        d.stamp = stampOf(d.path);
        return true;
    }

    QMutex lock_;
    QHash<QString, Domain> domains_;
    bool flushScheduled_ = false;
};

// Guards the holder, while each store's `lock_` guards its domains.
QMutex storeLock;
std::unique_ptr<Store>& storeHolder()
{
    static std::unique_ptr<Store> holder;
    return holder;
}

Store& store()
{
    QMutexLocker locker(&storeLock);
    auto& holder = storeHolder();
    if (!holder) {
        holder = std::make_unique<Store>();
        // The static makes the registration happen once, although a new store is created after
        // every reset.
        static const bool registered = [] {
            // A reset writes what is pending into the current home and forgets every domain.
            Shared::onReset([] {
                QMutexLocker inner(&storeLock);
                // Destroying the store flushes it while `storeLock` is held, so the flush path
                // must not call `store()`.
                storeHolder().reset();
            });
            return true;
        }();
        Q_UNUSED(registered);
    }
    return *holder;
}

} // namespace

QString domainFile(const QString& domain)
{
    QString file = domain == QLatin1String(anyApplication) ? QStringLiteral(".GlobalPreferences") : domain;
    // A slash would otherwise lead into a subfolder: `a/b` is stored as `a_b.plist`.
    file.replace(QLatin1Char('/'), QLatin1Char('_'));
    return libraryPath(QStringLiteral("Preferences/") + file + QStringLiteral(".plist"));
}

QVariant copyValue(const QString& key, const QString& domain)
{
    return store().get(key, domain);
}

bool setValue(const QString& key, const QVariant& value, const QString& domain)
{
    return store().set(key, value, domain);
}

QStringList keys(const QString& domain)
{
    return store().keys(domain);
}

bool synchronize(const QString& domain)
{
    return store().synchronize(domain);
}

void flush()
{
    store().flush();
}

} // namespace tumblers::platform::preferences

namespace tumblers::platform::sim {
void flushPreferences()
{
    preferences::flush();
}
} // namespace tumblers::platform::sim
