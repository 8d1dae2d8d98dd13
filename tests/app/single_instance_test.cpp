// The real Tumblers executable, started as a person would start it.

#include "kit/printers.h"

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
#include <cstring>

#include <poll.h>
#include <sys/file.h>
#include <sys/fsuid.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

class AppProcessTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(home.isValid()); }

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

    QProcess* launch(const QStringList& arguments, bool withDisplayHint = true, const QString& runtimeFolder = {})
    {
        auto* process = new QProcess;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("TUMBLERS_HOME", home.path());
        environment.remove("XDG_RUNTIME_DIR");
        if (!runtimeFolder.isEmpty())
            environment.insert("XDG_RUNTIME_DIR", runtimeFolder);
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

    QString log() const
    {
        QFile file(home.path() + "/Library/Logs/unified.log");
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    }

    // Waits (bounded) until the log holds the text.
    bool logShows(const QString& text) const
    {
        for (int i = 0; i < 200 && !log().contains(text); ++i)
            QTest::qWait(50);
        return log().contains(text);
    }

    // Ends an instance the way a person quits it.
    static void quit(QProcess* app)
    {
        ::kill(pid_t(app->processId()), SIGTERM);
        ASSERT_TRUE(app->waitForFinished(10000));
        EXPECT_EQ(app->exitCode(), 0);
    }

    QString privateFolder() const { return home.path() + "/.instance"; }

    QTemporaryDir home;
    QList<QProcess*> processes;
};

// Shortcuts reaches the running app through a second launch, which prints the answer and ends with its
// status.
TEST_F(AppProcessTest, ShortcutsRequestsGoThroughASecondLaunch)
{
    QProcess* app = launch({});
    ASSERT_TRUE(logShows("Tumblers started"));
    auto answer = [this](const QStringList& arguments) {
        QProcess* request = launch(arguments);
        EXPECT_TRUE(request->waitForFinished(30000));
        return std::make_tuple(request->exitCode(), QString::fromUtf8(request->readAllStandardOutput()),
                               QString::fromUtf8(request->readAllStandardError()));
    };

    const auto [onStatus, onText, onError] = answer({"--intent", "TurnSwitchOn", "tumbler=keepAwake", "minutes=20"});
    EXPECT_EQ(onStatus, 0) << onError.toStdString();
    const auto [isOn, isOnText, isOnError] = answer({"--intent", "SwitchIsOn", "tumbler=keepAwake"});
    EXPECT_EQ(isOnText, "true\n");

    const auto [browserStatus, browserText, browserError] = answer({"--intent", "TurnSwitchOn", "tumbler=browser"});
    EXPECT_EQ(browserStatus, 1);
    EXPECT_TRUE(browserError.endsWith("\nUse Set Default Browser for this one.\n") ||
                browserError == "Use Set Default Browser for this one.\n")
        << browserError.toStdString();
    const auto [usageStatus, usageText, usageError] = answer({"--intent", "TurnSwitchOn", "tumbler=nope"});
    EXPECT_EQ(usageStatus, 2);

    const auto [listStatus, list, listError] = answer({"--intents"});
    EXPECT_EQ(listStatus, 0);
    for (const char* line : {"  Turn a Switch On (TurnSwitchOn)", "    summary: Turn {tumbler} on, + minutes",
                             "    minutes: “For (minutes)”, integer, stepper, optional",
                             "  Set Default Browser (SetDefaultBrowser)", "    summary: Make {name} the default browser",
                             "  Stop Recording Mode (StopRecordingMode)", "    summary: (default)",
                             "  Toggle a Switch (switch.2, ToggleSwitch)", "    “Flip a Tumblers switch”",
                             "  keepAwake  Keep Awake"})
        EXPECT_TRUE(list.contains(QString::fromUtf8(line) + "\n")) << line << "\n" << list.toStdString();

    const auto [sayStatus, sayText, sayError] = answer({"--say", "Toggle a switch in Tumblers"});
    EXPECT_EQ(sayStatus, 2) << "the tumbler is left for the user to give";
    EXPECT_TRUE(sayError.endsWith("ToggleSwitch needs tumbler=…\n")) << sayError.toStdString();
    quit(app);
}

