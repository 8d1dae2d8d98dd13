/*
 * Reads and switches the function-key mode, which is kept both as a global preference and as an
 * HID system parameter. isStandard() prefers the preference, while set() changes the parameter
 * first, so that a refusal leaves the preference untouched.
 */
#include "system/preferences/function_keys.h"

#include "platform/preferences/distributed_notifications.h"
#include "platform/input/hid.h"
#include "system/preferences/prefs.h"
#include "support/stored_value.h"
#include "support/tumbler_error.h"

namespace tumblers {

namespace {
const QString stateKey = QStringLiteral("com.apple.keyboard.fnState");
} // namespace

const QString FunctionKeys::key = QStringLiteral("HIDFKeyMode");

bool FunctionKeys::isStandard()
{
    if (const auto stored = storedBool(Prefs::get(stateKey, Prefs::global)))
        return *stored;
    const auto parameters = platform::HIDParameters::open();
    if (!parameters)
        return false;
    return parameters->get(key) == 1u;
}

void FunctionKeys::set(bool standard)
{
    // Stays false when the HID system can't be opened, which then counts as a refusal too.
    bool accepted = false;
    if (auto parameters = platform::HIDParameters::open())
        accepted = parameters->set(key, standard ? 1u : 0u);
    if (!accepted)
        throw TumblerError::notAccepted();
    Prefs::set(stateKey, standard, Prefs::global);
    platform::DistributedNotificationCenter::shared().post(QStringLiteral("com.apple.keyboard.fnstatedidchange"));
}

} // namespace tumblers
