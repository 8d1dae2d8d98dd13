#pragma once

#include "platform/apps/workspace.h"

#include <QList>

namespace tumblers {

// The apps that the quit action quits, and quitting them.
struct OtherApps {
    // The regular apps in the workspace's order, except the app the action aims at (or the front app),
    // this app, Finder and the kept apps.
    static QList<platform::RunningApp> toQuit();
    // Asks each app to quit; the number that accepted.
    static int quit(const QList<platform::RunningApp>& apps);
};

// The Trash.
struct Trash {
    // The number of items in it, as Finder counts them. Throws what the script throws.
    static int count();
};

} // namespace tumblers
