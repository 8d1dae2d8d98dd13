// The real TumblersHelper, started by the simulated launchd and spoken to over its real socket.

#include "platform/core/home.h"
#include "platform/services/services.h"
#include "platform/sim/control.h"
#include "platform/core/sim/build_files.h"
#include "platform/core/sim/peer_check.h"
#include "platform/runtime/log.h"
#include "platform/sim/preferences/plist_codec.h"
#include "platform/core/sim/xpc_wire.h"
#include "kit/fake_tool.h"
#include "kit/fixture.h"
#include "helper/record_files.h"
#include "platform/core/tumblers_helper_xpc.h"

#include <QtEndian>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTest>

#include <atomic>
#include <csignal>
#include <thread>

#include <fcntl.h>
#include <poll.h>
#include <sys/ptrace.h>
#include <sys/wait.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tumblers {
namespace {

using namespace platform;
using testing::contents;
using testing::FakeTool;
using testing::rewriteInPlace;
using xpc::Value;
namespace wire = xpc::wire;

const QString plistName = "com.wrenfield.Tumblers.helper.plist";
const QString service = TumblersHelperXPC::machServiceName;

// What came back for one message.
struct Answer {
    enum class Kind { reply, rejected, dropped, silent, taken } kind = Kind::silent;
    Value value;

    static Answer reply(Value value) { return {Kind::reply, std::move(value)}; }
    bool operator==(const Answer& other) const { return kind == other.kind && value == other.value; }
};

void PrintTo(const Answer& answer, std::ostream* os)
{
    const char* kinds[] = {"reply", "rejected", "dropped", "silent", "taken"};
    *os << kinds[int(answer.kind)];
    if (answer.kind == Answer::Kind::reply) {
        std::visit([os](const auto& v) {
            if constexpr (std::is_same_v<std::decay_t<decltype(v)>, QString>)
                *os << " \"" << v.toStdString() << '"';
            else
                *os << ' ' << v;
        }, answer.value);
    }
}

// One client connection, written and read directly on its socket. It waits until the helper has taken
// the connection.
class Peer {
public:
    Peer() : fd_(services::connectToMachService(service, &error_))
    {
        if (fd_ >= 0)
            taken_ = receive().kind == Answer::Kind::taken;
    }
    ~Peer() { close(); }
    Peer(const Peer&) = delete;
    Peer& operator=(const Peer&) = delete;

    bool isConnected() const { return fd_ >= 0 && taken_; }
    const QString& error() const { return error_; }

    void close()
    {
        if (fd_ >= 0)
            ::close(fd_);
        fd_ = -1;
    }

    void sendBytes(const QByteArray& bytes) { ::send(fd_, bytes.constData(), size_t(bytes.size()), MSG_NOSIGNAL); }

    Answer call(const QString& selector, const QList<Value>& arguments = {})
    {
        sendBytes(wire::frame({wire::Kind::invocation, ++serial_, {selector, arguments}, {}}));
        return receive();
    }

