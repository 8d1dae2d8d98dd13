// Power sources, Low Power Mode and power assertions of the simulated Mac, held in memory.

#include "platform/devices/power.h"

#include "support/shared.h"
#include "platform/sim/fresh_state.h"
#include "platform/sim/devices/power_control.h"

#include <QMutex>

namespace tumblers::platform::power {

namespace {

// Holds the simulated Mac's power picture in one PowerState: the power sources, the Low Power Mode
// flag and the assertions. The functions in the power namespace answer from it, and the setters in
// the sim namespace change it. A setter for the sources or the mode stores the new value first and
// emits the PowerEvents signal afterwards, so a slot that reads back finds the new value.
// sourcesLock covers the sources alone.
power::PowerSourcesInfo laptop(bool onBattery, int percent)
{
    const QVariantMap battery{
        {QStringLiteral("Type"), QStringLiteral("InternalBattery")},
        {QStringLiteral("Name"), QStringLiteral("InternalBattery-0")},
        {QStringLiteral("Power Source State"), onBattery ? QStringLiteral("Battery Power") : QStringLiteral("AC Power")},
        {QStringLiteral("Current Capacity"), qint64(percent)},
        {QStringLiteral("Max Capacity"), qint64(100)},
        {QStringLiteral("Is Charging"), !onBattery && percent < 100},
    };
    return {onBattery ? QStringLiteral("Battery Power") : QStringLiteral("AC Power"), QVariantList{battery}};
}

// The power sources are read from any thread.
QMutex sourcesLock;

struct PowerState {
    std::optional<PowerSourcesInfo> sources = laptop(false, 100);
    bool lowPowerMode = false;
    QList<sim::HeldAssertion> assertions;
    quint32 nextAssertion = 1;
    int created = 0;
    bool refuseAssertions = false;
};

PowerState& powerState()
{
    return sim::freshState<PowerState>();
}

} // namespace

std::optional<PowerSourcesInfo> copyPowerSourcesInfo()
{
    QMutexLocker locker(&sourcesLock);
    return powerState().sources;
}

bool isLowPowerModeEnabled()
{
    return powerState().lowPowerMode;
}

std::optional<quint32> createAssertion(const QString& type, int level, const QString& name)
{
    PowerState& s = powerState();
    if (s.refuseAssertions)
        return std::nullopt;
    // Ids start at 1 and are not reused after a release; a refused request uses up no id and is
    // not counted in created.
    const quint32 id = s.nextAssertion++;
    s.assertions.append({id, type, level, name});
    ++s.created;
    return id;
}

bool releaseAssertion(quint32 id)
{
    auto& held = powerState().assertions;
    for (qsizetype i = 0; i < held.size(); ++i) {
        if (held[i].id == id) {
            held.removeAt(i);
            return true;
        }
    }
    // An id that is not held, such as one released before, ends here and changes nothing.
    return false;
}

PowerEvents& PowerEvents::shared()
{
    return Shared::instance<PowerEvents>();
}

} // namespace tumblers::platform::power

namespace tumblers::platform::sim {

void setLaptopPower(bool onBattery, int percent)
{
    setPowerSourcesInfo(power::laptop(onBattery, percent));
}

void setDesktopPower()
{
    setPowerSourcesInfo(power::PowerSourcesInfo{QStringLiteral("AC Power"), QVariantList{}});
}

void setPowerSourcesInfo(const std::optional<power::PowerSourcesInfo>& info)
{
    {
        // The lock ends with this block, before the signal: a directly connected slot may call
        // copyPowerSourcesInfo, which takes the same non-recursive mutex.
        QMutexLocker locker(&power::sourcesLock);
        power::powerState().sources = info;
    }
    Q_EMIT power::PowerEvents::shared().sourcesChanged();
}

void setLowPowerMode(bool on)
{
    // Setting the mode it already has emits no signal, unlike setPowerSourcesInfo, which emits
    // each time.
    if (power::powerState().lowPowerMode == on)
        return;
    power::powerState().lowPowerMode = on;
    Q_EMIT power::PowerEvents::shared().lowPowerModeChanged();
}

QList<HeldAssertion> powerAssertions()
{
    return power::powerState().assertions;
}

int powerAssertionsCreated()
{
    return power::powerState().created;
}

void refusePowerAssertions(bool refuse)
{
    power::powerState().refuseAssertions = refuse;
}

} // namespace tumblers::platform::sim
