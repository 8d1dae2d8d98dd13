#pragma once

#include <QString>

#include <memory>
#include <optional>

namespace tumblers::platform {

// A parameter connection to the Mac's HID system service (keyboard and pointer settings that the
// system keeps outside the preferences, such as "HIDFKeyMode"). The connection closes, and the
// service is released, when the object is destroyed.
class HIDParameters {
public:
    // Finds the HID system service and opens a parameter connection to it. Empty when the Mac has
    // no such service or the service refuses the connection.
    static std::unique_ptr<HIDParameters> open();
    ~HIDParameters();

    HIDParameters(const HIDParameters&) = delete;
    HIDParameters& operator=(const HIDParameters&) = delete;

    // A 4-byte parameter; empty when it cannot be read.
    std::optional<quint32> get(const QString& key) const;
    // Sets a 4-byte parameter; false when the system refuses.
    bool set(const QString& key, quint32 value);

private:
    HIDParameters() = default;
};

} // namespace tumblers::platform
