#pragma once

#include "model/catalog/tumbler_id.h"
#include "support/tumbler_error.h"

#include <QCoro/QCoroTask>
#include <QStringList>

#include <optional>

namespace tumblers {

class TumblerStore;
struct BoolPreference;

// The tumbler an entry works on: its store and id, with the store's bookkeeping an entry may touch.
class Tumbler {
public:
    Tumbler(TumblerStore& store, TumblerID id) : store(store), id(id) {}

    TumblerStore& store;
    const TumblerID id;

    // A short note under the tumbler, gone after 4 s unless replaced.
    void say(const QString& text) const;
    // What the tumbler overwrote and puts back when it turns off; empty when there is none.
    QStringList record() const;
    bool hasRecord() const;
    void setRecord(std::optional<QStringList> record) const;
    // Turns a Boolean preference to its on-value, keeping the old value as the undo record, or puts
    // the recorded value back.
    void flip(const BoolPreference& preference, bool on) const;
    // The state of a user-defined switch as its state line last said.
    void setCustomState(bool on) const;
    void setCapsLockEscape(bool on) const;
};

// What a tumbler does: each built-in tumbler has one entry, in the file of its catalogue group
// (entries/<group>.cpp); the user-defined tumblers share one. The store's set, read, confirm,
// availability and setup look the tumbler's entry up. Absent parts do nothing.
struct TumblerEntry {
    // What turning the tumbler on or off does to the Mac (an action runs whatever `on` says). None for
    // the choices, which change only by choosing.
    QCoro::Task<> (*apply)(Tumbler tumbler, bool on) = nullptr;
    // The present state as the Mac, a controller or the undo record says; never throws. None: never on.
    bool (*read)(const TumblerStore& store, const TumblerID& id) = nullptr;
    // Asks the Mac whether the tumbler can work here; asked once, then again at each refresh. None:
    // it can.
    bool (*probe)() = nullptr;
    // Whether the tumbler can work, from what the store knows now (asked every time).
    bool (*available)(const TumblerStore& store) = nullptr;
    // Whether the user must set something up first.
    bool (*needsSetup)(const TumblerStore& store, const TumblerID& id) = nullptr;
    // Asks the user where the change reaches far; false stops it.
    QCoro::Task<bool> (*confirm)(Tumbler tumbler, bool on) = nullptr;
    // After a set that worked, with the state asked for.
    void (*settled)(Tumbler tumbler, bool on) = nullptr;
    // Drawn in see-through windows over the screen: refused while no compositor runs, where such a
    // window would black the screen out, and turned off when the compositor stops.
    bool seeThrough = false;

    static const TumblerEntry& of(const TumblerID& id);
    // The built-in tumblers that probe the Mac for their availability, in catalogue order.
    static const QList<TumblerID>& probed();
    // The built-in tumblers drawn in see-through windows, in catalogue order.
    static const QList<TumblerID>& seeThroughTumblers();
    // Why a see-through tumbler cannot turn on now.
    static TumblerError noCompositor();
};

// One row of a family's table.
struct TumblerEntryRow {
    TumblerID::Builtin id;
    TumblerEntry entry;
};

} // namespace tumblers
