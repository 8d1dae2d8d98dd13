/*
 * Checks how Focus reads the active modes from a JSON file and switches the Focus by running one
 * of two named shortcuts. Reading depends only on the assertions file in the library folder, which
 * the tests write themselves. Switching first asks the shortcuts tool for its list, then runs the
 * shortcut for the wanted state only if its exact name is there. A FakeTool plays that tool and
 * records the calls, so the tests can also tell what was not run.
 */
#include "platform/core/home.h"
#include "kit/fake_tool.h"
#include "kit/fixture.h"
#include "kit/tumbler_errors.h"
#include "kit/run_task.h"
#include "system/tools/focus.h"
#include "support/tumbler_error.h"

#include <QDir>
#include <QFile>

namespace tumblers {
namespace {

using testing::FakeTool;
using testing::runTask;
using Kind = TumblerError::Kind;

class FocusTest : public testing::TumblersTest {
protected:
    // Truncates the file, so each case replaces the one before. The ASSERT leaves only this helper
    // when the file can't be opened; the calling test goes on.
    void writeAssertions(const QByteArray& json)
    {
        const QString folder = platform::libraryPath("DoNotDisturb/DB");
        QDir().mkpath(folder);
        QFile file(folder + "/Assertions.json");
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(json);
    }

    // The task is both made and run inside the lambda, so an error is caught whether it is thrown
    // at the call or while the task runs. Returns nullopt when the switch succeeded.
    static std::optional<TumblerError> errorOfSet(bool on)
    {
        return testing::tumblerErrorOf([on] { runTask(Focus::set(on)); });
    }
};

TEST_F(FocusTest, ActiveModesReadTheFirstDataEntryOfTheAssertionsFile)
{
    EXPECT_EQ(Focus::activeModes(), std::nullopt) << "no file";

    // An unusable outer structure gives nullopt; a usable first entry without usable records gives
    // an empty list. The first entry's modes keep their order and duplicates, and the second entry
    // is ignored. A stray value spoils the list it sits in: 3 beside a good entry in data gives
    // nullopt, and 1 beside the record for x gives no modes at all. A record that is an object but
    // lacks a text mode is merely skipped, which leaves "kept".
    const struct {
        const char* name;
        QByteArray json;
        std::optional<QStringList> modes;
    } cases[] = {
        {"two records, one duplicate",
         R"({"data":[{"storeAssertionRecords":[
              {"assertionDetails":{"assertionDetailsModeIdentifier":"com.apple.focus.work"}},
              {"assertionDetails":{"assertionDetailsModeIdentifier":"com.apple.sleep"}},
              {"assertionDetails":{"assertionDetailsModeIdentifier":"com.apple.focus.work"}}]},
             {"storeAssertionRecords":[{"assertionDetails":{"assertionDetailsModeIdentifier":"second"}}]}]})",
         QStringList{"com.apple.focus.work", "com.apple.sleep", "com.apple.focus.work"}},
        {"records without a mode are left out",
         R"({"data":[{"storeAssertionRecords":[{"assertionDetails":{}}, {"other":1},
              {"assertionDetails":"text"}, {"assertionDetails":{"assertionDetailsModeIdentifier":7}},
              {"assertionDetails":{"assertionDetailsModeIdentifier":"kept"}}]}]})",
         QStringList{"kept"}},
        {"no records key", R"({"data":[{"other":true}]})", QStringList{}},
        {"records of another type", R"({"data":[{"storeAssertionRecords":{"a":1}}]})", QStringList{}},
        {"records that are not all objects", R"({"data":[{"storeAssertionRecords":[1,
              {"assertionDetails":{"assertionDetailsModeIdentifier":"x"}}]}]})",
         QStringList{}},
        {"empty data", R"({"data":[]})", std::nullopt},
        {"data not a list", R"({"data":{"storeAssertionRecords":[]}})", std::nullopt},
        {"data not all objects", R"({"data":[{"storeAssertionRecords":[]}, 3]})", std::nullopt},
        {"no data", R"({"other":[]})", std::nullopt},
        {"outermost value a list", R"([{"data":[]}])", std::nullopt},
        {"not JSON", "data: yes", std::nullopt},
        {"empty file", "", std::nullopt},
    };
    for (const auto& c : cases) {
        writeAssertions(c.json);
        EXPECT_EQ(Focus::activeModes(), c.modes) << c.name;
    }
}

