#pragma once

#include <optional>

namespace tumblers::platform::sim {

// Whether a compositor runs; none: the display's own answer (offscreen: one runs). A change is
// announced through CompositorWatch.
void setCompositing(std::optional<bool> composing);

} // namespace tumblers::platform::sim
