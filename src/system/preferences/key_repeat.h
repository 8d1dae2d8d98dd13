#pragma once

#include <QString>

#include <optional>

namespace tumblers::KeyRepeat {

// True when the global "KeyRepeat" is an integer of at most 1 and "InitialKeyRepeat" one of at most 10.
bool isFast();

// The two values as "KeyRepeat:InitialKeyRepeat", each an integer or "unset" ("2:15", "unset:unset"):
// the undo record of fast key repeat.
QString current();

// Writes "KeyRepeat" 1 and "InitialKeyRepeat" 10, synchronising after each.
void setFast();

// Puts back the values of a string made by current(); a missing piece, or one that is no integer,
// removes its key. Nothing removes both.
void restore(const std::optional<QString>& saved);

} // namespace tumblers::KeyRepeat
