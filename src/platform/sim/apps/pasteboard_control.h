#pragma once

#include <QString>

namespace tumblers::platform::sim {

// What the app last put on the general pasteboard, and how often it wrote it.
QString pasteboardText();
int pasteboardChanges();

} // namespace tumblers::platform::sim
