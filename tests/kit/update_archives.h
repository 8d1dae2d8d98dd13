#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QTemporaryDir>

namespace tumblers::testing {

// An Ed25519 key pair made for one test.
class SigningKey {
public:
    SigningKey();
    ~SigningKey();
    SigningKey(const SigningKey&) = delete;
    SigningKey& operator=(const SigningKey&) = delete;

    // The public key as a build names it: base64 of its 32 bytes.
    QString publicBase64() const;
    QByteArray sign(const QByteArray& data) const;

private:
    struct Key;
    Key* key_;
};

// A member of a tar archive written byte by byte, so that tests can write what no tar would.
struct TarMember {
    QString name;
    QByteArray data;
    char type = '0';     // '0' a file, '5' a folder, '2' a symbolic link
    QString linkTarget;  // of a link
    int mode = 0644;
};

// An uncompressed ustar archive of the members.
QByteArray tarArchive(const QList<TarMember>& members);

// `data` compressed by the host's gzip, as a .tar.gz is.
QByteArray gzipped(const QByteArray& data);

// A local update feed for one test: a folder that holds the bundle ("Tumblers.app"), the feed and its
// archives.
class LocalUpdateFeed {
public:
    QString path(const QString& name) const { return folder_.filePath(name); }
    QString bundle() const { return path(QStringLiteral("Tumblers.app")); }
    const SigningKey& key() const { return key_; }
    // Sets the simulated Mac up (after the fixture's SetUp): the bundle is the app's, the build names the
    // feed and the key, and the running version is 1.0. Again later, it names the feed and key again.
    void install() const;
    // Puts `archive` beside the feed and offers it as `version` with notes, signed by the key unless
    // `entries` say otherwise.
    void publish(const QByteArray& archive, const QString& version = QStringLiteral("1.1"),
                 const QJsonObject& entries = {}) const;

private:
    QTemporaryDir folder_;
    SigningKey key_;
};

} // namespace tumblers::testing
