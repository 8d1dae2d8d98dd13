/*
 * Keeps the installed KeyTapWindows in a function-local static that owns it, so install() destroys
 * the previous one and installing null leaves none.
 */
#include "system/input/key_tap_windows.h"

namespace tumblers {

namespace {

std::unique_ptr<KeyTapWindows>& keyTapWindowsCurrent()
{
    static std::unique_ptr<KeyTapWindows> windows;
    return windows;
}

} // namespace

KeyTapWindows* KeyTapWindows::installed()
{
    return keyTapWindowsCurrent().get();
}

void KeyTapWindows::install(std::unique_ptr<KeyTapWindows> windows)
{
    keyTapWindowsCurrent() = std::move(windows);
}

} // namespace tumblers
