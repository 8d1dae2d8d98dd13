#pragma once

// The signature records that stand in for the certificate chain. The build writes one record per file it
// signs (identifier, team, anchor, size and SHA-256 digest of the file) and signs the record with its
// private key, which stays in the build folder; the public key is built into every program. A record is
// believed only when its signature verifies: one that anybody else wrote or edited is refused, and so is
// whatever else lies among the records under their name (a link, a folder, a FIFO or another special file,
// a file larger than a record). The unified log says so once per state of the folder: the first few files
// refused anew by name, and how many more are refused in one line. A file refused for the same reason is
// named at most once a minute, however often it turns between refused and believed; the times it was
// refused meanwhile are counted in its next line.

#include "platform/core/code_signing.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

namespace tumblers::platform::sim {

struct SignatureRecord {
    codeSigning::Signature signature;
    qint64 size = -1;
    QByteArray sha256; // lower-case hex

    bool operator==(const SignatureRecord&) const = default;
};

struct SignatureRecords {
    // The records that verify, from the records folder (sim/build_files.h).
    QList<SignatureRecord> records;
    // Grows whenever the records believed change: one added, removed or replaced, or one written in place.
    // A judgement made under one generation holds only while it lasts.
    quint64 generation = 0;
};

// What a records folder learns its changes through: watches on paths, each for some of inotify's events,
// and the notices they raise. The file system's (inotify) by default; tests hand in a fake.
class RecordsWatches {
public:
    virtual ~RecordsWatches() = default;
    // A watch on `path` for `events` (inotify's mask); its descriptor, or -1 when it cannot be watched.
    // A path already watched gives the watch it has.
    virtual int add(const QByteArray& path, quint32 events) = 0;
    virtual void remove(int watch) = 0;
    // Whether a notice has come, or none can come; the end of a watch that was removed is none. Never
    // waits.
    virtual bool pending() = 0;
    // Drops the notices that have come; never waits.
    virtual void drain() = 0;
};

// The file system's notices.
std::unique_ptr<RecordsWatches> fileSystemWatches();

// Believed records watched one by one at most. A folder that holds more is listed at every check.
inline constexpr int mostWatchedRecords = 64;

// A folder of signature records as it is now. It is listed again only when its watches have told of a
// change in it (or cannot tell), and only files that changed since are read, none of them while a check
// that finds the records as they were waits. A file is read only when it is a regular file, without
// waiting (an open that would wait for a FIFO's writer does not), and at most as far as a record may
// reach. The folder is watched, and each believed record, however many files lie beside them; a folder
// of more believed records than `mostWatchedRecords` is listed at every check. Safe on any thread.
class RecordsFolder {
public:
    // `uptimeMs` tells the time by which refusals are named (monotonic milliseconds); the system's when
    // empty.
    RecordsFolder(const QString& folder, std::unique_ptr<RecordsWatches> watches,
                  std::function<qint64()> uptimeMs = {});
    ~RecordsFolder();
    RecordsFolder(const RecordsFolder&) = delete;
    RecordsFolder& operator=(const RecordsFolder&) = delete;

    SignatureRecords current();
    // How many times the folder has been listed so far (for tests and benchmarks).
    quint64 listings() const;

private:
    struct Private;
    std::unique_ptr<Private> d;
};

// The records of this program (the records folder of sim/build_files.h), as above.
SignatureRecords signatureRecords();
quint64 signatureRecordsListings();

// The signature of the file at `path` under `records`: the first record of its size and digest.
std::optional<codeSigning::Signature> signatureOfFile(const QString& path, const QList<SignatureRecord>& records);

// The record that `json` holds, when its signature verifies with `publicKey` (the 32 bytes of an Ed25519
// key); empty otherwise, with the reason in `why`.
std::optional<SignatureRecord> verifiedRecord(const QByteArray& json, const QByteArray& publicKey,
                                              QString* why = nullptr);

// The public key that the build's records are signed with (32 bytes).
QByteArray recordsPublicKey();

} // namespace tumblers::platform::sim
