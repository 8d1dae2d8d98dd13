#pragma once

#include "system/preferences/bool_preference.h"

namespace tumblers::FinderPrefs {

// The Finder options that a tumbler switches, each one Boolean preference.
enum class Option { fileExtensions, pathBar, statusBar, foldersFirst, trashWarning };

// The Boolean preference behind one Finder option: on-value true; when none is stored, on for the trash
// warning and off for the others.
BoolPreference key(Option option);

// The stored Boolean; when none is stored, true for the trash warning and false for the others.
bool isOn(Option option);

} // namespace tumblers::FinderPrefs
