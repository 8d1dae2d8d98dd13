// The simulated Mac's HID system service: a table of 4-byte parameters behind a connection that
// tests can make fail.

#include "platform/input/hid.h"

#include "support/shared.h"
#include "platform/sim/input/hid_control.h"

#include <QHash>

namespace tumblers::platform {

namespace {

struct HidState {
    sim::HIDService service = sim::HIDService::present;
    QHash<QString, quint32> parameters{{QStringLiteral("HIDFKeyMode"), 0}};
    bool writesFail = false;
    int openConnections = 0;
};

// Lives until the next reset, so that every test starts from a fresh Mac.
HidState& hidState()
{
    return Shared::instance<HidState>();
}

} // namespace

std::unique_ptr<HIDParameters> HIDParameters::open()
{
    if (hidState().service != sim::HIDService::present)
        return nullptr;
    ++hidState().openConnections;
    return std::unique_ptr<HIDParameters>(new HIDParameters);
}

HIDParameters::~HIDParameters()
{
    --hidState().openConnections;
}

std::optional<quint32> HIDParameters::get(const QString& key) const
{
    return sim::hidParameter(key);
}

bool HIDParameters::set(const QString& key, quint32 value)
{
    if (hidState().writesFail)
        return false;
    hidState().parameters.insert(key, value);
    return true;
}

namespace sim {

void setHIDService(HIDService service)
{
    hidState().service = service;
}

void setHIDParameter(const QString& key, std::optional<quint32> value)
{
    if (value)
        hidState().parameters.insert(key, *value);
    else
        hidState().parameters.remove(key);
}

std::optional<quint32> hidParameter(const QString& key)
{
    const auto& parameters = hidState().parameters;
    if (auto it = parameters.find(key); it != parameters.end())
        return it.value();
    return std::nullopt;
}

void setHIDParameterWritesFail(bool fail)
{
    hidState().writesFail = fail;
}

int openHIDConnections()
{
    return hidState().openConnections;
}

} // namespace sim

} // namespace tumblers::platform
