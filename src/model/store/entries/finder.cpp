// Finder's tumblers: hidden files and the Finder options, each one preference of Finder's.

#include "model/store/entries/entries.h"

#include "model/store/finder_option.h"
#include "system/preferences/hidden_files.h"

namespace tumblers::entries {

namespace {

using Builtin = TumblerID::Builtin;

BoolPreference finderPreference(const TumblerID& id)
{
    return FinderPrefs::key(*finderOption(id));
}

constexpr TumblerEntry option = preferenceEntry<finderPreference, true>();

const TumblerEntryRow finderRows[] = {
    {Builtin::hiddenFiles, switchEntry<HiddenFiles::set, HiddenFiles::isOn>()},
    {Builtin::fileExtensions, option},
    {Builtin::pathBar, option},
    {Builtin::statusBar, option},
    {Builtin::foldersFirst, option},
    {Builtin::trashWarning, option},
};

} // namespace

std::span<const TumblerEntryRow> finderEntries()
{
    return finderRows;
}

} // namespace tumblers::entries
