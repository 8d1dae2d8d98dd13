#pragma once

#include <QCoro/QCoroTask>
#include <QString>

#include <optional>

namespace tumblers::LowPower {

// A pmset setting's values on battery power and on the power adapter.
struct Values {
    qint64 battery = 0;
    qint64 charger = 0;
    bool operator==(const Values&) const = default;
};

// The present values of a pmset setting, read from "pmset -g custom"; 0 where the setting is not listed.
QCoro::Task<Values> current(QString key);

// The pmset setting this Mac uses for Low Power Mode, "powermode" or "lowpowermode", once probe()
// found one; none before that and on a Mac without one.
std::optional<QString> setting();

// Finds the setting when it is still unknown, from pmset's list of capabilities. Never throws.
QCoro::Task<> probe();

} // namespace tumblers::LowPower
