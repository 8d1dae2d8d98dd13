#pragma once

#include <QCoro/QCoroTask>
#include <QString>

#include <optional>

namespace tumblers::platform::updates {

// Whether a member of an update archive, as tar lists it, stays inside the folder it is unpacked into:
// not absolute and without a ".." part.
bool isSafeMember(const QString& name);

// Unpacks the archive file into `destination` (a folder that must not exist yet) with the host's tar,
// run with an argument list: its members are listed first and an archive with an absolute or ".."
// member is refused before anything is written; links that lead out of the folder are refused after.
// Nothing is left behind on failure. Gives the reason for a failure, in a sentence, or nothing.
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
