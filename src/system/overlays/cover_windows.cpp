#include "system/overlays/cover_windows.h"

namespace tumblers {

namespace {

std::unique_ptr<CoverWindows>& current()
{
    static std::unique_ptr<CoverWindows> windows;
    return windows;
}

} // namespace

CoverWindows* CoverWindows::installed()
{
    return current().get();
}

void CoverWindows::install(std::unique_ptr<CoverWindows> windows)
{
    current() = std::move(windows);
}

} // namespace tumblers
