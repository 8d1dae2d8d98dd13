#pragma once

#include "support/clock.h"
#include "support/look.h"
#include "model/catalog/off_timer.h"
#include "model/catalog/tumbler_group.h"
#include "model/catalog/tumbler_id.h"
#include "model/catalog/tumbler_methods.h"
#include "system/radios/air_pods.h"
#include "system/input/caps_lock.h"
#include "system/apps/default_browser.h"
#include "system/controllers/controllers.h"
#include "system/preferences/desktop_sort.h"
#include "system/preferences/dock_prefs.h"
#include "system/input/pointer_hider.h"
#include "system/overlays/screen_cover.h"
#include "system/overlays/snow.h"
#include "system/overlays/spotlight.h"
#include "support/tumbler_error.h"
#include "support/notifying.h"

#include <QCoro/QCoroTask>
#include <QDateTime>
#include <QHash>
#include <QList>
#include <QObject>
#include <QPointF>
#include <QSet>
#include <QStringList>

#include <optional>

// Every stored setting as (getter, setter, type), in the order of their table (stored_settings.h): the
// getters, setters, change signals and members below come from this list.
// clang-format off
#define TUMBLERS_STORED_SETTINGS(X) \
    X(hidden, setHidden, QSet<TumblerID>) \
    X(folded, setFolded, QSet<TumblerID>) \
    X(order, setOrder, QList<TumblerID>) \
    X(reach, setReach, QHash<TumblerID, double>) \
    X(reachStamp, setReachStamp, QDateTime) \
    X(desktopIconsMethod, setDesktopIconsMethod, DesktopIconsMethod) \
    X(backdropLook, setBackdropLook, Look) \
    X(desktopLook, setDesktopLook, std::optional<Look>) \
    X(savedColors, setSavedColors, QList<RGB>) \
    X(lastImagePath, setLastImagePath, std::optional<QString>) \
    X(menuBarMethod, setMenuBarMethod, MenuBarMethod) \
    X(menuBarStays, setMenuBarStays, bool) \
    X(menuBarStyle, setMenuBarStyle, MenuBarCover::Style) \
    X(spotlightShape, setSpotlightShape, Spotlight::Shape) \
    X(spotlightSize, setSpotlightSize, Spotlight::Size) \
    X(spotlightDim, setSpotlightDim, Spotlight::Dim) \
    X(snowPlace, setSnowPlace, Snow::Place) \
    X(snowKind, setSnowKind, Snow::Kind) \
    X(snowAmount, setSnowAmount, double) \
    X(snowWind, setSnowWind, QPointF) \
    X(snowGusts, setSnowGusts, bool) \
    X(keyboardLevel, setKeyboardLevel, double) \
    X(snowAfterHolidays, setSnowAfterHolidays, bool) \
    X(snowEnds, setSnowEnds, std::optional<QDateTime>) \
    X(airPodsDevice, setAirPodsDevice, std::optional<QString>) \
    X(pointerDelay, setPointerDelay, PointerHider::Delay) \
    X(offTimers, setOffTimers, QHash<TumblerID, OffTimer>) \
    X(shortcutName, setShortcutName, std::optional<QString>) \
    X(desktopSort, setDesktopSort, DesktopSort::Order) \
    X(capsLockRole, setCapsLockRole, CapsLock::Role) \
    X(stickyOn, setStickyOn, QSet<TumblerID>) \
    X(undo, setUndo, QHash<TumblerID, QStringList>) \
    X(showsMicSign, setShowsMicSign, bool)
// clang-format on

namespace tumblers {

class CleaningMode;
class HyperKey;
class KeyboardLock;
class LastWindowWatcher;
class LeaveHider;
class MenuBarIcons;
class MicSign;
class QuitGuard;
struct BoolPreference;
class Tumbler;
template <class T>
struct StoredSetting;

// What a stored setting holds before the store reads it.
template <class T>
T initialSetting()
{
    if constexpr (std::is_same_v<T, Look>)
        return Look::mesh(QStringLiteral("graphite"));
    else
        return T();
}

// The one store of tumbler state: what each tumbler is doing, its error, note, off-time and undo
// record, every tumbler setting that survives a relaunch, and the road from a click to the back-end.
// Lives on the GUI thread.
class TumblerStore : public QObject {
    Q_OBJECT
public:
    static TumblerStore& shared();
    TumblerStore();
    ~TumblerStore() override;

    // --- Changing tumblers -----------------------------------------------------------------------

