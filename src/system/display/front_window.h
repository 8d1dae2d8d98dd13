#pragma once

#include <QString>

namespace tumblers {

// The frontmost window, described for the clipboard.
struct FrontWindow {
    // "<title> — <app>", or the app's name alone when its focused window has no title.
    // Throws TumblerError without a front app or without Accessibility trust.
    static QString description();
};

} // namespace tumblers
