// The tumblers of focus and power: Do Not Disturb, staying awake, Low Power Mode, and the keyboard
// lock and cleaning mode that hold the keys back.

#include "model/store/entries/entries.h"

#include "model/store/tumbler_store.h"
#include "platform/devices/power.h"
#include "support/clock.h"
#include "support/stored_value.h"
#include "system/helper/helper.h"
#include "system/input/cleaning_mode.h"
#include "system/input/keyboard_lock.h"
#include "system/power/low_power.h"
#include "system/power/power_assertion.h"
#include "system/tools/focus.h"

namespace tumblers::entries {

namespace {

using Builtin = TumblerID::Builtin;

// Low Power Mode on battery and charger through the helper; the record keeps the values from before.
QCoro::Task<> setLowPower(Tumbler t, bool on)
{
    const std::optional<QString> setting = LowPower::setting();
    if (!setting)
        throw TumblerError::notOnThisMac();
    const QString key = *setting;
    if (on) {
        const LowPower::Values values = co_await LowPower::current(key);
        t.setRecord(QStringList{QString::number(values.battery), QString::number(values.charger)});
        co_await Helper::shared().setPowerMode(key, 1, 1);
    } else {
        QList<qint64> saved;
        for (const QString& entry : t.record()) {
            if (const auto value = parseDecimal(entry))
                saved.append(*value);
        }
        // A saved 1 (Low Power Mode on) or a missing value goes back as 0.
        auto restored = [&](qsizetype index) {
            const qint64 value = saved.value(index, 0);
            return value == 1 ? 0 : value;
        };
        co_await Helper::shared().setPowerMode(key, int(restored(0)), int(restored(1)));
        t.setRecord(std::nullopt);
    }
    co_await Clock::sleep(500ms);
}

const TumblerEntryRow focusRows[] = {
    {Builtin::doNotDisturb,
     {.apply = [](Tumbler, bool on) -> QCoro::Task<> {
          co_await Focus::set(on);
          co_await Clock::sleep(400ms);
      },
      // Without a readable Focus state the stored state stands.
      .read =
          [](const TumblerStore& store, const TumblerID& id) {
              const auto modes = Focus::activeModes();
              return modes ? !modes->isEmpty() : store.states().value(id);
          },
      .needsSetup =
          [](const TumblerStore& store, const TumblerID&) {
              return !store.focusShortcuts().contains(Focus::onShortcut) ||
                     !store.focusShortcuts().contains(Focus::offShortcut);
          }}},

    {Builtin::keepAwake,
     {.apply = applies<PowerAssertion::hold>,
      .read = [](const TumblerStore&, const TumblerID&) { return PowerAssertion::id() != 0; }}},

    {Builtin::keyboardLock,
     controllerEntry<&TumblerStore::keyboardLock, &KeyboardLock::lock, &KeyboardLock::unlock, &KeyboardLock::isOn>()},

    {Builtin::lowPower,
     {.apply = setLowPower,
      .read = [](const TumblerStore&, const TumblerID&) { return platform::power::isLowPowerModeEnabled(); },
      .probe = [] { return LowPower::setting().has_value(); },
      .needsSetup = needsHelper}},

    {Builtin::cleaning,
     controllerEntry<&TumblerStore::cleaning, &CleaningMode::start, &CleaningMode::stop, &CleaningMode::isOn>()},
};

} // namespace

std::span<const TumblerEntryRow> focusEntries()
{
    return focusRows;
}

} // namespace tumblers::entries
