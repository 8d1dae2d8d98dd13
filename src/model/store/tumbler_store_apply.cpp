// The back-end dispatch of the store: what turning each tumbler on or off does to the Mac, and how
// its present state is read back.

#include "model/store/tumbler_store.h"
#include "model/store/finder_option.h"

#include "support/clock.h"
#include "platform/preferences/distributed_notifications.h"
#include "support/localization.h"
#include "platform/devices/radios.h"
#include "platform/input/accessibility.h"
#include "platform/devices/power.h"
#include "platform/apps/process_info.h"
#include "platform/apps/workspace.h"
#include "system/audio/alert_volume.h"
#include "system/apps/app_hiding.h"
#include "system/apps/app_watchers.h"
#include "system/audio/background_sounds.h"
#include "system/radios/bluetooth.h"
#include "system/apps/disks.h"
#include "system/display/front_window.h"
#include "system/power/keyboard_backlight.h"
#include "system/display/notch_wallpaper.h"
#include "system/input/plain_paste.h"
#include "system/display/screen.h"
#include "system/tools/shortcuts.h"
#include "system/display/brightness.h"
#include "system/tools/focus.h"
#include "system/helper/helper.h"
#include "system/apps/kept_apps.h"
#include "system/input/cleaning_mode.h"
#include "system/input/keyboard_lock.h"
#include "system/power/low_power.h"
#include "system/audio/microphone.h"
#include "system/power/power_assertion.h"
#include "model/clocks/clocks.h"
#include "system/preferences/dock_prefs.h"
#include "system/preferences/finder_prefs.h"
#include "system/preferences/function_keys.h"
#include "system/display/grayscale.h"
#include "system/preferences/hidden_files.h"
#include "system/preferences/hot_corners.h"
#include "system/preferences/key_repeat.h"
#include "system/apps/menu_bar_icons.h"
#include "system/preferences/menu_clock.h"
#include "system/apps/other_apps.h"
#include "system/preferences/prefs.h"
#include "system/apps/restart.h"
#include "system/tools/script.h"
#include "system/preferences/stage_manager.h"
#include "support/stored_value.h"
#include "system/display/transparency.h"
#include "system/radios/wifi.h"

#include <QClipboard>
#include <QGuiApplication>

