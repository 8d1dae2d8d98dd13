#pragma once

#include <QString>

namespace tumblers::platform {

// The simulated Mac's folder (TUMBLERS_HOME, default ~/.local/share/tumblers-mac). It is the user's
// home folder: Library/Preferences, Library/Application Support and Library/Logs live in it, and
// root/ holds the Mac's own file system.
QString home();

// A path of the Mac's file system ("/usr/bin/pmset") as it lies in the simulated Mac.
// Relative paths are returned as they are.
QString systemPath(const QString& path);

// ~/Library/<sub> of the current user.
QString libraryPath(const QString& sub = {});

// ~/Library/Application Support/Tumblers, created when missing.
QString appSupportFolder();

} // namespace tumblers::platform
