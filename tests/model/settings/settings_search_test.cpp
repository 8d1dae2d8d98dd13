/*
 * Checks the search over the settings window: how a query is folded and matched, how hits are
 * ranked, and what the index behind it holds. Queries go through SettingsSearch::results, and the
 * expected titles are compared in order, so a change in ranking fails as surely as a missing hit.
 * The index itself is checked through entries, by position and by id.
 */
#include "kit/fixture.h"

#include "model/settings/settings_search.h"

namespace tumblers {
namespace {

using testing::TumblersTest;

QStringList titles(const QList<SettingsSearch::Entry>& entries)
{
    QStringList all;
    for (const SettingsSearch::Entry& entry : entries)
        all.append(entry.title);
    return all;
}

TEST(SettingsSearch, QueriesFindTheirPhrasesRankedAndWithoutDuplicates)
{
    struct Case {
        QString query;
        QStringList titles;
    };
    // Titles that hold the query come before entries found by other phrases: for "bar" the first
    // four contain the word, while "Spacing" and the rest of the last four do not. With several
    // words each must match, in whatever order, so "mode rec" finds Recording Mode.
    const QList<Case> cases = {
        {"hide", {"Hide menu bar icons", "Hide Other Apps keeps", "Hide Other Apps hides"}},
        {"bar",
         {"Menu Bar", "From the menu bar", "Hide menu bar icons", "Show a mark in the bar while icons are hidden",
          "Bringing them back", "Hidden icons come back", "Spacing", "Between icons"}},
        {"switch", {"Switches", "Add Switch…", "Hide Other Apps keeps", "Hide Other Apps hides", "Yours"}},
        {"ideas", {"Ideas", "Ideas"}},
        {"add", {"Add Switch…", "Add Mode…", "Add Rule…"}},
        {QString::fromUtf8("Général"),
         {"General", "Appearance", "Open Tumblers at login", "The dropdown", "Show as", "Compact", "Order"}},
        {"mode rec", {"Recording Mode"}},
        {"  mode   rec ", {"Recording Mode"}},
        {"cOUNT", {QString::fromUtf8("Count down 3 · 2 · 1")}},
        {"  ", {}},
        {"", {}},
        {"zebra", {}},
    };
    for (const Case& test : cases)
        EXPECT_EQ(titles(SettingsSearch::results(test.query)), test.titles) << test.query.toStdString();
}

TEST(SettingsSearch, EqualTitlesOfTwoSectionsAreBothKept)
{
    const QList<SettingsSearch::Entry> ideas = SettingsSearch::results(QStringLiteral("ideas"));
    ASSERT_EQ(ideas.size(), 2);
    // An id joins the section's raw value and the title with a slash, which keeps two entries of
    // the same title apart.
    EXPECT_EQ(ideas.at(0).id(), "modes/Ideas");
    EXPECT_EQ(ideas.at(1).id(), "rules/Ideas");
}

TEST(SettingsSearch, TheIndexStartsWithTheSectionsInTheirOrder)
{
    const QList<SettingsSearch::Entry> all = SettingsSearch::entries();
    // Pins the size of the whole index, so adding or removing an entry means changing this number.
    // It also stops the test before the fixed positions below could run past the end.
    ASSERT_EQ(all.size(), 38);
    for (qsizetype i = 0; i < allSettingsSections().size(); ++i)
        EXPECT_EQ(all.at(i).title, title(allSettingsSections().at(i)));
    EXPECT_EQ(all.at(8).title, "Open Tumblers at login");
    EXPECT_EQ(all.last().id(), "about/Diagnostic Report");
}

TEST(SettingsSearch, FoldingSetsAsideCaseAccentsAndWidth)
{
    EXPECT_EQ(SettingsSearch::fold(QString::fromUtf8("Général")), "general");
    EXPECT_EQ(SettingsSearch::fold(QString::fromUtf8("ＢＡＲ")), "bar");
    EXPECT_EQ(SettingsSearch::fold(QStringLiteral("STRASSE")), "strasse");
}

} // namespace
} // namespace tumblers
