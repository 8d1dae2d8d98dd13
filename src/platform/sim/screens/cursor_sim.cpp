/*
 * Keeps one optional cursor image in the simulation's state: tests set or clear it, and the app
 * gets a copy of it.
 */
#include "platform/sim/screens/cursor_control.h"

#include "platform/sim/fresh_state.h"

namespace tumblers::platform {

namespace {

std::optional<CursorImage>& cursor()
{
    return sim::freshState<std::optional<CursorImage>>();
}

} // namespace

std::optional<CursorImage> currentSystemCursor()
{
    return cursor();
}

namespace sim {

void setSystemCursor(const std::optional<CursorImage>& image)
{
    cursor() = image;
}

} // namespace sim

} // namespace tumblers::platform
