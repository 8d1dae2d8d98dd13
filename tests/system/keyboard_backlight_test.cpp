/*
 * Writes pairs of values under two preference keys and checks which of them the saved level comes
 * from, and how out-of-range and wrongly typed values end up.
 */
#include "platform/process_info.h"
#include "support/fixture.h"
#include "system/keyboard_backlight.h"
#include "system/prefs.h"

namespace tumblers {
namespace {

class KeyboardBacklightTest : public testing::TumblersTest {};

TEST_F(KeyboardBacklightTest, SavedLevelPrefersTheNewerKey)
{
    const QString app = QString::fromLatin1(platform::bundleIdentifier);
    struct Case {
        QVariant percent;
        QVariant legacy;
        double level;
    };
    // A number under keyboardPercent wins and is held within 0 to 100. A string there is passed
    // over, even "55", so that row takes 10 from "low".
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
        Prefs::set("keyboardPercent", c.percent, app);
        Prefs::set("keyboardLevel", c.legacy, app);
        EXPECT_EQ(KeyboardBacklight::savedLevel(), c.level)
            << c.percent.toString().toStdString() << " / " << c.legacy.toString().toStdString();
    }
}

} // namespace
} // namespace tumblers
