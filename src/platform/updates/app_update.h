#pragma once

#include <QByteArray>
#include <QString>
#include <QUrl>

#include <optional>

namespace tumblers::platform {

// An update that the feed offers: a signed archive of the app's bundle.
struct AppUpdate {
    QString version;      // the display version, "1.4.2"
    QString build;        // the build number, "188"; may be empty
    QUrl archiveURL;      // file: or https:
    qint64 archiveSize = 0;
    QByteArray signature; // the Ed25519 signature of the whole archive, 64 bytes
    QString notes;        // what changed, as plain text

    bool operator==(const AppUpdate& other) const = default;
};

namespace updates {

// The feed, a JSON object:
//   {"version": "1.4.2", "build": "188", "archiveURL": "Tumblers-1.4.2.tar.gz", "archiveSize": 1234567,
//    "signature": "<base64 of 64 bytes>", "notes": "…"}
// "build" and "notes" may be left out. A relative "archiveURL" is resolved against the feed's address;
// an https: feed may name only https: archives, a file: feed file: or https: ones.
struct ParsedFeed {
    std::optional<AppUpdate> update;
    QString problem; // why there is none, in a few words
};
ParsedFeed parseFeed(const QByteArray& json, const QUrl& feedURL);

// Whether a feed address is one the updater reads: file: with a path, or https: with a host.
bool isFeedAddress(const QUrl& url);

// Orders dotted versions part by part, numbers as numbers ("1.10" after "1.9"); a missing part counts
// as 0 ("1.2" equals "1.2.0"); the text after a part's digits is compared as text. Negative, 0 or
// positive as in strcmp.
int compareVersions(const QString& a, const QString& b);

// Whether `update` is newer than the running version and build (the build breaks a tie of versions
// when both are given).
bool isNewer(const AppUpdate& update, const QString& version, const QString& build);

} // namespace updates

} // namespace tumblers::platform
