#pragma once

namespace tumblers::platform::sim {

// The user comes back to the app from another one: the app becomes active again.
void bringAppBack();

} // namespace tumblers::platform::sim
