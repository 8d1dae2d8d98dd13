// The real Tumblers executable, started as a person would start it.

#include "kit/await.h"
#include "kit/printers.h"
#include "model/catalog/tumbler_id.h"
#include "model/modes/mode.h"
#include "model/modes/rule_step.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QRegularExpression>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSaveFile>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <QCryptographicHash>
#include <QFileInfo>

#include <csignal>
#include <functional>
#include <cstring>

#include <poll.h>
#include <sys/file.h>
#include <sys/fsuid.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

using tumblers::TumblerID;

// Runs the built executable as child processes over a throwaway home folder and judges it from
// outside: by exit codes, its output streams, the log and preference files under that home, and
// /proc. Launches given the same home share one simulated Mac, and that is how a later launch
// meets an earlier one. Starting a process does not wait for it, so a test first waits for a log
// line or for the process to end, and only then checks what it left.
class AppProcessTest : public ::testing::Test {
protected:
    // A fatal failure here makes googletest skip the test body, so no process starts without a
    // home folder.
    void SetUp() override { ASSERT_TRUE(home.isValid()); }

    // Runs after a failed ASSERT as well, so a launched process does not outlive its test. SIGKILL
    // also ends one that a test left stopped by SIGSTOP.
    void TearDown() override
    {
        for (QProcess* process : processes) {
            if (process->state() != QProcess::NotRunning) {
                process->kill();
                process->waitForFinished(5000);
            }
            delete process;
        }
    }

    // The last two parameters stand in the other order in launchIn.
    QProcess* launch(const QStringList& arguments, bool withDisplayHint = true, const QString& runtimeFolder = {})
    {
        return launchIn(home.path(), arguments, runtimeFolder, withDisplayHint);
    }

    // Returns at once, before the process is up, and a failed start shows only in the caller's
    // later waits. The returned pointer stays owned by the fixture, so callers must not delete it.
    QProcess* launchIn(const QString& macHome, const QStringList& arguments, const QString& runtimeFolder = {},
                       bool withDisplayHint = true)
    {
        auto* process = new QProcess;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("TUMBLERS_HOME", macHome);
        // Removed first, so that the runtime folder of whoever runs the tests never reaches the
        // app. An empty runtimeFolder means the variable is absent, not set to an empty value.
        environment.remove("XDG_RUNTIME_DIR");
        if (!runtimeFolder.isEmpty())
            environment.insert("XDG_RUNTIME_DIR", runtimeFolder);
        // With these left in, a launch without the offscreen hint could open on the real desktop
        // of the machine running the tests.
        environment.remove("DISPLAY");
        environment.remove("WAYLAND_DISPLAY");
        if (withDisplayHint)
            environment.insert("QT_QPA_PLATFORM", "offscreen");
        else
            environment.remove("QT_QPA_PLATFORM");
        process->setProcessEnvironment(environment);
        process->start(TUMBLERS_APP_PATH, arguments);
        processes.append(process);
        return process;
    }

    QString log() const { return logIn(home.path()); }

    // A log that is not there yet reads as empty, so a wait that polls it simply goes on.
    static QString logIn(const QString& macHome)
    {
        QFile file(macHome + "/Library/Logs/unified.log");
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    }

    // Waits (bounded) until the log holds the text.
    bool logShows(const QString& text) const
    {
        // Reads the whole log again at each try. Text left by an earlier run over the same home
        // satisfies it at once, so tests that start the app several times count "Tumblers started"
        // instead.
        return tumblers::testing::awaitUntil([&] { return log().contains(text); });
    }

    // Ends an instance the way a person quits it.
    static void quit(QProcess* app)
    {
        ::kill(pid_t(app->processId()), SIGTERM);
        // A failed ASSERT returns from this helper only; the calling test goes on.
        ASSERT_TRUE(app->waitForFinished(10000));
        EXPECT_EQ(app->exitCode(), 0);
    }

    // Where the app keeps its socket and lock when it has no usable runtime folder.
    QString privateFolder() const { return home.path() + "/.instance"; }

    // The apps of this test's simulated Mac that a request started, still running.
    QList<qint64> appsStartedForRequests() const
    {
        // These apps were started by a launched request and not by the fixture, so they are
        // missing from `processes` and have to be looked up in /proc.
        QList<qint64> found;
        // Entries in environ end with a zero byte. Searching for it too keeps a home such as
        // /tmp/a from matching /tmp/ab.
        const QByteArray macHome = "TUMBLERS_HOME=" + QFile::encodeName(home.path()) + '\0';
        for (const QString& entry : QDir("/proc").entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
            QFile commandLine("/proc/" + entry + "/cmdline");
            QFile environment("/proc/" + entry + "/environ");
            QFile stat("/proc/" + entry + "/stat");
            // Opening fails for entries that are not processes, and for a process that ended after
            // the folder was listed. Both are passed over.
            if (!commandLine.open(QIODevice::ReadOnly) || !commandLine.readAll().contains("--started-for-request") ||
                !environment.open(QIODevice::ReadOnly) || !environment.readAll().contains(macHome) ||
                !stat.open(QIODevice::ReadOnly))
                continue;
            const QByteArray line = stat.readAll();
            // The state follows the command name, which stands in parentheses and may itself hold
            // spaces or parentheses, so the search is for the last one. In "812 (Tumblers) S 1",
            // two places after it is the "S". "Z" is a process that has ended and only waits to be
            // reaped, so it does not count as running.
            if (line.mid(line.lastIndexOf(')') + 2, 1) != "Z")
                found.append(entry.toLongLong());
        }
        return found;
    }

