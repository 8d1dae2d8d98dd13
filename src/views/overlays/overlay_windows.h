#pragma once

namespace tumblers {

// Gives the controllers below the views the windows they show: the key taps' notes and panels,
// the clocks' panels and the microphone sign.
void installOverlayWindows();

} // namespace tumblers
