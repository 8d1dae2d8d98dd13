#include "system/overlays/snow_windows.h"

namespace tumblers {

namespace {

std::unique_ptr<SnowWindows>& current()
{
    static std::unique_ptr<SnowWindows> windows;
    return windows;
}

} // namespace

SnowWindows* SnowWindows::installed()
{
    return current().get();
}

void SnowWindows::install(std::unique_ptr<SnowWindows> windows)
{
    current() = std::move(windows);
}

} // namespace tumblers
