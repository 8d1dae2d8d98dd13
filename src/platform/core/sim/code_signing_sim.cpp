// Code signing of the simulated Mac. A signature is a record that the build writes and signs when it
// signs an executable (see cmake/CodeSigning.cmake and sim/signature_records.h): identifier, team,
// anchor, size and SHA-256 digest of the file. A file is signed exactly when a record whose signature
// verifies matches its contents.

#include "platform/core/code_signing.h"

#include "platform/core/sim/signature_records.h"

#include <QFile>
#include <QList>

#include <openssl/evp.h>

#include <cerrno>
#include <memory>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tumblers::platform::codeSigning {

namespace {

// The SHA-256 digest of everything `fd` reads from where it stands, in lower-case hex; empty when it
// cannot be read whole. libcrypto's digest uses the processor's SHA instructions where there are any:
// an app of tens of megabytes is hashed in a few milliseconds.
QByteArray sha256Of(int fd, qint64 size)
{
    const std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> context(EVP_MD_CTX_new(), EVP_MD_CTX_free);
    if (!context || EVP_DigestInit_ex(context.get(), EVP_sha256(), nullptr) != 1)
        return {};
    constexpr std::size_t chunk = 1 << 20;
    const std::unique_ptr<char[]> buffer(new char[chunk]);
    qint64 total = 0;
    for (;;) {
        const ssize_t got = ::read(fd, buffer.get(), chunk);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            return {};
        if (got == 0)
            break;
        total += got;
        if (total > size || EVP_DigestUpdate(context.get(), buffer.get(), std::size_t(got)) != 1)
            return {};
    }
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    if (total != size || EVP_DigestFinal_ex(context.get(), digest, &length) != 1)
        return {};
    return QByteArray(reinterpret_cast<const char*>(digest), int(length)).toHex();
}

// The requirement language, as far as the app uses it: clauses joined by "and".
struct Clause {
    enum class Kind { anchorApple, anchorAppleGeneric, identifier, leafOrganisationalUnit } kind;
    QString value;
};

// Words, "=" and double-quoted strings (with \" and \\ inside).
std::optional<QStringList> tokens(const QString& text, QList<bool>& quoted)
{
    QStringList result;
    qsizetype i = 0;
    while (i < text.size()) {
        const QChar c = text[i];
        if (c.isSpace()) {
            ++i;
        } else if (c == QLatin1Char('=')) {
            result.append(QStringLiteral("="));
            quoted.append(false);
            ++i;
        } else if (c == QLatin1Char('"')) {
            QString value;
            ++i;
            bool closed = false;
            while (i < text.size()) {
                QChar d = text[i++];
                if (d == QLatin1Char('"')) {
                    closed = true;
                    break;
                }
                if (d == QLatin1Char('\\')) {
                    if (i >= text.size())
                        return std::nullopt;
                    d = text[i++];
                }
                value.append(d);
            }
            if (!closed)
                return std::nullopt;
            result.append(value);
            quoted.append(true);
        } else {
            const qsizetype start = i;
            while (i < text.size() && !text[i].isSpace() && text[i] != QLatin1Char('=') && text[i] != QLatin1Char('"'))
                ++i;
            result.append(text.mid(start, i - start));
            quoted.append(false);
        }
    }
    return result;
}

std::optional<QList<Clause>> parse(const QString& text)
{
    QList<bool> quoted;
    const auto words = tokens(text, quoted);
    if (!words || words->isEmpty())
        return std::nullopt;
    qsizetype i = 0;
    const auto isWord = [&](const char* word) {
        return i < words->size() && !quoted[i] && words->at(i) == QLatin1String(word);
    };
    // A value: a quoted string or a bare word, after an optional "=".
    const auto value = [&]() -> std::optional<QString> {
        if (isWord("="))
            ++i;
        if (i >= words->size() || (!quoted[i] && (words->at(i) == QLatin1String("=") || words->at(i) == QLatin1String("and"))))
            return std::nullopt;
        return words->at(i++);
    };

    QList<Clause> clauses;
    for (;;) {
        if (isWord("anchor")) {
            ++i;
            if (!isWord("apple"))
                return std::nullopt;
            ++i;
            if (isWord("generic")) {
                ++i;
                clauses.append({Clause::Kind::anchorAppleGeneric, {}});
            } else {
                clauses.append({Clause::Kind::anchorApple, {}});
            }
        } else if (isWord("identifier")) {
            ++i;
            const auto identifier = value();
            if (!identifier)
                return std::nullopt;
            clauses.append({Clause::Kind::identifier, *identifier});
        } else if (isWord("certificate")) {
            ++i;
            if (!isWord("leaf[subject.OU]"))
                return std::nullopt;
            ++i;
            if (!isWord("="))
                return std::nullopt;
            const auto unit = value();
            if (!unit)
                return std::nullopt;
            clauses.append({Clause::Kind::leafOrganisationalUnit, *unit});
        } else {
            return std::nullopt;
        }
        if (i == words->size())
            return clauses;
        if (!isWord("and"))
            return std::nullopt;
        ++i;
    }
}

bool meets(const Signature& signature, const Clause& clause)
{
    switch (clause.kind) {
    case Clause::Kind::anchorApple:
        return signature.anchor == QLatin1String("apple");
    case Clause::Kind::anchorAppleGeneric:
        // Apple's own code is anchored in the same root.
        return signature.anchor == QLatin1String("apple") || signature.anchor == QLatin1String("apple generic");
    case Clause::Kind::identifier:
        return signature.identifier == clause.value;
    case Clause::Kind::leafOrganisationalUnit:
        return !signature.teamIdentifier.isEmpty() && signature.teamIdentifier == clause.value;
    }
    return false;
}

} // namespace