    // The next message; waits at most 10 s.
    Answer receive()
    {
        for (;;) {
            if (const auto payload = reader_.next()) {
                const auto message = wire::decode(*payload);
                if (!message)
                    return {Answer::Kind::dropped, {}};
                if (message->kind == wire::Kind::rejected)
                    return {Answer::Kind::rejected, {}};
                if (message->kind == wire::Kind::accepted)
                    return {Answer::Kind::taken, {}};
                return Answer::reply(message->value);
            }
            pollfd p{fd_, POLLIN, 0};
            if (::poll(&p, 1, 10'000) <= 0)
                return {Answer::Kind::silent, {}};
            char buffer[4096];
            const ssize_t got = ::read(fd_, buffer, sizeof buffer);
            if (got <= 0)
                return {Answer::Kind::dropped, {}};
            reader_.append(QByteArray(buffer, got));
        }
    }

private:
    QString error_;
    int fd_ = -1;
    bool taken_ = false;
    quint32 serial_ = 0;
    wire::FrameReader reader_;
};

class HelperDaemonTest : public testing::TumblersTest {
protected:
    void SetUp() override
    {
        TumblersTest::SetUp();
        sim::setBundlePath(QFileInfo(TUMBLERS_APP_PATH).absolutePath());
        sim::setBackgroundItemAllowed(plistName, true);
        services::DaemonService(plistName).registerService();
    }

    static Answer setPowerMode(Peer& peer, const QString& setting, qint64 battery, qint64 charger)
    {
        return peer.call(TumblersHelperXPC::setPowerModeSelector, {setting, battery, charger});
    }

    // Waits (bounded) until the one daemon launchd started has ended.
    static std::optional<sim::DaemonRun> endedDaemon()
    {
        const auto ended = [] {
            const auto runs = sim::daemonRuns();
            return runs.size() == 1 && !runs[0].running;
        };
        if (!testing::awaitUntil(ended))
            return std::nullopt;
        return sim::daemonRuns()[0];
    }

    // An unsigned program: a copy of the signed probe with a byte added. Empty when it could not be made.
    QString alteredProbe() const
    {
        const QString altered = home() + "/helper_probe_altered";
        QFile file(altered);
        if (!QFile::copy(QString(TUMBLERS_HELPER_PROBES) + "/helper_probe", altered) || !file.open(QIODevice::Append) ||
            file.write("\0", 1) != 1)
            return {};
        file.close();
        QFile::setPermissions(altered, QFile::permissions(altered) | QFileDevice::ExeOwner);
        return altered;
    }

    static const inline Answer yes = Answer::reply(true);
    static const inline Answer no = Answer::reply(false);
    static const inline Answer rejected = {Answer::Kind::rejected, {}};
    static const inline Answer dropped = {Answer::Kind::dropped, {}};
};

TEST_F(HelperDaemonTest, LaunchdStartsTheHelperOnTheFirstConnection)
{
    EXPECT_TRUE(sim::daemonRuns().isEmpty());
    Peer peer;
    ASSERT_TRUE(peer.isConnected()) << peer.error().toStdString();
    EXPECT_EQ(peer.call(TumblersHelperXPC::versionSelector), Answer::reply(qint64(1)));
    const auto runs = sim::daemonRuns();
    ASSERT_EQ(runs.size(), 1);
    EXPECT_EQ(runs[0].label, QString("com.wrenfield.Tumblers.helper"));
    EXPECT_EQ(QFileInfo(runs[0].program).canonicalFilePath(), QFileInfo(TUMBLERS_HELPER_PATH).canonicalFilePath());
    EXPECT_TRUE(runs[0].running);
}

TEST_F(HelperDaemonTest, SetsThePowerModeOnlyForValidSettingsAndValues)
{
    struct Case {
        QString setting;
        qint64 battery;
        qint64 charger;
        Answer answer;
        QList<QStringList> runs;
    };
    const Case cases[] = {
        {"powermode", 2, 2, yes, {{"-b", "powermode", "2"}, {"-c", "powermode", "2"}}},
        {"powermode", 0, 1, yes, {{"-b", "powermode", "0"}, {"-c", "powermode", "1"}}},
        {"lowpowermode", 1, 0, yes, {{"-b", "lowpowermode", "1"}, {"-c", "lowpowermode", "0"}}},
        {"lowpowermode", 2, 0, no, {}},
        {"highpowermode", 1, 1, no, {}},
        {"powermode", 0, 3, no, {}},
        {"powermode", -1, 0, no, {}},
        {"powermode", std::numeric_limits<qint64>::min(), 0, no, {}},
        {"Powermode", 1, 1, no, {}},
        {"powermode ", 1, 1, no, {}},
        {"", 0, 0, no, {}},
        {"lowpowermode; touch /tmp/x", 0, 0, no, {}},
        {"-a", 0, 0, no, {}},
    };
    FakeTool pmset("/usr/bin/pmset");
    Peer peer;
    for (const Case& c : cases) {
        const qsizetype before = pmset.calls().size();
        EXPECT_EQ(setPowerMode(peer, c.setting, c.battery, c.charger), c.answer) << c.setting.toStdString();
        EXPECT_EQ(pmset.calls().mid(before), c.runs) << c.setting.toStdString();
    }
}

TEST_F(HelperDaemonTest, EitherPmsetRunSuffices)
{
    FakeTool pmset("/usr/bin/pmset");
    Peer peer;
    pmset.runs(R"([ "$1" = -b ] && exit 1)");
    EXPECT_EQ(setPowerMode(peer, "lowpowermode", 1, 1), yes);
    pmset.runs(R"([ "$1" = -c ] && exit 1)");
    EXPECT_EQ(setPowerMode(peer, "lowpowermode", 1, 1), yes);
    pmset.runs("").exits(1);
    EXPECT_EQ(setPowerMode(peer, "lowpowermode", 1, 1), no);
    EXPECT_EQ(pmset.calls().size(), 6);
    // A tool that is not there counts as failed.
    QFile::remove(pmset.hostPath());
    EXPECT_EQ(setPowerMode(peer, "lowpowermode", 1, 1), no);
}

TEST_F(HelperDaemonTest, FlushesTheDNSCacheWithBothCommandsAndNeedsBoth)
{
    FakeTool dscacheutil("/usr/bin/dscacheutil");
    FakeTool killall("/usr/bin/killall");
    Peer peer;
    EXPECT_EQ(peer.call(TumblersHelperXPC::flushDNSSelector), yes);
    EXPECT_EQ(dscacheutil.calls(), QList<QStringList>{{"-flushcache"}});
    EXPECT_EQ(killall.calls(), (QList<QStringList>{{"-HUP", "mDNSResponder"}}));

    dscacheutil.exits(1);
    EXPECT_EQ(peer.call(TumblersHelperXPC::flushDNSSelector), no);
    EXPECT_EQ(killall.calls().size(), 2); // killall runs all the same

    dscacheutil.exits(0);
    killall.exits(1);
    EXPECT_EQ(peer.call(TumblersHelperXPC::flushDNSSelector), no);

    QFile::remove(killall.hostPath());
    EXPECT_EQ(peer.call(TumblersHelperXPC::flushDNSSelector), no);
    EXPECT_EQ(dscacheutil.calls().size(), 4);
}

TEST_F(HelperDaemonTest, EndsWithStatusZeroWhenTheLastConnectionCloses)
{
    auto first = std::make_unique<Peer>();
    Peer second;
    ASSERT_EQ(first->call(TumblersHelperXPC::versionSelector), Answer::reply(qint64(1)));
    ASSERT_EQ(second.call(TumblersHelperXPC::versionSelector), Answer::reply(qint64(1)));

    first.reset();
    EXPECT_EQ(second.call(TumblersHelperXPC::versionSelector), Answer::reply(qint64(1)));
    Peer third;
    EXPECT_EQ(third.call(TumblersHelperXPC::versionSelector), Answer::reply(qint64(1)));
    third.close();
    EXPECT_EQ(second.call(TumblersHelperXPC::versionSelector), Answer::reply(qint64(1)));
    ASSERT_EQ(sim::daemonRuns().size(), 1);
    EXPECT_TRUE(sim::daemonRuns()[0].running);

    second.close();
    const auto ended = endedDaemon();
    ASSERT_TRUE(ended);
    EXPECT_EQ(ended->exitStatus, 0);
    EXPECT_FALSE(ended->crashed);

    // The next client starts it again.
    Peer again;
    EXPECT_EQ(again.call(TumblersHelperXPC::versionSelector), Answer::reply(qint64(1)));
    EXPECT_EQ(sim::daemonRuns().size(), 2);
}

// A client that connects as the helper ends (its last connection has just closed) is served, by that
// helper or by a fresh one that launchd starts: it is never taken into the queue of a helper on its way out.
TEST_F(HelperDaemonTest, AClientThatConnectsAsTheHelperEndsIsServed)
{
    for (int round = 0; round < 20; ++round) {
        {
            Peer last;
            ASSERT_EQ(last.call(TumblersHelperXPC::versionSelector), Answer::reply(qint64(1))) << round;
        }
        Peer next;
        ASSERT_TRUE(next.isConnected()) << round << ' ' << next.error().toStdString();
        EXPECT_EQ(next.call(TumblersHelperXPC::versionSelector), Answer::reply(qint64(1))) << round;
    }
}

TEST_F(HelperDaemonTest, RejectsMessagesOutsideItsProtocolAndRunsNothing)
{
    struct Case {
        const char* name;
        QString selector;
        QList<Value> arguments;
    };
    const Case cases[] = {
        {"unknown selector", "run:arguments:reply:", {QString("/bin/sh"), QString("-c")}},
        {"selector without its colon", "flushDNSWithReply", {}},
        {"values as strings", TumblersHelperXPC::setPowerModeSelector, {QString("powermode"), QString("1"), QString("1")}},
        {"Boolean for an integer", TumblersHelperXPC::setPowerModeSelector, {QString("powermode"), true, qint64(1)}},
        {"an argument short", TumblersHelperXPC::setPowerModeSelector, {QString("powermode"), qint64(1)}},
        {"an argument more", TumblersHelperXPC::setPowerModeSelector,
         {QString("powermode"), qint64(1), qint64(1), QString("/usr/bin/true")}},
        {"argument to flush", TumblersHelperXPC::flushDNSSelector, {QString("-a")}},
    };
    FakeTool pmset("/usr/bin/pmset");
    FakeTool dscacheutil("/usr/bin/dscacheutil");
    FakeTool killall("/usr/bin/killall");
    Peer peer;
    for (const Case& c : cases)
        EXPECT_EQ(peer.call(c.selector, c.arguments), rejected) << c.name;
    EXPECT_TRUE(pmset.calls().isEmpty());
    EXPECT_TRUE(dscacheutil.calls().isEmpty());
    EXPECT_TRUE(killall.calls().isEmpty());
    // The connection is still good.
    EXPECT_EQ(peer.call(TumblersHelperXPC::versionSelector), Answer::reply(qint64(1)));
}

TEST_F(HelperDaemonTest, DropsAClientThatBreaksTheMessageFormat)
{
    const auto lengthThen = [](quint32 length, const QByteArray& payload) {
        QByteArray bytes(4, '\0');
        qToBigEndian(length, bytes.data());
        return bytes + payload;
    };
    const QByteArray flush = wire::frame({wire::Kind::invocation, 1, {TumblersHelperXPC::flushDNSSelector, {}}, {}});
    struct Case {
        const char* name;
        QByteArray bytes;
    };
    const Case cases[] = {
        {"garbage payload", lengthThen(5, "hello")},
        {"length far too long", lengthThen(0x7fffffff, "x")},
        {"trailing bytes", lengthThen(quint32(flush.size() - 4 + 1), flush.mid(4) + "x")},
        {"a reply from the client", wire::frame({wire::Kind::reply, 1, {}, Value(true)})},
        {"string that is no UTF-8", lengthThen(quint32(flush.size() - 4), QByteArray(flush.mid(4)).replace("flush", "\xff\xfe\xfd\xfc\xfb"))},
        {"unknown value tag", lengthThen(15, QByteArray("\x01\0\0\0\x01\0\0\0\x01x\x01q\0\0\0", 15))},
    };
    FakeTool dscacheutil("/usr/bin/dscacheutil");
    FakeTool killall("/usr/bin/killall");
    Peer keeper; // keeps the helper running between the cases
    ASSERT_EQ(keeper.call(TumblersHelperXPC::versionSelector), Answer::reply(qint64(1)));
    for (const Case& c : cases) {
        Peer peer;
        peer.sendBytes(c.bytes);
        EXPECT_EQ(peer.receive(), dropped) << c.name;
    }
    EXPECT_TRUE(dscacheutil.calls().isEmpty());
    EXPECT_EQ(keeper.call(TumblersHelperXPC::versionSelector), Answer::reply(qint64(1)));
    EXPECT_EQ(sim::daemonRuns().size(), 1);
}

TEST_F(HelperDaemonTest, RefusesEveryClientThatIsNotTheApp)
{
    const QString probes = TUMBLERS_HELPER_PROBES;
    const QString altered = alteredProbe();
    ASSERT_FALSE(altered.isEmpty());

    FakeTool pmset("/usr/bin/pmset");
    Peer app; // starts the helper; the test program is signed as the app
    ASSERT_EQ(app.call(TumblersHelperXPC::versionSelector), Answer::reply(qint64(1)));

    struct Case {
        QString program;
        int exitCode;
        QByteArray says;
    };
    const Case cases[] = {
        {probes + "/helper_probe", 0, "reply 1\n"},
        {altered, 3, "dropped\n"},
        {probes + "/helper_probe_other_team", 3, "dropped\n"},
        {probes + "/helper_probe_other_app", 3, "dropped\n"},
    };
    for (const Case& c : cases) {
        QProcess probe;
        QProcessEnvironment environment;
        environment.insert("TUMBLERS_HOME", home());
        probe.setProcessEnvironment(environment);
        probe.start(c.program);
        ASSERT_TRUE(probe.waitForFinished(20'000)) << c.program.toStdString();
        EXPECT_EQ(probe.exitCode(), c.exitCode) << c.program.toStdString();
        EXPECT_EQ(probe.readAllStandardOutput(), c.says) << c.program.toStdString();
    }

    // Refused clients were never counted: the app's connection is the last one.
    EXPECT_EQ(sim::daemonRuns().size(), 1);
    app.close();
    const auto ended = endedDaemon();
    ASSERT_TRUE(ended);
    EXPECT_EQ(ended->exitStatus, 0);
}

// Runs a probe in the simulated Mac; its exit code and what it said, or empty when it did not end.
struct ProbeRun {
    int exitCode = -1;
    QByteArray says;
};

std::optional<ProbeRun> runProbe(const QString& program, const QStringList& arguments,
                                 const QProcessEnvironment& extra = {})
{
    QProcess probe;
    QProcessEnvironment environment = extra;
    environment.insert("TUMBLERS_HOME", home());
    probe.setProcessEnvironment(environment);
    probe.start(program, arguments);
    if (!probe.waitForFinished(30'000))
        return std::nullopt;
    // A child of the probe may still write: read until every writer has closed the output.
    QByteArray says = probe.readAllStandardOutput();
    return ProbeRun{probe.exitCode(), says};
}

// The process ended (or is a zombie).
bool hasEnded(qint64 pid)
{
    QFile stat(QString("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return true;
    const QByteArray line = stat.readAll();
    return line.mid(line.lastIndexOf(')') + 2, 1) == "Z";
}

// The helpers of this test's simulated Mac that still run, whoever's launchd started them.
QList<qint64> runningHelpers()
{
    QList<qint64> pids;
    for (const QString& name : QDir("/proc").entryList(QDir::Dirs)) {
        const QFileInfo cwd("/proc/" + name + "/cwd");
        if (QFileInfo("/proc/" + name + "/exe").canonicalFilePath() == QFileInfo(TUMBLERS_HELPER_PATH).canonicalFilePath() &&
            cwd.canonicalFilePath() == QFileInfo(systemPath("/")).canonicalFilePath() && !hasEnded(name.toLongLong()))
            pids.append(name.toLongLong());
    }
    return pids;
}

// Whether a socket listens at the service's path. While one does, a connection waits in its queue, even
// that of a helper on its way out, which holds it until its last thread has gone; once none does (its
// helper has ended, or it was reaped), the next connection makes launchd start a helper.
bool helperListens()
{
    QFile sockets("/proc/net/unix");
    if (!sockets.open(QIODevice::ReadOnly))
        return true;
    // Num RefCount Protocol Flags Type St Inode Path; a listening socket carries __SO_ACCEPTCON in its flags.
    constexpr uint acceptsConnections = 0x10000;
    const QByteArray path = ' ' + QFile::encodeName(services::machServicePath(service));
    for (const QByteArray& line : sockets.readAll().split('\n')) {
        const QList<QByteArray> fields = line.simplified().split(' ');
        if (fields.size() >= 8 && line.endsWith(path) && (fields[3].toUInt(nullptr, 16) & acceptsConnections))
            return true;
    }
    return false;
}

TEST_F(HelperDaemonTest, AClientThatRunsASignedProgramAfterConnectingIsNeverServed)
{
    // An unsigned program connects (launchd starts the helper for it), asks to set Low Power Mode at
    // once and runs a signed program in its place, the connection still open; with "fork", a child of
    // the unsigned program keeps the connection too and waits for the answer.
    const QString probes = TUMBLERS_HELPER_PROBES;
    FakeTool pmset("/usr/bin/pmset");
    for (const QString way : {"fork", "alone"}) {
        const auto attack = runProbe(probes + "/helper_intruder", {"attack", probes + "/helper_probe", way});
        ASSERT_TRUE(attack) << way.toStdString();
        if (way == "fork") {
            EXPECT_EQ(attack->says, "dropped\n");
        }
        EXPECT_FALSE(attack->says.contains("reply")) << attack->says.toStdString();
        EXPECT_TRUE(pmset.calls().isEmpty()) << way.toStdString();

        // The helper that refused the attacker ends with that connection; the next one serves the app
        // and ends with it: the attacker's connection never counted.
        EXPECT_TRUE(testing::awaitUntil([&] { return !helperListens(); })) << way.toStdString();
        QList<qint64> daemons;
        {
            Peer app;
            ASSERT_TRUE(app.isConnected()) << app.error().toStdString();
            EXPECT_EQ(app.call(TumblersHelperXPC::versionSelector), Answer::reply(qint64(1)));
            daemons = runningHelpers();
        }
        ASSERT_EQ(daemons.size(), 1);
        EXPECT_TRUE(testing::awaitUntil([&] { return hasEnded(daemons[0]) && !helperListens(); }));
    }
}

TEST_F(HelperDaemonTest, AClientThatRunsAnotherProgramAfterItWasTakenIsDropped)
{
    // The signed probe is taken, then runs an unsigned program in its place, which asks on the
    // connection it inherited.
    const QString probes = TUMBLERS_HELPER_PROBES;
    FakeTool pmset("/usr/bin/pmset");
    Peer app;
    ASSERT_TRUE(app.isConnected());
    const auto run = runProbe(probes + "/helper_probe", {"exec", probes + "/helper_intruder"});
    ASSERT_TRUE(run);
    EXPECT_EQ(run->says, "dropped\n");
    EXPECT_TRUE(pmset.calls().isEmpty());
    EXPECT_EQ(app.call(TumblersHelperXPC::versionSelector), Answer::reply(qint64(1)));
}

TEST_F(HelperDaemonTest, AConnectionThatAnotherProgramAlsoHoldsIsDropped)
{
    // The signed probe is taken, then starts an unsigned program beside it that holds the same connection.
    const QString probes = TUMBLERS_HELPER_PROBES;
    Peer app;
    ASSERT_TRUE(app.isConnected());
    const auto run = runProbe(probes + "/helper_probe", {"share", probes + "/helper_intruder"});
    ASSERT_TRUE(run);
    EXPECT_EQ(run->says, "dropped\n");
    EXPECT_EQ(app.call(TumblersHelperXPC::versionSelector), Answer::reply(qint64(1)));
}

// A copy of `library` at `path`, owned by `owner` (where this test may give files away) with `mode`.
void placeLibrary(const QString& library, const QString& path, uid_t owner, mode_t mode)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile::remove(path);
    ASSERT_TRUE(QFile::copy(library, path));
    const QByteArray name = QFile::encodeName(path);
    if (::geteuid() == 0) {
        ASSERT_EQ(::chown(name.constData(), owner, owner), 0);
    }
    ASSERT_EQ(::chmod(name.constData(), mode), 0);
}

// The simulated Mac's library folders lie in the user's home: a library there is the system's only when
// the user cannot have written it, before the connection was taken and after.
TEST_F(HelperDaemonTest, RefusesAClientWithALibraryThatIsNeitherTheSystemsNorSigned)
{
    const QString probes = TUMBLERS_HELPER_PROBES;
    Peer app;
    ASSERT_TRUE(app.isConnected());
    const bool root = ::geteuid() == 0;
    // As root, the user stands in as another account; otherwise every file made here is the user's.
    const uid_t user = root ? 65534 : ::geteuid();
    const QString macLibrary = systemPath("/System/Library/Frameworks/Preload.framework/Preload");
    const QString macUsrLib = systemPath("/usr/lib/libpreload.dylib");
    struct Case {
        const char* name;
        QString library;     // copied to `place` with `owner` and `mode` when a place is given
        QString place;
        uid_t owner;
        mode_t mode;
        QString how;         // "" preloaded; "load" after the connection was taken; "replaced" also removed
        QByteArray says;
        bool needsRoot = false;
    };
    const QString unsignedLibrary = TUMBLERS_HELPER_PRELOAD;
    const Case cases[] = {
        {"nothing preloaded", "", "", 0, 0, "", "reply 1\n"},
        {"unsigned library", unsignedLibrary, "", 0, 0, "", "dropped\n"},
        {"library signed by the build", TUMBLERS_FAKE_LOGIN, "", 0, 0, "", "reply 1\n"},
        {"user's copy in the Mac's /System/Library", unsignedLibrary, macLibrary, user, 0755, "", "dropped\n"},
        {"user's copy in the Mac's /usr/lib", unsignedLibrary, macUsrLib, user, 0755, "", "dropped\n"},
        {"user's copy loaded after", unsignedLibrary, macLibrary, user, 0755, "load", "dropped\n"},
        {"unsigned library loaded after", unsignedLibrary, "", 0, 0, "load", "dropped\n"},
        {"root's, writable by its group", unsignedLibrary, macLibrary, 0, 0775, "", "dropped\n", true},
        {"root's, writable by others", unsignedLibrary, macUsrLib, 0, 0757, "load", "dropped\n", true},
        {"root's, in the Mac's /System/Library", unsignedLibrary, macLibrary, 0, 0755, "", "reply 1\n", true},
        {"root's, loaded after", unsignedLibrary, macUsrLib, 0, 0755, "load", "reply 1\n", true},
        // An update of the system replaced it while the program ran.
        {"root's, replaced", unsignedLibrary, macLibrary, 0, 0755, "replaced", "reply 1\n", true},
        {"user's, replaced", unsignedLibrary, macLibrary, user, 0755, "replaced", "dropped\n"},
        {"signed by the build, in the Mac's folder", TUMBLERS_FAKE_LOGIN, macUsrLib, user, 0755, "", "reply 1\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.needsRoot && !root)
            continue; // only root gives a file to root
        QString library = c.library;
        if (!c.place.isEmpty()) {
            placeLibrary(c.library, c.place, c.owner, c.mode);
            library = c.place;
        }
        QProcessEnvironment environment;
        environment.insert("ASAN_OPTIONS", "verify_asan_link_order=0"); // a sanitizer build loads first
        if (!library.isEmpty() && c.how.isEmpty())
            environment.insert("LD_PRELOAD", library);
        const QStringList arguments = c.how.isEmpty() ? QStringList() : QStringList{c.how, library};
        const auto run = runProbe(probes + "/helper_probe", arguments, environment);
        ASSERT_TRUE(run);
        EXPECT_EQ(run->says, c.says);
        if (c.how == "replaced") {
            EXPECT_FALSE(QFileInfo::exists(library));
        }
    }
}

TEST_F(HelperDaemonTest, RefusesAClientUnderADebugger)
{
    Peer app;
    ASSERT_TRUE(app.isConnected());
    // The signed probe, traced by this test from its start.
    int output[2];
    ASSERT_EQ(::pipe2(output, O_CLOEXEC), 0);
    const QByteArray program = QFile::encodeName(QString(TUMBLERS_HELPER_PROBES) + "/helper_probe");
    const QByteArray environment = "TUMBLERS_HOME=" + QFile::encodeName(home());
    const pid_t child = ::fork();
    if (child == 0) {
        ::dup2(output[1], STDOUT_FILENO);
        ::ptrace(PTRACE_TRACEME, 0, nullptr, nullptr);
        char* const argv[] = {const_cast<char*>(program.constData()), nullptr};
        char* const envp[] = {const_cast<char*>(environment.constData()), nullptr};
        ::execve(program.constData(), argv, envp);
        ::_exit(127);
    }
    ::close(output[1]);
    int status = 0;
    for (;;) {
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        if (WIFEXITED(status) || WIFSIGNALED(status))
            break;
        ::ptrace(PTRACE_CONT, child, nullptr, WIFSTOPPED(status) && WSTOPSIG(status) != SIGTRAP ? WSTOPSIG(status) : 0);
    }
    QByteArray says;
    char buffer[256];
    for (ssize_t got; (got = ::read(output[0], buffer, sizeof buffer)) > 0;)
        says.append(buffer, got);
    ::close(output[0]);
    EXPECT_EQ(says, "dropped\n");
}

TEST_F(HelperDaemonTest, OnlyTheSystemsLibraryFoldersCount)
{
    QDir().mkpath(systemPath("/System/Library"));
    QDir().mkpath(systemPath("/usr/lib"));
    struct Case {
        QString path;
        bool counts;
    };
    const Case cases[] = {
        {"/usr/lib/x86_64-linux-gnu/libc.so.6", true},
        {"/lib64/ld-linux-x86-64.so.2", true},
        {"/lib/x86_64-linux-gnu/libm.so.6", true},
        {"/usr/lib64/libz.so", true},
        {"/usr/local/lib/libx.so", false},
        {"/usr/lib/../../tmp/libx.so", false},
        {"/usr/libexec/x.so", false},
        {"/tmp/usr/lib/libx.so", false},
        {"/home/someone/lib/libx.so", false},
        {systemPath("/System/Library/PrivateFrameworks/X.framework/X"), true},
        {systemPath("/usr/lib/libx.dylib"), true},
        {systemPath("/Library/Frameworks/X.framework/X"), false},
        {home() + "/Library/x.so", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(sim::isSystemLibrary(c.path), c.counts) << c.path.toStdString();

    // And of those, only what the user cannot have written.
    struct Owned {
        uid_t owner;
        mode_t mode;
        bool counts;
    };
    const Owned owned[] = {
        {0, 0755, true}, {0, 0644, true}, {0, 0555, true}, {0, 0775, false}, {0, 0757, false},
        {0, 0666, false}, {1000, 0755, false}, {65534, 0555, false},
    };
    for (const Owned& o : owned)
        EXPECT_EQ(sim::writableByRootAlone(o.owner, o.mode), o.counts) << o.owner << ' ' << std::oct << o.mode;
}

TEST_F(HelperDaemonTest, ToolsInheritNoSocketOfTheHelper)
{
    FakeTool dscacheutil("/usr/bin/dscacheutil");
    FakeTool killall("/usr/bin/killall");
    const QString listing = home() + "/descriptors";
    dscacheutil.runs(QString("for f in /proc/$$/fd/*; do readlink \"$f\"; done > '%1'").arg(listing));
    Peer peer;
    EXPECT_EQ(peer.call(TumblersHelperXPC::flushDNSSelector), yes);
    QFile file(listing);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray descriptors = file.readAll();
    EXPECT_FALSE(descriptors.isEmpty());
    EXPECT_FALSE(descriptors.contains("socket:")) << descriptors.toStdString();
}

// A bundle of the test's own outside the build, as an install makes one: the helper, its launch-daemon
// list and, unless left out, a copy of every record the build signed. Registered as the app's bundle.
class InstalledHelperTest : public HelperDaemonTest {
protected:
    QString bundle() const { return home() + "/Tumblers.app"; }
    QString records() const { return bundle() + "/Signatures"; }

    void install(bool withRecords)
    {
        const QString build = QFileInfo(TUMBLERS_APP_PATH).absolutePath();
        ASSERT_TRUE(QDir().mkpath(bundle() + "/Library/LaunchDaemons"));
        ASSERT_TRUE(QFile::copy(TUMBLERS_HELPER_PATH, bundle() + "/TumblersHelper"));
        ASSERT_TRUE(QFile::copy(build + "/Library/LaunchDaemons/" + plistName,
                                bundle() + "/Library/LaunchDaemons/" + plistName));
        if (withRecords) {
            ASSERT_TRUE(QDir().mkpath(records()));
            const QDir signatures(sim::signatureRecordsFolder());
            for (const QString& name : signatures.entryList({"*.json"}, QDir::Files))
                ASSERT_TRUE(QFile::copy(signatures.filePath(name), records() + "/" + name));
        }
        sim::setBundlePath(bundle());
        services::DaemonService(plistName).registerService();
    }

    // The log's lines about signature records that name `file`.
    static QStringList refusals(const QString& file)
    {
        return testing::loggedMessages(QStringLiteral("codesigning")).filter(file);
    }
};

TEST_F(InstalledHelperTest, TrustsOnlyRecordsSignedWithTheBuildsKey)
{
    install(true);
    // An altered probe with records for it that somebody without the build's key wrote: the genuine
    // record's fields with the altered file's size and digest, under the genuine signature, under none,
    // and under a signature that is no signature.
    const QString probes = TUMBLERS_HELPER_PROBES;
    const QString altered = alteredProbe();
    ASSERT_FALSE(altered.isEmpty());
    QJsonObject forged = QJsonDocument::fromJson(contents(records() + "/helper_probe.json")).object();
    forged["size"] = QFileInfo(altered).size();
    forged["sha256"] = QString::fromLatin1(
        QCryptographicHash::hash(contents(altered), QCryptographicHash::Sha256).toHex());
    const QJsonObject unsignedRecord = [&] {
        QJsonObject record = forged;
        record.remove("signature");
        return record;
    }();
    QJsonObject scribbled = forged;
    scribbled["signature"] = QString(128, 'a');
    const std::pair<QString, QJsonObject> written[] = {
        {"altered.json", forged}, {"unsigned.json", unsignedRecord}, {"scribbled.json", scribbled}};
    for (const auto& [name, record] : written) {
        QFile file(records() + "/" + name);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QJsonDocument(record).toJson());
    }

    Peer app; // the test program, signed as the app by the build
    ASSERT_TRUE(app.isConnected()) << app.error().toStdString();
    ASSERT_EQ(app.call(TumblersHelperXPC::versionSelector), Answer::reply(qint64(1)));
    for (int round = 0; round < 2; ++round) {
        const auto refused = runProbe(altered, {});
        ASSERT_TRUE(refused);
        EXPECT_EQ(refused->says, "dropped\n");
        const auto genuine = runProbe(probes + "/helper_probe", {});
        ASSERT_TRUE(genuine);
        EXPECT_EQ(genuine->says, "reply 1\n");
    }
    // Each record the helper refused is named in the log, once.
    for (const auto& [name, record] : written)
        EXPECT_EQ(refusals(records() + "/" + name).size(), 1) << name.toStdString();
    EXPECT_TRUE(refusals(records() + "/helper_probe.json").isEmpty());
}

TEST_F(InstalledHelperTest, ABundleWithoutRecordsTrustsNothingOfTheBuild)
{
    install(false);
    // The test program is signed in the build's records, which an installed helper never reads.
    Peer app;
    EXPECT_FALSE(app.isConnected());
    const auto ended = endedDaemon();
    ASSERT_TRUE(ended);
    EXPECT_EQ(ended->exitStatus, 0);
}

TEST_F(InstalledHelperTest, ARecordEditedInPlaceIsJudgedAgain)
{
    install(true);
    const QString ownRecord = records() + "/" + QFileInfo(QCoreApplication::applicationFilePath()).fileName() + ".json";
    ASSERT_TRUE(QFileInfo::exists(ownRecord));
    Peer app;
    ASSERT_TRUE(app.isConnected()) << app.error().toStdString();
    ASSERT_EQ(app.call(TumblersHelperXPC::versionSelector), Answer::reply(qint64(1)));

    // The record of this program now holds another program's genuine record.
    rewriteInPlace(ownRecord, contents(records() + "/helper_probe_other_app.json"));
    EXPECT_EQ(app.call(TumblersHelperXPC::versionSelector), dropped);
    Peer again;
    EXPECT_FALSE(again.isConnected());
}

// A record file written through another of its names (a hard link outside the bundle) is judged again
// as well.
TEST_F(InstalledHelperTest, ARecordWrittenThroughAnotherNameIsJudgedAgain)
{
    install(true);
    const QString ownRecord = records() + "/" + QFileInfo(QCoreApplication::applicationFilePath()).fileName() + ".json";
    const QString otherName = home() + "/elsewhere.json";
    ASSERT_EQ(::link(QFile::encodeName(ownRecord).constData(), QFile::encodeName(otherName).constData()), 0);
    Peer app;
    ASSERT_TRUE(app.isConnected()) << app.error().toStdString();
    ASSERT_EQ(app.call(TumblersHelperXPC::versionSelector), Answer::reply(qint64(1)));

    rewriteInPlace(otherName, contents(records() + "/helper_probe_other_app.json"));
    EXPECT_EQ(app.call(TumblersHelperXPC::versionSelector), dropped);
}

// Whatever lies among the records under a record's name and is no record file (a FIFO, a folder, a file
// larger than a record) is refused with its log line, unopened or unread: the helper waits on none of it.
TEST_F(InstalledHelperTest, WhatIsNoRecordFileAmongTheRecordsIsRefusedAndWaitedOnByNothing)
{
    install(true);
    const QByteArray fifo = QFile::encodeName(records() + "/fifo.json");
    ASSERT_EQ(::mkfifo(fifo.constData(), 0644), 0);
    ASSERT_TRUE(QDir().mkdir(records() + "/folder.json"));
    QFile huge(records() + "/huge.json");
    ASSERT_TRUE(huge.open(QIODevice::WriteOnly));
    ASSERT_TRUE(huge.resize(qint64(1) << 30)); // sparse
    huge.close();

    Peer app;
    ASSERT_TRUE(app.isConnected()) << app.error().toStdString();
    ASSERT_EQ(app.call(TumblersHelperXPC::versionSelector), Answer::reply(qint64(1)));
    const std::pair<const char*, const char*> refused[] = {
        {"fifo.json", "it is not a file."}, {"folder.json", "it is not a file."}, {"huge.json", "it is larger than a record."}};
    for (const auto& [name, why] : refused) {
        const QStringList said = refusals(records() + "/" + name);
        ASSERT_EQ(said.size(), 1) << name;
        EXPECT_TRUE(said[0].endsWith(why)) << said[0].toStdString();
    }

    // A FIFO and a file that is no record swapped in turn for a record's name, while clients connect and
    // ask: some checks list the file and find the FIFO in its place.
    std::atomic<bool> racing = true;
    std::thread swapper([&] {
        const QByteArray race = QFile::encodeName(records() + "/race.json");
        const QByteArray next = QFile::encodeName(records() + "/race.next");
        while (racing) {
            ::mkfifo(next.constData(), 0644);
            ::rename(next.constData(), race.constData());
            const int file = ::open(next.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
            if (file >= 0) {
                [[maybe_unused]] const ssize_t written = ::write(file, "{}", 2);
                ::close(file);
            }
            ::rename(next.constData(), race.constData());
        }
    });
    for (int round = 0; round < 40; ++round) {
        Peer client;
        ASSERT_TRUE(client.isConnected()) << round;
        EXPECT_EQ(client.call(TumblersHelperXPC::versionSelector), Answer::reply(qint64(1))) << round;
        EXPECT_EQ(app.call(TumblersHelperXPC::versionSelector), Answer::reply(qint64(1))) << round;
    }
    racing = false;
    swapper.join();

    // The helper still ends with its last client.
    app.close();
    const auto ended = endedDaemon();
    ASSERT_TRUE(ended);
    EXPECT_EQ(ended->exitStatus, 0);
}

// Many files that are no records cost a few lines of the log at each start of the helper, and at each
// later change of the folder, a few more.
TEST_F(InstalledHelperTest, RefusedRecordsAreNamedAFewAtATimeOncePerStateOfTheFolder)
{
    install(true);
    const auto writeUnsigned = [&](int i) {
        QFile file(records() + QString("/unsigned-%1.json").arg(i, 2, 10, QChar('0')));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(R"({"identifier": "com.wrenfield.Tumblers", "teamIdentifier": "WRENFIELD1"})");
    };
    for (int i = 0; i < 40; ++i)
        writeUnsigned(i);
    const auto said = [] { return testing::loggedMessages(QStringLiteral("codesigning")); };

    for (int start = 1; start <= 3; ++start) {
        {
            Peer app;
            ASSERT_TRUE(app.isConnected()) << app.error().toStdString();
            ASSERT_EQ(app.call(TumblersHelperXPC::versionSelector), Answer::reply(qint64(1)));
            Peer again;
            ASSERT_EQ(again.call(TumblersHelperXPC::versionSelector), Answer::reply(qint64(1)));
        }
        ASSERT_TRUE(testing::awaitUntil([&] {
            const auto runs = sim::daemonRuns();
            return runs.size() == start && !runs.last().running;
        }));
        const QStringList lines = said();
        ASSERT_EQ(lines.size(), 6 * start);
        for (int i = 0; i < 5; ++i)
            EXPECT_TRUE(lines[6 * (start - 1) + i].contains(QString("unsigned-%1.json").arg(i, 2, 10, QChar('0'))));
        EXPECT_EQ(lines.last(), QString("35 more signature records in %1 are refused.").arg(records()));
    }

    // One more: named at the next message, with the others counted.
    Peer app;
    ASSERT_EQ(app.call(TumblersHelperXPC::versionSelector), Answer::reply(qint64(1)));
    writeUnsigned(40);
    ASSERT_EQ(app.call(TumblersHelperXPC::versionSelector), Answer::reply(qint64(1)));
    ASSERT_EQ(app.call(TumblersHelperXPC::versionSelector), Answer::reply(qint64(1)));
    const QStringList lines = said().mid(18 + 6);
    ASSERT_EQ(lines.size(), 2) << lines.join('\n').toStdString();
    EXPECT_TRUE(lines[0].contains("unsigned-40.json"));
    EXPECT_EQ(lines[1], QString("40 more signature records in %1 are refused.").arg(records()));
}

TEST_F(HelperDaemonTest, EndsWhenTheConnectionItRefusedWasItsLast)
{
    // Started for a client that turns out to be unsigned.
    QString error;
    ASSERT_TRUE(sim::kickstartDaemon(service, &error)) << error.toStdString();
    const auto refused = runProbe(TUMBLERS_HELPER_PROBES "/helper_intruder", {});
    ASSERT_TRUE(refused);
    EXPECT_EQ(refused->says, "dropped\n");
    const auto ended = endedDaemon();
    ASSERT_TRUE(ended);
    EXPECT_EQ(ended->exitStatus, 0);
    EXPECT_FALSE(ended->crashed);
}

TEST_F(HelperDaemonTest, EndsWhenNoClientComesAfterItWasStarted)
{
    sim::setDaemonIdleExit(std::chrono::milliseconds(200));
    QString error;
    ASSERT_TRUE(sim::kickstartDaemon(service, &error)) << error.toStdString();
    const auto ended = endedDaemon();
    ASSERT_TRUE(ended);
    EXPECT_EQ(ended->exitStatus, 0);
}

TEST(HelperExecutableTest, CarriesItsInformationPropertyList)
{
    QFile file(TUMBLERS_HELPER_PATH);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    const qsizetype start = bytes.indexOf("<?xml");
    const qsizetype end = bytes.indexOf("</plist>", start);
    ASSERT_GE(start, 0);
    ASSERT_GT(end, start);
    const auto plist = sim::parsePropertyList(bytes.mid(start, end + 8 - start));
    ASSERT_TRUE(plist);
    const QVariantMap info = plist->toMap();
    EXPECT_EQ(info.value("CFBundleIdentifier"), QVariant("com.wrenfield.Tumblers.helper"));
    EXPECT_EQ(info.value("CFBundleExecutable"), QVariant("TumblersHelper"));
    EXPECT_EQ(info.value("CFBundleName"), QVariant("TumblersHelper"));
    EXPECT_EQ(info.value("CFBundleShortVersionString"), QVariant("1.0"));
    EXPECT_EQ(info.value("LSMinimumSystemVersion"), QVariant("15.0"));
    EXPECT_EQ(info.value("CFBundleDevelopmentRegion"), QVariant("en"));
    EXPECT_EQ(info.value("CFBundleSupportedPlatforms"), QVariant(QVariantList{"MacOSX"}));
    EXPECT_FALSE(info.value("CFBundleVersion").toString().isEmpty());
}

TEST(HelperExecutableTest, RunsOnlyWhenLaunchdStartedIt)
{
    QProcess helper;
    helper.start(TUMBLERS_HELPER_PATH);
    ASSERT_TRUE(helper.waitForFinished(10'000));
    EXPECT_EQ(helper.exitCode(), 78);
    EXPECT_TRUE(helper.readAllStandardError().contains("not started by launchd"));
}

} // namespace
} // namespace tumblers
