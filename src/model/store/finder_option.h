#pragma once

#include "model/catalog/tumbler_id.h"
#include "system/preferences/finder_prefs.h"

#include <optional>

namespace tumblers {

// The Finder option a tumbler switches: fileExtensions, pathBar, statusBar, foldersFirst and
// trashWarning have one; any other tumbler none.
std::optional<FinderPrefs::Option> finderOption(const TumblerID& tumbler);

} // namespace tumblers