    // The user's click: records the use, asks where the tumbler needs it, then sets the opposite state
    // (an action runs). Returns at once.
    void toggle(const TumblerID& id);
    // Turns a tumbler on or off (an action runs when `on`); a busy tumbler is left alone. A TumblerError
    // of the back-end is stored under the tumbler and thrown on; other errors are only thrown on.
    QCoro::Task<> set(TumblerID id, bool on);
    // Asks the user where turning the tumbler on or off reaches far (emptying the Trash, quitting the
    // other apps, Bluetooth off with input devices); true to go ahead. Says why where nothing is to do.
    QCoro::Task<bool> confirm(TumblerID id, bool on);
    // Hides or shows the chosen menu-bar icons through the menu-bar tumbler. Returns at once.
    void hideChosenIcons(bool hide);
    // At launch: hides the chosen icons again when they were hidden when the app last quit.
    QCoro::Task<> resumeMenuBar();
    // The tumbler's present state as the Mac, its controller or its undo record says; never throws.
    bool read(const TumblerID& id) const;
    // Stores a record that a mode kept, unless there is none or the tumbler has one.
    void adoptUndoRecord(const std::optional<QStringList>& record, const TumblerID& id);

    // --- Availability, setup and refresh ----------------------------------------------------------

    // Whether the tumbler can work on this Mac; probed once per tumbler, then answered from the cache.
    bool isAvailable(const TumblerID& id);
    // Whether the tumbler lacks something the user must set up first.
    bool needsSetup(const TumblerID& id) const;
    // Re-reads every tumbler's state and what the tumblers depend on. Never throws.
    QCoro::Task<> refresh();
    // Makes the browser the default; an error is kept under the browser tumbler.
    QCoro::Task<> choose(DefaultBrowser::Browser browser);
    // Moves the Dock to the edge; an error is kept under the Dock-position tumbler.
    QCoro::Task<> choose(DockPrefs::Edge edge);

    const std::optional<DefaultBrowser::Browser>& browser() const { return browser_; }
    DockPrefs::Edge dockEdge() const { return dockEdge_; }
    int availabilityStamp() const { return availabilityStamp_; }
    // The last known state of each user-defined tumbler.
    const QHash<TumblerID, bool>& customStates() const { return customStates_; }
    // Whether Caps Lock is remapped.
    bool capsLockEscape() const { return capsLockEscape_; }

    // --- Off-timers and push-to-talk --------------------------------------------------------------

    // Records the rule; a running tumbler's deadline restarts from now.
    void setOffTimer(const OffTimer& timer, const TumblerID& id);
    // Pushes a running tumbler's deadline later (from now when it has passed).
    void extend(const TumblerID& id, int minutes);
    // Drops the tumbler's deadline; its rule stays for the next time.
    void keepOn(const TumblerID& id);
    // Push-to-talk: opens the muted microphone while the hotkey is down.
    void talk(bool down);

    // --- Panel order and shelves -----------------------------------------------------------------

    // `order` with the most used first; equal scores keep the user's order.
    QList<TumblerID> smartOrder() const;
    TumblerShelf shelf(const TumblerID& id) const;
    void put(const TumblerID& id, TumblerShelf shelf);
    // Adds a colour to the recent colours (not a preset colour; at most 7, newest first).
    void remember(const RGB& color);
    // The look drawn on a tumbler's badge, if any.
    std::optional<Look> badgeLook(const TumblerID& id) const;
    // Whether the keyboard backlight was moved by hand away from the level the store dims it to.
    bool keyboardMoved() const;

    // --- Run-time state --------------------------------------------------------------------------

    const QHash<TumblerID, bool>& states() const { return states_; }
    void setStates(QHash<TumblerID, bool> value);
    const QHash<TumblerID, TumblerError>& errors() const { return errors_; }
    void setErrors(QHash<TumblerID, TumblerError> value);
    const QSet<TumblerID>& busy() const { return busy_; }
    void setBusy(QSet<TumblerID> value);
    const QHash<TumblerID, QDateTime>& deadlines() const { return deadlines_; }
    void setDeadlines(QHash<TumblerID, QDateTime> value);
    const QHash<TumblerID, QDateTime>& onSince() const { return onSince_; }
    void setOnSince(QHash<TumblerID, QDateTime> value);
    const QHash<TumblerID, QString>& notes() const { return notes_; }
    void setNotes(QHash<TumblerID, QString> value);
    const QSet<QString>& focusShortcuts() const { return focusShortcuts_; }
    void setFocusShortcuts(QSet<QString> value);
    bool focusReadable() const { return focusReadable_; }
    void setFocusReadable(bool value);
    const QStringList& shortcuts() const { return shortcuts_; }
    void setShortcuts(QStringList value);
    const QList<TumblerID>& shownOrder() const { return shownOrder_; }
    void setShownOrder(QList<TumblerID> value);
    bool talking() const { return talking_; }
    void setTalking(bool value);
    const QList<AirPods::Device>& airPodsDevices() const { return airPodsDevices_; }
    void setAirPodsDevices(QList<AirPods::Device> value);

    // --- Stored settings (each written to the app's defaults on every assignment) ----------------

