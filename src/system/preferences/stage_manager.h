#pragma once

namespace tumblers::StageManager {

// "GloballyEnabled" of "com.apple.WindowManager"; false unless a Boolean true is stored.
bool isOn();
// Writes the setting and synchronises; the window manager picks it up by itself.
void set(bool on);

} // namespace tumblers::StageManager
