/*
 * Owns the one installed set of cover views. Installing another destroys the previous set, so
 * pointers from installed() must not be kept across it.
 */
#include "system/overlays/cover_windows.h"

namespace tumblers {

namespace {

std::unique_ptr<CoverWindows>& coverWindowsCurrent()
{
    static std::unique_ptr<CoverWindows> windows;
    return windows;
}

} // namespace

CoverWindows* CoverWindows::installed()
{
    return coverWindowsCurrent().get();
}

void CoverWindows::install(std::unique_ptr<CoverWindows> windows)
{
    coverWindowsCurrent() = std::move(windows);
}

} // namespace tumblers
