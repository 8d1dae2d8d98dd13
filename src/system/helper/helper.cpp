#include "system/helper/helper.h"

#include "support/localization.h"
#include "support/shared.h"
#include "support/tumbler_error.h"
#include "support/notifying.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QPointer>

#include <coroutine>

namespace tumblers {

namespace {

using platform::xpc::Connection;
using platform::xpc::Invocation;
using platform::xpc::Value;

// The helper as the connection presents it: each method sends one message; a message that cannot be
// delivered or answered calls `error` instead of the reply.
class RemoteHelper : public TumblersHelperXPC {
public:
    RemoteHelper(std::shared_ptr<Connection> connection, std::function<void(Connection::Failure)> error)
        : connection_(std::move(connection)), error_(std::move(error))
    {
    }

    void setPowerMode(const QString& setting, qint64 battery, qint64 charger, std::function<void(bool)> reply) override
    {
        send({QString::fromLatin1(setPowerModeSelector), {setting, battery, charger}},
             [reply](const Value& value) { reply(std::get<bool>(value)); });
    }

    void flushDNS(std::function<void(bool)> reply) override
    {
        send({QString::fromLatin1(flushDNSSelector), {}}, [reply](const Value& value) { reply(std::get<bool>(value)); });
    }

    void version(std::function<void(qint64)> reply) override
    {
        send({QString::fromLatin1(versionSelector), {}}, [reply](const Value& value) { reply(std::get<qint64>(value)); });
    }

private:
    // The connection checks each reply against the interface, so the value has the method's reply type.
    void send(const Invocation& invocation, std::function<void(const Value&)> reply)
    {
        connection_->send(invocation, std::move(reply), error_);
    }

    std::shared_ptr<Connection> connection_;
    std::function<void(Connection::Failure)> error_;
};

// How a call's message ended.
enum class Answer { yes, no, notDelivered };

// Resumes a waiting call exactly once: with the helper's answer, with notDelivered when the helper
// ended the connection before it took the message, or with no when the message failed otherwise or no
// answer came in time. Whatever comes first decides; replies, errors and the timer all arrive on the
// main thread.
class Once {
public:
    Once(std::coroutine_handle<> waiter, Answer* result) : waiter_(waiter), result_(result) {}

    void startTimer(Duration timeout, const std::shared_ptr<Once>& self)
    {
        auto clock = Clock::source();
        clock_ = clock;
        timer_ = clock->schedule(timeout.count(), [self] { self->resume(Answer::no); });
    }

    void resume(Answer value)
    {
        if (!waiter_)
            return;
        *result_ = value;
        if (auto clock = clock_.lock())
            clock->cancel(timer_);
        // The waiting task goes on in a turn of its own, not inside whoever answered.
        QMetaObject::invokeMethod(QCoreApplication::instance(), [waiter = std::exchange(waiter_, {})] { waiter.resume(); },
                                  Qt::QueuedConnection);
    }

private:
    std::coroutine_handle<> waiter_;
    Answer* result_;
    std::weak_ptr<ClockSource> clock_;
    quint64 timer_ = 0;
};

struct Reply {
    std::shared_ptr<Connection> connection; // kept until the call has its answer
    std::function<void(TumblersHelperXPC&, std::function<void(bool)>)> send;
    Answer answer = Answer::no;

    bool await_ready() const noexcept { return false; }

    void await_suspend(std::coroutine_handle<> waiter)
    {
        auto once = std::make_shared<Once>(waiter, &answer);
        once->startTimer(Helper::replyTimeout, once);
        RemoteHelper remote(connection, [once](Connection::Failure failure) {
            once->resume(failure == Connection::Failure::notDelivered ? Answer::notDelivered : Answer::no);
        });
        send(remote, [once](bool value) { once->resume(value ? Answer::yes : Answer::no); });
    }

    Answer await_resume() const noexcept { return answer; }
};

} // namespace

Helper::Helper() : service_(QString::fromLatin1(daemonPlistName))
{
    refresh();
    // Back from System Settings, where the user may have allowed the helper.
    if (auto* application = qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
        connect(application, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState state) {
            if (state == Qt::ApplicationActive)
                refresh();
        });
    }
}

Helper::~Helper() = default;

Helper& Helper::shared()
{
    return Shared::instance<Helper>();
}

void Helper::setState(const State& state)
{
    setNotifying(*this, state_, state, &Helper::stateChanged);
}

void Helper::refresh()
{
    using platform::services::Status;
    const Status status = service_.status();
    if (state_.kind() == State::Kind::failed && status == Status::notRegistered)
        return;
    switch (status) {
    case Status::enabled:
        setState(State::enabled());
        break;
    case Status::requiresApproval:
        setState(State::needsApproval());
        break;
    case Status::notRegistered:
    case Status::notFound:
        setState(State::notInstalled());
        break;
    }
}

void Helper::install()
{
    try {
        service_.registerService();
    } catch (const platform::services::ServiceError& error) {
        if (service_.status() != platform::services::Status::requiresApproval) {
            setState(State::failed(error.localizedDescription()));
            return;
        }
    }
    refresh();
    if (state_.kind() == State::Kind::needsApproval)
        platform::services::openSystemSettingsLoginItems();
}

// Awaited operands are named values: the compiler mishandles temporaries inside co_await.
QCoro::Task<> Helper::setPowerMode(QString mode, qint64 battery, qint64 charger)
{
    Send send = [mode, battery, charger](TumblersHelperXPC& remote, std::function<void(bool)> reply) {
        remote.setPowerMode(mode, battery, charger, std::move(reply));
    };
    QCoro::Task<> calling = call(std::move(send));
    co_await std::move(calling);
}

QCoro::Task<> Helper::flushDNS()
{
    Send send = [](TumblersHelperXPC& remote, std::function<void(bool)> reply) { remote.flushDNS(std::move(reply)); };
    QCoro::Task<> calling = call(std::move(send));
    co_await std::move(calling);
}

QCoro::Task<> Helper::call(Send send)
{
    if (state_.kind() != State::Kind::enabled)
        throw TumblerError::needsSetup(L("Install the helper first."));
    // A helper that was ending as this connected drops the connection before it takes the message:
    // a new connection then starts a fresh helper, once.
    Answer answer = Answer::notDelivered;
    for (int attempt = 0; attempt < 2 && answer == Answer::notDelivered; ++attempt) {
        Reply reply{connection_ ? connection_ : makeConnection(), send};
        answer = co_await reply;
    }
    if (answer != Answer::yes)
        throw TumblerError::notAccepted();
}

std::shared_ptr<platform::xpc::Connection> Helper::makeConnection()
{
    auto connection = Connection::machService(QString::fromLatin1(TumblersHelperXPC::machServiceName),
                                              Connection::Options::privileged);
    connection->setRemoteObjectInterface(TumblersHelperXPC::interface());
    // Forget the connection, whichever is cached by then; the next call makes a new one.
    QPointer<Helper> self(this);
    const auto forget = [self] {
        if (self)
            self->connection_.reset();
    };
    connection->setInvalidationHandler(forget);
    connection->setInterruptionHandler(forget);
    connection->resume();
    connection_ = connection;
    return connection;
}

} // namespace tumblers
