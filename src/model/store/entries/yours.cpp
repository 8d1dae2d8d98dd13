// The user-defined tumblers: one entry for all, running the switch's own command lines.

#include "model/store/entries/entries.h"

#include "model/catalog/custom_switches.h"
#include "model/store/tumbler_store.h"
#include "support/localization.h"

namespace tumblers::entries {

namespace {

QCoro::Task<> perform(Tumbler t, bool on)
{
    const std::optional<CustomSwitch> definition = t.id.definition();
    if (!definition)
        throw TumblerError::failed(L("This switch is gone."));
    if (!definition->isComplete())
        throw TumblerError::needsSetup(L("Finish setting it up in Settings › Switches."));
    co_await CustomSwitches::perform(*definition, on);
    if (definition->kind == CustomSwitch::Kind::action) {
        t.say(L("Ran"));
        co_return;
    }
    // Without a state command the switch is what it was last set to.
    const std::optional<bool> state = co_await CustomSwitches::readState(*definition);
    t.setCustomState(state.value_or(on));
}

const TumblerEntry customSwitchEntry{
    .apply = perform,
    .read = [](const TumblerStore& store, const TumblerID& id) { return store.customStates().value(id); },
    .needsSetup =
        [](const TumblerStore&, const TumblerID& id) {
            const auto definition = id.definition();
            return !definition || !definition->isComplete();
        }};

} // namespace

const TumblerEntry& yoursEntry()
{
    return customSwitchEntry;
}

} // namespace tumblers::entries
