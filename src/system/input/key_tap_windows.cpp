#include "system/input/key_tap_windows.h"

namespace tumblers {

namespace {

std::unique_ptr<KeyTapWindows>& current()
{
    static std::unique_ptr<KeyTapWindows> windows;
    return windows;
}

} // namespace

KeyTapWindows* KeyTapWindows::installed()
{
    return current().get();
}

void KeyTapWindows::install(std::unique_ptr<KeyTapWindows> windows)
{
    current() = std::move(windows);
}

} // namespace tumblers
