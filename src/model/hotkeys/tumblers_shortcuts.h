#pragma once

namespace tumblers {

// The app's shortcuts offered to Shortcuts. So far only the refresh call; the actions come later.
struct TumblersShortcuts {
    // Asks Shortcuts to read the parameters of the app's shortcuts again (the modes among them).
    // Returns at once.
    static void updateAppShortcutParameters();
    // How often the refresh was asked for in this run.
    static int refreshes();
};

} // namespace tumblers
