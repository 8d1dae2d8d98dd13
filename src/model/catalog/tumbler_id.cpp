/*
 * Converts tumbler identities to and from their raw strings and holds the fixed lists of
 * built-ins. An identity is a variant of a Builtin value or a Custom UUID. rawValue() writes the
 * string; fromRaw() reads it back, and fromJson() adds exceptions on top of that. The name table,
 * the lookup table and the lists are function-local statics, filled on first use and then shared;
 * the lookup table is built from builtins() and rawValue(), which in turn uses the name table, so
 * those must not call back into it.
 */
#include "model/catalog/tumbler_id.h"

#include "support/decoding_error.h"

#include <QHash>
#include <QMetaEnum>
#include <QRegularExpression>

namespace tumblers {

namespace {
const QLatin1String customPrefix("custom:");

// The raw values of the built-ins, built once.
const QList<QString>& builtinNames()
{
    // Entry i serves as the name of enum value i. This holds because Builtin assigns no explicit
    // values: darkMode is the sixth case, value 5, and names[5] is "darkMode".
    static const QList<QString> names = [] {
        const QMetaEnum meta = QMetaEnum::fromType<TumblerID::Builtin>();
        QList<QString> list;
        for (int i = 0; i < meta.keyCount(); ++i)
            list.append(QString::fromLatin1(meta.key(i)));
        return list;
    }();
    return names;
}

const QHash<QString, TumblerID>& builtinsByName()
{
    static const QHash<QString, TumblerID> table = [] {
        QHash<QString, TumblerID> byName;
        for (const TumblerID& id : TumblerID::builtins())
            byName.insert(id.rawValue(), id);
        return byName;
    }();
    return table;
}

// The 8-4-4-4-12 hexadecimal form, either letter case, nothing around it.
bool isUUIDText(QStringView text)
{
    // Checked before QUuid parses the text, because QUuid::fromString() also takes a form in
    // braces and turns malformed text into a null UUID instead of failing.
    static const QRegularExpression form(
        QStringLiteral("^[0-9A-Fa-f]{8}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{12}$"));
    return form.match(text.toString()).hasMatch();
}

QSet<TumblerID> setOf(std::initializer_list<TumblerID> ids)
{
    return QSet<TumblerID>(ids.begin(), ids.end());
}
} // namespace

std::optional<TumblerID::Builtin> TumblerID::builtin() const
{
    if (const auto* builtin = std::get_if<Builtin>(&value_))
        return *builtin;
    return std::nullopt;
}

std::optional<QUuid> TumblerID::customUUID() const
{
    if (const auto* custom = std::get_if<Custom>(&value_))
        return custom->uuid;
    return std::nullopt;
}

QString TumblerID::rawValue() const
{
    // QUuid writes lower case, so toUpper() gives each UUID one spelling: an id read from a
    // lower-case string is written back in upper case.
    if (const auto* custom = std::get_if<Custom>(&value_))
        return customPrefix + custom->uuid.toString(QUuid::WithoutBraces).toUpper();
    return builtinNames().value(int(std::get<Builtin>(value_)));
}

std::optional<TumblerID> TumblerID::fromRaw(const QString& raw)
{
    if (raw.startsWith(customPrefix)) {
        const QStringView rest = QStringView(raw).mid(customPrefix.size());
        if (isUUIDText(rest))
            return custom(QUuid::fromString(rest));
    }
    // A "custom:" string without a valid UUID also gets here and finds nothing, since no enum name
    // can contain a colon.
    const auto found = builtinsByName().constFind(raw);
    if (found == builtinsByName().constEnd())
        return std::nullopt;
    return *found;
}

TumblerID TumblerID::fromJson(const QJsonValue& value)
{
    // Tested first because toString() gives an empty string for other JSON types, which would then
    // be reported as an unknown name.
    if (!value.isString())
        throw DecodingError::typeMismatch(QStringLiteral("Expected to decode String but found another value."));
    if (auto id = fromRaw(value.toString()))
        return *id;
    throw DecodingError::dataCorrupted(QStringLiteral("No switch called ") + value.toString());
}

size_t qHash(const TumblerID& id, size_t seed)
{
    // Equal ids have equal raw values, so they hash alike. The string is built anew on each call
    // for custom ids.
    return qHash(id.rawValue(), seed);
}

// --- Fixed lists ---------------------------------------------------------------------------------

const QList<TumblerID>& TumblerID::builtins()
{
    static const QList<TumblerID> list = [] {
        QList<TumblerID> ids;
        // builtinCount must match the number of Builtin cases: if it is too small, the last cases
        // are missing here and fromRaw() rejects their names.
        for (int i = 0; i < builtinCount; ++i)
            ids.append(TumblerID(Builtin(i)));
        return ids;
    }();
    return list;
}

QList<TumblerID> TumblerID::allCases()
{
    // This is a copy, so appending leaves the shared static list unchanged.
    QList<TumblerID> ids = builtins();
    for (const QUuid& uuid : CustomSwitches::order())
        ids.append(custom(uuid));
    return ids;
}

const QList<TumblerID>& TumblerID::featured()
{
    // Written out by hand, so a new Builtin case needs an entry here too.
    static const QList<TumblerID> list = {
        darkMode, doNotDisturb, keepAwake, desktopIcons, otherApps, dock, alertSounds, microphone, nightShift,
        trueTone, airPods, menuBar, backdrop, keyboardLock, spotlight, lowPower, grayscale, hotCorners,
        hidePointer, wifi, bluetooth, browser, stageManager, hiddenFiles, functionKeys, cleaning, hideOnLeave,
        askBeforeQuit, quitOnLastWindow, capsLockEscape, keyRepeat, keyboardBacklight, reopenWindows,
        shakeToFind, fileExtensions, pathBar, statusBar, foldersFirst, trashWarning, dockPosition,
        dockMagnification, clockSeconds, clock24, reduceTransparency, increaseContrast, reduceMotion, hideNotch,
        snow, timer, stopwatch, focusSessions, breakReminder, hourlyChime, backgroundSounds, clearClipboard,
        sleepDisplays, lockScreen, emptyTrash, ejectDisks, quitApps, screenSaver, restartFinder, restartDock,
        flushDNS, pastePlain, runShortcut, copyWindowTitle, sortDesktop,
    };
    return list;
}

const QSet<TumblerID>& TumblerID::sticky()
{
    static const QSet<TumblerID> set =
        setOf({hideOnLeave, askBeforeQuit, quitOnLastWindow, capsLockEscape, snow, breakReminder, hourlyChime});
    return set;
}

const QSet<TumblerID>& TumblerID::firstActions()
{
    static const QSet<TumblerID> set = setOf({clearClipboard, sleepDisplays, lockScreen, emptyTrash});
    return set;
}

const QList<TumblerID>& TumblerID::recordingCatalog()
{
    static const QList<TumblerID> list = {
        desktopIcons, otherApps, dock,       menuBar,   backdrop,   doNotDisturb, keepAwake,   alertSounds,
        microphone,   darkMode,  nightShift, trueTone,  spotlight,  hotCorners,   hidePointer, clearClipboard,
    };
    return list;
}

const QSet<TumblerID>& TumblerID::recordingDefaults()
{
    // Each of these also appears in recordingCatalog().
    static const QSet<TumblerID> set =
        setOf({desktopIcons, otherApps, dock, menuBar, doNotDisturb, keepAwake, alertSounds});
    return set;
}

} // namespace tumblers
