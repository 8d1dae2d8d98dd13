// The daemon's side of XPC in this process: a listener on a socket of the test's own, as launchd hands
// one over, with a delegate and an idle handler that record instead of ending the process.

#include "platform/core/sim/launchd.h"
#include "platform/sim/services/xpc_control.h"
#include "platform/core/sim/xpc_wire.h"
#include "platform/core/xpc.h"
#include "kit/fixture.h"

#include <QDir>
#include <QFile>
#include <QTest>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <mutex>

#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace tumblers {
namespace {

// How long a step may take before the test gives up: each peer check reads the client's program, which
// takes seconds on a loaded machine.
constexpr std::chrono::milliseconds patience{60'000};


using namespace platform;
namespace wire = xpc::wire;

const QString xpcListenerService = "com.example.listener";
const QString xpcListenerAppRequirement = R"(anchor apple generic and identifier "com.wrenfield.Tumblers" and certificate leaf[subject.OU] = "WRENFIELD1")";

// Counts open connections the way the helper does, and records when the count went back to zero.
class CountingDelegate : public xpc::ListenerDelegate {
public:
    bool shouldAcceptNewConnection(xpc::IncomingConnection& connection) override
    {
        {
            std::lock_guard lock(mutex_);
            ++open_;
            events_.append("accepted");
        }
        connection.setInvalidationHandler([this] {
            std::lock_guard lock(mutex_);
            events_.append(--open_ == 0 ? "ended, none left" : "ended");
        });
        connection.resume();
        return true;
    }

    QStringList events() const
    {
        std::lock_guard lock(mutex_);
        return events_;
    }

private:
    mutable std::mutex mutex_;
    int open_ = 0;
    QStringList events_;
};

class ListenerTest : public testing::TumblersTest {
protected:
    void SetUp() override
    {
        TumblersTest::SetUp();
        listen("/listener");
    }

    // A listener on a fresh socket at `name` in the home, as launchd hands one over with the idle time
    // `idleExit` (none when zero), in place of the one before.
    void listen(const QString& name, std::chrono::milliseconds idleExit = {})
    {
        listener_.reset();
        idled_ = false;
        path_ = QFile::encodeName(home() + name);
        sockaddr_un address = this->address();
        const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
        ASSERT_EQ(::listen(fd, 64), 0);
        qputenv(sim::launchd::serviceVariable, xpcListenerService.toUtf8());
        qputenv(sim::launchd::socketVariable, QByteArray::number(fd));
        if (idleExit.count() > 0)
            qputenv(sim::launchd::idleExitVariable, QByteArray::number(qint64(idleExit.count())));
        listener_ = xpc::Listener::machService(xpcListenerService);
        ASSERT_TRUE(listener_);
        listener_->setConnectionCodeSigningRequirement(xpcListenerAppRequirement);
        listener_->setDelegate(&delegate_);
        listener_->setIdleHandler([this] { idled_ = true; });
        listener_->resume();
    }

    void TearDown() override
    {
        sim::setPeerCheckHook({});
        for (const int fd : clients_)
            ::close(fd);
        // Every connection has ended before the delegate goes.
        EXPECT_TRUE(QTest::qWaitFor([&] { return delegate_.events().count("accepted") == ended(); }, int(patience.count())));
        listener_.reset();
        TumblersTest::TearDown();
    }

    sockaddr_un address() const
    {
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::memcpy(address.sun_path, path_.constData(), size_t(path_.size()));
        return address;
    }

    int connectClient()
    {
        int error = 0;
        const int fd = tryConnect(&error);
        EXPECT_GE(fd, 0) << std::strerror(error);
        return fd;
    }

    // A client's socket connected to the listener's; -1 with the reason when the connection failed.
    int tryConnect(int* error)
    {
        const sockaddr_un address = this->address();
        const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
            *error = errno;
            ::close(fd);
            return -1;
        }
        clients_.append(fd);
        return fd;
    }

    void closeClient(int fd)
    {
        clients_.removeOne(fd);
        ::close(fd);
    }

    // Whether the listener took the connection (it says so first); waits at most 10 s.
    static bool taken(int fd)
    {
        wire::FrameReader reader;
        for (;;) {
            if (const auto payload = reader.next()) {
                const auto message = wire::decode(*payload);
                return message && message->kind == wire::Kind::accepted;
            }
            pollfd p{fd, POLLIN, 0};
            char byte = 0;
            if (::poll(&p, 1, int(patience.count())) <= 0 || ::read(fd, &byte, 1) != 1)
                return false;
            reader.append(QByteArray(1, byte));
        }
    }

    // Open sockets of this process.
    static int openSockets()
    {
        int count = 0;
        const QDir fds("/proc/self/fd");
        for (const QString& name : fds.entryList(QDir::System | QDir::NoDotAndDotDot)) {
            char target[64] = {};
            const ssize_t size = ::readlink(QFile::encodeName(fds.filePath(name)).constData(), target, sizeof target - 1);
            count += size > 0 && std::strncmp(target, "socket:", 7) == 0;
        }
        return count;
    }

    int ended() const { return int(delegate_.events().filter("ended").size()); }

    CountingDelegate delegate_;
    // Whether the listener has called its idle handler.
    std::atomic<bool> idled_ = false;

private:
    QByteArray path_;
    std::unique_ptr<xpc::Listener> listener_;
    QList<int> clients_;
};

// Holds every check until the test lets them go, one at a time.
class CheckGate {
public:
    void enter()
    {
        std::unique_lock lock(mutex_);
        ++entered_;
        most_ = std::max(most_, ++inside_);
        changed_.notify_all();
        changed_.wait(lock, [&] { return tickets_ > 0; });
        --tickets_;
        --inside_;
    }

