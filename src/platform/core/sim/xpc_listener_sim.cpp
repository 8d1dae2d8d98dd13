// The daemon's side of the stand-in's XPC: a thread takes connections on the socket that launchd handed
// over; each connection gets a thread of its own, which checks the client (sim/peer_check.h) before it
// reads anything, asks the delegate, tells the client that its connection was taken, and then serves the
// messages one after another, checking the client again before each. When the daemon comes to end (its
// last connection ended, or no client came), the socket is shut down before the handler that ends it
// runs: a client that comes later is refused at connect and makes launchd start the daemon afresh,
// rather than waiting in the queue of a process on its way out.

#include "platform/services/services.h"
#include "platform/core/sim/launchd.h"
#include "platform/core/sim/peer_check.h"
#include "platform/sim/services/xpc_control.h"
#include "platform/core/sim/xpc_wire.h"
#include "platform/core/xpc.h"


#include <atomic>
#include <chrono>
#include <cerrno>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <thread>
#include <vector>

#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace tumblers::platform::xpc {

namespace {
std::mutex hookLock;
std::function<void()> peerCheckHook;
} // namespace

struct Listener::Private {
    ~Private() { ::close(socket); }

    int socket = -1;
    QString requirement;
    ListenerDelegate* delegate = nullptr;
    std::atomic<bool> resumed = false;
    std::atomic<bool> stopped = false;

    // Clients still being checked, and the ends of connections held back meanwhile: a connection's
    // invalidation handler may end the process, which must not happen under a newcomer that may yet be
    // accepted.
    std::mutex gate;
    std::condition_variable changed;
    int checking = 0;
    std::vector<std::function<void()>> heldBack;

    // Connections taken and not yet ended, refused ones included; those of them the delegate accepted;
    // whether any was taken; and what to do when none is left, or when none came within `idleExit` of
    // the start (zero: no such wait).
    int open = 0;
    int served = 0;
    bool anyTaken = false;
    std::function<void()> idle;
    std::chrono::milliseconds idleExit{0};

    // Whether the socket takes no client any more (it was shut down as the daemon came to end), and,
    // once it does not, whether every client that had connected before has been taken.
    bool closed = false;
    bool drained = false;

    // Whether a client waits in the socket's queue, to be taken next (while it is not shut down).
    bool clientWaiting() const
    {
        pollfd waiting{socket, POLLIN, 0};
        return ::poll(&waiting, 1, 0) > 0;
    }

    // Whether the daemon may end now, `nothingLeft` telling whether anything keeps it (under the lock).
    // While a client waits in the queue it may not. Otherwise the socket is shut down first, so that a
    // client that comes later is refused at connect (and launchd starts the daemon afresh), and every
    // client that had connected before is taken; then `nothingLeft` is asked again.
    bool mayEnd(std::unique_lock<std::mutex>& lock, const std::function<bool()>& nothingLeft)
    {
        if (stopped || !nothingLeft())
            return false;
        if (!closed) {
            if (clientWaiting())
                return false;
            closed = true;
            ::shutdown(socket, SHUT_RD);
        }
        changed.wait(lock, [&] { return drained || stopped; });
        return !stopped && nothingLeft();
    }

    void connectionTaken()
    {
        std::lock_guard lock(gate);
        ++checking;
        ++open;
        anyTaken = true;
        changed.notify_all();
    }

    void checkEnded(bool accepted)
    {
        std::unique_lock lock(gate);
        --checking;
        served += accepted ? 1 : 0;
        changed.notify_all();
        releaseHandlers(lock);
    }

    // An accepted connection has ended.
    void connectionEnded(std::function<void()> handler)
    {
        std::unique_lock lock(gate);
        --served;
        if (handler)
            heldBack.push_back(std::move(handler));
        releaseHandlers(lock);
    }

    // Runs the invalidation handlers held back once no client is being checked. When no accepted
    // connection is left they may end the process (the delegate's count is back to zero): the daemon ends
    // as `mayEnd` lets it.
    void releaseHandlers(std::unique_lock<std::mutex>& lock)
    {
        if (checking > 0 || heldBack.empty())
            return;
        if (served == 0 && !stopped && !mayEnd(lock, [this] { return checking == 0 && served == 0; }))
            return; // the check of the newcomer releases them
        for (auto& handler : std::exchange(heldBack, {}))
            handler();
    }

    void connectionClosed()
    {
        std::unique_lock lock(gate);
        --open;
        if (idle && mayEnd(lock, [this] { return open == 0; }))
            idle();
    }
};

namespace {

bool writeAll(int fd, const QByteArray& bytes)
{
    const char* from = bytes.constData();
    qsizetype left = bytes.size();
    while (left > 0) {
        // No SIGPIPE when the client has gone.
        const ssize_t sent = ::send(fd, from, size_t(left), MSG_NOSIGNAL);
        if (sent < 0 && errno == EINTR)
            continue;
        if (sent <= 0)
            return false;
        from += sent;
        left -= sent;
    }
    return true;
}

qint64 peerProcess(int fd)
{
    ucred credentials{};
    socklen_t size = sizeof credentials;
    if (::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &credentials, &size) != 0)
        return 0;
    return credentials.pid;
}