std::optional<Signature> signatureOfFile(const QString& path)
{
    return sim::signatureOfFile(path, sim::signatureRecords().records);
}

std::optional<Signature> signatureOfProcess(qint64 pid)
{
    if (pid <= 0)
        return std::nullopt;
    // Opening the link opens the file the process runs, even when its path has been replaced since.
    return signatureOfFile(QStringLiteral("/proc/%1/exe").arg(pid));
}

bool meetsRequirement(const Signature& signature, const QString& requirement)
{
    const auto clauses = parse(requirement);
    if (!clauses)
        return false;
    for (const Clause& clause : *clauses) {
        if (!meets(signature, clause))
            return false;
    }
    return true;
}

bool processMeetsRequirement(qint64 pid, const QString& requirement)
{
    if (!isValidRequirement(requirement))
        return false;
    const auto signature = signatureOfProcess(pid);
    return signature && meetsRequirement(*signature, requirement);
}

bool isValidRequirement(const QString& requirement)
{
    return parse(requirement).has_value();
}

} // namespace tumblers::platform::codeSigning

namespace tumblers::platform::sim {

std::optional<codeSigning::Signature> signatureOfFile(const QString& path, const QList<SignatureRecord>& records)
{
    struct Open {
        int fd;
        ~Open()
        {
            if (fd >= 0)
                ::close(fd);
        }
    } const file{::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC)};
    const int fd = file.fd;
    if (fd < 0)
        return std::nullopt;
    // Hash only files whose size some record has.
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode))
        return std::nullopt;
    const qint64 size = st.st_size;
    QList<SignatureRecord> candidates;
    for (const SignatureRecord& record : records) {
        if (record.size == size)
            candidates.append(record);
    }
    if (candidates.isEmpty())
        return std::nullopt;
    const QByteArray digest = codeSigning::sha256Of(fd, size);
    if (digest.isEmpty())
        return std::nullopt;
    for (const SignatureRecord& record : candidates) {
        if (record.sha256 == digest)
            return record.signature;
    }
    return std::nullopt;
}

} // namespace tumblers::platform::sim