    // Deleted with all its contents when the fixture is destroyed, which is after TearDown has
    // ended the processes that use it.
    QTemporaryDir home;
    // Owns every process the fixture launched, finished ones included, until TearDown deletes
    // them.
    QList<QProcess*> processes;
};

// Shortcuts reaches the running app through a second launch, which prints the answer and ends with its
// status.
TEST_F(AppProcessTest, ShortcutsRequestsGoThroughASecondLaunch)
{
    QProcess* app = launch({});
    ASSERT_TRUE(logShows("Tumblers started"));
    // Uses EXPECT because ASSERT cannot be used in a lambda that returns a value. The streams are
    // read after the request has ended, so they hold all it printed.
    auto answer = [this](const QStringList& arguments) {
        QProcess* request = launch(arguments);
        EXPECT_TRUE(request->waitForFinished(30000));
        return std::make_tuple(request->exitCode(), QString::fromUtf8(request->readAllStandardOutput()),
                               QString::fromUtf8(request->readAllStandardError()));
    };

    const auto [onStatus, onText, onError] = answer({"--intent", "TurnSwitchOn", "tumbler=keepAwake", "minutes=20"});
    EXPECT_EQ(onStatus, 0) << onError.toStdString();
    // A separate process asks, so the answer has to come from state that the request before it
    // left behind.
    const auto [isOn, isOnText, isOnError] = answer({"--intent", "SwitchIsOn", "tumbler=keepAwake"});
    EXPECT_EQ(isOnText, "true\n");

    const auto [browserStatus, browserText, browserError] = answer({"--intent", "TurnSwitchOn", "tumbler=browser"});
    // Here 1 answers a request that reads but that the action turns down, while the unknown
    // tumbler below gives 2.
    EXPECT_EQ(browserStatus, 1);
    // The message has to be a whole line: either the last one after other output on stderr, or the
    // only one.
    EXPECT_TRUE(browserError.endsWith("\nUse Set Default Browser for this one.\n") ||
                browserError == "Use Set Default Browser for this one.\n")
        << browserError.toStdString();
    const auto [usageStatus, usageText, usageError] = answer({"--intent", "TurnSwitchOn", "tumbler=nope"});
    EXPECT_EQ(usageStatus, 2);

    const auto [listStatus, list, listError] = answer({"--intents"});
    EXPECT_EQ(listStatus, 0);
    // Each text is searched with a newline added, so the printed line must end where the text
    // ends. The curly quotes are why it goes through fromUtf8.
    for (const char* line : {"  Turn a Switch On (TurnSwitchOn)", "    summary: Turn {tumbler} on, + minutes",
                             "    minutes: “For (minutes)”, integer, stepper, optional",
                             "  Set Default Browser (SetDefaultBrowser)", "    summary: Make {name} the default browser",
                             "  Stop Recording Mode (StopRecordingMode)", "    summary: (default)",
                             "  Toggle a Switch (switch.2, ToggleSwitch)", "    “Flip a Tumblers switch”",
                             "  keepAwake  Keep Awake"})
        EXPECT_TRUE(list.contains(QString::fromUtf8(line) + "\n")) << line << "\n" << list.toStdString();

    // The phrase is matched to ToggleSwitch, and the request fails only because no tumbler came
    // with it.
    const auto [sayStatus, sayText, sayError] = answer({"--say", "Toggle a switch in Tumblers"});
    EXPECT_EQ(sayStatus, 2) << "the tumbler is left for the user to give";
    EXPECT_TRUE(sayError.endsWith("ToggleSwitch needs tumbler=…\n")) << sayError.toStdString();
    quit(app);
}

