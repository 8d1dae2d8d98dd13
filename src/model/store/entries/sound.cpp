// The sound's tumblers: alert sounds, the microphone and the background sounds.

#include "model/store/entries/entries.h"

#include "model/store/tumbler_store.h"
#include "platform/apps/process_info.h"
#include "support/clock.h"
#include "system/audio/alert_volume.h"
#include "system/audio/background_sounds.h"
#include "system/audio/microphone.h"
#include "system/preferences/prefs.h"

namespace tumblers::entries {

namespace {

using Builtin = TumblerID::Builtin;

// On means silenced for the first two rows: alertSounds is on at volume 0 and microphone while
// muted. Their records hold the level to go back to.
const TumblerEntryRow soundRows[] = {
    {Builtin::alertSounds,
     {.apply = [](Tumbler t, bool on) -> QCoro::Task<> {
          if (on) {
              // The volume has to be recorded before it is set to 0, since current() would report
              // the silence afterwards.
              t.setRecord(QStringList{QString::number(AlertVolume::current())});
              AlertVolume::set(0);
          } else {
              const QStringList record = t.record();
              bool ok = false;
              // A record of "40" gives 40 with ok true. A missing or unreadable one leaves ok
              // false, and the volume becomes 75 instead of staying silent.
              const int saved = record.isEmpty() ? 0 : record.first().toInt(&ok, 10);
              AlertVolume::set(ok ? saved : 75); // the record stays when this throws
              t.setRecord(std::nullopt);
          }
          co_return;
      },
      .read = [](const TumblerStore&, const TumblerID&) { return AlertVolume::current() == 0; }}},

    {Builtin::microphone,
     {.apply = [](Tumbler t, bool on) -> QCoro::Task<> {
          // Ends talking first, because the read below reports on while talking() holds, whatever
          // the microphone itself says; turning off would otherwise still read as on.
          t.store.setTalking(false);
          // The recorded level goes in as the one to return to, and the level from before comes
          // back if there is one. Only muting stores it; unmuting, or muting without a known
          // level, clears the record.
          const std::optional<float> previous = Microphone::setMuted(on, firstFloat(t.record()));
          if (on && previous)
              t.setRecord(QStringList{shortest(*previous)});
          else
              t.setRecord(std::nullopt);
          co_return;
      },
      .read = [](const TumblerStore& store, const TumblerID&) { return store.talking() || Microphone::isMuted(); },
      .probe = [] { return Microphone::name().has_value(); },
      .settled = [](Tumbler t, bool) { t.store.updateMicSign(); }}},

    {Builtin::backgroundSounds,
     {.apply = [](Tumbler, bool on) -> QCoro::Task<> {
          BackgroundSounds::set(on);
          // Keeps in the app's own domain whether the sounds were last switched on from here;
          // turning them off here writes false.
          Prefs::set(BackgroundSounds::startedHereKey, on, platform::appDomain());
          // Holds the task open for 300 ms, so that whoever awaits it does not read the state in
          // the instant after the switch.
          co_await Clock::sleep(300ms);
      },
      .read = [](const TumblerStore&, const TumblerID&) { return BackgroundSounds::isOn(); },
      .probe = [] { return BackgroundSounds::isAvailable(); }}},
};

} // namespace

std::span<const TumblerEntryRow> soundEntries()
{
    return soundRows;
}

} // namespace tumblers::entries
