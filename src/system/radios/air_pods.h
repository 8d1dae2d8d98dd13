#pragma once

#include <QCoro/QCoroTask>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace tumblers {

// Paired Bluetooth headphones: listing them, picking the pair used last, connecting and disconnecting.
struct AirPods {
    struct Device {
        QString id;   // the Bluetooth address as the report gives it; the name without one
        QString name;
        bool isConnected = false;
        std::optional<QString> battery; // "L 80% · R 75% · Case 40%", for a connected pair
        bool operator==(const Device&) const = default;
    };

    // The paired headphones from the system's Bluetooth report, sorted by name; empty when the
    // report cannot be read.
    static QCoro::Task<QList<Device>> discover();
    // Connects or disconnects the paired audio device with that address. Throws TumblerError.
    static QCoro::Task<> setConnected(QString id, bool connected);
    // Of the addresses, the normalised one of the paired device used last; none without
    // Bluetooth access or a match.
    static std::optional<QString> mostRecentlyUsed(const QStringList& ids);

    // The form addresses are compared in: upper case, colons for dashes.
    static QString normalised(const QString& address);
    // Whether two device identifiers name the same device (compared in the normalised form).
    static bool sameDevice(const QString& a, const QString& b) { return normalised(a) == normalised(b); }
};

size_t qHash(const AirPods::Device& device, size_t seed = 0);

} // namespace tumblers
