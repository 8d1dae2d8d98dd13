/*
 * Reads an update feed and decides whether what it offers is newer than a given version and build.
 * parseFeed turns the feed's bytes into an AppUpdate field by field and returns at the first field
 * that fails, so its result holds either a complete update or a short problem. compareVersions
 * orders dotted versions one part at a time, and isNewer applies it to the versions first and to
 * the builds on a tie. The functions keep no state between calls, and nothing here fetches the
 * archive or checks its signature against it.
 */
#include "platform/updates/app_update.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>
#include <QStringList>

#include <cmath>

namespace tumblers::platform::updates {

namespace {

// The largest archive a feed may name: more than any bundle of the app, less than memory can't hold.
constexpr qint64 largestArchive = qint64(1) << 30;

// A key that is missing, not a string or only white space gives the same empty result, so
// parseFeed needs one test for all three.
std::optional<QString> text(const QJsonObject& object, const char* key)
{
    const QJsonValue value = object.value(QLatin1String(key));
    if (!value.isString() || value.toString().trimmed().isEmpty())
        return std::nullopt;
    return value.toString().trimmed();
}

// A part of a dotted version: its leading digits as a number and the text after them.
struct VersionPart {
    qulonglong number = 0;
    QString rest;
};

// "4b2" gives 4 and "b2"; "beta" gives 0 and "beta".
VersionPart part(const QStringList& parts, int index)
{
    if (index >= parts.size())
        return {};
    const QString& whole = parts.at(index);
    qsizetype digits = 0;
    while (digits < whole.size() && whole.at(digits).isDigit() && whole.at(digits).unicode() < 128)
        ++digits;
    VersionPart result;
    // Absurdly long digit runs saturate rather than wrap.
    bool ok = false;
    // Nineteen digits always fit in an unsigned 64-bit number, so the conversion fails only when
    // the part has no leading digit.
    result.number = whole.left(std::min<qsizetype>(digits, 19)).toULongLong(&ok);
    if (!ok)
        result.number = 0;
    result.rest = whole.mid(digits);
    return result;
}

} // namespace

bool isFeedAddress(const QUrl& url)
{
    if (!url.isValid())
        return false;
    // A host in a file: address would point at another machine, so only local paths pass.
    if (url.scheme() == QLatin1String("file"))
        return !url.path().isEmpty() && url.host().isEmpty();
    if (url.scheme() == QLatin1String("https"))
        return !url.host().isEmpty();
    return false;
}

ParsedFeed parseFeed(const QByteArray& json, const QUrl& feedURL)
{
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(json, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return {std::nullopt, QStringLiteral("not a JSON object")};
    const QJsonObject object = document.object();

    AppUpdate update;
    const auto version = text(object, "version");
    if (!version)
        return {std::nullopt, QStringLiteral("no version")};
    update.version = *version;
    update.build = text(object, "build").value_or(QString());
    update.notes = object.value(QLatin1String("notes")).toString();

    const auto archive = text(object, "archiveURL");
    if (!archive)
        return {std::nullopt, QStringLiteral("no archive address")};
    const QUrl relative(*archive, QUrl::StrictMode);
    // An absolute address replaces the feed's own, so the scheme can only be judged after
    // resolving. "a.tar.gz" named by a feed at "/feeds/app.json" becomes "/feeds/a.tar.gz".
    update.archiveURL = feedURL.resolved(relative);
    const bool https = update.archiveURL.scheme() == QLatin1String("https");
    const bool local = update.archiveURL.scheme() == QLatin1String("file");
    if (!relative.isValid() || !isFeedAddress(update.archiveURL) ||
        (local && feedURL.scheme() != QLatin1String("file")) || !(https || local))
        return {std::nullopt, QStringLiteral("an archive address that is not allowed")};

    const QJsonValue size = object.value(QLatin1String("archiveSize"));
    // A double holds whole numbers exactly up to 2^53, far above the 2^30 limit, so the later cast
    // loses nothing. A missing size becomes -1 and fails the range; 12.5 fails the floor test.
    const double bytes = size.toDouble(-1);
    if (!size.isDouble() || bytes < 1 || bytes > double(largestArchive) || std::floor(bytes) != bytes)
        return {std::nullopt, QStringLiteral("no archive size")};
    update.archiveSize = qint64(bytes);

    const auto signature = text(object, "signature");
    // Decoding gives up at an invalid character instead of skipping it, so a damaged signature
    // can't shrink to 64 bytes unnoticed.
    const QByteArray::FromBase64Result decoded =
        signature ? QByteArray::fromBase64Encoding(signature->toLatin1(), QByteArray::AbortOnBase64DecodingErrors)
                  : QByteArray::FromBase64Result{};
    if (!signature || !decoded || decoded.decoded.size() != 64)
        return {std::nullopt, QStringLiteral("no signature")};
    update.signature = decoded.decoded;
    return {update, {}};
}

int compareVersions(const QString& a, const QString& b)
{
    const QStringList left = a.trimmed().split(u'.');
    const QStringList right = b.trimmed().split(u'.');
    const int parts = int(std::max(left.size(), right.size()));
    for (int i = 0; i < parts; ++i) {
        const VersionPart x = part(left, i);
        const VersionPart y = part(right, i);
        // The first part that differs decides: "1.10" against "1.9" ends here with 10 over 9, and
        // later parts are not looked at.
        if (x.number != y.number)
            return x.number < y.number ? -1 : 1;
        if (const int rest = QString::compare(x.rest, y.rest); rest != 0)
            return rest < 0 ? -1 : 1;
    }
    return 0;
}

bool isNewer(const AppUpdate& update, const QString& version, const QString& build)
{
    if (const int order = compareVersions(update.version, version); order != 0)
        return order > 0;
    // With equal versions, build "188" is newer than "187"; if either build is empty the update
    // does not count as newer.
    return !update.build.isEmpty() && !build.isEmpty() && compareVersions(update.build, build) > 0;
}

} // namespace tumblers::platform::updates
