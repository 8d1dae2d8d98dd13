#pragma once

#include <QList>
#include <QString>

#include <functional>
#include <memory>
#include <variant>

namespace tumblers::platform::xpc {

// What travels in a message: Booleans, signed 64-bit integers and strings.
enum class Type { boolean, integer, string };
using Value = std::variant<bool, qint64, QString>;
Type typeOf(const Value& value);

// One method of a protocol: its selector, the types of its arguments and the type its reply takes.
struct Method {
    QString selector;
    QList<Type> arguments;
    Type reply = Type::boolean;
};

// An interface built from a protocol: the only messages that may travel on a connection.
struct Interface {
    QList<Method> methods;

    const Method* method(const QString& selector) const;
    // Whether the invocation names a method and carries exactly its argument types.
    bool accepts(const QString& selector, const QList<Value>& arguments) const;
};

struct Invocation {
    QString selector;
    QList<Value> arguments;
};

// The app's side: a connection to a Mach service of a launch daemon. It connects on the first message,
// which makes launchd start the daemon when it is not running. Replies and handlers arrive on the main
// thread, on a later turn of the event loop, never from inside a call of the connection.
class Connection {
public:
    enum class Options { none, privileged };

    // `privileged` looks the service up in the system's domain, where launch daemons live.
    static std::shared_ptr<Connection> machService(const QString& name, Options options);
    ~Connection();

    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    void setRemoteObjectInterface(Interface interface);
    // The connection can never be used again (the service does not exist, or invalidate()).
    void setInvalidationHandler(std::function<void()> handler);
    // The other side went away (it exited, crashed or dropped this client); the next message connects again.
    void setInterruptionHandler(std::function<void()> handler);
    void resume();
    void invalidate();

    // Why a message got no reply.
    enum class Failure {
        invalid,      // the connection cannot be used: no such service, it would not start, or invalidate()
        notDelivered, // the daemon ended the connection before it took it (it was ending, or refused
                      // this client): the message never reached it
        interrupted,  // the daemon went away after it had taken the message
        refused,      // the message is not one of the interface's, or the daemon refused it
    };

    // Sends one message. Later exactly one of `reply` (the value the other side answered) and `error`
    // is called.
    void send(const Invocation& invocation, std::function<void(const Value&)> reply,
              std::function<void(Failure)> error);

private:
    Connection();
    struct Private;
    std::shared_ptr<Private> d;
};

// --- The daemon's side ---------------------------------------------------------------------------

// The object a connection exports. Calls arrive one after another on the connection's own thread;
// connections run at the same time. `reply` answers once; later calls of it are ignored.
class ExportedObject {
public:
    virtual ~ExportedObject() = default;
    virtual void invoke(const Invocation& invocation, std::function<void(const Value&)> reply) = 0;
};

// A connection from a client that the listener let through its code-signing requirement.
class IncomingConnection {
public:
    qint64 processIdentifier() const;
    void setExportedInterface(Interface interface);
    void setExportedObject(std::shared_ptr<ExportedObject> object);
    // Called once when the connection has ended, on its thread; or, while the listener is checking another
    // client, on that client's thread once the check is done (the handler may end the process). When the
    // connection was the last the delegate accepted, the listener takes no client from then on: one that
    // connects later is refused, and launchd starts the daemon afresh.
    void setInvalidationHandler(std::function<void()> handler);
    void resume();

private:
    friend class Listener;
    IncomingConnection() = default;
    qint64 pid_ = 0;
    Interface interface_;
    std::shared_ptr<ExportedObject> exported_;
    std::function<void()> invalidated_;
    bool resumed_ = false;
};

class ListenerDelegate {
public:
    virtual ~ListenerDelegate() = default;
    // Runs on the new connection's thread; answering false drops the connection.
    virtual bool shouldAcceptNewConnection(IncomingConnection& connection) = 0;
};

// The listener on the Mach service that launchd started this process for.
class Listener {
public:
    // Empty, with the reason, when launchd did not start this process for that service.
    static std::unique_ptr<Listener> machService(const QString& name, QString* error = nullptr);
    ~Listener();

    // Clients that do not meet the requirement are dropped before they reach the delegate.
    void setConnectionCodeSigningRequirement(const QString& requirement);
    void setDelegate(ListenerDelegate* delegate);
    // Called when the listener holds no connection any more (the last one ended, whether the delegate
    // accepted it or the requirement refused it, and no client waits), or when launchd started the
    // daemon and no client came within the idle time it gave: where an on-demand daemon with nothing to
    // do ends. By then the listener takes no client any more, as after the last accepted connection.
    // Runs on a thread of the listener's, under its lock: it must not call the listener.
    void setIdleHandler(std::function<void()> handler);
    // Starts taking connections, on a thread of the listener's own.
    void resume();

private:
    explicit Listener(int socket);
    struct Private;
    static void serveConnection(const std::shared_ptr<Private>& listener, int fd);
    std::shared_ptr<Private> d;
};

// Parks the calling thread for good, the way a daemon's main thread waits for its work to arrive.
[[noreturn]] void parkMainThread();

} // namespace tumblers::platform::xpc
