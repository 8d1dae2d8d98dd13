/*
 * Holds the one installed set of snow views and owns it: installing another destroys the previous
 * one, and installing null leaves none.
 */
#include "system/overlays/snow_windows.h"

namespace tumblers {

namespace {

std::unique_ptr<SnowWindows>& snowWindowsCurrent()
{
    static std::unique_ptr<SnowWindows> windows;
    return windows;
}

} // namespace

SnowWindows* SnowWindows::installed()
{
    return snowWindowsCurrent().get();
}

void SnowWindows::install(std::unique_ptr<SnowWindows> windows)
{
    snowWindowsCurrent() = std::move(windows);
}

} // namespace tumblers
