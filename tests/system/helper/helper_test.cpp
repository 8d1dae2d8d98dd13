/*
 * Checks the privileged helper from registration to its answers. Helper::shared() holds a state
 * that moves from not installed through approval to enabled, and its calls are coroutines that
 * throw unless that state is enabled. The simulated system starts the real helper program on the
 * first call, and fake command-line tools record what the helper runs. A test usually calls
 * enable(), passes a call to finish() and then compares the outcome, the tools' arguments and the
 * list of started processes.
 */
#include "platform/services/services.h"
#include "support/shared.h"
#include "platform/sim/control.h"
#include "kit/fake_tool.h"
#include "kit/fixture.h"
#include "system/helper/helper.h"
#include "support/tumbler_error.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QSignalSpy>
#include <QTest>

#include <csignal>

#include <cstring>
#include <thread>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace tumblers {

// GoogleTest finds this by the argument's namespace, so it has to stand outside the unnamed one.
// It makes a failed comparison show the state by name.
inline void PrintTo(const Helper::State& state, std::ostream* os)
{
    // Indexed by the value of the kind, so the order must follow the enum's.
    const char* kinds[] = {"failed", "notInstalled", "needsApproval", "enabled"};
    *os << kinds[int(state.kind())];
    if (state.kind() == Helper::State::Kind::failed)
        *os << "(\"" << state.failureText().toStdString() << "\")";
}

namespace {

using namespace platform;
using testing::FakeTool;
using State = Helper::State;
using Kind = TumblerError::Kind;

const QString plistName = Helper::daemonPlistName;
// The System Settings page that install() is expected to open when approval is needed.
const QUrl loginItems("x-apple.systempreferences:com.apple.LoginItems-Settings.extension");

// The outcome of a call: no error, or the error's kind and sentence.
struct Outcome {
    // Set once the call has returned normally; until then the outcome reads as a failure with an
    // empty sentence.
    bool succeeded = false;
    Kind kind = Kind::failed;
    QString sentence;
    // Turns false if finish() gives up waiting, which keeps a call that hangs apart from one that
    // was refused.
    bool finished = true;
};

// A call running on its own, with what it ended in.
class Call {
public:
    // The task begins to run inside this initializer, before the constructor's body.
    explicit Call(QCoro::Task<> task) : watching_(watch(std::move(task))) {}
    // The running coroutine writes to this object through its this pointer, so the object must not
    // be copied and has to stay in place until the call ends.
    Call(const Call&) = delete;
    Call& operator=(const Call&) = delete;

    bool done() const { return done_; }
    const Outcome& outcome() const { return outcome_; }

    // Waits (bounded) for the call's end.
    const Outcome& finish()
    {
        outcome_.finished = testing::awaitUntil([this] { return done_; });
        return outcome_;
    }

private:
    // The task is taken by value, so it lives in the coroutine's own frame for as long as the wait
    // lasts. An exception of another type passes through without setting done_, and finish() then
    // reports the call as not finished.
    QCoro::Task<> watch(QCoro::Task<> task)
    {
        try {
            co_await std::move(task);
            outcome_.succeeded = true;
        } catch (const TumblerError& error) {
            outcome_.kind = error.kind();
            outcome_.sentence = error.errorDescription();
        }
        done_ = true;
    }

    // Members are initialized in the order of declaration. If the coroutine were declared before
    // these two, a call ending at once would have its result overwritten by their initial values.
    Outcome outcome_;
    bool done_ = false;
    QCoro::Task<> watching_; // last: it starts at once
};

class HelperTest : public testing::TumblersTest {
protected:
    void SetUp() override
    {
        TumblersTest::SetUp();
        sim::setBundlePath(QFileInfo(TUMBLERS_APP_PATH).absolutePath());
    }

    // Sends the signal that Qt sends when the app comes to the front, which makes the helper
    // object read its status again.
    static void becomeActive() { Q_EMIT qGuiApp->applicationStateChanged(Qt::ApplicationActive); }