// Requests of Shortcuts at once while no app runs start one app between them, whatever the race, and
// open no panel: only a bare second launch asks the running app to reopen.
TEST_F(AppProcessTest, RequestsAtOnceStartOneAppAndOpenNoPanel)
{
    // Nothing waits between the launches, so the requests race to find or start the app.
    QList<QProcess*> requests;
    for (int i = 0; i < 7; ++i)
        requests.append(launch({"--intent", "ToggleSwitch", "tumbler=darkMode"}));
    for (QProcess* request : requests) {
        ASSERT_TRUE(request->waitForFinished(60000));
        EXPECT_EQ(request->exitCode(), 0) << request->readAllStandardError().toStdString();
    }
    // Seven toggles leave Dark Mode on.
    QFile global(home.path() + "/Library/Preferences/.GlobalPreferences.plist");
    // Seven is odd on purpose: from off, the toggles go on, off, on, off, on, off, on. One toggle
    // lost or done twice would make six or eight and leave Dark Mode off.
    ASSERT_TRUE(global.open(QIODevice::ReadOnly));
    EXPECT_TRUE(global.readAll().contains("<string>Dark</string>"));

    // An app started for a request beside one that runs ends at once and says nothing to it.
    QProcess* extra = launch({"--started-for-request"});
    ASSERT_TRUE(extra->waitForFinished(30000));
    EXPECT_EQ(extra->exitCode(), 0);
    EXPECT_EQ(log().count("Tumblers started"), 1) << log().toStdString();
    EXPECT_FALSE(log().contains("\treopen")) << log().toStdString();

    // The app the requests started runs on its own: it is quit as a person quits it.
    const QList<qint64> apps = appsStartedForRequests();
    // The log count above would miss a second app that runs without having logged its start; the
    // process table shows it.
    EXPECT_EQ(apps.size(), 1);
    for (const qint64 pid : apps)
        ::kill(pid_t(pid), SIGTERM);
    // The app is not a child of this test, so waitForFinished cannot be used and /proc is polled
    // until it is gone.
    EXPECT_TRUE(tumblers::testing::awaitUntil([&] { return appsStartedForRequests().isEmpty(); }));
}

// A request of Shortcuts that does not read prints the usage on stderr and ends with 2, whether an
// instance runs or not; none starts the app or reaches the running one.
TEST_F(AppProcessTest, RequestsThatDoNotReadEndWithTheUsage)
{
    // The rows break the form in different ways: a value that is missing, empty or only blanks, a
    // phrase split in two for want of quotes, an argument too many, and one parameter given twice.
    const QList<QStringList> unreadable = {
        {"--intent"},
        {"--intent", ""},
        {"--say"},
        {"--say", "  "},
        {"--say", "Start", "Recording"},
        {"--intents", "extra"},
        {"--intent", "TurnSwitchOn", "tumbler=a", "tumbler=b"},
    };
    // An ASSERT inside the lambda ends that round only, and `when` tells in the failure text which
    // round it was.
    const auto tryAll = [&](const char* when) {
        for (const QStringList& arguments : unreadable) {
            QProcess* request = launch(arguments);
            ASSERT_TRUE(request->waitForFinished(30000)) << when;
            EXPECT_EQ(request->exitCode(), 2) << when << ": " << arguments.join(' ').toStdString();
            const QString error = QString::fromUtf8(request->readAllStandardError());
            // The newline in front means that the usage does not come first: a line is printed
            // before it.
            EXPECT_TRUE(error.contains("\nusage: Tumblers --intents | --intent <action>"))
                << when << ": " << error.toStdString();
            EXPECT_TRUE(request->readAllStandardOutput().isEmpty()) << when;
        }
    };
    tryAll("nothing running");
    // Has to be checked before the launch below, which writes this very line.
    EXPECT_FALSE(log().contains("Tumblers started")) << "no request started the app";

    QProcess* app = launch({});
    ASSERT_TRUE(logShows("Tumblers started"));
    // The log only grows during the test, so cutting off this length later leaves just what the
    // second round added.
    const QString before = log();
    tryAll("an instance running");
    EXPECT_FALSE(log().mid(before.size()).contains("reopen")) << log().mid(before.size()).toStdString();
    quit(app);
}

// A listening socket at `path` whose owner (as the peer sees it) is another user when the test runs as
// root, and that never answers.
int foreignListener(const QString& path)
{
    // The path has to fit sun_path with a zero byte to spare; the zero-filled address supplies
    // that end.
    const QByteArray encoded = QFile::encodeName(path);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, encoded.constData(), size_t(encoded.size()));
    // Non-blocking, so that accept in received() returns at once when nobody has connected.
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    ::unlink(encoded.constData());
    // Bound before the user changes, because the folder may be open to root alone. The wider mode
    // set next lets a process of another user connect, which needs write permission on the socket
    // file.
    EXPECT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    ::chmod(encoded.constData(), 0777);
    const bool asRoot = ::geteuid() == 0;
    if (asRoot) {
        // Only the effective user changes. The saved one is still root, which is what allows the
        // change back after listen.
        EXPECT_EQ(::seteuid(65534), 0);
    }
    EXPECT_EQ(::listen(fd, 8), 0); // the peer's credentials are taken here
    if (asRoot) {
        EXPECT_EQ(::seteuid(0), 0);
    }
    return fd;
}

// What a connection to `listener` carried: empty when none came; otherwise the bytes before its end.
std::optional<QByteArray> received(int listener)
{
    // Does not wait for a connection, so call it once the peer has had its chance. Callers tell
    // two quiet outcomes apart: nullopt is no connection at all, and an empty array is a
    // connection that carried nothing.
    const int fd = ::accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
    if (fd < 0)
        return std::nullopt;
    QByteArray bytes;
    char buffer[1024];
    pollfd p{fd, POLLIN, 0};
    // Ends at the end of the stream, at an error, or after ten seconds of silence, so a peer that
    // keeps its end open cannot hang the test.
    while (::poll(&p, 1, 10000) > 0) {
        const ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got <= 0)
            break;
        bytes.append(buffer, got);
    }
    ::close(fd);
    return bytes;
}

