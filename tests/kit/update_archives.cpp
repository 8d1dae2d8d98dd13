/*
 * Builds what an updater needs to be tried without a network: tar archives, a signing key and a
 * feed in a local folder. A test calls install() to point the simulated app at the feed and the
 * public key, and publish() to sign an archive and describe it in that feed. Both use the same key
 * and the same feed.json, so the published signature matches the installed key unless the test
 * overrides an entry.
 */
#include "kit/update_archives.h"

#include "platform/sim/apps/process_info_control.h"
#include "platform/updates/updater.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QProcess>
#include <QUrl>

#include <openssl/evp.h>

#include <cstring>
#include <stdexcept>

namespace tumblers::testing {

struct SigningKey::Key {
    // Starts null so that EVP_PKEY_keygen() allocates the key itself.
    EVP_PKEY* pkey = nullptr;
};

SigningKey::SigningKey() : key_(new Key)
{
    EVP_PKEY_CTX* context = EVP_PKEY_CTX_new_id(EVP_PKEY_ED25519, nullptr);
    if (!context || EVP_PKEY_keygen_init(context) != 1 || EVP_PKEY_keygen(context, &key_->pkey) != 1)
        throw std::runtime_error("no Ed25519 key");
    EVP_PKEY_CTX_free(context);
}

SigningKey::~SigningKey()
{
    EVP_PKEY_free(key_->pkey);
    delete key_;
}

QString SigningKey::publicBase64() const
{
    QByteArray raw(32, '\0');
    // OpenSSL takes the buffer's size in `length` and puts the bytes written back into it.
    size_t length = size_t(raw.size());
    EVP_PKEY_get_raw_public_key(key_->pkey, reinterpret_cast<unsigned char*>(raw.data()), &length);
    return QString::fromLatin1(raw.toBase64());
}

QByteArray SigningKey::sign(const QByteArray& data) const
{
    QByteArray signature(64, '\0');
    size_t length = size_t(signature.size());
    EVP_MD_CTX* context = EVP_MD_CTX_new();
    // Ed25519 hashes internally, so no digest is named and the data is signed in one call rather
    // than in updates.
    EVP_DigestSignInit(context, nullptr, nullptr, nullptr, key_->pkey);
    EVP_DigestSign(context, reinterpret_cast<unsigned char*>(signature.data()), &length,
                   reinterpret_cast<const unsigned char*>(data.constData()), size_t(data.size()));
    EVP_MD_CTX_free(context);
    return signature;
}

namespace {
// Writes into a fixed place of the header. A longer value is cut at `width`; after a shorter one
// the zero bytes remain.
void field(QByteArray& header, int offset, int width, const QByteArray& value)
{
    std::memcpy(header.data() + offset, value.constData(), size_t(std::min<qsizetype>(value.size(), width)));
}

// Leaves the field's last byte for the closing zero: mode 0644 in a width of 8 becomes 0000644.
QByteArray octal(qint64 value, int width)
{
    return QByteArray::number(value, 8).rightJustified(width - 1, '0');
}
} // namespace

QByteArray tarArchive(const QList<TarMember>& members)
{
    QByteArray archive;
    for (const TarMember& member : members) {
        QByteArray header(512, '\0');
        field(header, 0, 100, member.name.toUtf8());
        field(header, 100, 8, octal(member.mode, 8));
        field(header, 108, 8, octal(0, 8));
        field(header, 116, 8, octal(0, 8));
        // Only a file is followed by data, so links and folders state a size of 0.
        field(header, 124, 12, octal(member.type == '0' ? member.data.size() : 0, 12));
        field(header, 136, 12, octal(1700000000, 12));
        // The checksum is taken with its own field filled with blanks, so these must be in place
        // before the sum.
        field(header, 148, 8, QByteArray(8, ' '));
        header[156] = member.type;
        field(header, 157, 100, member.linkTarget.toUtf8());
        field(header, 257, 6, QByteArray("ustar", 6));
        field(header, 263, 2, "00");
        int sum = 0;
        for (const char byte : std::as_const(header))
            sum += static_cast<unsigned char>(byte);
        // The checksum has a form of its own: six octal digits, a zero byte and a blank.
        field(header, 148, 8, octal(sum, 7) + QByteArray(1, '\0') + ' ');
        archive += header;
        if (member.type == '0') {
            archive += member.data;
            // Data fills whole blocks of 512 bytes: 1000 bytes get 24 more, and 512 get none
            // thanks to the outer remainder.
            archive += QByteArray((512 - member.data.size() % 512) % 512, '\0');
        }
    }
    // Two zero blocks mark the archive's end.
    archive += QByteArray(1024, '\0');
    return archive;
}

QByteArray gzipped(const QByteArray& data)
{
    QProcess gzip;
    // With -n no name or time goes into the output, so it does not vary with the moment of the
    // run.
    gzip.start(QStringLiteral("gzip"), {QStringLiteral("-c"), QStringLiteral("-n")});
    if (!gzip.waitForStarted())
        throw std::runtime_error("no gzip");
    gzip.write(data);
    // gzip reads to the end of its input and would not finish while the channel is open.
    gzip.closeWriteChannel();
    if (!gzip.waitForFinished(60000) || gzip.exitCode() != 0)
        throw std::runtime_error("gzip failed");
    return gzip.readAllStandardOutput();
}

void LocalUpdateFeed::install() const
{
    QDir().mkpath(bundle());
    platform::sim::setBundlePath(bundle());
    platform::sim::setInfoString(QStringLiteral("CFBundleShortVersionString"), QStringLiteral("1.0"));
    platform::sim::setInfoString(platform::updateFeedURLKey, QUrl::fromLocalFile(path("feed.json")).toString());
    platform::sim::setInfoString(platform::updatePublicKeyKey, key_.publicBase64());
}

void LocalUpdateFeed::publish(const QByteArray& archive, const QString& version, const QJsonObject& entries) const
{
    const QString name = QStringLiteral("Tumblers-%1.tar").arg(version);
    QFile file(path(name));
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(archive) != archive.size())
        throw std::runtime_error("the archive could not be written");
    file.close();
    QJsonObject feed{{"version", version},
                     {"build", "11"},
                     {"archiveURL", name},
                     {"archiveSize", archive.size()},
                     {"signature", QString::fromLatin1(key_.sign(archive).toBase64())},
                     {"notes", "Faster switches.\nA calmer menu."}};
    // Comes after the defaults because insert() replaces an existing key; so a test can put in a
    // wrong size or signature.
    for (auto it = entries.begin(); it != entries.end(); ++it)
        feed.insert(it.key(), it.value());
    QFile written(path(QStringLiteral("feed.json")));
    if (!written.open(QIODevice::WriteOnly | QIODevice::Truncate))
        throw std::runtime_error("the feed could not be written");
    written.write(QJsonDocument(feed).toJson());
}

} // namespace tumblers::testing
