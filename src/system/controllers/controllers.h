#pragma once

#include <memory>

namespace tumblers {

class Backdrop;
class CleaningMode;
class DesktopCover;
class HyperKey;
class KeyboardLock;
class LastWindowWatcher;
class LeaveHider;
class MenuBarCover;
class MenuBarIcons;
class MicSign;
class PointerHider;
class QuitGuard;
class Snow;
class Spotlight;

// The controllers that tumblers drive: the screen covers and effects, the menu-bar icons, the key
// taps and the watchers of other apps. One of each, created together in this order and kept for the
// life of the app; the tumbler store asks here and keeps only the state around them.
class Controllers {
public:
    static Controllers& shared();
    Controllers();
    ~Controllers();
    Controllers(const Controllers&) = delete;
    Controllers& operator=(const Controllers&) = delete;

    DesktopCover& desktopCover() const { return *desktopCover_; }
    Backdrop& backdrop() const { return *backdrop_; }
    MenuBarCover& menuBarCover() const { return *menuBarCover_; }
    MenuBarIcons& menuBarIcons() const { return *menuBarIcons_; }
    KeyboardLock& keyboardLock() const { return *keyboardLock_; }
    Spotlight& spotlight() const { return *spotlight_; }
    Snow& snow() const { return *snow_; }
    PointerHider& pointerHider() const { return *pointerHider_; }
    CleaningMode& cleaning() const { return *cleaning_; }
    LeaveHider& leaveHider() const { return *leaveHider_; }
    QuitGuard& quitGuard() const { return *quitGuard_; }
    LastWindowWatcher& lastWindow() const { return *lastWindow_; }
    HyperKey& hyperKey() const { return *hyperKey_; }
    MicSign& micSign() const { return *micSign_; }

private:
    std::unique_ptr<DesktopCover> desktopCover_;
    std::unique_ptr<Backdrop> backdrop_;
    std::unique_ptr<MenuBarCover> menuBarCover_;
    std::unique_ptr<MenuBarIcons> menuBarIcons_;
    std::unique_ptr<KeyboardLock> keyboardLock_;
    std::unique_ptr<Spotlight> spotlight_;
    std::unique_ptr<Snow> snow_;
    std::unique_ptr<PointerHider> pointerHider_;
    std::unique_ptr<CleaningMode> cleaning_;
    std::unique_ptr<LeaveHider> leaveHider_;
    std::unique_ptr<QuitGuard> quitGuard_;
    std::unique_ptr<LastWindowWatcher> lastWindow_;
    std::unique_ptr<HyperKey> hyperKey_;
    std::unique_ptr<MicSign> micSign_;
};

} // namespace tumblers
