#pragma once

class QWindow;

namespace tumblers::platform {

// Asks the window server to blur what lies behind the window's translucent parts, or to stop. Only
// a compositor that offers it does so; elsewhere nothing happens. Returns whether the ask was made.
bool setBlurBehind(QWindow* window, bool on);

// Whether the window server blurs behind the windows that ask: a compositor runs and has announced
// the blur hint. Nowhere else is anything behind a window blurred. Asked again at most once a second.
bool blursBehind();

// Whether the window server draws translucent windows over what lies behind them. Without a
// compositor, their transparent parts show black: such windows give themselves a shape instead.
bool compositing();

} // namespace tumblers::platform
