#pragma once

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

// Tumblers are named by their raw value ("fileExtensions", "pathBar", "statusBar", "foldersFirst",
// "trashWarning"); any other tumbler has no Finder preference.
std::optional<Key> key(const QString& tumbler);

// The stored Boolean; when none is stored, true for the trash warning and false for the others.
// False for a tumbler without a Finder preference.
bool isOn(const QString& tumbler);

} // namespace tumblers::FinderPrefs
