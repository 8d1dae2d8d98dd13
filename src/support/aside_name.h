#pragma once

#include <QString>
#include <QStringList>

#include <functional>

namespace tumblers {

// The name under which something unreadable called `name` is kept: "<name>.unreadable", else
// "<name>.unreadable-2", "<name>.unreadable-3" …, the first that `taken` says is free.
QString asideName(const QString& name, const std::function<bool(const QString&)>& taken);

// How many copies of something unreadable are kept aside under one name at most: the newest.
inline constexpr int mostKeptAside = 3;

// Where something unreadable called `name` goes when what was kept aside of it so far stays few.
struct Aside {
    // The copy that already holds the same, or else the new copy's name, after the newest kept.
    QString name;
    bool alreadyKept = false;
    // The oldest copies, which go so that no more than mostKeptAside are kept with the new one.
    QStringList dropped;

    // What a log line adds about the copies dropped: nothing when none.
    QString droppedNote() const;
};

// `existing` holds names of any kind; those of copies of `name` ("<name>.unreadable", then
// "<name>.unreadable-2" … in the order they were kept) count. `holdsTheSame` says whether a copy
// holds the same as what is to be kept; it is asked of the newest copies first.
Aside keepAside(const QString& name, const QStringList& existing, const std::function<bool(const QString&)>& holdsTheSame);

} // namespace tumblers
