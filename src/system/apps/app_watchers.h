#pragma once

// The store-owned helpers that watch other apps or keys.

#include "system/apps/last_window_watcher.h"
#include "system/apps/leave_hider.h"
#include "system/input/hyper_key.h"
#include "system/input/quit_guard.h"
