/*
 * Maps Finder tumblers to the preference key, domain and "on" value behind them, and reads whether
 * one is on. isOn() asks key() first, so that table decides which tumblers are supported.
 */
#include "system/finder_prefs.h"

#include "system/prefs.h"
#include "system/stored_value.h"

namespace tumblers::FinderPrefs {

std::optional<Key> key(const TumblerID& tumbler)
{
    const QString finder = QStringLiteral("com.apple.finder");
    // This one lives in the global domain, the others in Finder's own.
    if (tumbler == TumblerID::fileExtensions)
        return Key{QStringLiteral("AppleShowAllExtensions"), Prefs::global, true};
    if (tumbler == TumblerID::pathBar)
        return Key{QStringLiteral("ShowPathbar"), finder, true};
    if (tumbler == TumblerID::statusBar)
        return Key{QStringLiteral("ShowStatusBar"), finder, true};
    if (tumbler == TumblerID::foldersFirst)
        return Key{QStringLiteral("_FXSortFoldersFirst"), finder, true};
    if (tumbler == TumblerID::trashWarning)
        return Key{QStringLiteral("WarnOnEmptyTrash"), finder, true};
    return std::nullopt;
}

bool isOn(const TumblerID& tumbler)
{
    const auto preference = key(tumbler);
    if (!preference)
        return false;
    // Used only when storedBool() gives nothing; a stored false stays false, even for the trash
    // warning.
    const bool unsetMeans = tumbler == TumblerID::trashWarning;
    return storedBool(Prefs::get(preference->key, preference->domain)).value_or(unsetMeans);
}

} // namespace tumblers::FinderPrefs
