// The daemon's side of the stand-in's XPC: a thread takes connections on the socket that launchd handed
// over; each connection gets a thread of its own, which checks the client's code signature through the
// socket's peer credentials, asks the delegate, and then serves the messages one after another.

#include "platform/code_signing.h"
#include "platform/services.h"
#include "platform/sim/xpc_wire.h"
#include "platform/xpc.h"

#include <QtEndian>

#include <atomic>
#include <cerrno>
#include <mutex>
#include <thread>

#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace tumblers::platform::xpc {

struct Listener::Private {
    int socket = -1;
    QString requirement;
    ListenerDelegate* delegate = nullptr;
    std::atomic<bool> resumed = false;
};

namespace {

bool readExactly(int fd, char* into, qsizetype size)
{
    while (size > 0) {
        const ssize_t got = ::read(fd, into, size_t(size));
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            return false;
        into += got;
        size -= got;
    }
    return true;
}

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

// The next payload; empty at the end of the connection or when the client sent a frame too long.
std::optional<QByteArray> readPayload(int fd)
{
    char header[4];
    if (!readExactly(fd, header, 4))
        return std::nullopt;
    const quint32 length = qFromBigEndian<quint32>(header);
    if (qint64(length) > wire::maximumPayload)
        return std::nullopt;
    QByteArray payload(qsizetype(length), Qt::Uninitialized);
    if (!readExactly(fd, payload.data(), payload.size()))
        return std::nullopt;
    return payload;
}

qint64 peerProcess(int fd)
{
    ucred credentials{};
    socklen_t size = sizeof credentials;
    if (::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &credentials, &size) != 0)
        return 0;
    return credentials.pid;
}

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

Listener::~Listener() = default;

std::unique_ptr<Listener> Listener::machService(const QString& name, QString* error)
{
    const int socket = services::checkIn(name, error);
    if (socket < 0)
        return nullptr;
    return std::unique_ptr<Listener>(new Listener(socket));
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
            const int fd = ::accept4(listener->socket, nullptr, nullptr, SOCK_CLOEXEC);
            if (fd < 0) {
                if (errno == EINTR || errno == ECONNABORTED || errno == EAGAIN)
                    continue;
                if (errno == EMFILE || errno == ENFILE || errno == ENOBUFS || errno == ENOMEM) {
                    ::poll(nullptr, 0, 100); // out of resources: wait for connections to end
                    continue;
                }
                _exit(1); // the service's socket is gone
            }
            std::thread([listener, fd] { serveConnection(listener, fd); }).detach();
        }
    }).detach();
}

void Listener::serveConnection(const std::shared_ptr<Private>& listener, int fd)
{
    const qint64 pid = peerProcess(fd);
    // A client that fails the requirement never reaches the delegate.
    if (!listener->requirement.isEmpty() && !codeSigning::processMeetsRequirement(pid, listener->requirement)) {
        ::close(fd);
        return;
    }
    IncomingConnection connection;
    connection.pid_ = pid;
    if (!listener->delegate || !listener->delegate->shouldAcceptNewConnection(connection) || !connection.resumed_) {
        ::close(fd);
        return;
    }
    auto replier = std::make_shared<Replier>(fd);
    for (;;) {
        const auto payload = readPayload(fd);
        if (!payload)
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
    if (connection.invalidated_)
        connection.invalidated_();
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
