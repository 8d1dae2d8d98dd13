#pragma once

#include <memory>

namespace tumblers {

class SnowWindow;

// What the snow windows show: the views paint the falling flakes and the pile of a window (views/
// overlays/) and the app installs them at launch; with nothing installed the windows stay empty.
class SnowWindows {
public:
    virtual ~SnowWindows() = default;

    // Fills the snow window's effect window with a view of its flakes.
    virtual void showSnow(SnowWindow& window) = 0;

    static SnowWindows* installed();
    static void install(std::unique_ptr<SnowWindows> windows);
};

} // namespace tumblers
