#include "system/finder_prefs.h"

#include "system/prefs.h"
#include "system/stored_value.h"

namespace tumblers::FinderPrefs {

std::optional<Key> key(const QString& tumbler)
{
    const QString finder = QStringLiteral("com.apple.finder");
    if (tumbler == QLatin1String("fileExtensions"))
        return Key{QStringLiteral("AppleShowAllExtensions"), Prefs::global, true};
    if (tumbler == QLatin1String("pathBar"))
        return Key{QStringLiteral("ShowPathbar"), finder, true};
    if (tumbler == QLatin1String("statusBar"))
        return Key{QStringLiteral("ShowStatusBar"), finder, true};
    if (tumbler == QLatin1String("foldersFirst"))
        return Key{QStringLiteral("_FXSortFoldersFirst"), finder, true};
    if (tumbler == QLatin1String("trashWarning"))
        return Key{QStringLiteral("WarnOnEmptyTrash"), finder, true};
    return std::nullopt;
}

bool isOn(const QString& tumbler)
{
    const auto preference = key(tumbler);
    if (!preference)
        return false;
    const bool unsetMeans = tumbler == QLatin1String("trashWarning");
    return storedBool(Prefs::get(preference->key, preference->domain)).value_or(unsetMeans);
}

} // namespace tumblers::FinderPrefs
