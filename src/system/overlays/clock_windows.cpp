#include "system/overlays/clock_windows.h"

namespace tumblers {

namespace {

std::unique_ptr<ClockWindows>& current()
{
    static std::unique_ptr<ClockWindows> windows;
    return windows;
}

} // namespace

ClockWindows* ClockWindows::installed()
{
    return current().get();
}

void ClockWindows::install(std::unique_ptr<ClockWindows> windows)
{
    current() = std::move(windows);
}

} // namespace tumblers
