#pragma once

namespace tumblers {

// Gives the link handler the windows it opens: the palette and the settings.
void installLinkWindows();

} // namespace tumblers
