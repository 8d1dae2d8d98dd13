/*
 * Checks BackgroundSounds against a simulated HearingUtilities framework whose classes and objects
 * each test assembles or breaks. Everything starts from the shared settings object: on state,
 * volume and selection are properties of it, while the list of sounds comes from a method of the
 * sound class. The settings object, found or not, and the list are kept for the whole run, so a
 * test that changes them must call Shared::resetAll() and install the framework again. When
 * something is missing, reads give neutral values and writes do nothing, except set(), which
 * throws.
 */
#include "platform/apps/process_info.h"
#include "support/shared.h"
#include "platform/sim/control.h"
#include "platform/sim/devices/background_sounds_control.h"
#include "kit/fake_framework.h"
#include "kit/fixture.h"
#include "kit/tumbler_errors.h"
#include "system/audio/background_sounds.h"
#include "system/preferences/prefs.h"
#include "support/tumbler_error.h"

#include <limits>

namespace tumblers {
namespace {

using namespace platform;
using Sound = BackgroundSounds::Sound;

// The domain of this app, where the flag used by stopIfStartedHere() is stored.
const QString backgroundSoundsAppDomain = QString::fromLatin1(bundleIdentifier);

class BackgroundSoundsTest : public testing::TumblersTest {
public:
    // HearingUtilities with its settings object (sounds off) and the sound class, offering no sounds.
    void installHearingUtilities()
    {
        testing::installFramework(BackgroundSounds::frameworkPath);
        settingsClass = sim::defineClass("HUComfortSoundsSettings", BackgroundSounds::frameworkPath).classObject;
        settings = sim::makeObject("HUComfortSoundsSettings");
        // The settings object is accepted only if this key exists and can be written, so it
        // belongs to the minimal setup. Availability, volume and selection are left out, and tests
        // add them when needed.
        sim::setProperty(settings, "comfortSoundsEnabled", false);
        sharedInstanceIs(QVariant::fromValue(settings));
        soundClass = sim::defineClass("HUComfortSound", BackgroundSounds::frameworkPath).classObject;
        offerSounds({});
    }

    void sharedInstanceIs(const QVariant& answer)
    {
        // Replaces any earlier answer. The value is copied into the method because it is called
        // after this function has returned.
        sim::setMethod(settingsClass, "sharedInstance", [answer](QVariantList&) { return answer; });
    }

    // What defaultComfortSoundForGroup: answers for groups 1, 2 …; nothing past the list.
    void offerSounds(const QVariantList& byGroup)
    {
        sim::setMethod(soundClass, "defaultComfortSoundForGroup:", [byGroup](QVariantList& arguments) {
            // Groups count from 1 and the list from 0: group 1 reads byGroup[0]. A call without an
            // argument gives group 0 and so no sound.
            const qint64 group = arguments.value(0).toLongLong();
            return group >= 1 && group <= byGroup.size() ? byGroup[group - 1] : QVariant();
        });
    }

    // An invalid id or localized name leaves that property off the object altogether, which is not
    // the same as an empty text. With platformObject false the object has another root class and
    // must be refused as a sound.
    static QVariant sound(const QVariant& id, const QVariant& localizedName = {}, bool platformObject = true)
    {
        const SystemObject object = sim::makeObject("HUComfortSound", platformObject);
        if (id.isValid())
            sim::setProperty(object, "name", id, false);
        if (localizedName.isValid())
            sim::setProperty(object, "localizedName", localizedName, false);
        return QVariant::fromValue(object);
    }

    static QStringList ids(const QList<Sound>& sounds)
    {
        QStringList list;
        for (const Sound& s : sounds)
            list << s.id;
        return list;
    }

    // The sentence of the `failed` error that set() throws.
    static std::optional<QString> errorOfSet(bool on)
    {
        // No value means that set() threw nothing. An error of another kind is recorded as a
        // failure, but its sentence is still returned.
        const auto error = testing::tumblerErrorOf([on] { BackgroundSounds::set(on); });
        if (!error)
            return std::nullopt;
        EXPECT_EQ(error->kind(), TumblerError::Kind::failed);
        return error->errorDescription();
    }

