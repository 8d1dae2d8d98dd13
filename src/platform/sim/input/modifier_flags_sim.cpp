#include "platform/input/modifier_flags.h"

#include "platform/sim/fresh_state.h"
#include "platform/sim/input/modifier_flags_control.h"
#include "platform/sim/input/qt_keys.h"

#include <QGuiApplication>

#include <optional>

namespace tumblers::platform {

namespace {
struct ModifierFlagsState {
    std::optional<quint64> held;
};
ModifierFlagsState& modifierFlagsState()
{
    return sim::freshState<ModifierFlagsState>();
}
} // namespace

quint64 ModifierFlags::current()
{
    if (modifierFlagsState().held)
        return *modifierFlagsState().held;
    // The keys of the input event being delivered, as the desktop reported them.
    return macFlags(QGuiApplication::keyboardModifiers());
}

namespace sim {
void setModifierFlags(std::optional<quint64> flags)
{
    modifierFlagsState().held = flags;
}
} // namespace sim

} // namespace tumblers::platform
