#pragma once

#include <QString>
#include <QVariant>

namespace tumblers::FinderPrefs {

// The Finder options that a tumbler switches, each one Boolean preference.
enum class Option { fileExtensions, pathBar, statusBar, foldersFirst, trashWarning };

// The Boolean preference behind one Finder option.
struct Key {
    QString key;
    QString domain;
    QVariant onValue;
};

Key key(Option option);

// The stored Boolean; when none is stored, true for the trash warning and false for the others.
bool isOn(Option option);

} // namespace tumblers::FinderPrefs
