#pragma once

#include "model/tumbler_id.h"

#include <QString>
#include <QVariant>

#include <optional>

namespace tumblers::FinderPrefs {

// The Boolean preference behind one Finder option.
struct Key {
    QString key;
    QString domain;
    QVariant onValue;
};

// The preferences of fileExtensions, pathBar, statusBar, foldersFirst and trashWarning; any other
// tumbler has no Finder preference.
std::optional<Key> key(const TumblerID& tumbler);

// The stored Boolean; when none is stored, true for the trash warning and false for the others.
// False for a tumbler without a Finder preference.
bool isOn(const TumblerID& tumbler);

} // namespace tumblers::FinderPrefs