namespace tumblers {

namespace {

const QString finderDomain = QStringLiteral("com.apple.finder");
const QString windowManagerDomain = QStringLiteral("com.apple.WindowManager");

struct FlipPreference {
    BoolPreference preference;
    bool restartsFinder = false;
};

// The tumblers that switch one Boolean preference, keeping the old value as their undo record.
std::optional<FlipPreference> flipPreference(const TumblerID& id)
{
    if (id == TumblerID::reopenWindows)
        return FlipPreference{
            {QStringLiteral("TALLogoutSavesState"), QStringLiteral("com.apple.loginwindow"), true, true}};
    if (id == TumblerID::shakeToFind)
        return FlipPreference{{QStringLiteral("CGDisableCursorLocationMagnification"), Prefs::global, false}};
    if (const auto option = finderOption(id))
        return FlipPreference{FinderPrefs::key(*option), true};
    return std::nullopt;
}

// The Boolean preference that hides the desktop icons by the method, if it works through one: on
// records the old value, off puts it back or removes the key.
std::optional<BoolPreference> desktopIconsPreference(DesktopIconsMethod method)
{
    switch (method) {
    case DesktopIconsMethod::finder:
        return BoolPreference{QStringLiteral("CreateDesktop"), finderDomain, false, true, BoolPreference::Off::removed};
    case DesktopIconsMethod::desktopSetting:
        return BoolPreference{QStringLiteral("StandardHideDesktopIcons"), windowManagerDomain, true, false,
                              BoolPreference::Off::removed};
    case DesktopIconsMethod::cover:
        break;
    }
    return std::nullopt;
}

BoolPreference menuBarAutoHide()
{
    return {QStringLiteral("_HIHideMenuBar"), Prefs::global};
}

std::optional<QString> firstEntry(const QStringList& record)
{
    return record.isEmpty() ? std::nullopt : std::optional(record.first());
}

std::optional<float> firstFloat(const QStringList& record)
{
    bool ok = false;
    const float value = record.isEmpty() ? 0 : record.first().toFloat(&ok);
    return ok ? std::optional(value) : std::nullopt;
}

// A volume or brightness in the shortest decimal form of a 32-bit float ("0.75").
QString shortest(float value)
{
    return QString::number(value, 'g', QLocale::FloatingPointShortest);
}

QString scriptBool(bool on)
{
    return on ? QStringLiteral(" true") : QStringLiteral(" false");
}

} // namespace

QCoro::Task<> TumblerStore::apply(TumblerID id, bool on)
{
    if (id.isCustom()) {
        const std::optional<CustomSwitch> definition = id.definition();
        if (!definition)
            throw TumblerError::failed(L("This switch is gone."));
        if (!definition->isComplete())
            throw TumblerError::needsSetup(L("Finish setting it up in Settings › Switches."));
        co_await CustomSwitches::perform(*definition, on);
        if (definition->kind == CustomSwitch::Kind::action) {
            say(L("Ran"), id);
            co_return;
        }
        const std::optional<bool> state = co_await CustomSwitches::readState(*definition);
        if (state) {
            customStates_.insert(id, *state);
            Q_EMIT customStatesChanged();
        }
        co_return;
    }

    if (id == TumblerID::browser || id == TumblerID::dockPosition)
        co_return; // changed only by choosing

    if (const auto preference = flipPreference(id)) {
        flip(id, preference->preference, on);
        if (preference->restartsFinder)
            co_await Restart::app(QStringLiteral("Finder"));
        co_return;
    }

    switch (*id.builtin()) {
    // Back-ends that take the wanted state.
    case TumblerID::Builtin::nightShift:
        Brightness::setEnabled(Brightness::blueLight(), on);
        co_return;
    case TumblerID::Builtin::trueTone:
        Brightness::setEnabled(Brightness::trueTone(), on);
        co_return;
    case TumblerID::Builtin::doNotDisturb:
        co_await Focus::set(on);
        co_await Clock::sleep(400ms);
        co_return;
    case TumblerID::Builtin::keepAwake:
        PowerAssertion::hold(on);
        co_return;
    case TumblerID::Builtin::backgroundSounds:
        BackgroundSounds::set(on);
        Prefs::set(BackgroundSounds::startedHereKey, on, platform::appDomain());
        co_await Clock::sleep(300ms);
        co_return;
    case TumblerID::Builtin::grayscale:
        Grayscale::set(on);
        co_return;
    case TumblerID::Builtin::stageManager:
        StageManager::set(on);
        co_return;
    case TumblerID::Builtin::hiddenFiles:
        co_await HiddenFiles::set(on);
        co_return;
    case TumblerID::Builtin::functionKeys:
        FunctionKeys::set(on);
        co_return;
    case TumblerID::Builtin::wifi:
        WiFi::set(on);
        co_return;
    case TumblerID::Builtin::bluetooth:
        Bluetooth::set(on);
        co_await Clock::sleep(600ms);
        co_return;
    case TumblerID::Builtin::dockMagnification:
        DockPrefs::setMagnifies(on);
        co_return;
    case TumblerID::Builtin::clockSeconds:
        co_await MenuClock::setSeconds(on);
        co_return;
    case TumblerID::Builtin::clock24:
        co_await MenuClock::setHours24(on);
        co_return;
    case TumblerID::Builtin::reduceTransparency:
        co_await Transparency::setReduced(on);
        co_return;
    case TumblerID::Builtin::increaseContrast:
        co_await Transparency::setContrast(on);
        co_return;
    case TumblerID::Builtin::reduceMotion:
        co_await ReduceMotion::set(on);
        co_return;
    case TumblerID::Builtin::breakReminder:
        Clocks::shared().setReminders(on);
        co_return;
    case TumblerID::Builtin::hourlyChime:
        Clocks::shared().setChime(on);
        co_return;
    case TumblerID::Builtin::dock:
        Script::run(QStringLiteral("tell application \"System Events\" to set autohide of dock preferences to") +
                        scriptBool(on),
                    Script::App::systemEvents);
        co_return;
    case TumblerID::Builtin::darkMode:
        Script::run(QStringLiteral("tell application \"System Events\" to tell appearance preferences to set dark "
                                   "mode to") +
                        scriptBool(on),
                    Script::App::systemEvents);
        co_return;

    // Controllers the store owns.
    case TumblerID::Builtin::backdrop:
        on ? backdrop().show() : backdrop().hide();
        co_return;
    case TumblerID::Builtin::spotlight:
        on ? spotlight().show() : spotlight().hide();
        co_return;
    case TumblerID::Builtin::keyboardLock:
        on ? keyboardLock().lock() : keyboardLock().unlock();
        co_return;
    case TumblerID::Builtin::cleaning:
        on ? cleaning().start() : cleaning().stop();
        co_return;
    case TumblerID::Builtin::hideOnLeave:
        on ? leaveHider().start() : leaveHider().stop();
        co_return;
    case TumblerID::Builtin::hidePointer:
        on ? pointerHider().start() : pointerHider().stop();
        co_return;
    case TumblerID::Builtin::askBeforeQuit:
        on ? quitGuard().start() : quitGuard().stop();
        co_return;
    case TumblerID::Builtin::quitOnLastWindow:
        on ? lastWindow().start() : lastWindow().stop();
        co_return;
    case TumblerID::Builtin::capsLockEscape: {
        std::optional<CapsLock::Role> role;
        if (on) {
            role = capsLockRole_;
            *role == CapsLock::Role::hyper ? hyperKey().start() : hyperKey().stop();
        } else {
            hyperKey().stop();
        }
        try {
            co_await CapsLock::set(role);
        } catch (...) {
            // Caps Lock does not produce F18 then: a running Hyper tap would only swallow a real F18.
            hyperKey().stop();
            throw;
        }
        if (capsLockEscape_ != on) {
            capsLockEscape_ = on;
            Q_EMIT capsLockEscapeChanged();
        }
        co_return;
    }
    case TumblerID::Builtin::snow:
        if (!on) {
            snow().hide();
        } else if (!snow().isOn) {
            snow().isOn = true;
            snow().watch();
            snow().update();
        }
        co_return;

    case TumblerID::Builtin::desktopIcons:
        if (desktopIconsMethod_ == DesktopIconsMethod::cover) {
            on ? desktopCover().show() : desktopCover().hide();
            co_return;
        }
        flip(id, *desktopIconsPreference(desktopIconsMethod_), on);
        if (desktopIconsMethod_ == DesktopIconsMethod::finder)
            co_await Restart::app(QStringLiteral("Finder"));
        co_return;

    case TumblerID::Builtin::menuBar:
        switch (menuBarMethod_) {
        case MenuBarMethod::icons:
            on ? menuBarIcons().show() : menuBarIcons().hide();
            break;
        case MenuBarMethod::cover:
            on ? menuBarCover().show() : menuBarCover().hide();
            break;
        case MenuBarMethod::autoHide:
            menuBarAutoHide().set(on);
            platform::DistributedNotificationCenter::shared().post(
                QStringLiteral("AppleInterfaceMenuBarHidingChangedNotification"));
            break;
        }
        co_return;

    case TumblerID::Builtin::otherApps:
        if (on) {
            const std::optional<platform::RunningApp> target = KeptApps::shared().subject();
            const qint32 own = platform::Workspace::shared().currentApp().pid;
            // The record holds "<pid> <bundle id>" of each app that did hide, so that turning off
            // never shows an app that merely got the same pid later.
            QStringList hidden;
            bool untrusted = false;
            for (const platform::RunningApp& app : platform::Workspace::shared().runningApps()) {
                if (app.policy != platform::ActivationPolicy::regular || app.hidden || app.pid == own ||
                    (target && app.pid == target->pid) || KeptApps::shared().keeps(app))
                    continue;
                switch (AppHiding::setHidden(app, true)) {
                case AppHiding::Outcome::done:
                    hidden.append(QStringLiteral("%1 %2").arg(app.pid).arg(app.bundleID));
                    break;
                case AppHiding::Outcome::needsAccessibility:
                    untrusted = true;
                    break;
                case AppHiding::Outcome::refused:
                    break;
                }
            }
            setUndoRecord(id, hidden);
            if (untrusted) {
                platform::Accessibility::isTrusted(true);
                throw TumblerError::needsAccessibility(L("Tumblers needs Accessibility to hide apps that don't hide themselves."));
            }
        } else {
            QSet<std::pair<qint32, QString>> apps;
            for (const QString& entry : undo_.value(id)) {
                const qsizetype space = entry.indexOf(QLatin1Char(' '));
                bool ok = false;
                const qint32 pid = space < 0 ? 0 : entry.left(space).toInt(&ok, 10);
                if (ok)
                    apps.insert({pid, entry.mid(space + 1)});
            }
            for (const platform::RunningApp& app : platform::Workspace::shared().runningApps()) {
                if (apps.contains({app.pid, app.bundleID}))
                    AppHiding::setHidden(app, false);
            }
            setUndoRecord(id, std::nullopt);
        }
        co_return;

    case TumblerID::Builtin::alertSounds:
        if (on) {
            setUndoRecord(id, QStringList{QString::number(AlertVolume::current())});
            AlertVolume::set(0);
        } else {
            bool ok = false;
            const int saved = firstEntry(undo_.value(id)).value_or(QString()).toInt(&ok, 10);
            AlertVolume::set(ok ? saved : 75); // the record stays when this throws
            setUndoRecord(id, std::nullopt);
        }
        co_return;

    case TumblerID::Builtin::microphone: {
        setTalking(false);
        const std::optional<float> previous = Microphone::setMuted(on, firstFloat(undo_.value(id)));
        if (on && previous)
            setUndoRecord(id, QStringList{shortest(*previous)});
        else
            setUndoRecord(id, std::nullopt);
        co_return;
    }

    case TumblerID::Builtin::lowPower: {
        const std::optional<QString> setting = LowPower::setting();
        if (!setting)
            throw TumblerError::notOnThisMac();
        if (on) {
            const QString key = *setting;
            const LowPower::Values values = co_await LowPower::current(key);
            setUndoRecord(id, QStringList{QString::number(values.battery), QString::number(values.charger)});
            co_await Helper::shared().setPowerMode(key, 1, 1);
        } else {
            QList<qint64> saved;
            for (const QString& entry : undo_.value(id)) {
                if (const auto value = parseDecimal(entry))
                    saved.append(*value);
            }
            // A saved 1 (Low Power Mode on) or a missing value goes back as 0.
            auto restored = [&](qsizetype index) {
                const qint64 value = saved.value(index, 0);
                return value == 1 ? 0 : value;
            };
            const QString key = *setting;
            co_await Helper::shared().setPowerMode(key, int(restored(0)), int(restored(1)));
            setUndoRecord(id, std::nullopt);
        }
        co_await Clock::sleep(500ms);
        co_return;
    }

    case TumblerID::Builtin::airPods: {
        if (!airPodsDevice_)
            throw TumblerError::needsSetup(L("Pick your headphones first."));
        const QString device = *airPodsDevice_;
        co_await AirPods::setConnected(device, on);
        co_await Clock::sleep(600ms);
        setAirPodsDevices(co_await AirPods::discover());
        co_return;
    }

    case TumblerID::Builtin::hideNotch:
        if (on) {
            const QStringList entries = NotchWallpaper::show();
            setUndoRecord(id, entries.isEmpty() ? undo_.value(id) : entries);
        } else {
            NotchWallpaper::restore(undo_.value(id));
            setUndoRecord(id, std::nullopt);
        }
        co_return;

    case TumblerID::Builtin::keyboardBacklight:
        if (on) {
            if (!undo_.contains(id)) {
                if (const auto brightness = KeyboardBacklight::current())
                    setUndoRecord(id, QStringList{shortest(float(*brightness))});
            }
            KeyboardBacklight::set(float(keyboardLevel_ / 100));
        } else if (keyboardMoved()) {
            // The user set the backlight by hand since: leave it.
            setUndoRecord(id, std::nullopt);
        } else {
            KeyboardBacklight::set(firstFloat(undo_.value(id)).value_or(0.5f));
            setUndoRecord(id, std::nullopt);
        }
        co_return;

    case TumblerID::Builtin::hotCorners:
        if (on) {
            if (!undo_.contains(id))
                setUndoRecord(id, co_await HotCorners::pause());
        } else {
            if (undo_.contains(id))
                co_await HotCorners::restore(undo_.value(id));
            setUndoRecord(id, std::nullopt);
        }
        co_return;

    case TumblerID::Builtin::keyRepeat:
        if (on) {
            // A repeated turn-on keeps the values from before the first one.
            if (!undo_.contains(id))
                setUndoRecord(id, QStringList{KeyRepeat::current()});
            KeyRepeat::setFast();
        } else {
            const QStringList record = undo_.value(id);
            KeyRepeat::restore(record.isEmpty() ? std::nullopt : std::optional(record.first()));
            setUndoRecord(id, std::nullopt);
        }
        co_return;

    // Clocks.
    case TumblerID::Builtin::timer:
        if (on) {
            if (!offTimers_.value(id).deadline(Clock::now()))
                throw TumblerError::needsSetup(L("Set a time first."));
            Clocks::shared().startTimer();
        } else {
            Clocks::shared().stopTimer();
        }
        co_return;
    case TumblerID::Builtin::stopwatch:
        if (on) {
            Clocks::shared().setStopwatchStart(Clock::now());
            Clocks::shared().tickIfNeeded();
            Clocks::shared().panel().update();
        } else if (Clocks::shared().stopwatchStart()) {
            const double seconds = Clocks::shared().stopStopwatch();
            say(L("Stopped at %1").arg(Clock::span(seconds)), id);
        }
        co_return;
    case TumblerID::Builtin::focusSessions:
        if (on)
            co_await Clocks::shared().startFocus();
        else
            co_await Clocks::shared().stopFocus();
        co_return;

    // Actions run whatever `on` says.
    case TumblerID::Builtin::screenSaver:
        platform::Workspace::shared().openURL(
            QUrl::fromLocalFile(QStringLiteral("/System/Library/CoreServices/ScreenSaverEngine.app")));
        co_return;
    case TumblerID::Builtin::clearClipboard:
        QGuiApplication::clipboard()->clear();
        say(L("Cleared"), id);
        co_return;
    case TumblerID::Builtin::flushDNS:
        co_await Helper::shared().flushDNS();
        say(L("Flushed"), id);
        co_return;
    case TumblerID::Builtin::emptyTrash:
        Script::run(QStringLiteral("tell application \"Finder\" to empty trash"), Script::App::finder);
        say(L("Emptied"), id);
        co_return;
    case TumblerID::Builtin::quitApps:
        OtherApps::quit(OtherApps::toQuit());
        say(L("Asked to quit"), id);
        co_return;
    case TumblerID::Builtin::restartFinder:
        co_await Restart::app(QStringLiteral("Finder"));
        say(L("Restarted"), id);
        co_return;
    case TumblerID::Builtin::restartDock:
        co_await Restart::app(QStringLiteral("Dock"));
        say(L("Restarted"), id);
        co_return;
    case TumblerID::Builtin::ejectDisks: {
        const Ejection result = co_await Disks::ejectAll();
        if (!result.busy.isEmpty())
            say(L("“%1” is in use").arg(result.busy.first()), id);
        else
            say(result.ejected == 0 ? L("Nothing to eject") : L("Ejected"), id);
        co_return;
    }
    case TumblerID::Builtin::sleepDisplays:
        co_await Screen::sleepDisplays();
        co_return;
    case TumblerID::Builtin::lockScreen:
        Screen::lock();
        co_return;
    case TumblerID::Builtin::pastePlain: {
        QClipboard* clipboard = QGuiApplication::clipboard();
        const QString text = clipboard->text();
        if (text.isNull()) {
            say(L("Nothing to paste"), id);
            co_return;
        }
        // Only the plain text stays; the formatting and every other form are dropped.
        clipboard->clear();
        clipboard->setText(text);
        co_await Clock::sleep(150ms);
        say(PlainPaste::paste() ? L("Pasted") : L("Stripped"), id);
        co_return;
    }
    case TumblerID::Builtin::runShortcut: {
        if (!shortcutName_)
            throw TumblerError::needsSetup(L("Pick a shortcut first."));
        const QString name = *shortcutName_;
        co_await Shortcuts::run(name);
        say(L("Ran"), id);
        co_return;
    }
    case TumblerID::Builtin::copyWindowTitle: {
        const QString text = FrontWindow::description();
        QGuiApplication::clipboard()->clear();
        QGuiApplication::clipboard()->setText(text);
        say(L("Copied"), id);
        co_return;
    }
    case TumblerID::Builtin::sortDesktop:
        co_await DesktopSort::sort(desktopSort_);
        say(L("Sorted"), id);
        co_return;

    default:
        // The back-ends of the remaining tumblers are not wired to the store yet.
        throw TumblerError::notOnThisMac();
    }
}

bool TumblerStore::read(const TumblerID& id) const
{
    if (id.isCustom())
        return customStates_.value(id);
    if (id.isAction())
        return false;
    if (const auto preference = flipPreference(id))
        return preference->preference.isOn();

    switch (*id.builtin()) {
    case TumblerID::Builtin::desktopIcons:
        if (const auto preference = desktopIconsPreference(desktopIconsMethod_))
            return preference->isOn();
        return desktopCover().isShown();
    case TumblerID::Builtin::dock:
        return BoolPreference{QStringLiteral("autohide"), QStringLiteral("com.apple.dock")}.isOn();
    case TumblerID::Builtin::menuBar:
        switch (menuBarMethod_) {
        case MenuBarMethod::icons:
            return menuBarIcons().active();
        case MenuBarMethod::cover:
            return menuBarCover().isShown();
        case MenuBarMethod::autoHide:
            return menuBarAutoHide().isOn();
        }
        return false;
    case TumblerID::Builtin::darkMode: {
        const QVariant value = Prefs::get(QStringLiteral("AppleInterfaceStyle"), Prefs::global);
        return value.typeId() == QMetaType::QString && value.toString() == QLatin1String("Dark");
    }
    case TumblerID::Builtin::stageManager:
        return StageManager::isOn();
    case TumblerID::Builtin::hiddenFiles:
        return HiddenFiles::isOn();
    case TumblerID::Builtin::functionKeys:
        return FunctionKeys::isStandard();
    case TumblerID::Builtin::keyRepeat:
        return KeyRepeat::isFast();
    case TumblerID::Builtin::dockMagnification:
        return DockPrefs::magnifies();
    case TumblerID::Builtin::clockSeconds:
        return MenuClock::showsSeconds();
    case TumblerID::Builtin::clock24:
        return MenuClock::is24Hour();
    case TumblerID::Builtin::wifi: {
        const auto wifi = platform::WiFiInterface::defaultInterface();
        return wifi && wifi->powerOn();
    }
    case TumblerID::Builtin::grayscale: {
        const auto readState = Grayscale::readState();
        return readState && readState();
    }
    case TumblerID::Builtin::bluetooth: {
        const auto readState = Bluetooth::readState();
        return readState && readState() != 0;
    }
    case TumblerID::Builtin::reduceTransparency: {
        const auto readState = Transparency::readReduced();
        return readState && readState();
    }
    case TumblerID::Builtin::increaseContrast: {
        const auto readState = Transparency::readContrast();
        return readState && readState();
    }
    case TumblerID::Builtin::nightShift: {
        const auto status = Brightness::nightShiftStatus();
        return status && status->enabled();
    }
    case TumblerID::Builtin::trueTone: {
        const platform::SystemObject client = Brightness::trueTone();
        return client && client.respondsTo(QStringLiteral("enabled")) &&
               client.send(QStringLiteral("enabled")).toBool();
    }
    case TumblerID::Builtin::doNotDisturb: {
        const auto modes = Focus::activeModes();
        return modes ? !modes->isEmpty() : states_.value(id);
    }
    case TumblerID::Builtin::keepAwake:
        return PowerAssertion::id() != 0;
    case TumblerID::Builtin::lowPower:
        return platform::power::isLowPowerModeEnabled();
    case TumblerID::Builtin::reduceMotion:
        return platform::Workspace::shared().accessibilityDisplayShouldReduceMotion();
    case TumblerID::Builtin::backgroundSounds:
        return BackgroundSounds::isOn();
    case TumblerID::Builtin::microphone:
        return talking_ || Microphone::isMuted();
    case TumblerID::Builtin::alertSounds:
        return AlertVolume::current() == 0;
    case TumblerID::Builtin::keyboardLock:
        return keyboardLock().isOn();
    case TumblerID::Builtin::cleaning:
        return cleaning().isOn();
    case TumblerID::Builtin::hidePointer:
        return pointerHider().isOn();
    case TumblerID::Builtin::hideOnLeave:
        return leaveHider().isOn();
    case TumblerID::Builtin::askBeforeQuit:
        return quitGuard().isOn();
    case TumblerID::Builtin::quitOnLastWindow:
        return lastWindow().isOn();
    case TumblerID::Builtin::backdrop:
        return backdrop().isShown();
    case TumblerID::Builtin::spotlight:
        return spotlight().isShown();
    case TumblerID::Builtin::snow:
        return snow().isOn;
    case TumblerID::Builtin::timer:
        return Clocks::shared().timerOn();
    case TumblerID::Builtin::stopwatch:
        return Clocks::shared().stopwatchStart().has_value();
    case TumblerID::Builtin::focusSessions:
        return Clocks::shared().phase().has_value();
    case TumblerID::Builtin::breakReminder:
        return Clocks::shared().remindersOn();
    case TumblerID::Builtin::hourlyChime:
        return Clocks::shared().chimeOn();
    case TumblerID::Builtin::hotCorners:
    case TumblerID::Builtin::hideNotch:
    case TumblerID::Builtin::keyboardBacklight:
        return undo_.contains(id);
    case TumblerID::Builtin::otherApps:
        return !undo_.value(id).isEmpty();
    case TumblerID::Builtin::capsLockEscape:
        return capsLockEscape_;
    case TumblerID::Builtin::airPods: {
        if (!airPodsDevice_)
            return false;
        for (const AirPods::Device& device : airPodsDevices_) {
            if (AirPods::sameDevice(device.id, *airPodsDevice_))
                return device.isConnected;
        }
        return false;
    }
    default:
        return false;
    }
}

} // namespace tumblers
