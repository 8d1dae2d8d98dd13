#include "model/hotkeys/tumblers_shortcuts.h"

namespace tumblers {

namespace {
int count = 0;
}

void TumblersShortcuts::updateAppShortcutParameters()
{
    ++count;
}

int TumblersShortcuts::refreshes()
{
    return count;
}

} // namespace tumblers
