#pragma once

#include "platform/screens/effect_window.h"
#include "platform/screens/screens.h"
#include "support/look.h"

#include <memory>

namespace tumblers {

// What the screen covers show in their windows. The views fill them (views/overlays/) and the app
// installs them at launch; with nothing installed the covers keep their windows empty.
class CoverWindows {
public:
    virtual ~CoverWindows() = default;

    // Fills the window with a view of the look, rendered for the screen.
    virtual void showLook(platform::EffectWindow& window, const Look& look, const platform::ScreenInfo& screen) = 0;
    // Gives the window's view of a look the new look; it paints again only for a different one.
    virtual void setLook(platform::EffectWindow& window, const Look& look) = 0;
    // The date and time at the right end of a menu-bar cover.
    virtual void showClock(platform::EffectWindow& window) = 0;
    // A frosted strip over the menu bar.
    virtual void showGlass(platform::EffectWindow& window) = 0;

    static CoverWindows* installed();
    static void install(std::unique_ptr<CoverWindows> windows);
};

} // namespace tumblers
