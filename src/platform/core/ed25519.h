#pragma once

// Ed25519 signatures through libcrypto: of update archives, and of the build's signature records.

#include <QByteArray>
#include <QString>

#include <optional>

namespace tumblers::platform::ed25519 {

// The 32 bytes of an Ed25519 public key written as base64; none when the text is not one.
std::optional<QByteArray> decodePublicKey(const QString& base64);

// Whether `signature` is the Ed25519 signature of `data` under `publicKey` (32 bytes). Safe on any thread.
bool verify(const QByteArray& data, const QByteArray& signature, const QByteArray& publicKey);

} // namespace tumblers::platform::ed25519