    static void enable()
    {
        // Allowing the item first lets install() go straight to enabled, without the approval
        // step.
        sim::setBackgroundItemAllowed(plistName, true);
        Helper::shared().install();
        ASSERT_EQ(Helper::shared().state(), State::enabled());
    }

    // Lets the call run, the helper's replies being real I/O, for at most 20 s.
    static Outcome finish(QCoro::Task<> task)
    {
        Call call(std::move(task));
        return call.finish();
    }

    static void expectFailure(const Outcome& outcome, Kind kind, const QString& sentence)
    {
        EXPECT_TRUE(outcome.finished);
        EXPECT_FALSE(outcome.succeeded);
        EXPECT_EQ(outcome.kind, kind);
        EXPECT_EQ(outcome.sentence, sentence);
    }

    // A bundle of our own whose daemon property list is `contents`.
    QString bundleWith(const QByteArray& contents)
    {
        const QString bundle = home() + "/Bundle";
        QDir().mkpath(bundle + "/Library/LaunchDaemons");
        QFile file(bundle + "/Library/LaunchDaemons/" + plistName);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        // The file is written out when it goes out of scope, at the end of this method and so
        // before a test registers the daemon.
        file.write(contents);
        sim::setBundlePath(bundle);
        return bundle;
    }
};

TEST_F(HelperTest, FollowsRegistrationAndApproval)
{
    Helper& helper = Helper::shared();
    QSignalSpy changes(&helper, &Helper::stateChanged);
    EXPECT_EQ(helper.state(), State::notInstalled());

    helper.install();
    EXPECT_EQ(helper.state(), State::needsApproval());
    EXPECT_EQ(sim::openedURLs(), QList<QUrl>{loginItems});

    // The user allows it in System Settings and comes back.
    sim::setBackgroundItemAllowed(plistName, true);
    // The state is a stored value: the approval does not show until the app becomes active.
    EXPECT_EQ(helper.state(), State::needsApproval());
    becomeActive();
    EXPECT_EQ(helper.state(), State::enabled());

    // Installing again changes nothing and opens nothing.
    helper.install();
    EXPECT_EQ(helper.state(), State::enabled());
    EXPECT_EQ(sim::openedURLs().size(), 1);
    helper.refresh();
    // Two changes in all, to needing approval and to enabled. Repeating install() and refresh()
    // with the same result sends no signal.
    EXPECT_EQ(changes.size(), 2);

    // Approval can be taken back later, and a refresh must notice that as well.
    sim::setBackgroundItemAllowed(plistName, false);
    helper.refresh();
    EXPECT_EQ(helper.state(), State::needsApproval());
}

TEST_F(HelperTest, AnAppWithoutTheDaemonReadsAsNotInstalled)
{
    sim::setBundlePath(home() + "/Empty");
    Helper& helper = Helper::shared();
    EXPECT_EQ(helper.state(), State::notInstalled());
    helper.install();
    EXPECT_EQ(helper.state().kind(), State::Kind::failed);
    // Not being in the bundle is not "not registered": a refresh shows it as not installed.
    helper.refresh();
    EXPECT_EQ(helper.state(), State::notInstalled());
}

TEST_F(HelperTest, AFailedRegistrationStaysUntilTheDaemonIsRegistered)
{
    // A property list without its Mach services cannot be registered.
    const QString bundle = bundleWith(R"(<?xml version="1.0" encoding="UTF-8"?>
<plist version="1.0"><dict>
<key>Label</key><string>com.wrenfield.Tumblers.helper</string>
<key>BundleProgram</key><string>TumblersHelper</string>
</dict></plist>)");
    Helper& helper = Helper::shared();
    helper.install();
    ASSERT_EQ(helper.state().kind(), State::Kind::failed);
    EXPECT_FALSE(helper.state().failureText().isEmpty());
    EXPECT_TRUE(sim::openedURLs().isEmpty());
    // The daemon is still unregistered, but neither a refresh nor coming to the front may replace
    // the failure with "not installed", or the user would lose the reason.
    helper.refresh();
    becomeActive();
    EXPECT_EQ(helper.state().kind(), State::Kind::failed);

    // Fixed and registered: the failure gives way.
    QFile::remove(bundle + "/Library/LaunchDaemons/" + plistName);
    // QFile::copy does not overwrite, so the broken list had to be removed first.
    QFile::copy(QFileInfo(TUMBLERS_APP_PATH).absolutePath() + "/Library/LaunchDaemons/" + plistName,
                bundle + "/Library/LaunchDaemons/" + plistName);
    helper.install();
    EXPECT_EQ(helper.state(), State::needsApproval());
}

TEST_F(HelperTest, ABundleProgramOutsideTheBundleIsRefused)
{
    bundleWith(R"(<?xml version="1.0" encoding="UTF-8"?>
<plist version="1.0"><dict>
<key>Label</key><string>com.wrenfield.Tumblers.helper</string>
<key>BundleProgram</key><string>../../bin/sh</string>
<key>MachServices</key><dict><key>com.wrenfield.Tumblers.helper</key><true/></dict>
</dict></plist>)");
    // Approval is given in advance, so that it cannot be the reason for the refusal. The program's
    // path climbs out of the bundle, and nothing may be registered.
    sim::setBackgroundItemAllowed(plistName, true);
    Helper::shared().install();
    EXPECT_EQ(Helper::shared().state().kind(), State::Kind::failed);
    EXPECT_EQ(services::DaemonService(plistName).status(), services::Status::notRegistered);
}

TEST_F(HelperTest, CallsNeedTheHelperEnabledAndMakeNoConnectionBefore)
{
    FakeTool pmset("/usr/bin/pmset");
    Helper& helper = Helper::shared();
    const QString sentence = "Install the helper first.";
    // The same sentence is expected in each state other than enabled: not installed here, then
    // waiting for approval, then failed.
    expectFailure(finish(helper.flushDNS()), Kind::needsSetup, sentence);
    helper.install();
    ASSERT_EQ(helper.state(), State::needsApproval());
    expectFailure(finish(helper.setPowerMode("lowpowermode", 1, 1)), Kind::needsSetup, sentence);
    helper.setState(State::failed("The operation couldn’t be completed."));
    expectFailure(finish(helper.setPowerMode("lowpowermode", 1, 1)), Kind::needsSetup, sentence);
    // The state is not refreshed first: allowed meanwhile, the call still needs the refresh.
    sim::setBackgroundItemAllowed(plistName, true);
    expectFailure(finish(helper.flushDNS()), Kind::needsSetup, sentence);
    EXPECT_TRUE(sim::daemonRuns().isEmpty());
    EXPECT_TRUE(pmset.calls().isEmpty());
}

TEST_F(HelperTest, StartsTheHelperAndReachesItOverOneConnection)
{
    FakeTool pmset("/usr/bin/pmset");
    FakeTool dscacheutil("/usr/bin/dscacheutil");
    FakeTool killall("/usr/bin/killall");
    enable();
    // Being enabled does not start a process; the first call does.
    EXPECT_TRUE(sim::daemonRuns().isEmpty());

    const Outcome flushed = finish(Helper::shared().flushDNS());
    EXPECT_TRUE(flushed.succeeded) << flushed.sentence.toStdString();
    EXPECT_EQ(dscacheutil.calls(), QList<QStringList>{{"-flushcache"}});
    EXPECT_EQ(killall.calls(), (QList<QStringList>{{"-HUP", "mDNSResponder"}}));

    EXPECT_TRUE(finish(Helper::shared().setPowerMode("lowpowermode", 1, 0)).succeeded);
    // The first value goes to -b and the second to -c, in two separate runs of pmset.
    EXPECT_EQ(pmset.calls(), (QList<QStringList>{{"-b", "lowpowermode", "1"}, {"-c", "lowpowermode", "0"}}));

    const auto runs = sim::daemonRuns();
    // One process for two calls shows that the second call used the helper that was already
    // running.
    ASSERT_EQ(runs.size(), 1);
    EXPECT_TRUE(runs[0].running);

    // Without the app's connection the helper ends (the records of launchd go with the reset).
    const qint64 pid = runs[0].pid;
    const auto ended = [pid] {
        QFile stat(QString("/proc/%1/stat").arg(pid));
        if (!stat.open(QIODevice::ReadOnly))
            return true;
        // The state letter follows the command name, which stands in parentheses and may contain
        // some itself, hence the search for the last one. In "42 (x) Z 1" it is at index 5, and
        // two further on is Z, a process that has ended but has not been collected. A missing
        // entry counts as ended too.
        const QByteArray line = stat.readAll();
        return line.mid(line.lastIndexOf(')') + 2, 1) == "Z";
    };
    // Makes sure the check can tell a running process before its end is awaited.
    EXPECT_FALSE(ended());
    Shared::resetAll();
    EXPECT_TRUE(testing::awaitUntil(ended));
}

TEST_F(HelperTest, AFalseReplyIsNotAccepted)
{
    FakeTool pmset("/usr/bin/pmset");
    pmset.exits(1);
    enable();
    expectFailure(finish(Helper::shared().setPowerMode("lowpowermode", 1, 1)), Kind::failed,
                  "macOS didn't accept the change.");
    // Values the helper refuses are passed on unchanged, and refused there.
    pmset.exits(0);
    expectFailure(finish(Helper::shared().setPowerMode("highpowermode", 1, 1)), Kind::failed,
                  "macOS didn't accept the change.");
    // Both runs belong to the first call, which goes on to -c although -b failed. The refused mode
    // did not reach pmset.
    EXPECT_EQ(pmset.calls().size(), 2);
}

TEST_F(HelperTest, AHelperThatCannotStartIsNotAccepted)
{
    enable();
    // The registered program is gone.
    const QString bundle = home() + "/Bundle";
    QDir().mkpath(bundle + "/Library/LaunchDaemons");
    const QString app = QFileInfo(TUMBLERS_APP_PATH).absolutePath();
    // Just the property list is copied, not the program it names.
    QFile::copy(app + "/Library/LaunchDaemons/" + plistName, bundle + "/Library/LaunchDaemons/" + plistName);
    sim::setBundlePath(bundle);
    // Registering again makes the new bundle the one the daemon is started from. The state still
    // reads enabled, so the call is attempted and fails at the start of the process.
    services::DaemonService(plistName).registerService();
    expectFailure(finish(Helper::shared().flushDNS()), Kind::failed, "macOS didn't accept the change.");
    EXPECT_TRUE(sim::daemonRuns().isEmpty());
}

TEST_F(HelperTest, ConnectsAgainAfterTheHelperWentAway)
{
    FakeTool dscacheutil("/usr/bin/dscacheutil");
    FakeTool killall("/usr/bin/killall");
    enable();
    ASSERT_TRUE(finish(Helper::shared().flushDNS()).succeeded);
    ASSERT_EQ(sim::daemonRuns().size(), 1);

    ::kill(pid_t(sim::daemonRuns()[0].pid), SIGKILL);
    // The process ends on its own time, so the test waits until the system has noticed it before
    // calling again.
    ASSERT_TRUE(testing::awaitUntil([] { return !sim::daemonRuns().value(0).running; }));
    drain();

    EXPECT_TRUE(finish(Helper::shared().flushDNS()).succeeded);
    const auto runs = sim::daemonRuns();
    ASSERT_EQ(runs.size(), 2);
    EXPECT_TRUE(runs[1].running);
    // The earlier process stays in the list as a record, so the new one is second and has its own
    // identifier.
    EXPECT_NE(runs[1].pid, runs[0].pid);
    EXPECT_EQ(dscacheutil.calls().size(), 2);
}

TEST_F(HelperTest, AHelperEndingAsTheCallConnectsIsStartedAfreshAndAskedOnceMore)
{
    // A helper that is ending takes connections from its socket's queue and closes them unanswered, then
    // its socket.
    struct Case {
        // How many connections are closed unanswered. After one, the second attempt starts a real
        // helper and succeeds; after two, the call has used up its attempts and fails without a
        // helper having been started.
        int endings;
        bool succeeds;
    };
    FakeTool dscacheutil("/usr/bin/dscacheutil");
    FakeTool killall("/usr/bin/killall");
    for (const Case c : {Case{1, true}, Case{2, false}}) {
        Shared::resetAll();
        sim::setBundlePath(QFileInfo(TUMBLERS_APP_PATH).absolutePath());
        enable();
        // The fake tool outlives the rounds and keeps its calls, so each round counts from here.
        const qsizetype flushes = dscacheutil.calls().size();
        const QString path = services::machServicePath(TumblersHelperXPC::machServiceName);
        QDir().mkpath(QFileInfo(path).absolutePath());
        // Binding fails if something already exists at the path, so a socket left there is
        // removed.
        QFile::remove(path);
        // Set to zero throughout, so the path copied in below without its end mark is still
        // terminated.
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::memcpy(address.sun_path, QFile::encodeName(path).constData(), size_t(QFile::encodeName(path).size()));
        const int listener = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        ASSERT_EQ(::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
        ASSERT_EQ(::listen(listener, 8), 0);
        // accept() blocks, so it runs on its own thread while finish() keeps the event loop going
        // for the client. In the last round the listener is closed before the connection, so a
        // further attempt finds nobody listening and needs a new helper.
        std::thread ending([listener, endings = c.endings] {
            for (int i = 0; i < endings; ++i) {
                const int fd = ::accept(listener, nullptr, nullptr);
                if (i == endings - 1)
                    ::close(listener); // gone before the client sees its connection end
                ::close(fd);
            }
        });
        const Outcome flushed = finish(Helper::shared().flushDNS());
        // Joined before the checks, so that the thread has ended whatever they find.
        ending.join();
        EXPECT_TRUE(flushed.finished) << c.endings;
        EXPECT_EQ(flushed.succeeded, c.succeeds) << c.endings;
        EXPECT_EQ(dscacheutil.calls().size() - flushes, c.succeeds ? 1 : 0) << c.endings;
        EXPECT_EQ(sim::daemonRuns().size(), c.succeeds ? 1 : 0) << c.endings;
    }
}

TEST_F(HelperTest, ACallWithoutAReplyCountsAsRefusedAfterThirtySeconds)
{
    // pmset hangs until the test lets it go.
    const QString gate = home() + "/gate";
    // Opening a named pipe for reading blocks until someone opens it for writing, which holds the
    // tool for as long as the test likes.
    ASSERT_EQ(::mkfifo(QFile::encodeName(gate).constData(), 0600), 0);
    FakeTool pmset("/usr/bin/pmset");
    // Just the run with -b waits at the pipe; the later one with -c passes straight through.
    pmset.runs(QString("[ \"$1\" = -b ] && read line < '%1'").arg(gate));
    FakeTool dscacheutil("/usr/bin/dscacheutil");
    FakeTool killall("/usr/bin/killall");
    enable();

    Call call(Helper::shared().setPowerMode("lowpowermode", 1, 1));
    // The request has to be at pmset before the clock moves, or the test would time the connection
    // and not the missing reply.
    ASSERT_TRUE(testing::awaitUntil([&] { return pmset.calls().size() == 1; }));
    // 29 seconds must not be enough, and one more reaches the limit of 30.
    advance(29s);
    EXPECT_FALSE(call.done());
    advance(1s);
    EXPECT_TRUE(call.done());
    expectFailure(call.outcome(), Kind::failed, "macOS didn't accept the change.");

    // The reply that comes late changes nothing; the helper is still usable.
    {
        // Opening the other end lets the shell's read go on, and the line completes it.
        QFile release(gate);
        ASSERT_TRUE(release.open(QIODevice::WriteOnly));
        release.write("go\n");
    }
    // The second run of pmset shows that the helper went on with the old request after the app had
    // given up on it.
    ASSERT_TRUE(testing::awaitUntil([&] { return pmset.calls().size() == 2; }));
    EXPECT_EQ(call.outcome().sentence, QString("macOS didn't accept the change."));
    EXPECT_TRUE(finish(Helper::shared().flushDNS()).succeeded);
    // The timeout did not cost the helper its process: the flush was answered by the same one.
    EXPECT_EQ(sim::daemonRuns().size(), 1);
}

} // namespace
} // namespace tumblers
