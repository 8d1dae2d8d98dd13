#pragma once

namespace tumblers::platform {

// The system's haptic feedback performer: a short tick felt on a trackpad that gives feedback.
namespace Haptics {
// Plays the alignment pattern at once; nothing is felt where the Mac has no such trackpad.
void performAlignment();
} // namespace Haptics

} // namespace tumblers::platform
