#pragma once

// The families of tumbler entries, one per catalogue group, and the pieces several families share.

#include "model/store/tumbler_entry.h"
#include "system/apps/restart.h"
#include "system/preferences/bool_preference.h"

#include <span>
#include <type_traits>

namespace tumblers::entries {

std::span<const TumblerEntryRow> screenEntries();
std::span<const TumblerEntryRow> displayEntries();
std::span<const TumblerEntryRow> focusEntries();
std::span<const TumblerEntryRow> timeEntries();
std::span<const TumblerEntryRow> soundEntries();
std::span<const TumblerEntryRow> connectionsEntries();
std::span<const TumblerEntryRow> systemEntries();
std::span<const TumblerEntryRow> finderEntries();
std::span<const TumblerEntryRow> actionsEntries();
// The one entry of every user-defined tumbler.
const TumblerEntry& yoursEntry();

// The first entry of an undo record as a float, if it is one.
std::optional<float> firstFloat(const QStringList& record);
// A volume or brightness in the shortest decimal form of a 32-bit float ("0.75").
QString shortest(float value);
// Whether the privileged helper, which the tumbler works through, is not enabled yet.
bool needsHelper(const TumblerStore& store, const TumblerID& id);

// The entry of a tumbler that switches one Boolean preference, keeping the old value as its undo
// record; Finder's own preferences take effect when Finder restarts.
template <BoolPreference (*preference)(const TumblerID&), bool restartsFinder = false>
constexpr TumblerEntry preferenceEntry()
{
    return {.apply = [](Tumbler t, bool on) -> QCoro::Task<> {
                t.flip(preference(t.id), on);
                if (restartsFinder)
                    co_await Restart::app(QStringLiteral("Finder"));
            },
            .read = [](const TumblerStore&, const TumblerID& id) { return preference(id).isOn(); }};
}

// Hands the wanted state to the back-end, awaiting it where the back-end is asynchronous.
template <auto set>
QCoro::Task<> applies(Tumbler, bool on)
{
    if constexpr (std::is_void_v<decltype(set(on))>)
        set(on);
    else
        co_await set(on);
    co_return;
}

template <auto isOn>
bool reads(const TumblerStore&, const TumblerID&)
{
    return isOn();
}

// The entry of a tumbler whose back-end takes the wanted state and reads it back:
// switchEntry<StageManager::set, StageManager::isOn>().
template <auto set, auto isOn>
constexpr TumblerEntry switchEntry()
{
    return {.apply = applies<set>, .read = reads<isOn>};
}

// On when the optional system function that reads the state is there and says so.
template <auto readFunction>
bool readsOn(const TumblerStore&, const TumblerID&)
{
    const auto read = readFunction();
    return read && read();
}

// Available where the optional system functions that read and write the state are both there.
template <auto readFunction, auto writeFunction>
bool bothFound()
{
    return readFunction() && writeFunction();
}

// The entry of a tumbler that starts and stops one controller of the store, and is on while the
// controller says so: controllerEntry<&TumblerStore::quitGuard, &QuitGuard::start, &QuitGuard::stop,
// &QuitGuard::isOn>().
template <auto controller, auto start, auto stop, auto isOn>
constexpr TumblerEntry controllerEntry()
{
    return {.apply = [](Tumbler t, bool on) -> QCoro::Task<> {
                auto& driven = (t.store.*controller)();
                on ? (driven.*start)() : (driven.*stop)();
                co_return;
            },
            .read = [](const TumblerStore& store, const TumblerID&) { return ((store.*controller)().*isOn)(); }};
}

} // namespace tumblers::entries
