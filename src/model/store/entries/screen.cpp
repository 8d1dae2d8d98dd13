// The screen's tumblers: the desktop, the Dock, the menu bar, the covers and effects drawn over the
// screen and the watchers of the pointer.

#include "model/store/entries/entries.h"

#include "model/store/tumbler_store.h"
#include "platform/apps/workspace.h"
#include "platform/input/accessibility.h"
#include "platform/preferences/distributed_notifications.h"
#include "support/localization.h"
#include "system/apps/app_hiding.h"
#include "system/apps/kept_apps.h"
#include "system/apps/menu_bar_icons.h"
#include "system/apps/restart.h"
#include "system/display/notch_wallpaper.h"
#include "system/input/pointer_hider.h"
#include "system/preferences/bool_preference.h"
#include "system/preferences/dock_prefs.h"
#include "system/preferences/hot_corners.h"
#include "system/preferences/menu_clock.h"
#include "system/preferences/prefs.h"
#include "system/preferences/stage_manager.h"
#include "system/tools/script.h"

namespace tumblers::entries {

namespace {

using Builtin = TumblerID::Builtin;

// The Boolean preference that hides the desktop icons by the method, if it works through one: on
// records the old value, off puts it back or removes the key.
std::optional<BoolPreference> desktopIconsPreference(DesktopIconsMethod method)
{
    // The two keys have opposite senses: CreateDesktop hides the icons when false,
    // StandardHideDesktopIcons when true. The value that counts as on is therefore false in the
    // first case and true in the second.
    switch (method) {
    case DesktopIconsMethod::finder:
        return BoolPreference{QStringLiteral("CreateDesktop"), QStringLiteral("com.apple.finder"), false, true,
                              BoolPreference::Off::removed};
    case DesktopIconsMethod::desktopSetting:
        return BoolPreference{QStringLiteral("StandardHideDesktopIcons"), QStringLiteral("com.apple.WindowManager"),
                              true, false, BoolPreference::Off::removed};
    case DesktopIconsMethod::cover:
        break;
    }
    // The cover method has no preference. A caller must rule it out before dereferencing the
    // result, as the apply of the desktop icons does, or test the optional, as its read does.
    return std::nullopt;
}

// Both the apply and the read of the menu bar row build the preference here, so the write and the
// read back cannot drift to different keys.
BoolPreference menuBarAutoHide()
{
    return {QStringLiteral("_HIHideMenuBar"), Prefs::global};
}

// Hides every regular app but the own one, the subject and the kept ones; the record holds
// "<pid> <bundle id>" of each app that did hide, so that turning off never shows an app that merely
// got the same pid later.
void hideOtherApps(Tumbler t)
{
    // Taken once, before the first app hides, so the same app is spared throughout the loop.
    // Without a subject only the own app and the kept ones are spared.
    const std::optional<platform::RunningApp> target = KeptApps::shared().subject();
    const qint32 own = platform::Workspace::shared().currentApp().pid;
    QStringList hidden;
    bool untrusted = false;
    for (const platform::RunningApp& app : platform::Workspace::shared().runningApps()) {
        // An app that is already hidden is skipped and so stays out of the record; turning off
        // later leaves it hidden, as it was before.
        if (app.policy != platform::ActivationPolicy::regular || app.hidden || app.pid == own ||
            (target && app.pid == target->pid) || KeptApps::shared().keeps(app))
            continue;
        switch (AppHiding::setHidden(app, true)) {
        case AppHiding::Outcome::done:
            hidden.append(QStringLiteral("%1 %2").arg(app.pid).arg(app.bundleID));
            break;
        // The loop goes on after this outcome, so one app that can't be hidden does not keep the
        // rest on the screen.
        case AppHiding::Outcome::needsAccessibility:
            untrusted = true;
            break;
        case AppHiding::Outcome::refused:
            break;
        }
    }
    // Must come before the throw below: the apps that did hide are then on record and can be shown
    // again even though turning on reports an error. If none hid, the record is an empty list,
    // which the row's read takes as off.
    t.setRecord(hidden);
    if (untrusted) {
        platform::Accessibility::isTrusted(true);
        throw TumblerError::needsAccessibility(
            L("Tumblers needs Accessibility to hide apps that don't hide themselves."));
    }
}

// Shows the apps of the record that still run under the same pid and bundle id.
void showHiddenApps(Tumbler t)
{
    // Pairs of pid and bundle id, so that one pass over the running apps can test both at once.
    QSet<std::pair<qint32, QString>> apps;
    for (const QString& entry : t.record()) {
        const qsizetype space = entry.indexOf(QLatin1Char(' '));
        bool ok = false;
        // "412 com.example.app" has its space at 3 and gives pid 412 and the text from index 4 on.
        // An entry without a space, or with no number before it, leaves ok false and is skipped.
        const qint32 pid = space < 0 ? 0 : entry.left(space).toInt(&ok, 10);
        if (ok)
            apps.insert({pid, entry.mid(space + 1)});
    }
    for (const platform::RunningApp& app : platform::Workspace::shared().runningApps()) {
        if (apps.contains({app.pid, app.bundleID}))
            AppHiding::setHidden(app, false);
    }
    // Dropped whether or not every app could be shown; from here on the tumbler reads as off.
    t.setRecord(std::nullopt);
}

// For tumblers whose state can't be read back from the system: the undo record itself is the
// state. Even an empty record counts as on here, unlike in the read of otherApps, so turning off
// must remove the record and not just empty it.
bool onWhileRecorded(const TumblerStore& store, const TumblerID& id)
{
    return store.undo().contains(id);
}

const TumblerEntryRow screenRows[] = {
    {Builtin::desktopIcons,
     {.apply = [](Tumbler t, bool on) -> QCoro::Task<> {
          // The method is asked for on each switch and each read, so a changed setting is followed
          // without rebuilding the table.
          const DesktopIconsMethod method = t.store.desktopIconsMethod();
          if (method == DesktopIconsMethod::cover) {
              on ? t.store.desktopCover().show() : t.store.desktopCover().hide();
              co_return;
          }
          // The dereference relies on the return above: the remaining methods both have a
          // preference.
          t.flip(*desktopIconsPreference(method), on);
          // Finder picks up CreateDesktop when it launches, hence the restart. The other key
          // belongs to WindowManager and gets none.
          if (method == DesktopIconsMethod::finder)
              co_await Restart::app(QStringLiteral("Finder"));
      },
      .read =
          [](const TumblerStore& store, const TumblerID&) {
              if (const auto preference = desktopIconsPreference(store.desktopIconsMethod()))
                  return preference->isOn();
              return store.desktopCover().isShown();
          }}},

    {Builtin::backdrop,
     controllerEntry<&TumblerStore::backdrop, &Backdrop::show, &Backdrop::hide, &Backdrop::isShown>()},

    {Builtin::otherApps,
     {.apply = [](Tumbler t, bool on) -> QCoro::Task<> {
          // The record serves as both undo data and state: hiding fills it, showing removes it,
          // and the read below is on while it holds at least one app.
          on ? hideOtherApps(t) : showHiddenApps(t);
          co_return;
      },
      .read = [](const TumblerStore& store, const TumblerID& id) { return !store.undo().value(id).isEmpty(); }}},

    {Builtin::dock,
     {.apply = [](Tumbler, bool on) -> QCoro::Task<> {
          DockPrefs::setAutohides(on);
          co_return;
      },
      .read = [](const TumblerStore&, const TumblerID&) { return DockPrefs::autohides(); }}},

    {Builtin::menuBar,
     {.apply = [](Tumbler t, bool on) -> QCoro::Task<> {
          // The three methods share nothing but this row. Apply and read must branch on the same
          // setting, or the tumbler would show the state of one method while switching another.
          switch (t.store.menuBarMethod()) {
          case MenuBarMethod::icons:
              on ? t.store.menuBarIcons().show() : t.store.menuBarIcons().hide();
              break;
          case MenuBarMethod::cover:
              on ? t.store.menuBarCover().show() : t.store.menuBarCover().hide();
              break;
          case MenuBarMethod::autoHide:
              // Set directly and not through t.flip, so this branch passes no undo record on. The
              // notification follows the write because a listener that reacts to it reads the
              // preference again and must find the new value.
              menuBarAutoHide().set(on);
              platform::DistributedNotificationCenter::shared().post(
                  QStringLiteral("AppleInterfaceMenuBarHidingChangedNotification"));
              break;
          }
          co_return;
      },
      .read =
          [](const TumblerStore& store, const TumblerID&) {
              switch (store.menuBarMethod()) {
              case MenuBarMethod::icons:
                  return store.menuBarIcons().active();
              case MenuBarMethod::cover:
                  return store.menuBarCover().isShown();
              case MenuBarMethod::autoHide:
                  return menuBarAutoHide().isOn();
              }
              return false;
          },
      .needsSetup =
          [](const TumblerStore& store, const TumblerID&) {
              // Only the icons method can lack setup: it needs Accessibility and at least one icon
              // counted as hidden. With the cover or auto-hide the first test fails and neither of
              // the others is evaluated.
              return store.menuBarMethod() == MenuBarMethod::icons &&
                     (!platform::Accessibility::isTrusted(false) || store.menuBarIcons().hiddenCount() == 0);
          }}},

    {Builtin::spotlight,
     [] {
         // The factory has no parameter for seeThrough, so a lambda, called on the spot, takes the
         // finished entry and sets the one extra field.
         TumblerEntry entry =
             controllerEntry<&TumblerStore::spotlight, &Spotlight::show, &Spotlight::hide, &Spotlight::isShown>();
         entry.seeThrough = true;
         return entry;
     }()},

    {Builtin::hotCorners,
     {.apply = [](Tumbler t, bool on) -> QCoro::Task<> {
          if (on) {
              // A repeated turn-on neither pauses again nor replaces the record, which keeps the
              // corners from before the first pause. If pause() throws, nothing is recorded and
              // the tumbler still reads as off.
              if (!t.hasRecord())
                  t.setRecord(co_await HotCorners::pause());
          } else {
              // Restores only what a pause recorded. The record is removed after the restore has
              // finished, so a restore that throws leaves it in place for another attempt.
              if (t.hasRecord())
                  co_await HotCorners::restore(t.record());
              t.setRecord(std::nullopt);
          }
      },
      .read = onWhileRecorded}},

    {Builtin::hidePointer,
     controllerEntry<&TumblerStore::pointerHider, &PointerHider::start, &PointerHider::stop, &PointerHider::isOn>()},

    {Builtin::stageManager, switchEntry<StageManager::set, StageManager::isOn>()},

    // Changed only by choosing an edge.
    {Builtin::dockPosition, {}},

    {Builtin::dockMagnification, switchEntry<DockPrefs::setMagnifies, DockPrefs::magnifies>()},

    {Builtin::clockSeconds, switchEntry<MenuClock::setSeconds, MenuClock::showsSeconds>()},

    {Builtin::clock24, switchEntry<MenuClock::setHours24, MenuClock::is24Hour>()},

    {Builtin::hideNotch,
     {.apply = [](Tumbler t, bool on) -> QCoro::Task<> {
          if (on) {
              const QStringList entries = NotchWallpaper::show();
              // An empty result must not wipe an earlier record, which is still needed to restore
              // the wallpaper; the record already held is then written back.
              t.setRecord(entries.isEmpty() ? t.record() : entries);
          } else {
              // Needs the record, so it runs before the next line removes it. Removing it is also
              // what makes onWhileRecorded report off.
              NotchWallpaper::restore(t.record());
              t.setRecord(std::nullopt);
          }
          co_return;
      },
      .read = onWhileRecorded,
      .probe = [] { return NotchWallpaper::hasNotch(); }}},

    {Builtin::snow,
     {.apply = [](Tumbler t, bool on) -> QCoro::Task<> {
          Snow& snow = t.store.snow();
          if (on)
              snow.show();
          else
              snow.hide();
          co_return;
      },
      .read = [](const TumblerStore& store, const TumblerID&) { return store.snow().isOn(); },
      .settled = [](Tumbler t, bool on) { t.store.snowSeason(on); },
      .seeThrough = true}},
};

} // namespace

// The span points into an array with static storage, so it and its rows stay valid for as long as
// the program runs.
std::span<const TumblerEntryRow> screenEntries()
{
    return screenRows;
}

} // namespace tumblers::entries
