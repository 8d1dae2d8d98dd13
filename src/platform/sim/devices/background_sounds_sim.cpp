#include "platform/sim/devices/background_sounds_control.h"

#include "platform/core/home.h"
#include "platform/core/sim/build_files.h"
#include "platform/sim/runtime/objects_control.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace tumblers::platform::sim {

namespace {

const char backgroundSoundsFrameworkPath[] = "/System/Library/PrivateFrameworks/HearingUtilities.framework/HearingUtilities";

struct Offered {
    const char* id;
    const char* name;
};

// The order is part of the behaviour: a sound's position gives its group number, and the first one
// is selected at the start.
constexpr Offered offered[] = {
    {"PinkNoise", "Balanced Noise"}, {"WhiteNoise", "Bright Noise"}, {"BrownNoise", "Dark Noise"},
    {"Ocean", "Ocean"},              {"Rain", "Rain"},               {"RainOnRoof", "Rain on Roof"},
    {"Stream", "Stream"},            {"Night", "Night"},             {"QuietNight", "Quiet Night"},
    {"Fire", "Fire"},                {"Babble", "Babble"},           {"Steam", "Steam"},
    {"Airplane", "Airplane"},        {"Boat", "Boat"},               {"Bus", "Bus"},
    {"Train", "Train"},
};

} // namespace

void installBackgroundSounds()
{
    const QString library = QString::fromLatin1(backgroundSoundsFrameworkPath);
    const QString target = systemPath(library);
    // QFile::copy creates no folders, so the path has to exist first. A library file already in
    // place is kept.
    QDir().mkpath(QFileInfo(target).absolutePath());
    if (!QFileInfo::exists(target))
        QFile::copy(simFrameworkFile(), target);

    QVariantList sounds;
    for (const Offered& sound : offered) {
        const SystemObject object = makeObject(QStringLiteral("HUComfortSound"));
        setProperty(object, QStringLiteral("name"), QString::fromLatin1(sound.id), false);
        setProperty(object, QStringLiteral("localizedName"), QString::fromLatin1(sound.name), false);
        sounds.append(QVariant::fromValue(object));
    }
    const SystemObject soundClass = defineClass(QStringLiteral("HUComfortSound"), library).classObject;
    setMethod(soundClass, QStringLiteral("defaultComfortSoundForGroup:"), [sounds](QVariantList& arguments) {
        // Groups count from 1: group 1 gives PinkNoise and 16 gives Train, while 0 and 17 give an
        // invalid value. A missing argument reads as 0.
        const qint64 group = arguments.value(0).toLongLong();
        return group >= 1 && group <= sounds.size() ? sounds[group - 1] : QVariant();
    });

    const SystemObject settingsClass = defineClass(QStringLiteral("HUComfortSoundsSettings"), library).classObject;
    const SystemObject settings = makeObject(QStringLiteral("HUComfortSoundsSettings"));
    setProperty(settings, QStringLiteral("comfortSoundsEnabled"), false);
    // The very object that group 1 returns, not a second one with the same name.
    setProperty(settings, QStringLiteral("selectedComfortSound"), sounds.first());
    setProperty(settings, QStringLiteral("relativeVolume"), 0.6);
    setMethod(settingsClass, QStringLiteral("sharedInstance"),
              [shared = QVariant::fromValue(settings)](QVariantList&) { return shared; });
}

} // namespace tumblers::platform::sim
