// The system's tumblers: keys and keyboard, the watchers of other apps, and the system preferences
// that are one switch each.

#include "model/store/entries/entries.h"

#include "model/store/tumbler_store.h"
#include "system/apps/app_watchers.h"
#include "system/power/keyboard_backlight.h"
#include "system/preferences/function_keys.h"
#include "system/preferences/key_repeat.h"
#include "system/preferences/prefs.h"

namespace tumblers::entries {

namespace {

using Builtin = TumblerID::Builtin;

BoolPreference reopenWindows(const TumblerID&)
{
    return {QStringLiteral("TALLogoutSavesState"), QStringLiteral("com.apple.loginwindow"), true, true};
}

BoolPreference shakeToFind(const TumblerID&)
{
    return {QStringLiteral("CGDisableCursorLocationMagnification"), Prefs::global, false};
}

// Caps Lock becomes Escape or the Hyper key (the setting says which), or itself again.
QCoro::Task<> setCapsLock(Tumbler t, bool on)
{
    HyperKey& hyperKey = t.store.hyperKey();
    std::optional<CapsLock::Role> role;
    if (on) {
        role = t.store.capsLockRole();
        *role == CapsLock::Role::hyper ? hyperKey.start() : hyperKey.stop();
    } else {
        hyperKey.stop();
    }
    try {
        co_await CapsLock::set(role);
    } catch (...) {
        // Caps Lock does not produce F18 then: a running Hyper tap would only swallow a real F18.
        hyperKey.stop();
        throw;
    }
    t.setCapsLockEscape(on);
}

const TumblerEntryRow systemRows[] = {
    {Builtin::functionKeys, switchEntry<FunctionKeys::set, FunctionKeys::isStandard>()},

    // Changed only by choosing a browser.
    {Builtin::browser, {}},

    {Builtin::hideOnLeave,
     controllerEntry<&TumblerStore::leaveHider, &LeaveHider::start, &LeaveHider::stop, &LeaveHider::isOn>()},

    {Builtin::askBeforeQuit,
     controllerEntry<&TumblerStore::quitGuard, &QuitGuard::start, &QuitGuard::stop, &QuitGuard::isOn>()},

    {Builtin::quitOnLastWindow, controllerEntry<&TumblerStore::lastWindow, &LastWindowWatcher::start,
                                                &LastWindowWatcher::stop, &LastWindowWatcher::isOn>()},

    {Builtin::capsLockEscape,
     {.apply = setCapsLock,
      .read = [](const TumblerStore& store, const TumblerID&) { return store.capsLockEscape(); }}},

    {Builtin::keyRepeat,
     {.apply = [](Tumbler t, bool on) -> QCoro::Task<> {
          if (on) {
              // A repeated turn-on keeps the values from before the first one.
              if (!t.hasRecord())
                  t.setRecord(QStringList{KeyRepeat::current()});
              KeyRepeat::setFast();
          } else {
              const QStringList record = t.record();
              KeyRepeat::restore(record.isEmpty() ? std::nullopt : std::optional(record.first()));
              t.setRecord(std::nullopt);
          }
          co_return;
      },
      .read = [](const TumblerStore&, const TumblerID&) { return KeyRepeat::isFast(); }}},

    {Builtin::reopenWindows, preferenceEntry<reopenWindows>()},
    {Builtin::shakeToFind, preferenceEntry<shakeToFind>()},

    {Builtin::keyboardBacklight,
     {.apply = [](Tumbler t, bool on) -> QCoro::Task<> {
          if (on) {
              if (!t.hasRecord()) {
                  if (const auto brightness = KeyboardBacklight::current())
                      t.setRecord(QStringList{shortest(float(*brightness))});
              }
              KeyboardBacklight::set(float(t.store.keyboardLevel() / 100));
          } else if (t.store.keyboardMoved()) {
              // The user set the backlight by hand since: leave it.
              t.setRecord(std::nullopt);
          } else {
              KeyboardBacklight::set(firstFloat(t.record()).value_or(0.5f));
              t.setRecord(std::nullopt);
          }
          co_return;
      },
      .read = [](const TumblerStore& store, const TumblerID& id) { return store.undo().contains(id); },
      .probe = [] { return KeyboardBacklight::keyboard().has_value(); }}},
};

} // namespace

std::span<const TumblerEntryRow> systemEntries()
{
    return systemRows;
}

} // namespace tumblers::entries
