/*
 * Checks that MenuBarSpacing writes its presets to the global preferences of the current host and
 * reads a preset back from the stored spacing. apply() and current() meet only in those stored
 * values.
 */
#include "kit/fixture.h"
#include "platform/preferences/preferences.h"
#include "system/apps/menu_bar_spacing.h"

#include <QFile>

namespace tumblers {
namespace {

namespace prefs = platform::preferences;
using Preset = MenuBarSpacing::Preset;

const QString host = QString::fromLatin1(prefs::anyApplicationCurrentHost);

class MenuBarSpacingTest : public testing::TumblersTest {};

TEST_F(MenuBarSpacingTest, PresetsWriteBothValuesForThisHostAndStandardRemovesThem)
{
    // Standard has to come last: only then are there values from the earlier presets for it to
    // remove.
    const struct {
        Preset preset;
        QVariant spacing, padding;
    } cases[] = {
        {Preset::compact, qint64(10), qint64(8)},
        {Preset::tight, qint64(6), qint64(5)},
        {Preset::standard, QVariant(), QVariant()},
    };
    for (const auto& c : cases) {
        MenuBarSpacing(c.preset).apply();
        EXPECT_EQ(prefs::copyValue("NSStatusItemSpacing", host), c.spacing);
        EXPECT_EQ(prefs::copyValue("NSStatusItemSelectionPadding", host), c.padding);
        EXPECT_EQ(MenuBarSpacing::current(), c.preset);
        // Kept apart from the other global domain.
        prefs::flush();
        EXPECT_TRUE(QFile::exists(prefs::domainFile(host)));
        EXPECT_TRUE(prefs::domainFile(host).contains("/ByHost/.GlobalPreferences."));
        EXPECT_FALSE(prefs::copyValue("NSStatusItemSpacing", prefs::anyApplication).isValid());
    }
}

TEST_F(MenuBarSpacingTest, AStoredSpacingFallsInTheNearestBand)
{
    // Integers up to 7 are tight, 8 to 12 compact, and 13 or more standard. Zero and negative
    // numbers fall in the lowest band. Anything but an integer is standard, so the text "10" does
    // not count as 10, which would be compact.
    const struct {
        QVariant stored;
        Preset preset;
    } cases[] = {
        {qint64(7), Preset::tight},     {qint64(-3), Preset::tight},    {qint64(0), Preset::tight},
        {qint64(8), Preset::compact},   {qint64(12), Preset::compact},  {qint64(13), Preset::standard},
        {10.5, Preset::standard},       {"10", Preset::standard},       {QVariant(), Preset::standard},
        {true, Preset::standard},
    };
    for (const auto& c : cases) {
        prefs::setValue("NSStatusItemSpacing", c.stored, host);
        EXPECT_EQ(MenuBarSpacing::current(), c.preset) << c.stored.toString().toStdString();
    }
}

} // namespace
} // namespace tumblers