// Covers both things a second launch can ask for: to open its links, or, with no arguments, to
// reopen. The single "Tumblers started" at the end proves that neither became an instance of its
// own.
TEST_F(AppProcessTest, ASecondLaunchHandsItsLinksToTheFirstAndEnds)
{
    QProcess* first = launch({});
    ASSERT_TRUE(logShows("Tumblers started"));

    QProcess* second = launch({"tumblers://dark-mode/on"});
    ASSERT_TRUE(second->waitForFinished(10000));
    EXPECT_EQ(second->exitCode(), 0);
    EXPECT_TRUE(logShows("open URL tumblers://dark-mode/on"));
    // The link turns the simulated Mac dark.
    const QString global = home.path() + "/Library/Preferences/.GlobalPreferences.plist";
    auto globalIsDark = [&] {
        QFile file(global);
        return file.open(QIODevice::ReadOnly) && file.readAll().contains("<string>Dark</string>");
    };
    // The log line shows only that the link arrived; the preference file may be written later, so
    // it is polled.
    EXPECT_TRUE(tumblers::testing::awaitUntil(globalIsDark)) << log().toStdString();

    QProcess* third = launch({});
    ASSERT_TRUE(third->waitForFinished(10000));
    EXPECT_EQ(third->exitCode(), 0);
    EXPECT_TRUE(logShows("\treopen"));
    EXPECT_EQ(log().count("Tumblers started"), 1);

    ::kill(pid_t(first->processId()), SIGTERM);
    ASSERT_TRUE(first->waitForFinished(10000));
    // A process that SIGTERM simply killed would report CrashExit, so this shows that the app
    // caught the signal and shut down by itself.
    EXPECT_EQ(first->exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(first->exitCode(), 0);
}

// "--help" and "-h" print the forms the app takes; an option that neither the app nor Qt knows is refused
// in one line. Either ends at once, before the simulated Mac is made. Links, Qt's own options and the
// launch argument "-renderUI" still start the app.
TEST_F(AppProcessTest, HelpAndUnknownOptionsEndAtOnceWithoutMakingTheSimulatedMac)
{
    // A folder below the fixture's home that nobody has made yet. The home itself always exists,
    // so only a path like this can show whether a launch created the simulated Mac.
    const QString macHome = home.path() + "/mac";
    const struct {
        QStringList arguments;
        int status;
        QString out;
        QString err;
    } cases[] = {
        {{"--help"}, 0, "usage: Tumblers [tumblers://", {}},
        {{"-h"}, 0, "       Tumblers --intents | --intent <action> [name=value …] | --say \"<phrase>\"\n", {}},
        {{"-platform", "offscreen", "tumblers://dark-mode/on", "--help"}, 0, "tumblers://dark-mode/on", {}},
        {{"--bogus"}, 2, {}, "Tumblers: unknown option \"--bogus\" (Tumblers --help lists what it takes).\n"},
        {{"tumblers://dark-mode/on", "-x"}, 2, {}, "Tumblers: unknown option \"-x\" (Tumblers --help lists what it takes).\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.arguments.join(' ').toStdString());
        QProcess* launched = launchIn(macHome, c.arguments);
        ASSERT_TRUE(launched->waitForFinished(30000));
        EXPECT_EQ(launched->exitCode(), c.status);
        const QString out = QString::fromUtf8(launched->readAllStandardOutput());
        const QString err = QString::fromUtf8(launched->readAllStandardError());
        // An expected output is a fragment to find, and an empty one means that nothing may be
        // printed. The text on stderr is compared whole, so the refusals have to be exactly one
        // line.
        EXPECT_TRUE(c.out.isEmpty() ? out.isEmpty() : out.contains(c.out)) << out.toStdString();
        EXPECT_EQ(err, c.err);
        EXPECT_FALSE(QFileInfo::exists(macHome)) << "the simulated Mac was made";
    }

    // The same folder once more, now with arguments the app accepts. Dark Mode turning on shows
    // that the app started, got past both options and still opened the link.
    QProcess* app = launchIn(macHome, {"-platform", "offscreen", "-renderUI", "tumblers://dark-mode/on"});
    const auto dark = [&] {
        QFile global(macHome + "/Library/Preferences/.GlobalPreferences.plist");
        return global.open(QIODevice::ReadOnly) && global.readAll().contains("<string>Dark</string>");
    };
    EXPECT_TRUE(tumblers::testing::awaitUntil(dark)) << logIn(macHome).toStdString();
    quit(app);
}

// The only launch without QT_QPA_PLATFORM, so the app has neither a display nor a named platform
// and must choose offscreen itself. It also ends by SIGINT, which has to exit as cleanly as
// SIGTERM.
TEST_F(AppProcessTest, WithoutADisplayItRunsOffscreenAndSaysSo)
{
    QProcess* app = launch({}, false);
    ASSERT_TRUE(logShows("Tumblers started"));
    ::kill(pid_t(app->processId()), SIGINT);
    ASSERT_TRUE(app->waitForFinished(10000));
    EXPECT_EQ(app->exitCode(), 0);
    EXPECT_TRUE(app->readAllStandardError().contains("running on the offscreen platform"));
}

TEST_F(AppProcessTest, AnUnreadableDefaultsFileIsMovedAsideAndTheAppKeepsRunning)
{
    const QString defaults = home.path() + "/Library/Preferences/com.wrenfield.Tumblers.plist";
    QDir().mkpath(home.path() + "/Library/Preferences");
    {
        QSaveFile file(defaults);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // The length is given because the data starts with a zero byte, which would otherwise end
        // the string at once: two bytes and the seven letters of "garbage" make nine.
        file.write("\x00\x01garbage", 9);
        ASSERT_TRUE(file.commit());
    }
    QProcess* app = launch({});
    ASSERT_TRUE(logShows("could not be read"));
    // The log line may come before the file is moved. The result is dropped because opening the
    // moved file below fails the test if it never came.
    static_cast<void>(tumblers::testing::awaitUntil([&] { return QFile::exists(defaults + ".unreadable"); }));
    EXPECT_EQ(app->state(), QProcess::Running);

    QFile aside(defaults + ".unreadable");
    ASSERT_TRUE(aside.open(QIODevice::ReadOnly));
    EXPECT_EQ(aside.readAll(), QByteArray("\x00\x01garbage", 9));

    ::kill(pid_t(app->processId()), SIGTERM);
    ASSERT_TRUE(app->waitForFinished(10000));
    EXPECT_EQ(app->exitCode(), 0);
    // Read after the app has ended, so its last write is done. The file under the old name must
    // now be a new, readable one.
    QFile rewritten(defaults);
    ASSERT_TRUE(rewritten.open(QIODevice::ReadOnly));
    EXPECT_TRUE(rewritten.readAll().contains("<key>AppleShowScrollBars</key>"));
}

TEST_F(AppProcessTest, TheSocketLiesInAPrivateFolderNotUnderAPredictableName)
{
    // Another user listens under the name in the shared temporary folder that a launch could predict.
    const QByteArray digest = QCryptographicHash::hash(home.path().toUtf8(), QCryptographicHash::Sha256);
    // The name is the first 16 hex digits of the SHA-256 of the home path, which anybody who knows
    // the path can work out. The app uses the same name inside a private runtime folder, as the
    // second case expects.
    const int predictable = foreignListener(QDir::tempPath() + "/tumblers-" + digest.toHex().left(16));

    QTemporaryDir runtime;
    ASSERT_EQ(::chmod(QFile::encodeName(runtime.path()).constData(), 0700), 0);
    QTemporaryDir shared;
    ASSERT_EQ(::chmod(QFile::encodeName(shared.path()).constData(), 0777), 0);
    // `runtime` is given to the app as XDG_RUNTIME_DIR, with empty for none, and `folder` is where
    // its socket must then lie.
    struct Case {
        QString runtime;
        QString folder;
    };
    const Case cases[] = {
        {"", privateFolder()},
        {runtime.path(), runtime.path() + "/tumblers-" + digest.toHex().left(16)},
        {shared.path(), privateFolder()}, // a runtime folder others may enter is not used
    };
    int started = 0;
    for (const Case& c : cases) {
        QProcess* app = launch({"tumblers://dark-mode/on"}, true, c.runtime);
        // All three runs write to one log, so the wait is for the count to reach 1, 2 and then 3;
        // the bare text would already be there from the second run on.
        ASSERT_TRUE(tumblers::testing::awaitUntil([&] { return log().count("Tumblers started") == started + 1; }))
            << c.folder.toStdString();
        ++started;
        struct stat folder {};
        struct stat socket {};
        // lstat does not follow links, so a symbolic link in place of the folder or the socket
        // would fail the type checks.
        ASSERT_EQ(::lstat(QFile::encodeName(c.folder).constData(), &folder), 0) << c.folder.toStdString();
        EXPECT_TRUE(S_ISDIR(folder.st_mode));
        EXPECT_EQ(folder.st_mode & 0777, 0700u);
        EXPECT_EQ(folder.st_uid, ::geteuid());
        ASSERT_EQ(::lstat(QFile::encodeName(c.folder + "/socket").constData(), &socket), 0);
        EXPECT_TRUE(S_ISSOCK(socket.st_mode));
        quit(app);
    }
    // Asked after all the runs: nullopt means that none of them even connected to the other user's
    // socket.
    EXPECT_EQ(received(predictable), std::nullopt);
    ::close(predictable);
}

TEST_F(AppProcessTest, LaunchesOfAnotherUserAreNotHeard)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root to act as another user";
    QProcess* app = launch({});
    ASSERT_TRUE(logShows("Tumblers started"));

    // Another user's process reaches the socket (this one may pass the folder; its peer identity is the
    // other user's) and hands over a link.
    ASSERT_EQ(::seteuid(65534), 0);
    ::setfsuid(0);
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const QByteArray path = QFile::encodeName(privateFolder() + "/socket");
    std::memcpy(address.sun_path, path.constData(), size_t(path.size()));
    // The connection is made while the effective user is still the other one, because the peer's
    // identity is fixed at connect. seteuid also moves the filesystem user, which is why setfsuid
    // had to come after it.
    const int connected = ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
    // Saved at once, since the seteuid call may overwrite errno. Root is restored before the
    // connection is judged, so a failed ASSERT cannot leave the test process running as the other
    // user.
    const int reason = errno;
    ASSERT_EQ(::seteuid(0), 0);
    ASSERT_EQ(connected, 0) << std::strerror(reason);
    // A message is one JSON object closed by a newline. It says "off" where the later launch says
    // "on", so the log tells which of the two was heard.
    const QByteArray message = R"({"urls":["tumblers://dark-mode/off"]})" "\n";
    // The instance may have dropped it already.
    ::send(fd, message.constData(), size_t(message.size()), MSG_NOSIGNAL);
    char answer[16];
    pollfd p{fd, POLLIN, 0};
    ASSERT_GT(::poll(&p, 1, 10000), 0);
    // Zero is a plain end of the stream. An error is accepted too, because closing a socket with
    // unread bytes in it resets the connection.
    EXPECT_LE(::read(fd, answer, sizeof answer), 0); // dropped without an answer
    ::close(fd);

    // This user's launch is heard.
    QProcess* second = launch({"tumblers://dark-mode/on"});
    ASSERT_TRUE(second->waitForFinished(10000));
    EXPECT_EQ(second->exitCode(), 0);
    EXPECT_TRUE(logShows("open URL tumblers://dark-mode/on"));
    EXPECT_FALSE(log().contains("dark-mode/off"));
    quit(app);
}

TEST_F(AppProcessTest, AnInstanceOfAnotherUserIsHandedNothing)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root to act as another user";
    // Something of another user's listens in the private folder and holds the running instance's lock.
    ASSERT_EQ(::mkdir(QFile::encodeName(privateFolder()).constData(), 0700), 0);
    // A launched process does not inherit this descriptor, so the lock stays with the test alone
    // and ends when the test closes it.
    const int lock = ::open(QFile::encodeName(privateFolder() + "/lock").constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    ASSERT_EQ(::flock(lock, LOCK_EX | LOCK_NB), 0);
    // The folder and the lock belong to the test's own user; only the listener looks foreign. The
    // app therefore has to refuse because of the peer it finds behind the socket.
    const int listener = foreignListener(privateFolder() + "/socket");

    QProcess* app = launch({"tumblers://dark-mode/on"});
    // Once the app has ended, its connection waits in the listener's queue with everything it
    // sent, ready for received().
    ASSERT_TRUE(app->waitForFinished(20000));
    EXPECT_NE(app->exitCode(), 0);
    EXPECT_TRUE(app->readAllStandardError().contains("belongs to another user"));
    EXPECT_EQ(received(listener), QByteArray()); // it connected, and sent nothing
    ::close(listener);
    ::close(lock);
}

TEST_F(AppProcessTest, AStaleSocketIsReplacedAndABusyInstanceIsWaitedFor)
{
    // A run that ended without removing its socket.
    QProcess* crashed = launch({});
    ASSERT_TRUE(logShows("Tumblers started"));
    ::kill(pid_t(crashed->processId()), SIGKILL);
    ASSERT_TRUE(crashed->waitForFinished(10000));
    // Makes sure there really is a leftover socket; without one, the next launch would prove
    // nothing about replacing it.
    ASSERT_TRUE(QFileInfo::exists(privateFolder() + "/socket"));
    QProcess* first = launch({});
    // The log still holds the start of the killed run, so the second start is the one to wait for.
    ASSERT_TRUE(tumblers::testing::awaitUntil([&] { return log().count("Tumblers started") == 2; }));

    // The running instance is busy: it takes no connection, and its socket's queue is full.
    ::kill(pid_t(first->processId()), SIGSTOP);
    const QByteArray path = QFile::encodeName(privateFolder() + "/socket");
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, path.constData(), size_t(path.size()));
    QList<int> queued;
    // The kernel queues connections even while the process is stopped. A non-blocking connect
    // fails as soon as the queue is full, which ends the loop; the 10000 is only a bound.
    for (int i = 0; i < 10000; ++i) {
        const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
        if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
            ::close(fd);
            break;
        }
        queued.append(fd);
    }
    QProcess* second = launch({"tumblers://dark-mode/on"});
    QByteArray said;
    // Each read empties the stream and the message may arrive in pieces, so they are gathered in
    // `said`. A third start ends the wait as well, and the count below then reports it without a
    // long timeout.
    ASSERT_TRUE(tumblers::testing::awaitUntil([&] {
        said += second->readAllStandardError();
        return said.contains("waiting for the running instance") || log().count("Tumblers started") == 3;
    }));
    ::kill(pid_t(first->processId()), SIGCONT);
    for (const int fd : queued)
        ::close(fd);

    // Once it answers, it has the link; no second instance started meanwhile.
    ASSERT_TRUE(second->waitForFinished(20000));
    EXPECT_EQ(second->exitCode(), 0);
    EXPECT_TRUE(logShows("open URL tumblers://dark-mode/on"));
    EXPECT_EQ(log().count("Tumblers started"), 2);
    quit(first);
}


