/*
 * Checks a setting that is switched by storing one Boolean and undone from a short record.
 * turnOn() hands back a token for what was stored before, and restore() takes that token; when it
 * says unset, the chosen way of being off decides what happens to the key.
 */
#include "system/preferences/bool_preference.h"
#include "kit/fixture.h"
#include "system/preferences/prefs.h"

namespace tumblers {
namespace {

using BoolPreferenceTest = testing::TumblersTest;

TEST_F(BoolPreferenceTest, TurningOnKeepsTheOldValueAndTurningOffPutsItBack)
{
    using Off = BoolPreference::Off;
    const QString domain = QStringLiteral("com.example.pane");
    // The numbers 1 and 0 are recorded as true and false. The number 2 and the text YES give the
    // token unset, so they don't come back: with onValue false, Off::opposite stores true instead.
    const struct {
        const char* name;
        QVariant before;
        bool onValue;
        Off off;
        QString token;
        QVariant after;
    } cases[] = {
        {"absent, off is the opposite", QVariant(), true, Off::opposite, "unset", false},
        {"absent, off removes", QVariant(), true, Off::removed, "unset", QVariant()},
        {"a Boolean comes back", false, true, Off::removed, "false", false},
        {"the number 1 is true", qint64(1), false, Off::opposite, "true", true},
        {"the number 0 is false", 0.0, true, Off::opposite, "false", false},
        {"another number is no Boolean", qint64(2), false, Off::opposite, "unset", true},
        {"a text is no Boolean", QStringLiteral("YES"), true, Off::removed, "unset", QVariant()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const BoolPreference preference{QStringLiteral("Setting"), domain, c.onValue, false, c.off};
        Prefs::set(preference.key, c.before, domain);
        const QStringList record = preference.turnOn();
        EXPECT_EQ(record, QStringList{c.token});
        EXPECT_EQ(Prefs::get(preference.key, domain), QVariant(c.onValue));
        EXPECT_TRUE(preference.isOn());
        preference.restore(record);
        EXPECT_EQ(Prefs::get(preference.key, domain), c.after);
    }
}

TEST_F(BoolPreferenceTest, AnAbsentOrNonBooleanValueStandsForTheFallback)
{
    const QString domain = QStringLiteral("com.example.pane");
    // Stored false means on; nothing stored stands for true, so off.
    const BoolPreference hides{QStringLiteral("ShowsThings"), domain, false, true, BoolPreference::Off::removed};
    EXPECT_FALSE(hides.isOn());
    // To isOn() the number 0 is no Boolean, so the fallback true still applies, although turnOn()
    // would record the same 0 as false.
    Prefs::set(hides.key, qint64(0), domain);
    EXPECT_FALSE(hides.isOn());
    Prefs::set(hides.key, false, domain);
    EXPECT_TRUE(hides.isOn());
    // Deleting the key is enough to turn this off, because the fallback true already means off.
    hides.set(false);
    EXPECT_FALSE(Prefs::get(hides.key, domain).isValid());
    EXPECT_EQ(BoolPreference::fromToken(std::nullopt), std::nullopt);
    EXPECT_EQ(BoolPreference::fromToken(QStringLiteral("True")), std::nullopt);
}

} // namespace
} // namespace tumblers
