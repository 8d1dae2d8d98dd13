/*
 * Drives the comfort sounds of a private framework by looking up its classes and selectors at run
 * time. settings() supplies the shared object through which the state, selection and volume are
 * read and written, and soundOf() turns the framework's sound objects into Sound values. Because a
 * class or selector may be absent, answers are checked for their type before use. Without the
 * settings object, reads fall back to defaults, set() throws, and select() and setVolume() do
 * nothing.
 */
#include "system/audio/background_sounds.h"

#include "platform/runtime/frameworks.h"
#include "platform/apps/process_info.h"
#include "support/lazy.h"
#include "system/preferences/prefs.h"
#include "support/tumbler_error.h"

#include <algorithm>
#include <cmath>

namespace tumblers {

using platform::SystemObject;

const QString BackgroundSounds::frameworkPath =
    QStringLiteral("/System/Library/PrivateFrameworks/HearingUtilities.framework/HearingUtilities");
const QString BackgroundSounds::startedHereKey = QStringLiteral("ambientSoundStartedHere");

namespace {

const QString enabledKey = QStringLiteral("comfortSoundsEnabled");
// Bounds the search in findSounds(), which would otherwise run on for as long as the class answers
// with a sound.
constexpr int maxGroups = 40;
constexpr double defaultVolume = 0.6;

// How a sound is shown: its colour as red, green and blue from 0 to 255, and the name of a system
// symbol.
struct SoundLook {
    const char* id;
    int red, green, blue;
    const char* symbol;
};

constexpr SoundLook looks[] = {
    {"PinkNoise", 232, 99, 155, "waveform"},
    {"WhiteNoise", 138, 155, 196, "waveform.path"},
    {"BrownNoise", 176, 122, 78, "waveform.path.ecg"},
    {"Ocean", 31, 163, 184, "water.waves"},
    {"Rain", 63, 134, 245, "cloud.rain.fill"},
    {"RainOnRoof", 88, 115, 217, "house.fill"},
    {"Stream", 34, 184, 217, "drop.fill"},
    {"Night", 99, 96, 232, "moon.stars.fill"},
    {"QuietNight", 154, 104, 232, "moon.stars.fill"},
    {"Fire", 242, 112, 47, "flame.fill"},
    {"Babble", 232, 92, 138, "person.2.wave.2.fill"},
    {"Steam", 63, 184, 168, "humidity.fill"},
    {"Airplane", 90, 155, 232, "airplane"},
    {"Boat", 42, 157, 143, "sailboat.fill"},
    {"Bus", 224, 154, 43, "bus.fill"},
    {"Train", 69, 184, 114, "tram.fill"},
};
constexpr SoundLook otherLook{"", 102, 178, 255, "speaker.wave.2.fill"};

// The match is exact and respects case, so "RainOnRoof" has its own look and does not fall under
// "Rain". An unknown id gets otherLook, which lets sounds missing from the table still be shown.
// The reference stays valid, since the tables live as long as the program.
const SoundLook& lookOf(const QString& id)
{
    for (const SoundLook& look : looks) {
        if (id == QLatin1String(look.id))
            return look;
    }
    return otherLook;
}

// Gives an empty string when the key is unknown or its value is not a string, so callers need only
// one test, isEmpty().
QString nonEmptyString(const SystemObject& object, const QString& key)
{
    if (!object.respondsTo(key))
        return {};
    const QVariant value = object.value(key);
    return value.typeId() == QMetaType::QString ? value.toString() : QString();
}

// Wraps a framework object as a Sound. An object without a "name" is refused because the id is
// what sounds are compared by; a missing localized name is replaced by the id.
std::optional<BackgroundSounds::Sound> soundOf(const QVariant& value)
{
    if (value.metaType() != QMetaType::fromType<SystemObject>())
        return std::nullopt;
    const SystemObject object = value.value<SystemObject>();
    if (!object.isPlatformObject())
        return std::nullopt;
    const QString id = nonEmptyString(object, QStringLiteral("name"));
    if (id.isEmpty())
        return std::nullopt;
    const QString name = nonEmptyString(object, QStringLiteral("localizedName"));
    return BackgroundSounds::Sound{id, name.isEmpty() ? id : name, object};
}

// The framework has to be open before the class lookup, as its classes are registered with the
// runtime only when it is loaded.
SystemObject findSettings()
{
    if (!platform::frameworks::open(BackgroundSounds::frameworkPath))
        return {};
    const SystemObject cls = platform::ObjectRuntime::lookUpClass(QStringLiteral("HUComfortSoundsSettings"));
    if (!cls || !cls.isPlatformObject() || !cls.respondsTo(QStringLiteral("sharedInstance")))
        return {};
    const QVariant shared = cls.send(QStringLiteral("sharedInstance"));
    if (shared.metaType() != QMetaType::fromType<SystemObject>())
        return {};
    const SystemObject object = shared.value<SystemObject>();
    // Requires both the getter and the setter of the on/off key, so isOn() and set() can use it
    // without asking again.
    if (!object.isPlatformObject() || !object.respondsTo(enabledKey) ||
        !object.respondsTo(platform::setterSelector(enabledKey)))
        return {};
    return object;
}

QList<BackgroundSounds::Sound> findSounds()
{
    QList<BackgroundSounds::Sound> list;
    // Asking for the settings also opens the framework, which the class lookup below depends on.
    if (!BackgroundSounds::settings())
        return list;
    const SystemObject cls = platform::ObjectRuntime::lookUpClass(QStringLiteral("HUComfortSound"));
    const QString selector = QStringLiteral("defaultComfortSoundForGroup:");
    if (!cls || !cls.respondsTo(selector))
        return list;
    // Groups are numbered from 1 without gaps: the first group that yields no sound ends the list,
    // even if a later one would have one.
    for (qint64 group = 1; group <= maxGroups; ++group) {
        QVariantList arguments{group};
        const auto sound = soundOf(cls.send(selector, arguments));
        if (!sound)
            break;
        list.append(*sound);
    }
    return list;
}

} // namespace

QColor BackgroundSounds::Sound::color() const
{
    const SoundLook& look = lookOf(id);
    return QColor::fromRgb(look.red, look.green, look.blue);
}

QString BackgroundSounds::Sound::symbol() const
{
    return QLatin1String(lookOf(id).symbol);
}

SystemObject BackgroundSounds::settings()
{
    static Lazy<SystemObject> object(findSettings);
    return object.get();
}

// The settings object alone is enough to count as available. Only a Bool of false from the
// framework's own key says otherwise; a missing key or another type does not.
bool BackgroundSounds::isAvailable()
{
    const SystemObject object = settings();
    if (!object)
        return false;
    const QString key = QStringLiteral("comfortSoundsAvailable");
    if (!object.respondsTo(key))
        return true;
    const QVariant value = object.value(key);
    return value.typeId() == QMetaType::Bool ? value.toBool() : true;
}

bool BackgroundSounds::isOn()
{
    const SystemObject object = settings();
    if (!object)
        return false;
    // Unlike in isAvailable(), a value of another type counts as false here.
    const QVariant value = object.value(enabledKey);
    return value.typeId() == QMetaType::Bool && value.toBool();
}

void BackgroundSounds::set(bool on)
{
    const SystemObject object = settings();
    if (!object)
        throw TumblerError::notOnThisMac();
    object.setValue(enabledKey, on);
}

QList<BackgroundSounds::Sound> BackgroundSounds::sounds()
{
    static Lazy<QList<Sound>> list(findSounds);
    return list.get();
}

std::optional<BackgroundSounds::Sound> BackgroundSounds::selected()
{
    const SystemObject object = settings();
    const QString key = QStringLiteral("selectedComfortSound");
    if (!object || !object.respondsTo(key))
        return std::nullopt;
    return soundOf(object.value(key));
}

// Hands the framework its own object back, so the Sound has to carry one, as those from sounds()
// and selected() do; an id alone is not enough.
void BackgroundSounds::select(const Sound& sound)
{
    const SystemObject object = settings();
    const QString key = QStringLiteral("selectedComfortSound");
    if (object && object.respondsTo(platform::setterSelector(key)))
        object.setValue(key, QVariant::fromValue(sound.object));
}

double BackgroundSounds::volume()
{
    const SystemObject object = settings();
    const QString key = QStringLiteral("relativeVolume");
    if (!object || !object.respondsTo(key))
        return defaultVolume;
    const QVariant value = object.value(key);
    // Any type other than these four counts as unknown and gives the default.
    switch (value.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Int:
    case QMetaType::LongLong:
        return value.toDouble();
    default:
        return defaultVolume;
    }
}

void BackgroundSounds::setVolume(double volume)
{
    // NaN is handled apart because std::clamp would let it through: both of its comparisons are
    // false for NaN. So NaN gives 0, 1.7 gives 1 and -0.2 gives 0.
    const double clamped = std::isnan(volume) ? 0.0 : std::clamp(volume, 0.0, 1.0);
    const SystemObject object = settings();
    const QString key = QStringLiteral("relativeVolume");
    if (object && object.respondsTo(platform::setterSelector(key)))
        object.setValue(key, clamped);
}

// Acts only when the stored flag is a Bool of true, so sounds that were started elsewhere keep
// playing.
bool BackgroundSounds::stopIfStartedHere()
{
    const QString& domain = platform::appDomain();
    const QVariant startedHere = Prefs::get(startedHereKey, domain);
    if (startedHere.typeId() != QMetaType::Bool || !startedHere.toBool())
        return false;
    // The flag is cleared before the sounds are looked at, so it is used up even when they are
    // already off. Left set, it would make a later call stop sounds that the user had started
    // elsewhere.
    Prefs::set(startedHereKey, false, domain);
    if (!isOn())
        return false;
    try {
        set(false);
    } catch (const TumblerError&) {
        // Nothing to report at launch or quit.
    }
    return true;
}

} // namespace tumblers
