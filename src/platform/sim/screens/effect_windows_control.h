#pragma once

#include "platform/screens/effect_window.h"

#include <QList>

namespace tumblers::platform::sim {

// The app's effect windows that are open now, in the order they were made.
QList<EffectWindow*> effectWindows();

} // namespace tumblers::platform::sim
