/*
 * Talks to the keyboard backlight by sending named messages to a runtime object, and turns saved
 * settings into percentages. client() supplies the object, keyboard() asks it which keyboard to
 * drive, and current() and set() pass that ID along with their own message. A missing piece gives
 * no value when reading but a thrown error when writing. Levels exchanged with the object run from
 * 0 to 1, stored ones from 0 to 100, and nothing here converts between the two.
 */
#include "system/power/keyboard_backlight.h"

#include "system/display/brightness.h"
#include "support/lazy.h"
#include "support/tumbler_error.h"
#include "support/variant_number.h"

#include <cmath>

namespace tumblers {

using platform::SystemObject;

SystemObject KeyboardBacklight::client()
{
    static Lazy<SystemObject> made([] {
        // The framework has to be loaded before the lookup, since the runtime can't find a class
        // that no loaded library defines.
        if (!Brightness::loaded())
            return SystemObject();
        const SystemObject cls = platform::ObjectRuntime::lookUpClass(QStringLiteral("KeyboardBrightnessClient"));
        if (!cls || !cls.isPlatformObject())
            return SystemObject();
        return cls.makeInstance();
    });
    return made.get();
}

std::optional<quint64> KeyboardBacklight::keyboard()
{
    const SystemObject brightness = client();
    const QString listIDs = QStringLiteral("copyKeyboardBacklightIDs");
    if (!brightness || !brightness.respondsTo(listIDs))
        return std::nullopt;
    const QVariant answer = brightness.send(listIDs);
    if (answer.typeId() != QMetaType::QVariantList)
        return std::nullopt;
    QList<quint64> ids;
    for (const QVariant& number : answer.toList()) {
        // One entry that is no number rejects the whole list; it is not skipped.
        if (!isPlatformNumber(number))
            return std::nullopt;
        ids.append(number.toULongLong());
    }
    if (ids.isEmpty())
        return std::nullopt;
    const QString builtIn = QStringLiteral("isKeyboardBuiltIn:");
    // This question is optional: a client that can't answer it still gets its first ID used. With
    // IDs 5 and 9 where only 9 is built in, the result is 9; where neither is, it is 5.
    if (brightness.respondsTo(builtIn)) {
        for (quint64 id : std::as_const(ids)) {
            QVariantList arguments{QVariant::fromValue(id)};
            if (brightness.send(builtIn, arguments).toBool())
                return id;
        }
    }
    return ids.first();
}

std::optional<double> KeyboardBacklight::current()
{
    const SystemObject brightness = client();
    if (!brightness)
        return std::nullopt;
    const std::optional<quint64> id = keyboard();
    const QString selector = QStringLiteral("brightnessForKeyboard:");
    if (!id || !brightness.respondsTo(selector))
        return std::nullopt;
    QVariantList arguments{QVariant::fromValue(*id)};
    return double(brightness.send(selector, arguments).toFloat());
}

void KeyboardBacklight::set(double level)
{
    const SystemObject brightness = client();
    if (!brightness)
        throw TumblerError::notOnThisMac();
    const std::optional<quint64> id = keyboard();
    if (!id)
        throw TumblerError::notOnThisMac();
    const QString selector = QStringLiteral("setBrightness:forKeyboard:");
    if (!brightness.respondsTo(selector))
        throw TumblerError::notOnThisMac();
    // NaN needs its own test because it fails both comparisons and would reach the client
    // unchanged. So -0.2 and NaN give 0, and 1.7 gives 1.
    const float clamped = std::isnan(level) || level < 0 ? 0.0f : level > 1 ? 1.0f : float(level);
    QVariantList arguments{QVariant(clamped), QVariant::fromValue(*id)};
    // An empty reply also converts to false and so counts as a refusal.
    if (!brightness.send(selector, arguments).toBool())
        throw TumblerError::notAccepted();
}


std::optional<double> KeyboardBacklight::storedLevel(const QVariant& percent)
{
    switch (percent.typeId()) {
    case QMetaType::Double:
    case QMetaType::LongLong:
    case QMetaType::Int:
    // A Boolean passes as a number, so true gives 1 percent. Text such as "40" gives nothing,
    // although QVariant could convert it.
    case QMetaType::Bool: {
        const double level = percent.toDouble();
        // NaN must be caught here, as std::min would return it.
        if (std::isnan(level) || level < 0)
            return 0;
        return std::min(level, 100.0);
    }
    default:
        return std::nullopt;
    }
}

double KeyboardBacklight::legacyLevel(const QVariant& word)
{
    if (word.typeId() == QMetaType::QString) {
        if (word.toString() == QLatin1String("low"))
            return 10;
        if (word.toString() == QLatin1String("medium"))
            return 30;
    }
    return 0;
}

} // namespace tumblers
