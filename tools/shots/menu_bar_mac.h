#pragma once

namespace tumblers::shots {

// A Mac whose menu bar can be read and hidden, with a few apps' icons in it; trusted for
// Accessibility or not.
void menuBarMac(bool trusted);

} // namespace tumblers::shots
