#pragma once

namespace tumblers {

// Sets every process-wide hook through which a lower layer reaches a higher one: the windows that the
// link handler and the key taps show, what happens around a confirmation, when chimes are muted and
// what a mode does to the panel. The app calls it once at launch, before the delegate starts.
void installHooks();

} // namespace tumblers