// The value of `key` in a preference file of the simulated Mac, as its XML says it ("<true/>",
// "<string>Dark</string>"); empty when the file or the key is not there.
QString storedValue(const QString& file, const QString& key)
{
    QFile plist(file);
    if (!plist.open(QIODevice::ReadOnly))
        return {};
    const QString text = QString::fromUtf8(plist.readAll());
    // Group 1 is the whole value: an empty tag such as <true/>, or an element closed by the same
    // name it was opened with, which \2 checks. For <integer>3</integer> it returns all of that.
    // Values with elements inside them, such as a dict, do not match and come back empty.
    const QRegularExpression entry("<key>" + QRegularExpression::escape(key) + R"(</key>\s*(<[^>]*/>|<(\w+)>[^<]*</\2>))");
    return entry.match(text).captured(1);
}

TEST_F(AppProcessTest, EveryKindOfLinkArrivesFromASecondLaunchAsWritten)
{
    // Two modes of the same name: the first in the list hides the Dock, the second magnifies it.
    auto mode = [](const char* uuid, const char* name, TumblerID step) {
        return tumblers::Mode{QUuid(uuid), name, "leaf.fill", tumblers::ModeTint::green,
                              {tumblers::RuleStep::tumbler(step, true)}, {}, {}, false, tumblers::OffTimer::never(), {}}
            .toJson();
    };
    // The names differ only in case, and the link below asks for "deep work", the exact spelling
    // of the second. Expecting the first mode's Dock setting thus shows that case is ignored and
    // that the order of the list decides.
    const QJsonArray modes{mode("AAAAAAAA-0000-4000-8000-000000000001", "Deep Work", TumblerID::dock),
                           mode("AAAAAAAA-0000-4000-8000-000000000002", "deep work", TumblerID::dockMagnification)};
    QDir().mkpath(home.path() + "/Library/Preferences");
    {
        QSaveFile file(home.path() + "/Library/Preferences/com.wrenfield.Tumblers.plist");
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // The list is stored as data: its JSON, base64 in the XML.
        file.write("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict><key>modes</key><data>" +
                   QJsonDocument(modes).toJson(QJsonDocument::Compact).toBase64() + "</data></dict></plist>\n");
        ASSERT_TRUE(file.commit());
    }
    QProcess* first = launch({});
    ASSERT_TRUE(logShows("Tumblers started"));

    const QString preferences = home.path() + "/Library/Preferences/";
    const QString dock = preferences + "com.apple.dock.plist";
    const QString finder = preferences + "com.apple.finder.plist";
    const QString global = preferences + ".GlobalPreferences.plist";
    struct Case {
        QString link;
        QString logged; // as the running instance logs it
        // Empty for links whose effect is not looked up in a preference file; for those the log
        // line is the only check.
        std::function<bool()> done;
    };
    // The scheme and the first part are logged in lower case while the rest stays as written, so
    // Dark-Mode/ON becomes dark-mode/ON. An escaped blank is logged escaped, and the last link,
    // with a bare blank in it, is refused.
    const Case cases[] = {
        {"tumblers://mode/start?name=deep%20work", "tumblers://mode/start?name=deep%20work",
         [&] { return storedValue(dock, "autohide") == "<true/>"; }},
        {"tumblers://status-bar/on?x=a%20b", "tumblers://status-bar/on?x=a%20b",
         [&] { return storedValue(finder, "ShowStatusBar") == "<true/>"; }},
        {"tumblers://Dark-Mode/ON", "tumblers://dark-mode/ON",
         [&] { return storedValue(global, "AppleInterfaceStyle") == "<string>Dark</string>"; }},
        {"tumblers://keep-awake/on?for=1h30m&until=7pm", "tumblers://keep-awake/on?for=1h30m&until=7pm", {}},
        {"tumblers://recording/start?for=45", "tumblers://recording/start?for=45", {}},
        {"tumblers://palette/off", "tumblers://palette/off", {}},
        {"tumblers://settings/menu-bar", "tumblers://settings/menu-bar", {}},
        {"tumblers://backdrop/off?look=ocean", "tumblers://backdrop/off?look=ocean", {}},
        {"tumblers://mode/start?name=Deep Work", "a link that does not read was ignored: tumblers://mode/start?name=Deep Work", {}},
    };
    for (const Case& c : cases) {
        QProcess* second = launch({c.link});
        ASSERT_TRUE(second->waitForFinished(10000)) << c.link.toStdString();
        EXPECT_EQ(second->exitCode(), 0) << c.link.toStdString();
        // Links that read are looked up as a full log entry, with the newline, so a longer link
        // cannot pass for a shorter one. The refused one is looked up by its own text.
        EXPECT_TRUE(logShows(c.logged.startsWith("tumblers:") ? "open URL " + c.logged + "\n" : c.logged))
            << c.link.toStdString() << "\n" << log().toStdString();
        if (c.done) {
            EXPECT_TRUE(tumblers::testing::awaitUntil(c.done)) << c.link.toStdString();
        }
    }
    // Only the first mode of that name started.
    EXPECT_EQ(storedValue(dock, "magnification"), QString());
    quit(first);
    // The backdrop's look from the link was kept (a fresh Mac has none).
    QFile defaults(preferences + "com.wrenfield.Tumblers.plist");
    ASSERT_TRUE(defaults.open(QIODevice::ReadOnly));
    EXPECT_TRUE(defaults.readAll().contains("<key>backdropLook</key>"));
}

