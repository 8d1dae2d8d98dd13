#pragma once

namespace tumblers::AppearancePrefs {

// Whether the Mac wears the dark appearance: "AppleInterfaceStyle" of the global domain is "Dark".
bool isDark();
// Switches the appearance through System Events; throws what Script::run throws.
void setDark(bool dark);

} // namespace tumblers::AppearancePrefs