// Whether the client wrote before it was told that its connection was taken: such bytes may come from
// the program it ran before the check.
bool spokeFirst(int fd)
{
    char byte = 0;
    return ::recv(fd, &byte, 1, MSG_PEEK | MSG_DONTWAIT) != -1 || (errno != EAGAIN && errno != EWOULDBLOCK);
}

// Reads a connection's frames, each piece with the process that wrote it (the socket passes
// credentials): only the process that connected may write.
class Receiver {
public:
    Receiver(int fd, qint64 writer) : fd_(fd), writer_(writer) {}

    // The next payload; empty at the end of the connection, when the client sent a frame too long, or
    // when another process wrote.
    std::optional<QByteArray> next()
    {
        for (;;) {
            if (auto payload = reader_.next())
                return payload;
            if (reader_.broken() || !receive())
                return std::nullopt;
        }
    }

private:
    bool receive()
    {
        char buffer[16 * 1024];
        alignas(cmsghdr) char control[CMSG_SPACE(sizeof(ucred)) + CMSG_SPACE(sizeof(int) * 64)];
        iovec vector{buffer, sizeof buffer};
        msghdr message{};
        message.msg_iov = &vector;
        message.msg_iovlen = 1;
        message.msg_control = control;
        message.msg_controllen = sizeof control;
        ssize_t got = 0;
        do
            got = ::recvmsg(fd_, &message, MSG_CMSG_CLOEXEC);
        while (got < 0 && errno == EINTR);
        qint64 writer = 0;
        for (cmsghdr* c = CMSG_FIRSTHDR(&message); c; c = CMSG_NXTHDR(&message, c)) {
            if (c->cmsg_level != SOL_SOCKET)
                continue;
            if (c->cmsg_type == SCM_CREDENTIALS && c->cmsg_len >= CMSG_LEN(sizeof(ucred))) {
                ucred credentials{};
                std::memcpy(&credentials, CMSG_DATA(c), sizeof credentials);
                writer = credentials.pid;
            } else if (c->cmsg_type == SCM_RIGHTS) {
                // Files sent along are not taken.
                const size_t count = (c->cmsg_len - CMSG_LEN(0)) / sizeof(int);
                for (size_t i = 0; i < count; ++i) {
                    int passed = -1;
                    std::memcpy(&passed, CMSG_DATA(c) + i * sizeof(int), sizeof passed);
                    ::close(passed);
                }
            }
        }
        if (got <= 0 || writer != writer_)
            return false;
        reader_.append(QByteArray(buffer, got));
        return true;
    }

    int fd_;
    qint64 writer_;
    wire::FrameReader reader_;
};

// Owns a connection's socket and writes its replies; a reply may come from any thread, even after the
// connection has ended.
class Replier {
public:
    explicit Replier(int fd) : fd_(fd) {}
    ~Replier() { ::close(fd_); }
    Replier(const Replier&) = delete;
    Replier& operator=(const Replier&) = delete;

    int fd() const { return fd_; }
    void send(const wire::Message& message)
    {
        std::lock_guard lock(mutex_);
        writeAll(fd_, wire::frame(message));
    }

private:
    int fd_;
    std::mutex mutex_;
};

} // namespace

// --- Listener ------------------------------------------------------------------------------------

Listener::Listener(int socket) : d(std::make_shared<Private>())
{
    d->socket = socket;
}

Listener::~Listener()
{
    d->stopped = true;
    {
        std::lock_guard lock(d->gate);
        d->changed.notify_all();
    }
    // Wakes the thread that takes connections; the socket closes with the last thread that uses it.
    ::shutdown(d->socket, SHUT_RDWR);
}

std::unique_ptr<Listener> Listener::machService(const QString& name, QString* error)
{
    const int socket = services::checkIn(name, error);
    if (socket < 0)
        return nullptr;
    std::unique_ptr<Listener> listener(new Listener(socket));
    // How long launchd gives the daemon to get its first client.
    bool isNumber = false;
    const int idleExit = qEnvironmentVariableIntValue(sim::launchd::idleExitVariable, &isNumber);
    if (isNumber && idleExit > 0)
        listener->d->idleExit = std::chrono::milliseconds(idleExit);
    ::unsetenv(sim::launchd::idleExitVariable);
    return listener;
}

void Listener::setConnectionCodeSigningRequirement(const QString& requirement)
{
    d->requirement = requirement;
}

void Listener::setDelegate(ListenerDelegate* delegate)
{
    d->delegate = delegate;
}

