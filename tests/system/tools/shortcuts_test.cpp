/*
 * Checks that Shortcuts lists and runs the user's shortcuts through the shortcuts tool. The names
 * come from the lines the tool prints, sorted for display. A failed listing is nullopt from
 * listing but simply empty from list, so only the former tells it apart from having no shortcuts.
 * Running passes the name on and throws when the tool fails.
 */
#include "kit/fake_tool.h"
#include "kit/fixture.h"
#include "kit/run_task.h"
#include "system/tools/shortcuts.h"
#include "support/tumbler_error.h"
#include "kit/tumbler_errors.h"

namespace tumblers {
namespace {

class ShortcutsTest : public testing::TumblersTest {};

TEST_F(ShortcutsTest, NamesAreListedAsTheFinderSortsThem)
{
    testing::FakeTool tool("/usr/bin/shortcuts");
    tool.prints("Focus 10\n\nfocus 2\nAlpha\n  Spaced \n");
    // The order ignores case and compares digits as numbers, so 2 comes before 10. The empty line
    // is dropped, but blanks around a name stay, since the name is what run has to pass on.
    EXPECT_EQ(testing::runTask(Shortcuts::list()), QStringList({"  Spaced ", "Alpha", "focus 2", "Focus 10"}));
    EXPECT_EQ(tool.calls(), (QList<QStringList>{{"list"}}));
}

TEST_F(ShortcutsTest, AMissingToolOrOutputThatIsNotUtf8GivesNoNames)
{
    EXPECT_TRUE(testing::runTask(Shortcuts::list()).isEmpty());
    testing::FakeTool("/usr/bin/shortcuts").prints("Caf\xe9\n");
    EXPECT_TRUE(testing::runTask(Shortcuts::list()).isEmpty());
}

TEST_F(ShortcutsTest, AListingThatFailedIsNoneAndAnEmptyOneIsNoNames)
{
    EXPECT_EQ(testing::runTask(Shortcuts::listing()), std::nullopt); // no tool
    testing::FakeTool tool("/usr/bin/shortcuts");
    // Exit status 1 voids the listing even though a name was printed.
    tool.prints("Alpha\n").exits(1);
    EXPECT_EQ(testing::runTask(Shortcuts::listing()), std::nullopt);
    tool.prints("Caf\xe9\n").exits(0);
    EXPECT_EQ(testing::runTask(Shortcuts::listing()), std::nullopt);
    tool.prints("");
    EXPECT_EQ(testing::runTask(Shortcuts::listing()), QStringList());
    tool.prints("Alpha\n");
    EXPECT_EQ(testing::runTask(Shortcuts::listing()), QStringList{"Alpha"});
}

TEST_F(ShortcutsTest, RunningPassesTheNameAsOneArgument)
{
    testing::FakeTool tool("/usr/bin/shortcuts");
    testing::runTask(Shortcuts::run("Say \"hi\"; rm -rf ~"));
    // No shell takes part: the quotes, the semicolon and the tilde arrive as plain characters.
    EXPECT_EQ(tool.lastCall(), QStringList({"run", "Say \"hi\"; rm -rf ~"}));
}

TEST_F(ShortcutsTest, AFailedRunThrowsTheToolsErrorOrItsStatus)
{
    struct Case {
        QByteArray err;
        int status;
        QString sentence;
    };
    const Case cases[] = {
        {"The shortcut \xe2\x80\x9cX\xe2\x80\x9d couldn't be found.", 1, "The shortcut “X” couldn't be found."},
        {"", 1, "shortcuts exit 1"},
        {"", 3, "shortcuts exit 3"},
    };
    for (const Case& c : cases) {
        // The FakeTool object is gone after this statement, but what it set up stays and answers
        // the run below.
        testing::FakeTool("/usr/bin/shortcuts").printsError(c.err).exits(c.status);
        const std::optional<TumblerError> error =
            testing::tumblerErrorOf([&] { testing::runTask(Shortcuts::run("X")); });
        ASSERT_TRUE(error) << "no error for status " << c.status;
        EXPECT_EQ(error->kind(), TumblerError::Kind::failed);
        EXPECT_EQ(error->errorDescription(), c.sentence);
    }
}

} // namespace
} // namespace tumblers
