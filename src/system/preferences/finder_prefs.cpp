#include "system/preferences/finder_prefs.h"

#include "support/stored_value.h"
#include "system/preferences/prefs.h"

namespace tumblers::FinderPrefs {

Key key(Option option)
{
    const QString finder = QStringLiteral("com.apple.finder");
    switch (option) {
    case Option::fileExtensions:
        return Key{QStringLiteral("AppleShowAllExtensions"), Prefs::global, true};
    case Option::pathBar:
        return Key{QStringLiteral("ShowPathbar"), finder, true};
    case Option::statusBar:
        return Key{QStringLiteral("ShowStatusBar"), finder, true};
    case Option::foldersFirst:
        return Key{QStringLiteral("_FXSortFoldersFirst"), finder, true};
    case Option::trashWarning:
        return Key{QStringLiteral("WarnOnEmptyTrash"), finder, true};
    }
    Q_UNREACHABLE();
}

bool isOn(Option option)
{
    const Key preference = key(option);
    const bool unsetMeans = option == Option::trashWarning;
    return storedBool(Prefs::get(preference.key, preference.domain)).value_or(unsetMeans);
}

} // namespace tumblers::FinderPrefs
