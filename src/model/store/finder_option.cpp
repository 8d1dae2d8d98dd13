/*
 * Maps a tumbler to its Finder preference by comparing ids one by one; other ids give an empty
 * result, so a caller that dereferences it unchecked must pass a mapped one.
 */
#include "model/store/finder_option.h"

namespace tumblers {

std::optional<FinderPrefs::Option> finderOption(const TumblerID& tumbler)
{
    using Option = FinderPrefs::Option;
    if (tumbler == TumblerID::fileExtensions)
        return Option::fileExtensions;
    if (tumbler == TumblerID::pathBar)
        return Option::pathBar;
    if (tumbler == TumblerID::statusBar)
        return Option::statusBar;
    if (tumbler == TumblerID::foldersFirst)
        return Option::foldersFirst;
    if (tumbler == TumblerID::trashWarning)
        return Option::trashWarning;
    return std::nullopt;
}

} // namespace tumblers
