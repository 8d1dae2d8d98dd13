#pragma once

#include "model/catalog/custom_switches.h"
#include "model/catalog/tumbler_group.h"

#include <QColor>
#include <QJsonValue>
#include <QList>
#include <QObject>
#include <QSet>
#include <QString>
#include <QUuid>

#include <optional>
#include <variant>

namespace tumblers {

// The identity of a tumbler: one of the 68 built-in ones, or a user-defined one named by the UUID
// of its switch. Its raw value ("darkMode", "custom:<UUID>") keys every table and stored list.
// Beside the identity it carries the fixed catalogue: texts, symbols, tint, group and kind.
class TumblerID {
    Q_GADGET

public:
    // The built-in tumblers in catalogue order; the raw value is the case name.
    enum class Builtin : quint8 {
        desktopIcons,
        backdrop,
        otherApps,
        dock,
        menuBar,
        darkMode,
        nightShift,
        trueTone,
        screenSaver,
        doNotDisturb,
        keepAwake,
        airPods,
        alertSounds,
        microphone,
        keyboardLock,
        spotlight,
        grayscale,
        lowPower,
        hotCorners,
        hidePointer,
        stageManager,
        hiddenFiles,
        functionKeys,
        wifi,
        bluetooth,
        browser,
        cleaning,
        clearClipboard,
        emptyTrash,
        ejectDisks,
        sleepDisplays,
        lockScreen,
        quitApps,
        restartFinder,
        restartDock,
        flushDNS,
        hideOnLeave,
        askBeforeQuit,
        quitOnLastWindow,
        capsLockEscape,
        keyRepeat,
        reopenWindows,
        shakeToFind,
        fileExtensions,
        pathBar,
        statusBar,
        foldersFirst,
        trashWarning,
        dockPosition,
        dockMagnification,
        clockSeconds,
        clock24,
        reduceTransparency,
        increaseContrast,
        pastePlain,
        runShortcut,
        copyWindowTitle,
        sortDesktop,
        reduceMotion,
        hideNotch,
        snow,
        keyboardBacklight,
        timer,
        stopwatch,
        focusSessions,
        breakReminder,
        hourlyChime,
        backgroundSounds,
    };
    Q_ENUM(Builtin)
    static constexpr int builtinCount = 68;

    struct Custom {
        QUuid uuid;
        bool operator==(const Custom&) const = default;
    };

    constexpr TumblerID(Builtin builtin) : value_(builtin) {}
    static TumblerID custom(const QUuid& uuid) { return TumblerID(Custom{uuid}); }

    // The built-in tumblers by name: TumblerID::darkMode.
    static const TumblerID desktopIcons, backdrop, otherApps, dock, menuBar, darkMode, nightShift, trueTone,
        screenSaver, doNotDisturb, keepAwake, airPods, alertSounds, microphone, keyboardLock, spotlight, grayscale,
        lowPower, hotCorners, hidePointer, stageManager, hiddenFiles, functionKeys, wifi, bluetooth, browser,
        cleaning, clearClipboard, emptyTrash, ejectDisks, sleepDisplays, lockScreen, quitApps, restartFinder,
        restartDock, flushDNS, hideOnLeave, askBeforeQuit, quitOnLastWindow, capsLockEscape, keyRepeat,
        reopenWindows, shakeToFind, fileExtensions, pathBar, statusBar, foldersFirst, trashWarning, dockPosition,
        dockMagnification, clockSeconds, clock24, reduceTransparency, increaseContrast, pastePlain, runShortcut,
        copyWindowTitle, sortDesktop, reduceMotion, hideNotch, snow, keyboardBacklight, timer, stopwatch,
        focusSessions, breakReminder, hourlyChime, backgroundSounds;

    std::optional<Builtin> builtin() const;
    std::optional<QUuid> customUUID() const;
    bool isCustom() const { return std::holds_alternative<Custom>(value_); }

    // --- Identity and coding -------------------------------------------------------------------

    // The case name, or "custom:" and the UUID in upper case.
    QString rawValue() const;
    // "custom:" and a UUID in either letter case, or a case name exactly; anything else is nothing.
    static std::optional<TumblerID> fromRaw(const QString& raw);
    // The tumbler a link's slug names: a case name, or a user-defined tumbler's UUID (with or without
    // "custom:") or its name without spaces; hyphens and letter case do not count.
    static std::optional<TumblerID> fromSlug(const QString& slug);
    // A text without hyphens, lower-cased: the form slugs are compared in.
    static QString slugForm(const QString& text);

