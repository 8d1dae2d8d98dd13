/*
 * Checks how the keyboard backlight is found, read and set through a simulated CoreBrightness
 * client, and how the saved level is read from preferences. The fixture installs a client whose
 * answers each test chooses, and the tests then look at the returned values, the error text or the
 * messages the client received. The client is kept between calls, so a test that installs another
 * one first calls Shared::resetAll().
 */
#include "platform/apps/process_info.h"
#include "support/shared.h"
#include "platform/sim/control.h"
#include "kit/fake_framework.h"
#include "kit/fixture.h"
#include "kit/tumbler_errors.h"
#include "model/store/saved_settings.h"
#include "system/display/brightness.h"
#include "system/power/keyboard_backlight.h"
#include "system/preferences/prefs.h"

#include <limits>

namespace tumblers {
namespace {

namespace sim = platform::sim;
using platform::SystemObject;

class KeyboardBacklightTest : public testing::TumblersTest {
protected:
    // CoreBrightness with a keyboard client that lists these keyboards, of which `builtIn` is
    // built in (none: the client does not answer that question), each lit at 0.4.
    SystemObject installClient(const QVariantList& ids, std::optional<quint64> builtIn)
    {
        // The framework and the class are registered under the same path, so that looking the
        // class up there finds this client.
        testing::installFramework(Brightness::frameworkPath);
        const SystemObject client = sim::defineClass("KeyboardBrightnessClient", Brightness::frameworkPath).instance;
        sim::setMethod(client, "copyKeyboardBacklightIDs", [ids](QVariantList&) { return QVariant(ids); });
        // Without an id the method is not defined at all, which differs from a client that answers
        // false for every keyboard.
        if (builtIn) {
            sim::setMethod(client, "isKeyboardBuiltIn:", [builtIn](QVariantList& arguments) {
                return QVariant(arguments.value(0).toULongLong() == *builtIn);
            });
        }
        // Keyboard 7 reports 0.4 and any other 0.9, so the level read tells which keyboard was
        // asked.
        sim::setMethod(client, "brightnessForKeyboard:", [](QVariantList& arguments) {
            return QVariant(arguments.value(0).toULongLong() == 7 ? 0.4f : 0.9f);
        });
        // Captures the fixture and not the value, so a test can change `accepts` after the client
        // is installed.
        sim::setMethod(client, "setBrightness:forKeyboard:", [this](QVariantList&) { return QVariant(accepts); });
        return client;
    }

    // Returns the description of the error thrown by set(), or an empty string when none is
    // thrown.
    static QString errorOfSetting(double level)
    {
        const auto error = testing::tumblerErrorOf([level] { KeyboardBacklight::set(level); });
        return error ? error->errorDescription() : QString();
    }

    bool accepts = true;
};

TEST_F(KeyboardBacklightTest, WithoutABacklitKeyboardThereIsNothingToReadOrSet)
{
    EXPECT_EQ(KeyboardBacklight::current(), std::nullopt);
    EXPECT_EQ(errorOfSetting(0.5), "Not on this Mac.");

    Shared::resetAll();
    installClient({}, 7);
    EXPECT_EQ(KeyboardBacklight::keyboard(), std::nullopt);
    EXPECT_EQ(KeyboardBacklight::current(), std::nullopt);
    EXPECT_EQ(errorOfSetting(0.5), "Not on this Mac.");

    Shared::resetAll();
    // One entry that is not a number makes the whole list unusable, even though 7 is valid and
    // built in.
    installClient({7, "eight"}, 7);
    EXPECT_EQ(KeyboardBacklight::keyboard(), std::nullopt);
}

TEST_F(KeyboardBacklightTest, TheBuiltInKeyboardIsDrivenElseTheFirstListed)
{
    installClient({3, 7, 9}, 7);
    EXPECT_EQ(KeyboardBacklight::keyboard(), 7u);
    // 0.4 is keyboard 7's answer, so reading uses the chosen keyboard and not the first in the
    // list.
    EXPECT_FLOAT_EQ(*KeyboardBacklight::current(), 0.4f);

    Shared::resetAll();
    // No listed keyboard is number 42, so each answers false and the first one, 3, is taken.
    installClient({3, 7}, 42);
    EXPECT_EQ(KeyboardBacklight::keyboard(), 3u);

    Shared::resetAll();
    // Here the question cannot be asked at all, and the order of the list decides: 9, although 7
    // follows it.
    installClient({9, 7}, std::nullopt);
    EXPECT_EQ(KeyboardBacklight::keyboard(), 9u);
}

TEST_F(KeyboardBacklightTest, LevelsAreClampedBeforeTheyAreSent)
{
    const SystemObject client = installClient({7}, 7);
    KeyboardBacklight::set(1.7);
    KeyboardBacklight::set(-0.2);
    // NaN needs its own handling: its comparisons are all false, so std::clamp would pass it
    // through. It is expected to be sent as 0.
    KeyboardBacklight::set(std::numeric_limits<double>::quiet_NaN());
    KeyboardBacklight::set(0.25);
    // The filter drops the messages used to find the keyboard. In those that remain, the level
    // comes before the keyboard id.
    QStringList sets = sim::messages(client).filter("setBrightness:");
    EXPECT_EQ(sets, QStringList({"setBrightness:forKeyboard: 1 7", "setBrightness:forKeyboard: 0 7",
                                 "setBrightness:forKeyboard: 0 7", "setBrightness:forKeyboard: 0.25 7"}));
    // Four changes share one client instance.
    EXPECT_EQ(sim::instancesMade("KeyboardBrightnessClient"), 1);
}

TEST_F(KeyboardBacklightTest, ARefusedOrUnanswerableChangeIsReported)
{
    const SystemObject client = installClient({7}, 7);
    accepts = false;
    EXPECT_EQ(errorOfSetting(0.5), "macOS didn't accept the change.");
    // A client that lacks the method is reported like a Mac without a backlit keyboard, not like a
    // refusal.
    sim::removeMethod(client, "setBrightness:forKeyboard:");
    EXPECT_EQ(errorOfSetting(0.5), "Not on this Mac.");
}

TEST_F(KeyboardBacklightTest, SavedLevelPrefersTheNewerKey)
{
    const QString app = QString::fromLatin1(platform::bundleIdentifier);
    struct Case {
        QVariant percent;
        QVariant legacy;
        double level;
    };
    // A numeric percent wins and is limited to 0 to 100, with NaN read as 0. Otherwise the legacy
    // word decides: low is 10, medium is 30 and an unknown word is 0. Text such as "55" is not
    // taken as a number, so that row falls back to "low" and gives 10.
    const Case cases[] = {
        {{}, {}, 0},
        {150.0, {}, 100},
        {qint64(42), "medium", 42},
        {-3.0, {}, 0},
        {std::numeric_limits<double>::quiet_NaN(), {}, 0},
        {{}, "medium", 30},
        {{}, "low", 10},
        {{}, "bright", 0},
        {"55", "low", 10},
    };
    for (const Case& c : cases) {
        // Both keys are written for every row, since an empty value has to clear what the row
        // before left. The first "medium" row gives 30 only once the preceding NaN percent is
        // gone.
        Prefs::set("keyboardPercent", c.percent, app);
        Prefs::set("keyboardLevel", c.legacy, app);
        EXPECT_EQ(savedKeyboardLevel(), c.level)
            << c.percent.toString().toStdString() << " / " << c.legacy.toString().toStdString();
    }
}

} // namespace
} // namespace tumblers
