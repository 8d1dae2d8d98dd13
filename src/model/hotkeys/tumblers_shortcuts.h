#pragma once

#include <QList>
#include <QString>
#include <QStringList>

namespace tumblers {

// The app's offer to Shortcuts: its actions, the "Switch" and "Mode" things they take, and the
// ready-made app shortcuts with their phrases.
struct TumblersShortcuts {
    // One ready-made shortcut: the action it runs, its phrases ("{app}" the app's name, "{mode}" a
    // mode's), a short title and a symbol.
    struct Entry {
        QString action;
        QStringList phrases;
        QString shortTitle;
        QString symbol;
    };
    static QList<Entry> appShortcuts();

    // Offers the actions, things and app shortcuts to the system; the app calls it once at launch.
    static void registerAll();

    // Asks Shortcuts to read the parameters of the app's shortcuts again (the modes among them).
    // Returns at once.
    static void updateAppShortcutParameters();
    // How often the refresh was asked for in this run.
    static int refreshes();
};

} // namespace tumblers