    // Coded as one JSON string, the raw value. Reading a string that names no tumbler throws
    // DecodingError (dataCorrupted) "No switch called …".
    QJsonValue toJson() const { return rawValue(); }
    static TumblerID fromJson(const QJsonValue& value);

    friend bool operator==(const TumblerID&, const TumblerID&) = default;

    // --- Catalogue -------------------------------------------------------------------------------

    QString title() const;
    // The same English text as title(), as a plain string for menus, Shortcuts and search.
    QString menuName() const;
    // The shorter name on a panel tile.
    QString tileTitle() const;
    QString summary() const;
    // Extra search words, separated by single spaces; not localised.
    QString keywords() const;
    // The icon's symbol name for the state.
    QString symbol(bool on) const;
    QColor tint() const;
    // The short word under a tile. Reads "capsLockRole" and the backlight's saved level when asked.
    QString stateText(bool on) const;
    // The word on an action's button.
    QString actionVerb() const;
    bool isAction() const;
    bool isChoice() const;
    TumblerGroup group() const;
    // The user-defined switch behind a custom id; nothing for built-ins and removed switches.
    std::optional<CustomSwitch> definition() const;

    // --- Fixed lists ---------------------------------------------------------------------------

    // The 68 built-in tumblers in catalogue order.
    static const QList<TumblerID>& builtins();
    // builtins(), then the user-defined tumblers in the switches' order; computed on every call.
    static QList<TumblerID> allCases();
    // All built-ins in the curated order in which they join the panel and the welcome window.
    static const QList<TumblerID>& featured();
    // Turned on again at launch when they were on when the app last ran.
    static const QSet<TumblerID>& sticky();
    // The actions that start on the first shelf.
    static const QSet<TumblerID>& firstActions();
    // The tumblers Recording Mode may switch, in its order.
    static const QList<TumblerID>& recordingCatalog();
    // Recording Mode's tumblers when the user chose none.
    static const QSet<TumblerID>& recordingDefaults();

private:
    explicit TumblerID(Custom custom) : value_(custom) {}

