#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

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

} // namespace tumblers::testing