TEST_F(FocusTest, AnUnreadableAssertionsFileIsNone)
{
    QDir().mkpath(platform::libraryPath("DoNotDisturb/DB/Assertions.json")); // a folder, not a file
    EXPECT_EQ(Focus::activeModes(), std::nullopt);
}

TEST_F(FocusTest, InstalledShortcutsAreTheNonEmptyLinesOfTheList)
{
    FakeTool shortcuts("/usr/bin/shortcuts");
    // The names count although the tool exits with 1. Lines are split at \n alone and not trimmed,
    // so "Morning\r" and "Morning" are two names, and the blank after "Off" stays.
    shortcuts.prints("Tumblers Focus On\n\nTumblers Focus Off \nMorning\r\nMorning\n").exits(1);
    EXPECT_EQ(runTask(Focus::installedShortcuts()),
              (QSet<QString>{"Tumblers Focus On", "Tumblers Focus Off ", "Morning\r", "Morning"}));
    EXPECT_EQ(shortcuts.calls(), QList<QStringList>{{"list"}});

    // The byte ff can't occur in UTF-8, and one such byte discards the whole output, not just its
    // line.
    shortcuts.prints("Tumblers \xff Focus On\n");
    EXPECT_TRUE(runTask(Focus::installedShortcuts()).isEmpty()) << "output that is not UTF-8";
    shortcuts.prints("");
    EXPECT_TRUE(runTask(Focus::installedShortcuts()).isEmpty());
}

TEST_F(FocusTest, InstalledShortcutsWithoutTheToolAreNone)
{
    // No fake is installed here, so the tool can't start; that gives an empty set instead of an
    // error.
    EXPECT_TRUE(runTask(Focus::installedShortcuts()).isEmpty());
}

TEST_F(FocusTest, SetRunsTheShortcutForTheState)
{
    FakeTool shortcuts("/usr/bin/shortcuts");
    shortcuts.prints("Tumblers Focus On\nTumblers Focus Off\n");
    EXPECT_EQ(errorOfSet(true), std::nullopt);
    EXPECT_EQ(errorOfSet(false), std::nullopt);
    // The list is fetched anew before each run, so a shortcut added or removed between two
    // switches is noticed.
    EXPECT_EQ(shortcuts.calls(), (QList<QStringList>{{"list"},
                                                      {"run", "Tumblers Focus On"},
                                                      {"list"},
                                                      {"run", "Tumblers Focus Off"}}));
}

TEST_F(FocusTest, AMissingShortcutNeedsSetupAndRunsNothing)
{
    FakeTool shortcuts("/usr/bin/shortcuts");
    // Only the off shortcut, and the on shortcut with a trailing blank or in other case.
    shortcuts.prints("Tumblers Focus Off\nTumblers Focus On \ntumblers focus on\n");
    const auto error = errorOfSet(true);
    ASSERT_TRUE(error);
    EXPECT_EQ(error->kind(), Kind::needsSetup);
    EXPECT_EQ(error->errorDescription(), QString("Add the “Tumblers Focus On” shortcut first."));
    // The list was the only call, so neither near match was run in place of the exact name.
    EXPECT_EQ(shortcuts.calls(), QList<QStringList>{{"list"}});

    shortcuts.prints("Tumblers Focus On\n");
    const auto offError = errorOfSet(false);
    ASSERT_TRUE(offError);
    EXPECT_EQ(offError->errorDescription(), QString("Add the “Tumblers Focus Off” shortcut first."));
}

TEST_F(FocusTest, AFailedRunReportsTheToolsTextOrItsStatus)
{
    FakeTool shortcuts("/usr/bin/shortcuts");
    // The fake answers each call alike, so the listing also exits with 3. The switch still gets
    // past it, because the listing's status is ignored, and the error comes from the run that
    // follows.
    shortcuts.prints("Tumblers Focus On\n").exits(3);
    shortcuts.printsError("  Couldn’t run the shortcut.\n");
    auto error = errorOfSet(true);
    ASSERT_TRUE(error);
    EXPECT_EQ(error->kind(), Kind::failed);
    EXPECT_EQ(error->errorDescription(), QString("  Couldn’t run the shortcut.\n")) << "kept as written";

    // With nothing on stderr the sentence is made from the tool's name and its status, here 3.
    shortcuts.printsError("");
    error = errorOfSet(true);
    ASSERT_TRUE(error);
    EXPECT_EQ(error->kind(), Kind::failed);
    EXPECT_EQ(error->errorDescription(), QString("shortcuts exit 3"));
}

} // namespace
} // namespace tumblers
