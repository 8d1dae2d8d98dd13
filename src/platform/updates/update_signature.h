#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

namespace tumblers::platform::updates {

// The 32 bytes of an Ed25519 public key written as base64; none when the text is not one.
std::optional<QByteArray> decodePublicKey(const QString& base64);

// Whether `signature` is the Ed25519 signature of `data` under `publicKey` (32 bytes). Safe on any thread.
bool verifySignature(const QByteArray& data, const QByteArray& signature, const QByteArray& publicKey);

} // namespace tumblers::platform::updates