TEST_F(AppProcessTest, OneSimulatedMacIsOneInstanceHoweverItsFolderIsNamed)
{
    QTemporaryDir runtime;
    ASSERT_EQ(::chmod(QFile::encodeName(runtime.path()).constData(), 0700), 0);
    QTemporaryDir links;
    const QString viaLink = links.path() + "/mac";
    ASSERT_TRUE(QFile::link(home.path(), viaLink));
    // A folder so deep that the socket's path in it would not fit a socket's address.
    const QString deep = home.path() + "/" + QString(60, 'd') + "/" + QString(60, 'e');
    ASSERT_TRUE(QDir().mkpath(deep));

    struct Case {
        QString runtime;
        QString secondHome;
    };
    // The first two cases reach one home by its real path and by a link, with and without a
    // runtime folder. The third uses the deep folder for both launches, since there the length is
    // the matter and not the name.
    const Case cases[] = {{runtime.path(), viaLink}, {"", viaLink}, {"", deep}};
    for (const Case& c : cases) {
        const QString firstHome = c.secondHome == deep ? deep : home.path();
        QProcess* first = launchIn(firstHome, {}, c.runtime);
        ASSERT_TRUE(tumblers::testing::awaitUntil([&] { return logIn(firstHome).contains("Tumblers started"); }))
            << c.secondHome.toStdString() << first->readAllStandardError().toStdString();
        // Finding the first instance requires both spellings of the home to lead to the same
        // socket; otherwise this launch would start an instance of its own and not end.
        QProcess* second = launchIn(c.secondHome, {"tumblers://dark-mode/on"}, c.runtime);
        ASSERT_TRUE(second->waitForFinished(10000));
        EXPECT_EQ(second->exitCode(), 0) << second->readAllStandardError().toStdString();
        EXPECT_TRUE(tumblers::testing::awaitUntil([&] { return logIn(firstHome).contains("open URL tumblers://dark-mode/on"); }))
            << c.secondHome.toStdString();
        EXPECT_EQ(logIn(firstHome).count("Tumblers started"), 1) << c.secondHome.toStdString();
        quit(first);
        // The first two cases share a home, so a log left behind would satisfy the next wait at
        // once and make the count of starts two.
        QFile::remove(firstHome + "/Library/Logs/unified.log");
    }
}

