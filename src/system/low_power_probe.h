#pragma once

#include <QCoro/QCoroTask>
#include <QString>

#include <optional>

namespace tumblers::LowPower {

// The pmset setting this Mac uses for Low Power Mode, "powermode" or "lowpowermode", once probe()
// found one; none before that and on a Mac without one.
std::optional<QString> setting();

// Finds the setting when it is still unknown, from pmset's list of capabilities. Never throws.
QCoro::Task<> probe();

} // namespace tumblers::LowPower
