#pragma once

#include <QWidget>

namespace tumblers {

// Makes `window` a panel that floats above other windows on every Space without taking the focus or
// activating the app: frameless, never in the window cycle. `ignoresMouse` lets clicks pass through;
// a non-opaque panel draws only what it paints.
void makeFloatingPanel(QWidget* window, bool ignoresMouse, bool opaque);

// Shows the panel without activating the app and fades it in over `ms` milliseconds (0: at once).
void fadeIn(QWidget* window, int ms);
// Fades the panel out over `ms` milliseconds, then closes and deletes it.
void fadeOutAndClose(QWidget* window, int ms);

} // namespace tumblers
