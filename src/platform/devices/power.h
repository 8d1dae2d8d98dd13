#pragma once

#include <QObject>
#include <QString>
#include <QVariant>

#include <optional>

namespace tumblers::platform::power {

// The power-sources information of the Mac at one moment.
struct PowerSourcesInfo {
    // The providing power source type ("AC Power", "Battery Power", "UPS Power"); none when unknown.
    std::optional<QString> providingType;
    // The list of power sources: a QVariantList with one description per source, a QVariantMap with
    // keys such as "Type" ("InternalBattery"), "Current Capacity" and "Max Capacity"; an entry that is
    // not a map is a source without a description. Invalid when the Mac gives no list.
    QVariant sources;
};

// None when the Mac gives no power-sources information.
std::optional<PowerSourcesInfo> copyPowerSourcesInfo();

// The system's Low Power Mode flag.
bool isLowPowerModeEnabled();

// Power assertions: the Mac keeps the display (or the system) awake while one of the type is held.
// Answers the assertion's identifier (never 0), or none when the Mac refused to create it.
std::optional<quint32> createAssertion(const QString& type, int level, const QString& name);
// False when no such assertion is held.
bool releaseAssertion(quint32 id);

// Announces changes of the power sources and of Low Power Mode.
class PowerEvents : public QObject {
    Q_OBJECT
public:
    static PowerEvents& shared();

Q_SIGNALS:
    void sourcesChanged();
    void lowPowerModeChanged();
};

} // namespace tumblers::platform::power
