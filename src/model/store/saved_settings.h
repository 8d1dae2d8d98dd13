#pragma once

#include "system/input/caps_lock.h"

namespace tumblers {

// Stored settings as the app's defaults hold them now, read through the store's table for callers that
// must not wait for the store: the value under the setting's key, else its fallback.
CapsLock::Role savedCapsLockRole();
double savedKeyboardLevel();

} // namespace tumblers
