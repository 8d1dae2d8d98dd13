#pragma once

#include "platform/workspace.h"

namespace tumblers {

struct AppHiding {
    // Hides an app: by its own hide request, else (Finder always) through Accessibility when this
    // app is trusted. Reports nothing.
    static void hide(const platform::RunningApp& app);
    // The same steps to hide or to show an app again.
    static void setHidden(const platform::RunningApp& app, bool hidden);
};

} // namespace tumblers
