// The app's side of the stand-in's XPC: a connection to a Mach service over the Unix-domain socket that
// launchd hands out (see services.h), with the message format of sim/xpc_wire.h.

#include "platform/services/services.h"
#include "platform/core/sim/xpc_wire.h"
#include "platform/core/xpc.h"

#include <QCoreApplication>
#include <QLocalSocket>
#include <QPointer>

#include <map>

#include <unistd.h>

namespace tumblers::platform::xpc {

namespace {
// Runs `fn` on the main thread on a later turn of the event loop.
void later(std::function<void()> fn)
{
    if (!fn)
        return;
    // Queued even when the caller is already on the main thread, so no callback runs inside send()
    // or drop().
    QMetaObject::invokeMethod(QCoreApplication::instance(), std::move(fn), Qt::QueuedConnection);
}

void later(std::function<void(Connection::Failure)> error, Connection::Failure failure)
{
    if (error)
        later([error = std::move(error), failure] { error(failure); });
}
} // namespace

// The first message takes the state from idle to connected, and an interruption takes it back to
// idle, so the next message connects anew. Invalid is final: send() then fails every call.
struct Connection::Private {
    enum class State { idle, connected, invalid };

    struct Pending {
        std::function<void(const Value&)> reply;
        std::function<void(Failure)> error;
        Type replyType = Type::boolean;
    };

    QString name;
    Interface interface;
    std::function<void()> invalidated;
    std::function<void()> interrupted;
    State state = State::idle;
    std::unique_ptr<QLocalSocket> socket;
    // Whether the daemon has taken the connection; until then messages wait here.
    bool taken = false;
    QByteArray unsent;
    wire::FrameReader reader;
    // Incremented before use, so the first call is number 1, and not reset by a reconnection.
    quint32 nextSerial = 0;
    std::map<quint32, Pending> pending;

    // Ends the socket and fails every message still waiting.
    void drop(Failure failure)
    {
        if (socket) {
            // The signals are cut first because abort() can emit disconnected, which would
            // re-enter interrupt(). Deletion is deferred since this may be running in a slot of
            // the same socket.
            socket->disconnect();
            socket->abort();
            socket.release()->deleteLater();
        }
        // Messages are written only after the daemon has accepted, so before that an interruption
        // means none was sent. This has to be tested before taken is cleared.
        if (!taken && failure == Failure::interrupted)
            failure = Failure::notDelivered;
        taken = false;
        unsent.clear();
        reader = {};
        auto waiting = std::move(pending);
        pending.clear();
        for (auto& [serial, call] : waiting)
            later(std::move(call.error), failure);
    }

    void interrupt()
    {
        drop(Failure::interrupted);
        if (state == State::connected)
            state = State::idle;
        // The handler is copied, not moved, so that it also serves later interruptions.
        if (interrupted)
            later(interrupted);
    }

    void invalidate()
    {
        // Read before the state changes, so that a repeated invalidation does not run the handler
        // again.
        const bool wasValid = state != State::invalid;
        drop(Failure::invalid);
        state = State::invalid;
        if (wasValid && invalidated)
            later(invalidated);
    }

    bool connectSocket()
    {
        QString reason;
        // This may start the daemon and blocks meanwhile, up to ten seconds for its process to
        // start.
        const int fd = services::connectToMachService(name, &reason);
        if (fd < 0)
            return false;
        socket = std::make_unique<QLocalSocket>();
        // The socket owns the descriptor only once this succeeds; on refusal it is closed by hand.
        if (!socket->setSocketDescriptor(fd, QLocalSocket::ConnectedState, QIODevice::ReadWrite)) {
            ::close(fd);
            socket.reset();
            return false;
        }
        QLocalSocket* s = socket.get();
        QObject::connect(s, &QLocalSocket::readyRead, s, [this] { read(); });
        QObject::connect(s, &QLocalSocket::disconnected, s, [this] { interrupt(); });
        // A lost link can raise both this signal and disconnected. Whichever comes first cuts the
        // other off in drop(), so the interruption is handled once.
        QObject::connect(s, &QLocalSocket::errorOccurred, s, [this](QLocalSocket::LocalSocketError) { interrupt(); });
        state = State::connected;
        return true;
    }

