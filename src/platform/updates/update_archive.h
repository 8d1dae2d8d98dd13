#pragma once

#include <QCoro/QCoroTask>
#include <QString>

#include <optional>

namespace tumblers::platform::updates {

// Whether a member of an update archive, as tar lists it, stays inside the folder it is unpacked into:
// not absolute and without a ".." part.
bool isSafeMember(const QString& name);

// Whether a link's target, as stored, stays below the link's own folder: not absolute and without a
// ".." part. A folder of such links cannot be left through them, however they chain.
bool isSafeLinkTarget(const QString& target);

// What an archive may unpack to: at most `maximumMembers` members, and files of at most ten times the
// archive's size in all (at least 1 MiB).
constexpr int maximumMembers = 5000;
qint64 maximumUnpackedSize(qint64 archiveSize);

// Checks `tar -tv` lines (with --numeric-owner --full-time) against the plain listing's names, line by
// line: only files, folders and links, no set-id bits, links that stay inside, the caps. Gives the
// reason for a refusal, in a sentence, or nothing.
std::optional<QString> checkListing(const QStringList& names, const QStringList& verbose, qint64 archiveSize);

// Checks one `tar -tv` line as it comes, counting members and the size of files so far: the caps, the
// kinds of member and set-id bits (not links, which want the plain listing's names).
std::optional<QString> checkDetail(const QString& line, int& members, qint64& total, qint64 archiveSize);

// Checks what was unpacked into `folder` by what is on disk, with the same rules.
std::optional<QString> checkUnpacked(const QString& folder, qint64 archiveSize);

// Unpacks the archive file into `destination` (a folder that must not exist yet) with the host's tar,
// run with an argument list: its members are listed first and an archive that breaks the rules above
// (or holds an absolute or ".." member) is refused before anything is written; what was written is
// checked again after. Nothing is left behind on failure. Gives the reason for a failure, in a
// sentence, or nothing.
QCoro::Task<std::optional<QString>> unpack(QString archive, QString destination);

// Where an update waits beside the bundle until quit, and where the bundle it replaces goes meanwhile.
QString stagedPath(const QString& bundle);
QString retiredPath(const QString& bundle);

// Puts the staged folder in the bundle's place and removes the old bundle; on failure the bundle stays
// as it was and false is returned.
bool swapIn(const QString& staged, const QString& bundle);

// Removes what an earlier run left beside the bundle (an update it never installed, a bundle it
// replaced but could not remove).
void removeLeftovers(const QString& bundle);

} // namespace tumblers::platform::updates