// A listening socket at `path` whose owner (as the peer sees it) is another user when the test runs as
// root, and that never answers.
int foreignListener(const QString& path)
{
    const QByteArray encoded = QFile::encodeName(path);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, encoded.constData(), size_t(encoded.size()));
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    ::unlink(encoded.constData());
    EXPECT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    ::chmod(encoded.constData(), 0777);
    const bool asRoot = ::geteuid() == 0;
    if (asRoot) {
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
    const int fd = ::accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
    if (fd < 0)
        return std::nullopt;
    QByteArray bytes;
    char buffer[1024];
    pollfd p{fd, POLLIN, 0};
    while (::poll(&p, 1, 10000) > 0) {
        const ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got <= 0)
            break;
        bytes.append(buffer, got);
    }
    ::close(fd);
    return bytes;
}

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
    for (int i = 0; i < 200 && !globalIsDark(); ++i)
        QTest::qWait(50);
    EXPECT_TRUE(globalIsDark()) << log().toStdString();

    QProcess* third = launch({});
    ASSERT_TRUE(third->waitForFinished(10000));
    EXPECT_EQ(third->exitCode(), 0);
    EXPECT_TRUE(logShows("\treopen"));
    EXPECT_EQ(log().count("Tumblers started"), 1);

    ::kill(pid_t(first->processId()), SIGTERM);
    ASSERT_TRUE(first->waitForFinished(10000));
    EXPECT_EQ(first->exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(first->exitCode(), 0);
}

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
        file.write("\x00\x01garbage", 9);
        ASSERT_TRUE(file.commit());
    }
    QProcess* app = launch({});
    ASSERT_TRUE(logShows("could not be read"));
    for (int i = 0; i < 200 && !QFile::exists(defaults + ".unreadable"); ++i)
        QTest::qWait(50);
    EXPECT_EQ(app->state(), QProcess::Running);

    QFile aside(defaults + ".unreadable");
    ASSERT_TRUE(aside.open(QIODevice::ReadOnly));
    EXPECT_EQ(aside.readAll(), QByteArray("\x00\x01garbage", 9));

    ::kill(pid_t(app->processId()), SIGTERM);
    ASSERT_TRUE(app->waitForFinished(10000));
    EXPECT_EQ(app->exitCode(), 0);
    QFile rewritten(defaults);
    ASSERT_TRUE(rewritten.open(QIODevice::ReadOnly));
    EXPECT_TRUE(rewritten.readAll().contains("<key>AppleShowScrollBars</key>"));
}

TEST_F(AppProcessTest, TheSocketLiesInAPrivateFolderNotUnderAPredictableName)
{
    // Another user listens under the name in the shared temporary folder that a launch could predict.
    const QByteArray digest = QCryptographicHash::hash(home.path().toUtf8(), QCryptographicHash::Sha256);
    const int predictable = foreignListener(QDir::tempPath() + "/tumblers-" + digest.toHex().left(16));

    QTemporaryDir runtime;
    ASSERT_EQ(::chmod(QFile::encodeName(runtime.path()).constData(), 0700), 0);
    QTemporaryDir shared;
    ASSERT_EQ(::chmod(QFile::encodeName(shared.path()).constData(), 0777), 0);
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
        ASSERT_TRUE(QTest::qWaitFor([&] { return log().count("Tumblers started") == started + 1; }, 10000))
            << c.folder.toStdString();
        ++started;
        struct stat folder {};
        struct stat socket {};
        ASSERT_EQ(::lstat(QFile::encodeName(c.folder).constData(), &folder), 0) << c.folder.toStdString();
        EXPECT_TRUE(S_ISDIR(folder.st_mode));
        EXPECT_EQ(folder.st_mode & 0777, 0700u);
        EXPECT_EQ(folder.st_uid, ::geteuid());
        ASSERT_EQ(::lstat(QFile::encodeName(c.folder + "/socket").constData(), &socket), 0);
        EXPECT_TRUE(S_ISSOCK(socket.st_mode));
        quit(app);
    }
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
    const int connected = ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
    const int reason = errno;
    ASSERT_EQ(::seteuid(0), 0);
    ASSERT_EQ(connected, 0) << std::strerror(reason);
    const QByteArray message = R"({"urls":["tumblers://dark-mode/off"]})" "\n";
    // The instance may have dropped it already.
    ::send(fd, message.constData(), size_t(message.size()), MSG_NOSIGNAL);
    char answer[16];
    pollfd p{fd, POLLIN, 0};
    ASSERT_GT(::poll(&p, 1, 10000), 0);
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
    const int lock = ::open(QFile::encodeName(privateFolder() + "/lock").constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    ASSERT_EQ(::flock(lock, LOCK_EX | LOCK_NB), 0);
    const int listener = foreignListener(privateFolder() + "/socket");

    QProcess* app = launch({"tumblers://dark-mode/on"});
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
    ASSERT_TRUE(QFileInfo::exists(privateFolder() + "/socket"));
    QProcess* first = launch({});
    ASSERT_TRUE(QTest::qWaitFor([&] { return log().count("Tumblers started") == 2; }, 10000));

    // The running instance is busy: it takes no connection, and its socket's queue is full.
    ::kill(pid_t(first->processId()), SIGSTOP);
    const QByteArray path = QFile::encodeName(privateFolder() + "/socket");
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, path.constData(), size_t(path.size()));
    QList<int> queued;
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
    ASSERT_TRUE(QTest::qWaitFor([&] {
        said += second->readAllStandardError();
        return said.contains("waiting for the running instance") || log().count("Tumblers started") == 3;
    }, 20000));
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

} // namespace
