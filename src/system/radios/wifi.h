#pragma once

namespace tumblers::WiFi {

// Powers the default Wi-Fi interface on or off. Throws failed "Not on this Mac." when there is no
// interface, and failed with the system's own description when the power change fails.
void set(bool on);

} // namespace tumblers::WiFi
