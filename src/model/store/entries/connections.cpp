// The connections' tumblers: headphones, Wi-Fi and Bluetooth.

#include "model/store/entries/entries.h"

#include "model/store/tumbler_store.h"
#include "platform/devices/radios.h"
#include "support/clock.h"
#include "support/localization.h"
#include "system/radios/air_pods.h"
#include "system/radios/bluetooth.h"
#include "system/radios/wifi.h"
#include "system/tools/confirm.h"

#include <QLocale>

namespace tumblers::entries {

namespace {

using Builtin = TumblerID::Builtin;

// The rows differ in where their state comes from: headphones are read from the device list held
// in the store, while Wi-Fi and Bluetooth ask the system when read.
const TumblerEntryRow connectionsRows[] = {
    {Builtin::airPods,
     {.apply = [](Tumbler t, bool on) -> QCoro::Task<> {
          if (!t.store.airPodsDevice())
              throw TumblerError::needsSetup(L("Pick your headphones first."));
          // The id is copied out of the store, so a new choice made during the waits below does
          // not redirect this call.
          const QString device = *t.store.airPodsDevice();
          co_await AirPods::setConnected(device, on);
          co_await Clock::sleep(600ms);
          // Storing a fresh discovery is what updates the row's state, since read looks only at
          // the stored list. Without it the old connection state would go on being shown.
          t.store.setAirPodsDevices(co_await AirPods::discover());
      },
      .read =
          [](const TumblerStore& store, const TumblerID&) {
              if (!store.airPodsDevice())
                  return false;
              // A chosen device that is not in the list falls out of the loop and reads as off.
              for (const AirPods::Device& device : store.airPodsDevices()) {
                  if (AirPods::sameDevice(device.id, *store.airPodsDevice()))
                      return device.isConnected;
              }
              return false;
          },
      .available = [](const TumblerStore& store) { return !store.airPodsDevices().isEmpty(); },
      .needsSetup = [](const TumblerStore& store, const TumblerID&) { return !store.airPodsDevice().has_value(); }}},

    {Builtin::wifi,
     {.apply = applies<WiFi::set>,
      .read =
          [](const TumblerStore&, const TumblerID&) {
              // A Mac without a Wi-Fi interface reads as off, and the probe below reports the
              // interface as not found.
              const auto wifi = platform::WiFiInterface::defaultInterface();
              return wifi && wifi->powerOn();
          },
      .probe = [] { return platform::WiFiInterface::defaultInterface().has_value(); }}},

    {Builtin::bluetooth,
     {.apply = [](Tumbler, bool on) -> QCoro::Task<> {
          Bluetooth::set(on);
          co_await Clock::sleep(600ms);
      },
      .read = readsOn<Bluetooth::readState>,
      .probe = bothFound<Bluetooth::readState, Bluetooth::writeState>,
      // Turning off asks first while keyboards, mice or headphones are connected through it.
      .confirm = [](Tumbler, bool on) -> QCoro::Task<bool> {
          // Turning on cuts nothing off, so it goes ahead without a question.
          if (on)
              co_return true;
          const QStringList inputs = Bluetooth::connectedInputs();
          // With no connected inputs there is nothing to warn about, and the sentence below would
          // have no names to begin with.
          if (inputs.isEmpty())
              co_return true;
          co_return Confirm::ask(L("Turn off Bluetooth?"),
                                 QLocale().createSeparatedList(inputs) + L(" stop working until Bluetooth is back on."),
                                 L("Turn Off"));
      }}},
};

} // namespace

std::span<const TumblerEntryRow> connectionsEntries()
{
    // The span points into an array with static storage duration, so callers may keep it.
    return connectionsRows;
}

} // namespace tumblers::entries
