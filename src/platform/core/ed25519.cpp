/*
 * Turns a base64 public key into raw bytes and checks detached Ed25519 signatures through
 * OpenSSL's one-shot verify call. What decodePublicKey yields is what verify takes as its key;
 * both insist on 32 bytes, and neither keeps state between calls.
 */
#include "platform/core/ed25519.h"

#include <openssl/evp.h>

#include <memory>

namespace tumblers::platform::ed25519 {

namespace {
constexpr qsizetype keyBytes = 32;
constexpr qsizetype signatureBytes = 64;

struct FreeKey {
    void operator()(EVP_PKEY* key) const { EVP_PKEY_free(key); }
};
struct FreeContext {
    void operator()(EVP_MD_CTX* context) const { EVP_MD_CTX_free(context); }
};
} // namespace

std::optional<QByteArray> decodePublicKey(const QString& base64)
{
    const QByteArray::FromBase64Result decoded =
        QByteArray::fromBase64Encoding(base64.trimmed().toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    // Valid base64 is not enough: 44 characters ending in one "=" give 32 bytes and pass, while
    // the 88 of a signature give 64 and are refused.
    if (!decoded || decoded.decoded.size() != keyBytes)
        return std::nullopt;
    return decoded.decoded;
}

bool verify(const QByteArray& data, const QByteArray& signature, const QByteArray& publicKey)
{
    // The key call below is told keyBytes, not the array's own size, so a shorter array would be
    // read past its end.
    if (publicKey.size() != keyBytes || signature.size() != signatureBytes)
        return false;
    const std::unique_ptr<EVP_PKEY, FreeKey> key(EVP_PKEY_new_raw_public_key(
        EVP_PKEY_ED25519, nullptr, reinterpret_cast<const unsigned char*>(publicKey.constData()), size_t(keyBytes)));
    const std::unique_ptr<EVP_MD_CTX, FreeContext> context(EVP_MD_CTX_new());
    // Ed25519 does its own hashing, so the digest type must stay null.
    if (!key || !context || EVP_DigestVerifyInit(context.get(), nullptr, nullptr, nullptr, key.get()) != 1)
        return false;
    // Only 1 is a match; 0 and negative results both count as not verified.
    return EVP_DigestVerify(context.get(), reinterpret_cast<const unsigned char*>(signature.constData()),
                            size_t(signature.size()), reinterpret_cast<const unsigned char*>(data.constData()),
                            size_t(data.size())) == 1;
}

} // namespace tumblers::platform::ed25519
