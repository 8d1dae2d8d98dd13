#pragma once

#include <QString>

#include <exception>

namespace tumblers::platform::services {

// A launch daemon's registration with the system.
enum class Status { notRegistered, enabled, requiresApproval, notFound };

// Why the system did not do what was asked, in its own words.
class ServiceError : public std::exception {
public:
    explicit ServiceError(QString description);
    const QString& localizedDescription() const { return description_; }
    const char* what() const noexcept override { return utf8_.constData(); }

private:
    QString description_;
    QByteArray utf8_;
};

// A launch daemon that the app carries in its bundle, under Library/LaunchDaemons/<plistName>. Its property
// list names its Label, its BundleProgram (a path inside the bundle) and its MachServices.
// Registering puts it among the system's launch daemons; it may run only once the user has allowed it
// under Login Items in System Settings.
class DaemonService {
public:
    explicit DaemonService(QString plistName);

    const QString& plistName() const { return plistName_; }
    Status status() const;
    // Throws ServiceError when the daemon cannot be registered, and also when it was registered but still
    // waits for the user's approval (status() then reads requiresApproval).
    void registerService() const;

private:
    QString plistName_;
};

// The app itself as a login item (the main-app service): opened by the system when the user logs in.
namespace mainApp {
Status status();
// Each throws ServiceError when the system refuses.
void registerService();
void unregisterService();
} // namespace mainApp

// Opens the Login Items settings of System Settings, where the user allows background items.
void openSystemSettingsLoginItems();

// What launchd does when a client connects to a Mach service: it finds the registered daemon that
// publishes the service, starts it when it is allowed and not running, and connects. Returns a connected
// Unix-domain socket, or -1 with the reason.
int connectToMachService(const QString& name, QString* error = nullptr);

// The daemon's side of the same: the listening socket of the Mach service that launchd started this
// process for; -1 (with the reason) when it did not.
int checkIn(const QString& name, QString* error = nullptr);

// Where a Mach service's socket lies in the simulated Mac.
QString machServicePath(const QString& name);

} // namespace tumblers::platform::services
