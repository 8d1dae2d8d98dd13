#pragma once

#include "model/catalog/mode_tint.h"
#include "platform/screens/status_bar.h"

namespace tumblers {

// The small images the app puts into the menu bar: the asterisk, the lock, the dot beside a running
// time and the mark of the menu-bar icons' own item. All but the lock are drawn once and cached;
// the same request gives the same image (equal cache keys).
namespace MenuBarGlyph {

// The asterisk, 18 × 16 pt, a template.
platform::StatusImage image(double scale);
// The mark, 22 × 16 pt, a template.
platform::StatusImage mark(double scale);
// The lock shown while the keyboard is locked, a template; made anew at each use.
platform::StatusImage lock();
// The coloured dot, 12 × 12 pt, not a template.
platform::StatusImage dot(ModeTint tint, bool dimmed);

} // namespace MenuBarGlyph

} // namespace tumblers
