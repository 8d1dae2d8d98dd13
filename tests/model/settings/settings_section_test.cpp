/*
 * Pins the fixed facts about the settings sections: raw value, title, symbol, tint and summary,
 * and how the sections are grouped. The first test walks a table and holds each row against the
 * lookup functions, in both directions for the raw value. The second compares the groups made with
 * and without icon hiding.
 */
#include "kit/fixture.h"

#include "model/settings/settings_section.h"

namespace tumblers {
namespace {

TEST(SettingsSectionTable, EachSectionHasItsTitleSymbolTintAndSummary)
{
    using S = SettingsSection;
    struct Row {
        S section;
        QString raw, title, symbol;
        QColor tint;
        QString summary;
    };
    const QList<Row> table = {
        {S::general, "general", "General", "gearshape.fill", QColor(142, 142, 147),
         "How Tumblers looks, and whether it opens when you log in."},
        {S::shortcuts, "shortcuts", "Shortcuts", "command", QColor(255, 159, 10),
         "Keys for the palette, the modes and any switch."},
        {S::switches, "switches", "Switches", "switch.2", QColor(42, 120, 214),
         "Which switches the dropdown shows, and where."},
        {S::menuBar, "menuBar", "Menu Bar", "menubar.rectangle", QColor(47, 184, 201),
         "Which icons stay in the menu bar, and which hide."},
        {S::modes, "modes", "Modes", "square.stack.3d.up.fill", QColor(229, 56, 59),
         "Switches set together, and put back together."},
        {S::rules, "rules", "Rules", "wand.and.stars", QColor(125, 91, 240),
         "Switches that throw themselves when something happens."},
        {S::about, "about", "About", "info", QColor(90, 140, 204), "The version, updates and a way to reach us."},
    };
    // Makes a new section fail here until it has a row of its own; the loop alone would pass over
    // it.
    ASSERT_EQ(allSettingsSections().size(), table.size());
    for (const Row& row : table) {
        EXPECT_EQ(rawValue(row.section), row.raw);
        // The raw value has to lead back to the same section, so changing one means changing both
        // the writing and the reading side.
        EXPECT_EQ(settingsSection(row.raw), row.section);
        EXPECT_EQ(title(row.section), row.title);
        EXPECT_EQ(symbol(row.section), row.symbol);
        EXPECT_EQ(tint(row.section), row.tint);
        EXPECT_EQ(summary(row.section), row.summary);
    }
    // The lookup is exact: a title such as "General", a raw value in the wrong case such as
    // "menubar", or a number names no section.
    for (const QString& other : {QStringLiteral("General"), QStringLiteral("menubar"), QString(), QStringLiteral("0")})
        EXPECT_EQ(settingsSection(other), std::nullopt) << other.toStdString();
}

TEST(SettingsSectionTable, MenuBarLeadsTheFirstGroupOnlyWhereIconsCanBeHidden)
{
    using S = SettingsSection;
    // The flag moves Menu Bar within the first group, from second place to the front. It is listed
    // either way, and the two later groups stay the same.
    const QList<SettingsSectionGroup> with = settingsSectionGroups(true);
    const QList<SettingsSectionGroup> without = settingsSectionGroups(false);
    EXPECT_EQ(with.at(0), (SettingsSectionGroup{std::nullopt, {S::menuBar, S::general, S::shortcuts}}));
    EXPECT_EQ(without.at(0), (SettingsSectionGroup{std::nullopt, {S::general, S::menuBar, S::shortcuts}}));
    for (const auto& groups : {with, without}) {
        // Stops before the fixed positions 1 and 2 are read from a shorter list.
        ASSERT_EQ(groups.size(), 3);
        EXPECT_EQ(groups.at(1), (SettingsSectionGroup{QStringLiteral("Controls"), {S::switches, S::modes, S::rules}}));
        EXPECT_EQ(groups.at(2), (SettingsSectionGroup{QStringLiteral("App"), {S::about}}));
    }
}

} // namespace
} // namespace tumblers