void Listener::resume()
{
    if (d->resumed.exchange(true))
        return;
    std::thread([listener = d] {
        for (;;) {
            {
                // Clients wait in the socket's queue while the most allowed are being checked.
                std::unique_lock lock(listener->gate);
                listener->changed.wait(lock, [&] {
                    return listener->checking < sim::maximumPeerChecks || listener->stopped;
                });
            }
            const int fd = ::accept4(listener->socket, nullptr, nullptr, SOCK_CLOEXEC);
            const int error = fd < 0 ? errno : 0;
            if (listener->stopped) {
                if (fd >= 0)
                    ::close(fd);
                return;
            }
            if (error == EINVAL) {
                // Shut down, with no client left in its queue: every one that had connected is taken.
                std::lock_guard lock(listener->gate);
                if (listener->closed) {
                    listener->drained = true;
                    listener->changed.notify_all();
                    return;
                }
            }
            if (fd < 0) {
                if (error == EINTR || error == ECONNABORTED || error == EAGAIN)
                    continue;
                if (error == EMFILE || error == ENFILE || error == ENOBUFS || error == ENOMEM) {
                    ::poll(nullptr, 0, 100); // out of resources: wait for connections to end
                    continue;
                }
                _exit(1); // the service's socket is gone
            }
            listener->connectionTaken();
            std::thread([listener, fd] { serveConnection(listener, fd); }).detach();
        }
    }).detach();
    if (d->idleExit.count() > 0) {
        std::thread([listener = d] {
            std::unique_lock lock(listener->gate);
            if (listener->changed.wait_for(lock, listener->idleExit,
                                           [&] { return listener->anyTaken || listener->stopped; }))
                return;
            if (listener->idle && listener->mayEnd(lock, [&] { return listener->open == 0; }))
                listener->idle();
        }).detach();
    }
}

void Listener::setIdleHandler(std::function<void()> handler)
{
    std::lock_guard lock(d->gate);
    d->idle = std::move(handler);
}

void Listener::serveConnection(const std::shared_ptr<Private>& listener, int fd)
{
    // From here on every piece the client writes carries the process that wrote it.
    const int on = 1;
    ::setsockopt(fd, SOL_SOCKET, SO_PASSCRED, &on, sizeof on);
    std::function<void()> hook;
    {
        std::lock_guard lock(hookLock);
        hook = peerCheckHook;
    }
    if (hook)
        hook();
    auto replier = std::make_shared<Replier>(fd);
    // A client that fails the requirement never reaches the delegate, nor does one that wrote before
    // it was taken.
    std::unique_ptr<sim::PeerCheck> peer;
    if (!listener->requirement.isEmpty())
        peer = sim::PeerCheck::check(fd, listener->requirement);
    IncomingConnection connection;
    connection.pid_ = peer ? peer->pid() : peerProcess(fd);
    const bool accepted = (peer || listener->requirement.isEmpty()) && connection.pid_ > 0 && !spokeFirst(fd) &&
                          listener->delegate && listener->delegate->shouldAcceptNewConnection(connection) &&
                          connection.resumed_;
    if (accepted)
        replier->send({wire::Kind::accepted, 0, {}, {}});
    listener->checkEnded(accepted);
    if (!accepted) {
        replier.reset();
        listener->connectionClosed();
        return;
    }

    Receiver receiver(fd, connection.pid_);
    for (;;) {
        const auto payload = receiver.next();
        // Each message finds the client as it was checked, or the connection ends.
        if (!payload || (peer && !peer->stillHolds()))
            break;
        const auto message = wire::decode(*payload);
        // A client that breaks the format is dropped: nothing after it can be trusted.
        if (!message || message->kind != wire::Kind::invocation)
            break;
        const Invocation& invocation = message->invocation;
        const quint32 serial = message->serial;
        if (!connection.exported_ || !connection.interface_.accepts(invocation.selector, invocation.arguments)) {
            replier->send({wire::Kind::rejected, serial, {}, {}});
            continue;
        }
        const Type replyType = connection.interface_.method(invocation.selector)->reply;
        auto answered = std::make_shared<std::atomic<bool>>(false);
        connection.exported_->invoke(invocation, [replier, serial, replyType, answered](const Value& value) {
            if (answered->exchange(true))
                return;
            if (typeOf(value) != replyType)
                replier->send({wire::Kind::rejected, serial, {}, {}});
            else
                replier->send({wire::Kind::reply, serial, {}, value});
        });
    }
    ::shutdown(fd, SHUT_RDWR);
    replier.reset();
    listener->connectionEnded(std::move(connection.invalidated_));
    listener->connectionClosed();
}

// --- IncomingConnection --------------------------------------------------------------------------

qint64 IncomingConnection::processIdentifier() const
{
    return pid_;
}

void IncomingConnection::setExportedInterface(Interface interface)
{
    interface_ = std::move(interface);
}

void IncomingConnection::setExportedObject(std::shared_ptr<ExportedObject> object)
{
    exported_ = std::move(object);
}

void IncomingConnection::setInvalidationHandler(std::function<void()> handler)
{
    invalidated_ = std::move(handler);
}

void IncomingConnection::resume()
{
    resumed_ = true;
}

void parkMainThread()
{
    for (;;)
        ::pause();
}

} // namespace tumblers::platform::xpc

namespace tumblers::platform::sim {

void setPeerCheckHook(std::function<void()> hook)
{
    std::lock_guard lock(xpc::hookLock);
    xpc::peerCheckHook = std::move(hook);
}

} // namespace tumblers::platform::sim
