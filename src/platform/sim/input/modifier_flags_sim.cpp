#include "platform/input/modifier_flags.h"

#include "platform/sim/fresh_state.h"
#include "platform/sim/input/modifier_flags_control.h"
#include "platform/sim/input/qt_keys.h"

#include <QGuiApplication>

#include <optional>

namespace tumblers::platform {

namespace {
struct State {
    std::optional<quint64> held;
};
State& state()
{
    return sim::freshState<State>();
}
} // namespace

quint64 ModifierFlags::current()
{
    if (state().held)
        return *state().held;
    // The keys of the input event being delivered, as the desktop reported them.
    return macFlags(QGuiApplication::keyboardModifiers());
}

namespace sim {
void setModifierFlags(std::optional<quint64> flags)
{
    state().held = flags;
}
} // namespace sim

} // namespace tumblers::platform
