/*
 * Maps each Finder option to the Boolean preference behind it, which isOn() then reads. File
 * extensions use the global domain, the others Finder's own.
 */
#include "system/preferences/finder_prefs.h"

#include "system/preferences/prefs.h"

namespace tumblers::FinderPrefs {

BoolPreference key(Option option)
{
    const QString finder = QStringLiteral("com.apple.finder");
    switch (option) {
    case Option::fileExtensions:
        return BoolPreference{QStringLiteral("AppleShowAllExtensions"), Prefs::global};
    case Option::pathBar:
        return BoolPreference{QStringLiteral("ShowPathbar"), finder};
    case Option::statusBar:
        return BoolPreference{QStringLiteral("ShowStatusBar"), finder};
    case Option::foldersFirst:
        return BoolPreference{QStringLiteral("_FXSortFoldersFirst"), finder};
    case Option::trashWarning:
        // The second true is the fallback for an absent value.
        return BoolPreference{QStringLiteral("WarnOnEmptyTrash"), finder, true, true};
    }
    // A new option needs its own case above, since reaching this line is undefined behaviour.
    Q_UNREACHABLE();
}

bool isOn(Option option)
{
    return key(option).isOn();
}

} // namespace tumblers::FinderPrefs
