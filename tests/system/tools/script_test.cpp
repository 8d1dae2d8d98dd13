#include "kit/fake_tool.h"
#include "kit/fixture.h"
#include "kit/run_task.h"
#include "system/tools/command.h"
#include "system/tools/script.h"
#include "support/tumbler_error.h"
#include "kit/tumbler_errors.h"

#include "kit/clocked_task.h"
#include "platform/core/home.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <unistd.h>

namespace tumblers {
namespace {

using testing::FakeTool;
using testing::runTask;
using Kind = TumblerError::Kind;

class ScriptTest : public testing::TumblersTest {};

TEST_F(ScriptTest, PassesTheSourceAsOneArgumentAndTrimsWhatItPrints)
{
    FakeTool osascript("/usr/bin/osascript");
    osascript.prints("  Finder \n");
    EXPECT_EQ(Script::run("tell application \"Finder\" to name", Script::App::finder), QString("Finder"));
    // The source arrives whole, quotes included, as the one argument after -e, so it needs no
    // shell quoting.
    EXPECT_EQ(osascript.calls(), (QList<QStringList>{{"-e", "tell application \"Finder\" to name"}}));
}

TEST_F(ScriptTest, BlankOrUnreadableOutputIsNothing)
{
    FakeTool osascript("/usr/bin/osascript");
    // The last output holds readable letters after two bytes that aren't UTF-8; the whole of it is
    // dropped, not just the bad bytes.
    for (const QByteArray& out : {QByteArray(""), QByteArray(" \n\t\n"), QByteArray("\xff\xfe ok")}) {
        osascript.prints(out);
        EXPECT_EQ(Script::run("x", Script::App::systemEvents), std::nullopt) << out.toHex().constData();
    }
}

// One failing osascript run: what it writes to stderr for a script aimed at app, and the error
// expected from it. The app matters only for the permission sentence, which names it.
struct FailureCase {
    const char* name;
    QByteArray stderrText;
    Script::App app;
    Kind kind;
    QString sentence;
};

TEST_F(ScriptTest, FailuresBecomeTheUsersSentence)
{
    const QString eventsRight =
        "Allow Tumblers to control System Events in System Settings › Privacy & Security › Automation.";
    const QString finderRight = "Allow Tumblers to control Finder in System Settings › Privacy & Security › Automation.";
    // The numbers -1743 and -10004 ask for permission. Otherwise the text after the first "error:
    // " is kept, a closing number with a blank before it is cut, and the rest is trimmed. So
    // "execution error: x (12)" gives "x". In "execution error: (-2753)" no blank is left before
    // the number, so it stays. With two blanks the cut leaves nothing, and the number forms the
    // sentence: "AppleScript error -2753". Text that isn't UTF-8 counts as empty, so its -1743
    // goes unseen and the number is 0.
    const FailureCase cases[] = {
        {"refused Apple events", "0:5: execution error: Not authorized to send Apple events to System Events. (-1743)\n",
         Script::App::systemEvents, Kind::needsPermission, eventsRight},
        {"refused, Finder", "execution error: Not authorized. (-1743)", Script::App::finder, Kind::needsPermission,
         finderRight},
        {"privilege violation", "whatever it says (-10004)", Script::App::systemEvents, Kind::needsPermission,
         eventsRight},
        {"sentence behind error:", "12:40: execution error: Can’t get window 1. (-1728)\n", Script::App::finder,
         Kind::failed, "Can’t get window 1."},
        {"first error: wins", "0:1: syntax error: error: Expected end of line. (-2741)", Script::App::finder,
         Kind::failed, "error: Expected end of line."},
        {"nothing on stderr", "", Script::App::systemEvents, Kind::failed, "AppleScript error 0"},
        {"number without blank stays", "(-2753)", Script::App::systemEvents, Kind::failed, "(-2753)"},
        {"only a number after error:", "execution error: (-2753)", Script::App::finder, Kind::failed,
         "(-2753)"},
        {"no number", "  something broke  \n", Script::App::systemEvents, Kind::failed, "something broke"},
        {"number too large", "execution error: (99999999999)", Script::App::finder, Kind::failed, "(99999999999)"},
        {"error: then only the number", "execution error: x (12)", Script::App::finder, Kind::failed, "x"},
        {"empty after cutting", "execution error:  (-2753)", Script::App::finder, Kind::failed,
         "AppleScript error -2753"},
        {"not UTF-8", "\xff\xfe (-1743)", Script::App::systemEvents, Kind::failed, "AppleScript error 0"},
    };
    FakeTool osascript("/usr/bin/osascript");
    // Set once for all cases, since only stderr differs between them. The status marks the run as
    // failed even where stderr is empty.
    osascript.exits(1);
    for (const auto& c : cases) {
        osascript.printsError(c.stderrText);
        const std::optional<TumblerError> error = testing::tumblerErrorOf([&] { Script::run("x", c.app); });
        ASSERT_TRUE(error) << c.name << ": no error";
        EXPECT_EQ(error->kind(), c.kind) << c.name;
        EXPECT_EQ(error->errorDescription(), c.sentence) << c.name;
    }
}

TEST_F(ScriptTest, MissingOsascriptFailsWithTheLaunchError)
{
    // No fake is installed, so osascript never starts, and the launch error's own sentence passes
    // through unchanged.
    const std::optional<TumblerError> error =
        testing::tumblerErrorOf([&] { Script::run("x", Script::App::systemEvents); });
    ASSERT_TRUE(error) << "no error";
    EXPECT_EQ(error->kind(), Kind::failed);
    EXPECT_EQ(error->errorDescription(), QString("The file “osascript” doesn’t exist."));
}

class CommandTest : public testing::TumblersTest {};

TEST_F(CommandTest, ReturnsStatusOutputAndErrorText)
{
    FakeTool tool("/usr/bin/pmset");
    tool.prints("AC Power\n").printsError("warning\n").exits(3);
    // A status other than 0 is returned, not thrown; judging it is left to the caller. The empty
    // third argument must reach the tool as an argument of its own.
    const Command::Output output = runTask(Command::run("/usr/bin/pmset", {"-g", "batt", ""}));
    EXPECT_EQ(output.status, 3);
    EXPECT_EQ(output.out, QByteArray("AC Power\n"));
    EXPECT_EQ(output.err, QString("warning\n"));
    EXPECT_EQ(tool.lastCall(), (QStringList{"-g", "batt", ""}));
}

TEST_F(CommandTest, AToolThatDoesNotStartIsStatusMinusOne)
{
    const Command::Output output = runTask(Command::run("/usr/bin/nothing-here", {}));
    // No status of a finished tool is negative, so -1 can't be mistaken for one. The reason is in
    // err, as if the tool had written it.
    EXPECT_EQ(output.status, -1);
    EXPECT_TRUE(output.out.isEmpty());
    EXPECT_EQ(output.err, QString("The file “nothing-here” doesn’t exist."));
}

TEST_F(CommandTest, OutputBytesStayAsTheyAreAndBadErrorTextIsEmpty)
{
    FakeTool tool("/usr/bin/tool");
    // The length is given because the zero byte would otherwise end the array after one byte. In
    // the error text, c3 needs a continuation byte and 28 isn't one, so all of err becomes empty,
    // while out is kept byte for byte.
    tool.prints(QByteArray("\xff\x00\xfe", 3)).printsError("\xc3\x28");
    const Command::Output output = runTask(Command::run("/usr/bin/tool", {}));
    EXPECT_EQ(output.status, 0);
    EXPECT_EQ(output.out, QByteArray("\xff\x00\xfe", 3));
    EXPECT_TRUE(output.err.isEmpty());
}

TEST_F(CommandTest, AChildWritingMuchToBothStreamsDoesNotStall)
{
    FakeTool tool("/usr/bin/chatty");
    // Each stream gets 1048576 bytes, which is 1 << 20 and more than a pipe normally holds. The
    // child fills stdout before it touches stderr, so a reader that drained stderr to its end
    // first would wait forever. Turning the zero bytes into letters makes err valid text whose
    // length equals its byte count.
    tool.runs("head -c 1048576 /dev/zero | tr '\\0' o; head -c 1048576 /dev/zero | tr '\\0' e >&2");
    const Command::Output output = runTask(Command::run("/usr/bin/chatty", {}));
    EXPECT_EQ(output.status, 0);
    EXPECT_EQ(output.out.size(), 1 << 20);
    EXPECT_EQ(output.err.size(), 1 << 20);
}

TEST_F(CommandTest, RunsMayOverlap)
{
    FakeTool tool("/usr/bin/echoer");
    tool.runs("printf '%s' \"$1\"");
    auto first = Command::run("/usr/bin/echoer", {"one"});
    auto second = Command::run("/usr/bin/echoer", {"two"});
    // Awaited in reverse order, so neither result may depend on the other run having been
    // collected first.
    EXPECT_EQ(runTask(std::move(second)).out, QByteArray("two"));
    EXPECT_EQ(runTask(std::move(first)).out, QByteArray("one"));
}


// Descriptors this process holds.
int openDescriptors()
{
    // System is needed to list descriptors that lead to pipes, sockets or devices. A descriptor
    // opened for the listing itself is in each count alike, so comparing two counts still holds.
    return int(QDir(QStringLiteral("/proc/self/fd")).entryList(QDir::NoDotAndDotDot | QDir::AllEntries | QDir::System).size());
}

TEST_F(CommandTest, ToolsThatCannotStartLeaveNoDescriptorBehind)
{
    // Three ways of not starting: no file, a file without execute permission, and a folder.
    QFile plain(platform::systemPath("/usr/bin/plain"));
    QDir().mkpath(QFileInfo(plain).absolutePath());
    ASSERT_TRUE(plain.open(QIODevice::WriteOnly));
    plain.close();
    QDir().mkpath(platform::systemPath("/usr/bin/folder"));

    for (const char* tool : {"/usr/bin/nothing-here", "/usr/bin/plain", "/usr/bin/folder"}) {
        runTask(Command::run(tool, {})); // whatever a first run sets up once
        const int before = openDescriptors();
        // Repeated so that a descriptor lost on each run adds up to 200.
        for (int i = 0; i < 200; ++i)
            EXPECT_EQ(runTask(Command::run(tool, {})).status, -1) << tool;
        EXPECT_EQ(openDescriptors(), before) << tool;
    }
    // The same must hold where the failure leaves Script::run as an exception.
    const int before = openDescriptors();
    for (int i = 0; i < 50; ++i)
        EXPECT_THROW(Script::run("not a script the Mac carries out", Script::App::finder), TumblerError);
    EXPECT_EQ(openDescriptors(), before);
}

TEST_F(CommandTest, AToolRunsInAProcessGroupOfItsOwnThatEndsWithTheApp)
{
    const QString started = home() + "/started";
    // The shell's process and group, then a child of its own that outlives nothing.
    auto task = testing::startClocked(Command::runHost(
        "/bin/sh", {"-c", QString("sleep 60 & echo $$ $(cut -d' ' -f5 /proc/$$/stat) $! > '%1'; wait").arg(started)}));
    // Waits for content, not for the file to exist, because the shell creates the file before echo
    // fills it.
    ASSERT_TRUE(testing::awaitUntil([&] { return QFileInfo(started).size() > 0; }));
    QFile file(started);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QList<QByteArray> ids = file.readAll().simplified().split(' ');
    ASSERT_EQ(ids.size(), 3);
    EXPECT_EQ(ids[0], ids[1]); // the shell leads its own group
    // Sharing the test's own group would mean that ending the tool's group also ended the test.
    EXPECT_NE(ids[1].toLongLong(), qint64(::getpgrp()));

    Command::endAll();
    ASSERT_TRUE(testing::awaitUntil([&] { return task.done(); }));
    EXPECT_NE(task.result().status, 0);
    // The shell's child went with it.
    const QString child = "/proc/" + QString::fromLatin1(ids[2]);
    // A process that has ended can stay listed as a zombie, state Z, until its parent collects it.
    // That counts as gone, just like a missing stat file.
    EXPECT_TRUE(testing::awaitUntil([&] {
        QFile stat(child + "/stat");
        return !stat.open(QIODevice::ReadOnly) || stat.readAll().contains(") Z ");
    }));
}

} // namespace
} // namespace tumblers
