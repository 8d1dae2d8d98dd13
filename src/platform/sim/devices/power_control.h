#pragma once

#include "platform/devices/power.h"

#include <QList>
#include <QString>

#include <optional>

namespace tumblers::platform::sim {

// The simulated Mac starts as a laptop on AC power with its internal battery full.

// A laptop with one internal battery at `percent` (of a maximum capacity of 100), on battery power
// or on the charger.
void setLaptopPower(bool onBattery, int percent);
// A desktop Mac: AC power, no battery.
void setDesktopPower();
// Exactly what the Mac answers (none: no information at all).
void setPowerSourcesInfo(const std::optional<power::PowerSourcesInfo>& info);

void setLowPowerMode(bool on);

struct HeldAssertion {
    quint32 id = 0;
    QString type;
    int level = 0;
    QString name;
};
// The assertions held now, oldest first.
QList<HeldAssertion> powerAssertions();
// How many assertions were created since the Mac started.
int powerAssertionsCreated();
// While on, the Mac refuses to create assertions.
void refusePowerAssertions(bool refuse);

} // namespace tumblers::platform::sim