    // Their table: key, stored form, fallback, older key and follow-up of each (stored_settings.h).
    struct Settings;

// clang-format off
#define TUMBLERS_SETTING_ACCESSORS(name, setter, ...) \
    const __VA_ARGS__& name() const { return name##_; } \
    void setter(__VA_ARGS__ value);
// clang-format on
    TUMBLERS_STORED_SETTINGS(TUMBLERS_SETTING_ACCESSORS)
#undef TUMBLERS_SETTING_ACCESSORS

    // --- Controllers (held by the registry; the store asks there) --------------------------------

    DesktopCover& desktopCover() const { return controllers_.desktopCover(); }
    Backdrop& backdrop() const { return controllers_.backdrop(); }
    MenuBarCover& menuBarCover() const { return controllers_.menuBarCover(); }
    MenuBarIcons& menuBarIcons() const { return controllers_.menuBarIcons(); }
    Spotlight& spotlight() const { return controllers_.spotlight(); }
    Snow& snow() const { return controllers_.snow(); }
    KeyboardLock& keyboardLock() const { return controllers_.keyboardLock(); }
    PointerHider& pointerHider() const { return controllers_.pointerHider(); }
    CleaningMode& cleaning() const { return controllers_.cleaning(); }
    LeaveHider& leaveHider() const { return controllers_.leaveHider(); }
    QuitGuard& quitGuard() const { return controllers_.quitGuard(); }
    LastWindowWatcher& lastWindow() const { return controllers_.lastWindow(); }
    HyperKey& hyperKey() const { return controllers_.hyperKey(); }
    MicSign& micSign() const { return controllers_.micSign(); }

    // Shows or hides the on-screen microphone sign for the microphone tumbler and the setting.
    void updateMicSign();
    // Holiday snow turned on ends with the season: its deadline becomes the season's end when that
    // comes first. Otherwise a deadline that was the season's end is dropped.
    void snowSeason(bool on);

Q_SIGNALS:
    void statesChanged();
    void errorsChanged();
    void busyChanged();
    void deadlinesChanged();
    void onSinceChanged();
    void notesChanged();
    void focusShortcutsChanged();
    void focusReadableChanged();
    void shortcutsChanged();
    void shownOrderChanged();
    void talkingChanged();
    void customStatesChanged();
    void airPodsDevicesChanged();
    void browserChanged();
    void dockEdgeChanged();
    void availabilityStampChanged();
    void capsLockEscapeChanged();
#define TUMBLERS_SETTING_SIGNAL(name, setter, ...) void name##Changed();
    TUMBLERS_STORED_SETTINGS(TUMBLERS_SETTING_SIGNAL)
#undef TUMBLERS_SETTING_SIGNAL

private:
    // An entry works on its tumbler's bookkeeping through it.
    friend class Tumbler;

    // The back-end of each tumbler, from its entry; only set() calls it.
    QCoro::Task<> apply(TumblerID id, bool on);
    // A short note under the tumbler, gone after 4 s unless replaced.
    void say(const QString& text, const TumblerID& id);
    void noteReach(const TumblerID& id);
    void askAvailabilityAgain();
    void markBusy(const TumblerID& id);
    void unmarkBusy(const TumblerID& id);

    // Turns a Boolean preference to its on-value, keeping the old value as the undo record, or puts
    // the recorded value back.
    void flip(const TumblerID& id, const BoolPreference& preference, bool on);
    void setUndoRecord(const TumblerID& id, std::optional<QStringList> record);

    void save(const QVariant& value, const QString& key);
    // Assigns a stored setting: notifies only on a real change, writes the key and runs the setting's
    // follow-up on every assignment.
    template <class T>
    void assignSetting(const StoredSetting<T>& setting, T value);
    void loadSettings();
    // Start-up after the settings are read: the loop, the Escape callbacks, the launch task.
    void startUp();
    void startTimerLoop();
    // One pass of the timed loop: tumblers and modes whose time has come are turned off.
    QCoro::Task<> turnOffDue();
    void applyLooks(bool backdropChanged);
    void applyMenuBarStyle();
    void applySnowPlace();
    void applySnowKind();
    void applyKeyboardLevel();

    // First: the registry is created before the store and outlives it.
    Controllers& controllers_;

    QHash<TumblerID, bool> states_;
    QHash<TumblerID, TumblerError> errors_;
    QSet<TumblerID> busy_;
    QHash<TumblerID, QDateTime> deadlines_;
    QHash<TumblerID, QDateTime> onSince_;
    QSet<QString> focusShortcuts_;
    bool focusReadable_ = true;
    QHash<TumblerID, QString> notes_;
    QStringList shortcuts_;
    bool talking_ = false;
    QHash<TumblerID, bool> customStates_;
    bool capsLockEscape_ = false;
    QList<TumblerID> shownOrder_;
    QList<AirPods::Device> airPodsDevices_;
    std::optional<DefaultBrowser::Browser> browser_;
    DockPrefs::Edge dockEdge_ = DockPrefs::Edge::bottom;
    QHash<TumblerID, bool> availability_;
    int availabilityStamp_ = 0;
    // Cancelled when the store goes: the waits of its tasks end with it.
    CancelToken lifetime_;

#define TUMBLERS_SETTING_MEMBER(name, setter, ...) __VA_ARGS__ name##_ = initialSetting<__VA_ARGS__>();
    TUMBLERS_STORED_SETTINGS(TUMBLERS_SETTING_MEMBER)
#undef TUMBLERS_SETTING_MEMBER

};

} // namespace tumblers
