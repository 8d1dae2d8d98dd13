#pragma once

#include "platform/input/hid.h"

#include <optional>

namespace tumblers::platform::sim {

enum class HIDService {
    present,           // the service answers (the default)
    missing,           // no HID system service on this Mac
    refusesConnection, // the service is there but opening a parameter connection fails
};
void setHIDService(HIDService service);

// The stored value of a parameter (empty: reading it fails). "HIDFKeyMode" starts at 0.
void setHIDParameter(const QString& key, std::optional<quint32> value);
std::optional<quint32> hidParameter(const QString& key);

// Setting any parameter fails while this is on.
void setHIDParameterWritesFail(bool fail);

// Parameter connections open now (opened and not yet closed).
int openHIDConnections();

} // namespace tumblers::platform::sim
