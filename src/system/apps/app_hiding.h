#pragma once

#include "platform/apps/workspace.h"

namespace tumblers {

struct AppHiding {
    // What became of a request to hide or show an app.
    enum class Outcome {
        done,               // the app or Accessibility took the change
        refused,            // neither did
        needsAccessibility, // the app refused and this app is not trusted for Accessibility
    };

    // Hides an app: by its own hide request, else (Finder always) through Accessibility when this
    // app is trusted. Reports nothing.
    static void hide(const platform::RunningApp& app);
    // The same steps to hide or to show an app again.
    static Outcome setHidden(const platform::RunningApp& app, bool hidden);
};

} // namespace tumblers