    void letOneGo()
    {
        std::lock_guard lock(mutex_);
        ++tickets_;
        changed_.notify_all();
    }

    void letAllGo()
    {
        std::lock_guard lock(mutex_);
        tickets_ = 1'000'000;
        changed_.notify_all();
    }

    // Waits (bounded) until at least `count` checks have begun.
    bool awaitEntered(int count)
    {
        std::unique_lock lock(mutex_);
        return changed_.wait_for(lock, patience, [&] { return entered_ >= count; });
    }

    int most() const
    {
        std::lock_guard lock(mutex_);
        return most_;
    }

private:
    mutable std::mutex mutex_;
    std::condition_variable changed_;
    int entered_ = 0;
    int inside_ = 0;
    int most_ = 0;
    int tickets_ = 0;
};

TEST_F(ListenerTest, TheLastConnectionEndingWaitsForANewcomerStillBeingChecked)
{
    const int first = connectClient();
    ASSERT_TRUE(taken(first));

    CheckGate gate;
    sim::setPeerCheckHook([&] { gate.enter(); });
    const int second = connectClient();
    ASSERT_TRUE(gate.awaitEntered(1));
    // The first connection ends while the second is being checked: the listener has closed its side.
    const int before = openSockets();
    closeClient(first);
    ASSERT_TRUE(QTest::qWaitFor([&] { return openSockets() <= before - 2; }, int(patience.count())));
    gate.letAllGo();
    ASSERT_TRUE(taken(second));

    closeClient(second);
    ASSERT_TRUE(QTest::qWaitFor([&] { return ended() == 2; }, int(patience.count())));
    // The count never reached zero under the newcomer: only the last end leaves none.
    EXPECT_EQ(delegate_.events(), (QStringList{"accepted", "accepted", "ended", "ended, none left"}));
}

TEST_F(ListenerTest, ChecksAtMostALimitedNumberOfClientsAtOnce)
{
    CheckGate gate;
    sim::setPeerCheckHook([&] { gate.enter(); });
    const int count = sim::maximumPeerChecks + 3;
    QList<int> clients;
    for (int i = 0; i < count; ++i)
        clients.append(connectClient());
    ASSERT_TRUE(gate.awaitEntered(sim::maximumPeerChecks));
    for (int i = 1; i <= count; ++i) {
        gate.letOneGo();
        if (i + sim::maximumPeerChecks <= count) {
            ASSERT_TRUE(gate.awaitEntered(sim::maximumPeerChecks + i));
        }
    }
    // Those that waited were served all the same.
    for (const int fd : clients)
        EXPECT_TRUE(taken(fd));
    EXPECT_EQ(gate.most(), sim::maximumPeerChecks);
}

// Once the daemon comes to end, its socket takes no client: one that connects then is refused at once
// (launchd starts the daemon afresh), rather than left in the queue of a process on its way out.
TEST_F(ListenerTest, AClientThatComesAsTheDaemonEndsIsRefusedAtConnect)
{
    struct Case {
        const char* name;
        std::chrono::milliseconds idleExit;
        std::function<bool()> ends; // brings the daemon to end; whether it did
    };
    const Case cases[] = {
        {"its last accepted connection ended", {}, [&] {
             const int client = connectClient();
             if (!taken(client))
                 return false;
             closeClient(client);
             return QTest::qWaitFor([&] { return delegate_.events().contains("ended, none left"); },
                                    int(patience.count()));
         }},
        {"the connection it refused was its last", {}, [&] {
             // A client that speaks before it is taken is refused.
             CheckGate gate;
             sim::setPeerCheckHook([&] { gate.enter(); });
             const int client = connectClient();
             if (!gate.awaitEntered(1) || ::send(client, "x", 1, MSG_NOSIGNAL) != 1)
                 return false;
             gate.letAllGo();
             const bool refused = !taken(client);
             sim::setPeerCheckHook({});
             return refused && QTest::qWaitFor([&] { return idled_.load(); }, int(patience.count()));
         }},
        {"no client came", std::chrono::milliseconds(1),
         [&] { return QTest::qWaitFor([&] { return idled_.load(); }, int(patience.count())); }},
    };
    int round = 0;
    for (const Case& c : cases) {
        listen(QString("/listener-%1").arg(++round), c.idleExit);
        ASSERT_TRUE(c.ends()) << c.name;
        int error = 0;
        EXPECT_EQ(tryConnect(&error), -1) << c.name;
        EXPECT_EQ(error, ECONNREFUSED) << c.name;
    }
}

} // namespace
} // namespace tumblers
