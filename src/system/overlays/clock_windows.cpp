/*
 * Keeps the one installed set in a function-local static. Installing another destroys the previous
 * set, which ends pointers obtained from installed().
 */
#include "system/overlays/clock_windows.h"

namespace tumblers {

namespace {

std::unique_ptr<ClockWindows>& clockWindowsCurrent()
{
    static std::unique_ptr<ClockWindows> windows;
    return windows;
}

} // namespace

ClockWindows* ClockWindows::installed()
{
    return clockWindowsCurrent().get();
}

void ClockWindows::install(std::unique_ptr<ClockWindows> windows)
{
    clockWindowsCurrent() = std::move(windows);
}

} // namespace tumblers
