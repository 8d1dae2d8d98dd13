#pragma once

namespace tumblers {

// Types Command-V into the front app.
struct PlainPaste {
    // False when nothing could be posted: no Accessibility trust, or no event.
    static bool paste();
};

} // namespace tumblers
