#pragma once

namespace tumblers {

// Gives the controllers below the views the windows they show: the key taps' notes and panels.
void installOverlayWindows();

} // namespace tumblers
