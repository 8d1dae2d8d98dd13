// The display's tumblers: appearance, colour and the accessibility settings of the screen.

#include "model/store/entries/entries.h"

#include "model/store/tumbler_store.h"
#include "platform/apps/workspace.h"
#include "system/display/brightness.h"
#include "system/display/grayscale.h"
#include "system/display/transparency.h"
#include "system/preferences/appearance_prefs.h"
#include "system/preferences/prefs.h"
#include "system/tools/script.h"

namespace tumblers::entries {

namespace {

using Builtin = TumblerID::Builtin;

// Turns the display setting of the brightness client on or off.
template <platform::SystemObject (*client)()>
QCoro::Task<> enables(Tumbler, bool on)
{
    // The client is a template argument in the form of a function, called here on each switch. The
    // table can therefore name Brightness::blueLight or Brightness::trueTone without obtaining a
    // client when it is built.
    Brightness::setEnabled(client(), on);
    co_return;
}

// In these rows apply changes a setting, read tells whether it is on, and probe tells whether this
// Mac offers it. Dark mode and reduced motion have no probe and keep that field's default.
const TumblerEntryRow displayRows[] = {
    {Builtin::darkMode,
     {.apply = [](Tumbler, bool on) -> QCoro::Task<> {
          AppearancePrefs::setDark(on);
          co_return;
      },
      .read = [](const TumblerStore&, const TumblerID&) { return AppearancePrefs::isDark(); }}},

    {Builtin::nightShift,
     {.apply = enables<Brightness::blueLight>,
      .read =
          [](const TumblerStore&, const TumblerID&) {
              // The status is optional. Having none counts as off here and as unavailable in the
              // probe, so the value is never dereferenced while empty.
              const auto status = Brightness::nightShiftStatus();
              return status && status->enabled();
          },
      .probe =
          [] {
              const auto status = Brightness::nightShiftStatus();
              // Availability is a separate question from being enabled: Night Shift that is
              // present but switched off passes the probe and reads as off.
              return status && status->available();
          }}},

    {Builtin::trueTone,
     {.apply = enables<Brightness::trueTone>,
      .read =
          [](const TumblerStore&, const TumblerID&) {
              // The order of the tests matters. The client must exist before it is asked anything,
              // and sending a message that an object does not respond to raises an exception in
              // Objective-C, so respondsTo comes before send.
              const platform::SystemObject client = Brightness::trueTone();
              return client && client.respondsTo(QStringLiteral("enabled")) &&
                     client.send(QStringLiteral("enabled")).toBool();
          },
      .probe =
          [] {
              const platform::SystemObject client = Brightness::trueTone();
              // Both answers must be yes. A client that lacks either method, or says it is not
              // supported, fails before "available" is sent.
              if (!client || !client.respondsTo(QStringLiteral("supported")) ||
                  !client.send(QStringLiteral("supported")).toBool() || !client.respondsTo(QStringLiteral("available")))
                  return false;
              return client.send(QStringLiteral("available")).toBool();
          }}},

    {Builtin::grayscale,
     {.apply = applies<Grayscale::set>,
      .read = readsOn<Grayscale::readState>,
      .probe = bothFound<Grayscale::readState, Grayscale::writeState>}},

    {Builtin::reduceTransparency,
     {.apply = applies<Transparency::setReduced>,
      .read = readsOn<Transparency::readReduced>,
      .probe = bothFound<Transparency::readReduced, Transparency::writeReduced>}},

    {Builtin::increaseContrast,
     {.apply = applies<Transparency::setContrast>,
      .read = readsOn<Transparency::readContrast>,
      .probe = bothFound<Transparency::readContrast, Transparency::writeContrast>}},

    {Builtin::reduceMotion,
     {.apply = applies<ReduceMotion::set>,
      .read = [](const TumblerStore&,
                 const TumblerID&) { return platform::Workspace::shared().accessibilityDisplayShouldReduceMotion(); }}},
};

} // namespace

std::span<const TumblerEntryRow> displayEntries()
{
    // The rows have static storage duration, so the returned view outlives the call.
    return displayRows;
}

} // namespace tumblers::entries
