#pragma once

#include <QCoro/QCoroTask>

namespace tumblers::MenuClock {

// "ShowSeconds" and "Show24Hour" of "com.apple.menuextra.clock"; false unless a Boolean true is stored.
bool showsSeconds();
bool is24Hour();

// Write the setting, synchronise, then restart Control Center, which draws the clock, and return
// when it is back. Never throw.
QCoro::Task<> setSeconds(bool seconds);
QCoro::Task<> setHours24(bool hours24);

} // namespace tumblers::MenuClock
