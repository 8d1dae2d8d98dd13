#include "platform/core/sim/signature_records.h"

#include "platform/core/ed25519.h"
#include "platform/core/sim/build_files.h"
#include "platform/core/sim/log_file.h"
#include "signing/records_key.h"
#include "support/bundle_identity.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>
#include <map>
#include <mutex>
#include <set>
#include <tuple>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tumblers::platform::sim {

namespace {

constexpr qint64 largestRecord = 64 * 1024;

// A record file by name, with what tells that it changed.
struct FileKey {
    QString path;
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = 0;
    qint64 modified = 0;
    qint64 changed = 0;

    static FileKey of(const QString& path, const struct stat& st)
    {
        return {path,
                st.st_dev,
                st.st_ino,
                st.st_size,
                qint64(st.st_mtim.tv_sec) * 1'000'000'000 + st.st_mtim.tv_nsec,
                qint64(st.st_ctim.tv_sec) * 1'000'000'000 + st.st_ctim.tv_nsec};
    }
    auto tied() const { return std::tie(path, device, inode, size, modified, changed); }
    bool operator<(const FileKey& other) const { return tied() < other.tied(); }
    bool operator==(const FileKey& other) const { return tied() == other.tied(); }
};

// What one file of the folder held when it was read: its record, or why it was refused.
struct ReadFile {
    FileKey key;
    std::optional<SignatureRecord> record;
};

struct Cache {
    std::mutex lock;
    QString folder;
    std::vector<ReadFile> files; // by name
    quint64 generation = 0;
    QList<SignatureRecord> records;
    // The refused files already logged, each state once.
    std::set<FileKey> logged;
};

Cache& cache()
{
    static Cache shared;
    return shared;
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

void logRefused(const QString& path, const QString& why)
{
    appendLogLine(QDateTime::currentDateTimeUtc(), QString::fromLatin1(bundleIdentifier), QStringLiteral("codesigning"),
                  QStringLiteral("error"), ::getpid(),
                  QStringLiteral("The signature record %1 is refused: %2").arg(path, why));
}

// Reads a file of the folder; its key is that of the file that was read.
ReadFile readFile(const QString& path, const struct stat& listed, QString* why)
{
    ReadFile read{FileKey::of(path, listed), std::nullopt};
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0) {
        *why = QStringLiteral("it cannot be read.");
        return read;
    }
    QFile file;
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_size > largestRecord ||
        !file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        *why = QStringLiteral("it is not a record.");
        return read;
    }
    read.key = FileKey::of(path, st);
    read.record = verifiedRecord(file.read(largestRecord + 1), recordsPublicKey(), why);
    return read;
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

SignatureRecords signatureRecords()
{
    const QString folder = signatureRecordsFolder();
    // The folder's files and their state now.
    std::vector<std::pair<QString, struct stat>> listed;
    for (const QString& name : QDir(folder).entryList({QStringLiteral("*.json")}, QDir::Files | QDir::Hidden,
                                                       QDir::Name)) {
        const QString path = folder + QLatin1Char('/') + name;
        struct stat st {};
        if (::lstat(QFile::encodeName(path).constData(), &st) == 0)
            listed.emplace_back(path, st);
    }

    Cache& known = cache();
    std::lock_guard guard(known.lock);
    const bool same = known.folder == folder && known.files.size() == listed.size() &&
                      std::equal(listed.cbegin(), listed.cend(), known.files.cbegin(), [](const auto& now, const ReadFile& read) {
                          return FileKey::of(now.first, now.second) == read.key;
                      });
    if (same)
        return {known.records, known.generation};

    std::map<FileKey, std::optional<SignatureRecord>> before;
    for (ReadFile& read : known.files)
        before.emplace(read.key, std::move(read.record));
    known.files.clear();
    known.records.clear();
    for (const auto& [path, st] : listed) {
        const FileKey key = FileKey::of(path, st);
        if (const auto found = before.find(key); found != before.end()) {
            known.files.push_back({key, found->second});
        } else {
            QString why;
            ReadFile read = readFile(path, st, &why);
            if (!read.record && known.logged.insert(read.key).second) {
                if (known.logged.size() > 256)
                    known.logged = {read.key};
                logRefused(path, why);
            }
            known.files.push_back(std::move(read));
        }
        if (known.files.back().record)
            known.records.append(*known.files.back().record);
    }
    known.folder = folder;
    ++known.generation;
    return {known.records, known.generation};
}

} // namespace tumblers::platform::sim
