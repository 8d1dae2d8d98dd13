#pragma once

class QWindow;

namespace tumblers::platform {

// Asks the window server to blur what lies behind the window's translucent parts, or to stop. Only
// a compositor that offers it does so; elsewhere nothing happens. Returns whether the ask was made.
bool setBlurBehind(QWindow* window, bool on);

} // namespace tumblers::platform
