// The tumblers of time: the timer, the stopwatch, focus sessions, break reminders and the chime,
// all kept by the clocks.

#include "model/store/entries/entries.h"

#include "model/clocks/clocks.h"
#include "model/store/tumbler_store.h"
#include "support/clock.h"
#include "support/localization.h"

namespace tumblers::entries {

namespace {

using Builtin = TumblerID::Builtin;

// No row here keeps an undo record: every state is read back from the shared Clocks object, which
// the applies change.
const TumblerEntryRow timeRows[] = {
    {Builtin::timer,
     {.apply = [](Tumbler t, bool on) -> QCoro::Task<> {
          if (on) {
              // An id without an entry yields a default OffTimer from the hash, so an unset timer
              // and one that gives no deadline from now both end in the error. It is thrown before
              // startTimer(), so the clocks are left as they were.
              if (!t.store.offTimers().value(t.id).deadline(Clock::now()))
                  throw TumblerError::needsSetup(L("Set a time first."));
              Clocks::shared().startTimer();
          } else {
              Clocks::shared().stopTimer();
          }
          co_return;
      },
      .read = [](const TumblerStore&, const TumblerID&) { return Clocks::shared().timerOn(); },
      .settled = [](Tumbler, bool) { Clocks::shared().panel().update(); }}},

    {Builtin::stopwatch,
     {.apply = [](Tumbler t, bool on) -> QCoro::Task<> {
          if (on) {
              // Turning off is guarded below by stopwatchStart(): if the stopwatch is not running,
              // nothing is stopped and no message with a meaningless time appears.
              Clocks::shared().startStopwatch();
          } else if (Clocks::shared().stopwatchStart()) {
              // The elapsed seconds come from the stop itself and must be kept for the message,
              // since the read treats a missing start as stopped.
              const double seconds = Clocks::shared().stopStopwatch();
              t.say(L("Stopped at %1").arg(Clock::span(seconds)));
          }
          co_return;
      },
      .read = [](const TumblerStore&, const TumblerID&) { return Clocks::shared().stopwatchStart().has_value(); }}},

    {Builtin::focusSessions,
     {.apply = [](Tumbler, bool on) -> QCoro::Task<> {
          // Both directions are awaited, so an error from starting or stopping reaches the caller
          // of the entry, and the task ends only after the clocks have finished the change.
          if (on)
              co_await Clocks::shared().startFocus();
          else
              co_await Clocks::shared().stopFocus();
      },
      .read = [](const TumblerStore&, const TumblerID&) { return Clocks::shared().phase().has_value(); }}},

    {Builtin::breakReminder,
     {.apply = [](Tumbler, bool on) -> QCoro::Task<> {
          Clocks::shared().setReminders(on);
          co_return;
      },
      .read = [](const TumblerStore&, const TumblerID&) { return Clocks::shared().remindersOn(); }}},

    {Builtin::hourlyChime,
     {.apply = [](Tumbler, bool on) -> QCoro::Task<> {
          // Like the reminders above, just a stored switch of the clocks: setting the same state
          // twice needs no guard here.
          Clocks::shared().setChime(on);
          co_return;
      },
      .read = [](const TumblerStore&, const TumblerID&) { return Clocks::shared().chimeOn(); }}},
};

} // namespace

std::span<const TumblerEntryRow> timeEntries()
{
    return timeRows;
}

} // namespace tumblers::entries
