#pragma once

// The signature records that stand in for the certificate chain. The build writes one record per file it
// signs (identifier, team, anchor, size and SHA-256 digest of the file) and signs the record with its
// private key, which stays in the build folder; the public key is built into every program. A record is
// believed only when its signature verifies: one that anybody else wrote or edited is refused, and the
// unified log says so once, with the record's file.

#include "platform/core/code_signing.h"

#include <QByteArray>
#include <QList>
#include <QString>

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
    // Grows whenever the folder's records change: one added, removed or replaced, or one written in place
    // (its device, inode, size, modification or change time differ). A judgement made under one
    // generation holds only while it lasts.
    quint64 generation = 0;
};

// The records folder as it is now. Files that did not change since the last call are not read again.
// Safe on any thread.
SignatureRecords signatureRecords();

// The record that `json` holds, when its signature verifies with `publicKey` (the 32 bytes of an Ed25519
// key); empty otherwise, with the reason in `why`.
std::optional<SignatureRecord> verifiedRecord(const QByteArray& json, const QByteArray& publicKey,
                                              QString* why = nullptr);

// The public key that the build's records are signed with (32 bytes).
QByteArray recordsPublicKey();

} // namespace tumblers::platform::sim