    void read()
    {
        reader.append(socket->readAll());
        while (auto payload = reader.next()) {
            const auto message = wire::decode(*payload);
            // The acceptance must come first and exactly once: the comparison catches a second
            // acceptance (true == true) as well as a reply ahead of it (false == false).
            if (!message || message->kind == wire::Kind::invocation || (message->kind == wire::Kind::accepted) == taken) {
                interrupt(); // the other side broke the format
                return;
            }
            if (message->kind == wire::Kind::accepted) {
                taken = true;
                // Sends the waiting frames in their original order; from here on send() writes
                // directly.
                socket->write(std::exchange(unsent, {}));
                continue;
            }
            auto it = pending.find(message->serial);
            if (it == pending.end())
                continue;
            Pending call = std::move(it->second);
            // Removed before its callback is queued, so a second answer with the same serial finds
            // nothing and is skipped.
            pending.erase(it);
            // A reply whose value has another type than the method declares fails the call as
            // refused.
            if (message->kind == wire::Kind::reply && typeOf(message->value) == call.replyType)
                later([reply = std::move(call.reply), value = message->value] { reply(value); });
            else
                later(std::move(call.error), Failure::refused);
        }
        if (reader.broken())
            interrupt();
    }
};

Connection::Connection() : d(std::make_shared<Private>()) {}

Connection::~Connection()
{
    // Calls still waiting fail as invalid, but the invalidation handler does not run, since this
    // bypasses invalidate().
    d->drop(Failure::invalid);
}

std::shared_ptr<Connection> Connection::machService(const QString& name, Options)
{
    // Every Mach service of the stand-in is a launch daemon's, in the system's domain.
    std::shared_ptr<Connection> connection(new Connection());
    // Only the name is stored; whether the service exists shows at the first message.
    connection->d->name = name;
    return connection;
}

void Connection::setRemoteObjectInterface(Interface interface)
{
    d->interface = std::move(interface);
}

void Connection::setInvalidationHandler(std::function<void()> handler)
{
    d->invalidated = std::move(handler);
}

void Connection::setInterruptionHandler(std::function<void()> handler)
{
    d->interrupted = std::move(handler);
}

void Connection::resume()
{
    // Nothing to do until the first message: that one connects.
}

void Connection::invalidate()
{
    d->invalidate();
}

void Connection::send(const Invocation& invocation, std::function<void(const Value&)> reply,
                      std::function<void(Failure)> error)
{
    const Method* method = d->interface.method(invocation.selector);
    // Tested ahead of the interface, so an invalid connection reports invalid even for an unknown
    // selector.
    if (d->state == Private::State::invalid) {
        later(std::move(error), Failure::invalid);
        return;
    }
    // Checked before connecting, so a call that does not fit the interface never starts a daemon.
    if (!method || !d->interface.accepts(invocation.selector, invocation.arguments)) {
        later(std::move(error), Failure::refused);
        return;
    }
    const quint32 serial = ++d->nextSerial;
    const QByteArray frame = wire::frame({wire::Kind::invocation, serial, invocation, {}});
    // The frame's first four bytes do not count towards the payload limit.
    if (frame.size() - 4 > wire::maximumPayload) {
        later(std::move(error), Failure::refused);
        return;
    }
    if (d->state == Private::State::idle && !d->connectSocket()) {
        // No such service, not allowed, or it would not start: the connection is of no further use.
        later(std::move(error), Failure::invalid);
        // This call is not in pending yet, so drop() would miss it; its error is queued by hand,
        // ahead of the invalidation handler.
        d->invalidate();
        return;
    }
    // Recorded before the write, so that if the write breaks the link, drop() finds this call and
    // fails it.
    d->pending.emplace(serial, Private::Pending{std::move(reply), std::move(error), method->reply});
    if (d->taken)
        d->socket->write(frame);
    else
        d->unsent.append(frame);
}

} // namespace tumblers::platform::xpc