TEST_F(AppProcessTest, ConnectionsThatSayNothingAreDropped)
{
    QProcess* app = launch({});
    ASSERT_TRUE(logShows("Tumblers started"));
    const QString descriptors = QString("/proc/%1/fd").arg(app->processId());
    // The entries for sockets and pipes are links to names that are no real files, and QDir lists
    // those only with QDir::System.
    auto open = [&] { return QDir(descriptors).entryList(QDir::NoDotAndDotDot | QDir::AllEntries | QDir::System).size(); };
    // Taken before any connection is made, as the level the count has to come back to.
    const qsizetype before = open();

    const QByteArray path = QFile::encodeName(privateFolder() + "/socket");
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, path.constData(), size_t(path.size()));
    QList<int> idle;
    for (int i = 0; i < 200; ++i) {
        const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        ASSERT_EQ(::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
        // Odd numbers send the eight bytes of an unfinished message and even ones send nothing, so
        // both kinds of silence are tried a hundred times each.
        if (i % 2)
            ::send(fd, "{\"urls\":", 8, MSG_NOSIGNAL); // half a message, never finished
        idle.append(fd);
    }
    // The instance ends each of them from its side, within a few seconds.
    for (const int fd : idle) {
        pollfd p{fd, POLLIN, 0};
        ASSERT_GT(::poll(&p, 1, 10000), 0);
        char byte;
        // Zero means that the instance closed the connection without sending an answer.
        EXPECT_EQ(::read(fd, &byte, 1), 0);
        ::close(fd);
    }
    // The 200 are gone (the instance may have opened a few descriptors of its own meanwhile).
    EXPECT_TRUE(tumblers::testing::awaitUntil([&] { return open() < before + 20; })) << open() << " vs " << before;

    // A launch is still heard.
    QProcess* second = launch({"tumblers://dark-mode/on"});
    ASSERT_TRUE(second->waitForFinished(10000));
    EXPECT_EQ(second->exitCode(), 0);
    EXPECT_TRUE(logShows("open URL tumblers://dark-mode/on"));
    quit(app);
}

} // namespace
