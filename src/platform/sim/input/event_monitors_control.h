#pragma once

#include "platform/input/event_monitors.h"

#include <QByteArray>

namespace tumblers::platform::sim {

// A click in another app at the location (screen coordinates): global monitors see it.
void clickInOtherApp(const QPointF& location, bool right = false);
// The pointer moves to the location over another app, dragging with the left button when asked:
// the pointer is placed there and global monitors see the move.
void movePointerInOtherApp(const QPointF& location, bool dragging = false);

// Hears the pointer's buttons of this X display (":99") while a global monitor is installed, even on
// the offscreen platform; empty: the app's own display, when it runs on X.
void watchButtonsOn(const QByteArray& display);
// Whether the watch is listening to a display's raw button presses now.
bool watchingButtons();
// The watch listens while a global monitor is installed or a window holds the input (a press outside
// the app's windows dismisses it); called when either changes.
void refreshButtonWatch();

} // namespace tumblers::platform::sim
