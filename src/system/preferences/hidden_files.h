#pragma once

#include <QCoro/QCoroTask>

namespace tumblers::HiddenFiles {

// "AppleShowAllFiles" of "com.apple.finder"; false unless a Boolean true is stored.
bool isOn();
// On writes true, off removes the key; then restarts Finder so that it picks the setting up.
// Never throws.
QCoro::Task<> set(bool on);

} // namespace tumblers::HiddenFiles
