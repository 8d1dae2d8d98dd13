#pragma once

#include "support/bundle_identity.h"

#include "support/clock.h"
#include "platform/services/services.h"
#include "platform/core/xpc.h"
#include "platform/core/tumblers_helper_xpc.h"

#include <QCoro/QCoroTask>
#include <QObject>
#include <QString>

#include <functional>
#include <memory>

namespace tumblers {

// The app's side of the privileged helper tool: it registers the launch daemon, tells whether the helper
// can be used, and asks it to set the power mode or flush the DNS cache. One shared instance (shared()).
class Helper : public QObject {
    Q_OBJECT
public:
    class State {
    public:
        enum class Kind { failed, notInstalled, needsApproval, enabled };

        State() = default; // notInstalled
        static State failed(QString text) { return State(Kind::failed, std::move(text)); }
        static State notInstalled() { return State(Kind::notInstalled, {}); }
        static State needsApproval() { return State(Kind::needsApproval, {}); }
        static State enabled() { return State(Kind::enabled, {}); }

        Kind kind() const { return kind_; }
        // What the system said when registering failed (kind failed only).
        const QString& failureText() const { return text_; }
        bool operator==(const State&) const = default;

    private:
        State(Kind kind, QString text) : kind_(kind), text_(std::move(text)) {}
        Kind kind_ = Kind::notInstalled;
        QString text_;
    };

    // The property-list name of the helper's launch daemon in the app's bundle.
    static constexpr const char* daemonPlistName = helperPlistName;
    // A call that gets no reply within this time counts as refused.
    static constexpr Duration replyTimeout = 30s;

    // Use shared(); made public only for the shared-object registry.
    Helper();
    ~Helper() override;
    static Helper& shared();

    const State& state() const { return state_; }
    void setState(const State& state);

    // Reads the daemon's registration into state; a failure stays while the daemon is not registered.
    void refresh();
    // Registers the daemon and refreshes; opens Login Items in System Settings when the user still has
    // to allow it.
    void install();

    // Throw TumblerError: needsSetup "Install the helper first." unless the state is enabled; failed
    // "macOS didn't accept the change." when the helper answers false, cannot be reached or does not
    // answer within replyTimeout.
    QCoro::Task<> setPowerMode(QString mode, qint64 battery, qint64 charger);
    QCoro::Task<> flushDNS();

Q_SIGNALS:
    void stateChanged();

private:
    using Send = std::function<void(TumblersHelperXPC& remote, std::function<void(bool)> reply)>;
    QCoro::Task<> call(Send send);
    std::shared_ptr<platform::xpc::Connection> makeConnection();

    State state_;
    const platform::services::DaemonService service_;
    // The cached connection; none until the first call and again after it was interrupted or invalidated.
    std::shared_ptr<platform::xpc::Connection> connection_;
};

} // namespace tumblers