    SystemObject settingsClass;
    SystemObject settings;
    SystemObject soundClass;
};

TEST_F(BackgroundSoundsTest, WithoutTheFrameworkEverythingIsNeutral)
{
    // The classes exist, but their library is not on this Mac.
    sim::defineClass("HUComfortSoundsSettings", BackgroundSounds::frameworkPath);
    EXPECT_TRUE(BackgroundSounds::settings().isNil());
    EXPECT_FALSE(BackgroundSounds::isAvailable());
    EXPECT_FALSE(BackgroundSounds::isOn());
    EXPECT_TRUE(BackgroundSounds::sounds().isEmpty());
    EXPECT_EQ(BackgroundSounds::selected(), std::nullopt);
    // The default volume, which is also used when the settings object does not answer the key.
    EXPECT_EQ(BackgroundSounds::volume(), 0.6);
    // Neither call may throw or crash without a settings object. Only set() reports the problem,
    // because turning sounds on would otherwise fail unnoticed.
    BackgroundSounds::setVolume(0.2);
    BackgroundSounds::select(Sound{"Rain", "Rain", {}});
    EXPECT_EQ(errorOfSet(true), QString("Not on this Mac."));
}

TEST_F(BackgroundSoundsTest, TheStandInMacOffersItsSoundsAndPlaysThem)
{
    sim::installBackgroundSounds();
    ASSERT_TRUE(BackgroundSounds::isAvailable());
    const QList<Sound> sounds = BackgroundSounds::sounds();
    ASSERT_EQ(sounds.size(), 16);
    EXPECT_EQ(sounds.first().id, "PinkNoise");
    EXPECT_EQ(sounds.first().name, "Balanced Noise");
    EXPECT_EQ(BackgroundSounds::selected()->id, "PinkNoise");
    EXPECT_EQ(BackgroundSounds::volume(), 0.6);
    EXPECT_FALSE(BackgroundSounds::isOn());

    // The fifth sound is Rain. It differs from the selection at the start, so the check below can
    // pass only if the choice was stored.
    BackgroundSounds::select(sounds[4]);
    BackgroundSounds::setVolume(0.3);
    BackgroundSounds::set(true);
    EXPECT_EQ(BackgroundSounds::selected()->id, "Rain");
    EXPECT_EQ(BackgroundSounds::volume(), 0.3);
    EXPECT_TRUE(BackgroundSounds::isOn());
}

TEST_F(BackgroundSoundsTest, TheSettingsObjectMustBeACompletePlatformObject)
{
    // Each case starts from a complete setup and breaks one thing, so the nil result can be put
    // down to that one condition.
    const struct {
        const char* name;
        std::function<void(BackgroundSoundsTest&)> breakIt;
    } cases[] = {
        {"no settings class", [](BackgroundSoundsTest&) {
             // The reset drops the simulated classes as well. Installing the framework alone
             // leaves a library that is present but has no settings class.
             Shared::resetAll();
             testing::installFramework(BackgroundSounds::frameworkPath);
         }},
        {"class of another root", [](BackgroundSoundsTest& t) {
             // The class is defined anew, so it needs its sharedInstance method again. Without it
             // the case would fail for the missing method and not for the foreign root.
             t.settingsClass =
                 sim::defineClass("HUComfortSoundsSettings", BackgroundSounds::frameworkPath, false).classObject;
             t.sharedInstanceIs(QVariant::fromValue(t.settings));
         }},
        {"no shared instance", [](BackgroundSoundsTest& t) { sim::removeMethod(t.settingsClass, "sharedInstance"); }},
        {"shared instance nil", [](BackgroundSoundsTest& t) { t.sharedInstanceIs(QVariant::fromValue(SystemObject())); }},
        {"shared instance no object", [](BackgroundSoundsTest& t) { t.sharedInstanceIs(QString("settings")); }},
        {"shared instance of another root", [](BackgroundSoundsTest& t) {
             t.sharedInstanceIs(QVariant::fromValue(sim::makeObject("HUComfortSoundsSettings", false))); }},
        {"no enabled key", [](BackgroundSoundsTest& t) { sim::removeProperty(t.settings, "comfortSoundsEnabled"); }},
        {"enabled key read-only", [](BackgroundSoundsTest& t) {
             // The property can be read but has no setter. Sounds that cannot be switched count as
             // not available.
             sim::setProperty(t.settings, "comfortSoundsEnabled", true, false); }},
    };
    for (const auto& c : cases) {
        // Without this the nil found in one case would be kept, and all later cases would pass
        // without being tested.
        Shared::resetAll(); // a new run of the app
        installHearingUtilities();
        c.breakIt(*this);
        EXPECT_TRUE(BackgroundSounds::settings().isNil()) << c.name;
        EXPECT_FALSE(BackgroundSounds::isAvailable()) << c.name;
        EXPECT_EQ(errorOfSet(true), QString("Not on this Mac.")) << c.name;
    }
}

TEST_F(BackgroundSoundsTest, TheSettingsObjectIsFoundOnceForTheRun)
{
    // This lookup comes before the framework is installed, and its nil result is remembered just
    // like a found object.
    EXPECT_TRUE(BackgroundSounds::settings().isNil());
    installHearingUtilities();
    EXPECT_TRUE(BackgroundSounds::settings().isNil()) << "an absent object stays absent";
    Shared::resetAll();
    installHearingUtilities();
    EXPECT_EQ(BackgroundSounds::settings(), settings);
    EXPECT_EQ(BackgroundSounds::settings(), settings);
    // Two lookups, but the class was asked only once.
    EXPECT_EQ(sim::messages(settingsClass), QStringList{"sharedInstance"});
}

TEST_F(BackgroundSoundsTest, AvailableUnlessTheObjectSaysOtherwise)
{
    installHearingUtilities();
    EXPECT_TRUE(BackgroundSounds::isAvailable()) << "key not answered";
    // Only the Boolean false makes the sounds unavailable. The number 0, the text "NO" and a null
    // value are no Booleans and count as no answer, which means available.
    const struct {
        QVariant value;
        bool available;
    } cases[] = {{false, false}, {true, true}, {qint64(0), true}, {QString("NO"), true}, {QVariant(), true}};
    for (const auto& c : cases) {
        sim::setProperty(settings, "comfortSoundsAvailable", c.value, false);
        EXPECT_EQ(BackgroundSounds::isAvailable(), c.available) << c.value.typeName();
    }
}

TEST_F(BackgroundSoundsTest, SetWritesTheEnabledKeyAndIsOnReadsIt)
{
    installHearingUtilities();
    EXPECT_FALSE(BackgroundSounds::isOn());
    EXPECT_EQ(errorOfSet(true), std::nullopt);
    // A single write and nothing else: the earlier isOn() leaves no entry in this list.
    EXPECT_EQ(sim::messages(settings), QStringList{"setComfortSoundsEnabled: true"});
    EXPECT_TRUE(BackgroundSounds::isOn());
    BackgroundSounds::set(false);
    EXPECT_EQ(sim::property(settings, "comfortSoundsEnabled"), QVariant(false));
    EXPECT_FALSE(BackgroundSounds::isOn());

    // The on state is strict in the other direction: anything but the Boolean true is off, even 1
    // or "YES".
    for (const QVariant& notABoolean : {QVariant(qint64(1)), QVariant(QString("YES")), QVariant()}) {
        sim::setProperty(settings, "comfortSoundsEnabled", notABoolean);
        EXPECT_FALSE(BackgroundSounds::isOn()) << notABoolean.typeName();
    }
}

TEST_F(BackgroundSoundsTest, SoundsAreReadGroupByGroupUntilOneYieldsNoSound)
{
    installHearingUtilities();
    // Group 3 answers nothing, so the reading stops there and "Fire" in group 4 is never reached.
    // The list of messages below proves that group 4 was not even asked.
    offerSounds({sound("Rain", "Rain on a window"), sound("Ocean", ""), QVariant(), sound("Fire")});
    const QList<Sound> sounds = BackgroundSounds::sounds();
    EXPECT_EQ(ids(sounds), (QStringList{"Rain", "Ocean"}));
    EXPECT_EQ(sounds.value(0).name, QString("Rain on a window"));
    EXPECT_EQ(sounds.value(1).name, QString("Ocean")) << "an empty localized name shows the id";
    EXPECT_EQ(sim::messages(soundClass),
              (QStringList{"defaultComfortSoundForGroup: 1", "defaultComfortSoundForGroup: 2",
                           "defaultComfortSoundForGroup: 3"}));

    // The new offer goes unnoticed because the first list is kept until the next reset.
    offerSounds({sound("Stream")});
    EXPECT_EQ(ids(BackgroundSounds::sounds()), (QStringList{"Rain", "Ocean"})) << "kept for the run";
}

TEST_F(BackgroundSoundsTest, TheListEndsAtTheFirstAnswerThatIsNoSound)
{
    // The bad answer always stands in group 2, between two good sounds. Ocean must not appear,
    // since a bad answer ends the list and is not just skipped.
    const struct {
        const char* name;
        QVariant answer;
    } cases[] = {
        {"not an object", QString("Fire")},
        {"object of another root", sound("Fire", "Fire", false)},
        {"no name", sound(QVariant(), "Fire")},
        {"empty name", sound("")},
        {"name not a string", sound(qint64(5))},
        {"nil", QVariant::fromValue(SystemObject())},
    };
    for (const auto& c : cases) {
        // The list from the case before would otherwise be returned again.
        Shared::resetAll();
        installHearingUtilities();
        offerSounds({sound("Rain"), c.answer, sound("Ocean")});
        EXPECT_EQ(ids(BackgroundSounds::sounds()), QStringList{"Rain"}) << c.name;
    }
}

TEST_F(BackgroundSoundsTest, AtMostFortySounds)
{
    installHearingUtilities();
    // More sounds than the limit, so that the reading is ended by the count of 40 and not by an
    // empty group. This bounds the loop even if a framework answers every group.
    QVariantList many;
    for (int i = 1; i <= 45; ++i)
        many << sound(QString("Sound%1").arg(i));
    offerSounds(many);
    const auto sounds = BackgroundSounds::sounds();
    ASSERT_EQ(sounds.size(), 40);
    EXPECT_EQ(sounds.last().id, QString("Sound40"));
}

TEST_F(BackgroundSoundsTest, NoSoundsWithoutTheSoundClassOrItsMethod)
{
    installHearingUtilities();
    // The class is still there but can no longer answer. The list is then empty, with no error.
    sim::removeMethod(soundClass, "defaultComfortSoundForGroup:");
    EXPECT_TRUE(BackgroundSounds::sounds().isEmpty());
}

TEST_F(BackgroundSoundsTest, SelectedAndSelect)
{
    installHearingUtilities();
    EXPECT_EQ(BackgroundSounds::selected(), std::nullopt) << "key not answered";
    const QVariant rain = sound("Rain", "Rain");
    sim::setProperty(settings, "selectedComfortSound", rain);
    const auto selected = BackgroundSounds::selected();
    ASSERT_TRUE(selected);
    EXPECT_EQ(selected->id, QString("Rain"));
    // The sound keeps the framework's own object, which select() needs in order to write it back.
    EXPECT_EQ(selected->object, rain.value<SystemObject>());

    sim::setProperty(settings, "selectedComfortSound", QString("Rain"));
    EXPECT_EQ(BackgroundSounds::selected(), std::nullopt) << "not a sound";

    const QVariant ocean = sound("Ocean");
    // What gets written is the object of the sound, not its id or name.
    BackgroundSounds::select(Sound{"Ocean", "Ocean", ocean.value<SystemObject>()});
    EXPECT_EQ(sim::property(settings, "selectedComfortSound"), ocean);
    EXPECT_EQ(sim::messages(settings).last(), QString("setSelectedComfortSound: <HUComfortSound>"));

    // Without a setter select() must leave the property alone, so Rain stays selected.
    sim::setProperty(settings, "selectedComfortSound", rain, /*settable=*/false);
    BackgroundSounds::select(Sound{"Ocean", "Ocean", ocean.value<SystemObject>()});
    EXPECT_EQ(sim::property(settings, "selectedComfortSound"), rain) << "no setter: nothing happens";
}

TEST_F(BackgroundSoundsTest, VolumeIsClampedWhenWrittenAndDefaultsWhenUnknown)
{
    installHearingUtilities();
    EXPECT_EQ(BackgroundSounds::volume(), 0.6) << "key not answered";
    // The key does not exist yet, so no message may be sent to the settings object.
    BackgroundSounds::setVolume(0.3);
    EXPECT_TRUE(sim::messages(settings).isEmpty()) << "no setter";

    sim::setProperty(settings, "relativeVolume", 0.25);
    EXPECT_EQ(BackgroundSounds::volume(), 0.25);
    // Values are limited to 0 through 1 before they are written: 1.7 is stored as 1.0 and -0.2 as
    // 0.0. Infinity is limited to 1.0 like any large number, and NaN, which no comparison would
    // catch, becomes 0.0.
    const struct {
        double written;
        double stored;
    } cases[] = {{1.7, 1.0}, {-0.2, 0.0}, {0.45, 0.45}, {std::numeric_limits<double>::quiet_NaN(), 0.0},
                 {std::numeric_limits<double>::infinity(), 1.0}};
    for (const auto& c : cases) {
        BackgroundSounds::setVolume(c.written);
        EXPECT_EQ(sim::property(settings, "relativeVolume"), QVariant(c.stored)) << c.written;
        EXPECT_EQ(BackgroundSounds::volume(), c.stored) << c.written;
    }
    // A value that is no number is treated like a missing one and gives the default.
    sim::setProperty(settings, "relativeVolume", QString("loud"));
    EXPECT_EQ(BackgroundSounds::volume(), 0.6);
}

TEST_F(BackgroundSoundsTest, StopIfStartedHereTurnsOffOnlySoundsThisAppStarted)
{
    installHearingUtilities();
    // Only the Boolean true counts as "started here". It is set back to false even if the sounds
    // are already off, but the result is true only when they were really turned off. A missing
    // flag or one of another type changes nothing, and the stored value is left as it was.
    const struct {
        const char* name;
        QVariant flag;
        bool on;
        bool stopped;
        bool onAfter;
        QVariant flagAfter;
    } cases[] = {
        {"started here, on", true, true, true, false, false},
        {"started here, already off", true, false, false, false, false},
        {"started elsewhere", false, true, false, true, false},
        {"no flag", QVariant(), true, false, true, QVariant()},
        {"flag not a Boolean", QString("true"), true, false, true, QString("true")},
        {"flag a number", qint64(1), true, false, true, qint64(1)},
    };
    for (const auto& c : cases) {
        // Each case sets both the flag and the on state, so no reset is needed in between. Writing
        // a null variant removes the flag.
        Prefs::set(BackgroundSounds::startedHereKey, c.flag, backgroundSoundsAppDomain);
        sim::setProperty(settings, "comfortSoundsEnabled", c.on);
        EXPECT_EQ(BackgroundSounds::stopIfStartedHere(), c.stopped) << c.name;
        EXPECT_EQ(BackgroundSounds::isOn(), c.onAfter) << c.name;
        EXPECT_EQ(Prefs::get(BackgroundSounds::startedHereKey, backgroundSoundsAppDomain), c.flagAfter) << c.name;
    }
}

TEST_F(BackgroundSoundsTest, StopIfStartedHereWithoutTheFrameworkOnlyClearsTheFlag)
{
    // With no settings object there is nothing to stop, but the flag must still be cleared.
    // Otherwise it would claim sounds in a later run that this app did not start.
    Prefs::set(BackgroundSounds::startedHereKey, true, backgroundSoundsAppDomain);
    EXPECT_FALSE(BackgroundSounds::stopIfStartedHere());
    EXPECT_EQ(Prefs::get(BackgroundSounds::startedHereKey, backgroundSoundsAppDomain), QVariant(false));
}

TEST_F(BackgroundSoundsTest, EachSoundHasItsTintAndSymbol)
{
    // Ids are matched exactly, including case: "rain" gets the same default color and symbol as
    // the unknown "Thunder".
    const struct {
        const char* id;
        QColor color;
        const char* symbol;
    } cases[] = {
        {"PinkNoise", QColor(232, 99, 155), "waveform"},
        {"BrownNoise", QColor(176, 122, 78), "waveform.path.ecg"},
        {"RainOnRoof", QColor(88, 115, 217), "house.fill"},
        {"QuietNight", QColor(154, 104, 232), "moon.stars.fill"},
        {"Babble", QColor(232, 92, 138), "person.2.wave.2.fill"},
        {"Train", QColor(69, 184, 114), "tram.fill"},
        {"rain", QColor(102, 178, 255), "speaker.wave.2.fill"},
        {"Thunder", QColor(102, 178, 255), "speaker.wave.2.fill"},
    };
    for (const auto& c : cases) {
        const Sound s{c.id, c.id, {}};
        EXPECT_EQ(s.color(), c.color) << c.id;
        EXPECT_EQ(s.color().alphaF(), 1.0) << c.id;
        EXPECT_EQ(s.symbol(), QString(c.symbol)) << c.id;
    }
    // Two sounds are equal when their ids are, whatever their names and objects. A selection can
    // thus be found in the list even if the framework returns another object for it.
    EXPECT_EQ((Sound{"Rain", "Rain", {}}), (Sound{"Rain", "Regen", sim::makeObject("HUComfortSound")}));
}

} // namespace
} // namespace tumblers