    std::variant<Builtin, Custom> value_;
};

inline constexpr TumblerID TumblerID::desktopIcons{Builtin::desktopIcons};
inline constexpr TumblerID TumblerID::backdrop{Builtin::backdrop};
inline constexpr TumblerID TumblerID::otherApps{Builtin::otherApps};
inline constexpr TumblerID TumblerID::dock{Builtin::dock};
inline constexpr TumblerID TumblerID::menuBar{Builtin::menuBar};
inline constexpr TumblerID TumblerID::darkMode{Builtin::darkMode};
inline constexpr TumblerID TumblerID::nightShift{Builtin::nightShift};
inline constexpr TumblerID TumblerID::trueTone{Builtin::trueTone};
inline constexpr TumblerID TumblerID::screenSaver{Builtin::screenSaver};
inline constexpr TumblerID TumblerID::doNotDisturb{Builtin::doNotDisturb};
inline constexpr TumblerID TumblerID::keepAwake{Builtin::keepAwake};
inline constexpr TumblerID TumblerID::airPods{Builtin::airPods};
inline constexpr TumblerID TumblerID::alertSounds{Builtin::alertSounds};
inline constexpr TumblerID TumblerID::microphone{Builtin::microphone};
inline constexpr TumblerID TumblerID::keyboardLock{Builtin::keyboardLock};
inline constexpr TumblerID TumblerID::spotlight{Builtin::spotlight};
inline constexpr TumblerID TumblerID::grayscale{Builtin::grayscale};
inline constexpr TumblerID TumblerID::lowPower{Builtin::lowPower};
inline constexpr TumblerID TumblerID::hotCorners{Builtin::hotCorners};
inline constexpr TumblerID TumblerID::hidePointer{Builtin::hidePointer};
inline constexpr TumblerID TumblerID::stageManager{Builtin::stageManager};
inline constexpr TumblerID TumblerID::hiddenFiles{Builtin::hiddenFiles};
inline constexpr TumblerID TumblerID::functionKeys{Builtin::functionKeys};
inline constexpr TumblerID TumblerID::wifi{Builtin::wifi};
inline constexpr TumblerID TumblerID::bluetooth{Builtin::bluetooth};
inline constexpr TumblerID TumblerID::browser{Builtin::browser};
inline constexpr TumblerID TumblerID::cleaning{Builtin::cleaning};
inline constexpr TumblerID TumblerID::clearClipboard{Builtin::clearClipboard};
inline constexpr TumblerID TumblerID::emptyTrash{Builtin::emptyTrash};
inline constexpr TumblerID TumblerID::ejectDisks{Builtin::ejectDisks};
inline constexpr TumblerID TumblerID::sleepDisplays{Builtin::sleepDisplays};
inline constexpr TumblerID TumblerID::lockScreen{Builtin::lockScreen};
inline constexpr TumblerID TumblerID::quitApps{Builtin::quitApps};
inline constexpr TumblerID TumblerID::restartFinder{Builtin::restartFinder};
inline constexpr TumblerID TumblerID::restartDock{Builtin::restartDock};
inline constexpr TumblerID TumblerID::flushDNS{Builtin::flushDNS};
inline constexpr TumblerID TumblerID::hideOnLeave{Builtin::hideOnLeave};
inline constexpr TumblerID TumblerID::askBeforeQuit{Builtin::askBeforeQuit};
inline constexpr TumblerID TumblerID::quitOnLastWindow{Builtin::quitOnLastWindow};
inline constexpr TumblerID TumblerID::capsLockEscape{Builtin::capsLockEscape};
inline constexpr TumblerID TumblerID::keyRepeat{Builtin::keyRepeat};
inline constexpr TumblerID TumblerID::reopenWindows{Builtin::reopenWindows};
inline constexpr TumblerID TumblerID::shakeToFind{Builtin::shakeToFind};
inline constexpr TumblerID TumblerID::fileExtensions{Builtin::fileExtensions};
inline constexpr TumblerID TumblerID::pathBar{Builtin::pathBar};
inline constexpr TumblerID TumblerID::statusBar{Builtin::statusBar};
inline constexpr TumblerID TumblerID::foldersFirst{Builtin::foldersFirst};
inline constexpr TumblerID TumblerID::trashWarning{Builtin::trashWarning};
inline constexpr TumblerID TumblerID::dockPosition{Builtin::dockPosition};
inline constexpr TumblerID TumblerID::dockMagnification{Builtin::dockMagnification};
inline constexpr TumblerID TumblerID::clockSeconds{Builtin::clockSeconds};
inline constexpr TumblerID TumblerID::clock24{Builtin::clock24};
inline constexpr TumblerID TumblerID::reduceTransparency{Builtin::reduceTransparency};
inline constexpr TumblerID TumblerID::increaseContrast{Builtin::increaseContrast};
inline constexpr TumblerID TumblerID::pastePlain{Builtin::pastePlain};
inline constexpr TumblerID TumblerID::runShortcut{Builtin::runShortcut};
inline constexpr TumblerID TumblerID::copyWindowTitle{Builtin::copyWindowTitle};
inline constexpr TumblerID TumblerID::sortDesktop{Builtin::sortDesktop};
inline constexpr TumblerID TumblerID::reduceMotion{Builtin::reduceMotion};
inline constexpr TumblerID TumblerID::hideNotch{Builtin::hideNotch};
inline constexpr TumblerID TumblerID::snow{Builtin::snow};
inline constexpr TumblerID TumblerID::keyboardBacklight{Builtin::keyboardBacklight};
inline constexpr TumblerID TumblerID::timer{Builtin::timer};
inline constexpr TumblerID TumblerID::stopwatch{Builtin::stopwatch};
inline constexpr TumblerID TumblerID::focusSessions{Builtin::focusSessions};
inline constexpr TumblerID TumblerID::breakReminder{Builtin::breakReminder};
inline constexpr TumblerID TumblerID::hourlyChime{Builtin::hourlyChime};
inline constexpr TumblerID TumblerID::backgroundSounds{Builtin::backgroundSounds};

// Hashes as the raw value does, matching ==.
size_t qHash(const TumblerID& id, size_t seed = 0);

} // namespace tumblers
