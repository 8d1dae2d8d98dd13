// ServiceManagement and launchd of the simulated Mac. Registering a launch daemon copies its property
// list from the app's bundle to /Library/LaunchDaemons, with the absolute path of its program; the user's
// approval is a Boolean per daemon in the background-items file. A client's connection to a Mach service
// starts the daemon that publishes it when none runs: launchd binds the service's socket, starts the
// program with a clean environment and the socket, and connects.

#include "platform/services/services.h"

#include "platform/core/home.h"
#include "platform/apps/process_info.h"
#include "support/shared.h"
#include "platform/sim/control.h"
#include "platform/core/sim/launchd.h"
#include "platform/sim/fresh_state.h"
#include "platform/sim/preferences/plist_codec.h"
#include "platform/apps/workspace.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QProcess>
#include <QSaveFile>
#include <QUrl>

#include <cerrno>
#include <utility>
#include <cstring>

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace tumblers::platform {

namespace {

const QString launchDaemonsFolder = QStringLiteral("/Library/LaunchDaemons");

QVariantMap readPlist(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly) || file.size() > 1024 * 1024)
        return {};
    const auto value = sim::parsePropertyList(file.readAll());
    return value ? value->toMap() : QVariantMap();
}

bool writePlist(const QString& path, const QVariantMap& values, QString* error)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    const auto bytes = sim::writePropertyList(values);
    QSaveFile file(path);
    if (!bytes || !file.open(QIODevice::WriteOnly) || file.write(*bytes) != bytes->size() || !file.commit()) {
        if (error)
            *error = file.errorString();
        return false;
    }
    return true;
}

// A launch daemon's property list that launchd can use: a label, a program and Mach services.
struct DaemonDefinition {
    QString label;
    QString program; // absolute path on the host
    QVariantMap machServices;
};

std::optional<DaemonDefinition> definitionIn(const QVariantMap& plist)
{
    DaemonDefinition definition;
    definition.label = plist.value(QStringLiteral("Label")).toString();
    definition.program = plist.value(QStringLiteral("Program")).toString();
    definition.machServices = plist.value(QStringLiteral("MachServices")).toMap();
    if (definition.label.isEmpty() || definition.program.isEmpty() || definition.machServices.isEmpty())
        return std::nullopt;
    return definition;
}

QString registeredPlist(const QString& plistName)
{
    return systemPath(launchDaemonsFolder + QLatin1Char('/') + plistName);
}

QString bundledPlist(const QString& plistName)
{
    return bundlePath() + QStringLiteral("/Library/LaunchDaemons/") + plistName;
}

bool isAllowed(const QString& plistName)
{
    const QVariant allowed = readPlist(sim::backgroundItemsFile()).value(plistName);
    return allowed.typeId() == QMetaType::Bool && allowed.toBool();
}

// --- launchd's record of the daemons it started --------------------------------------------------

// How long a daemon that launchd started waits for its first client before it ends.
constexpr std::chrono::milliseconds defaultIdleExit{10'000};

struct Launchd {
    QList<sim::DaemonRun> runs;
    int generation = 0;
    std::chrono::milliseconds idleExit = defaultIdleExit;
};

Launchd& launchdState()
{
    static Launchd state;
    static const bool registered = [] {
        Shared::onReset([] {
            state.runs.clear();
            ++state.generation;
            state.idleExit = defaultIdleExit;
        });
        return true;
    }();
    Q_UNUSED(registered);
    return state;
}

// The daemons' processes, whatever the generation, until each has ended.
QList<QPointer<QProcess>>& daemonProcesses()
{
    static QList<QPointer<QProcess>> processes;
    return processes;
}

int fail(QString* error, const QString& reason)
{
    if (error)
        *error = reason;
    return -1;
}

bool socketAddress(const QString& path, sockaddr_un& address)
{
    const QByteArray encoded = QFile::encodeName(path);
    std::memset(&address, 0, sizeof address);
    address.sun_family = AF_UNIX;
    if (encoded.size() >= qsizetype(sizeof address.sun_path))
        return false;
    std::memcpy(address.sun_path, encoded.constData(), size_t(encoded.size()));
    return true;
}

int connectTo(const sockaddr_un& address, int* connectError)
{
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        *connectError = errno;
        return -1;
    }
    if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
        *connectError = errno;
        ::close(fd);
        return -1;
    }
    return fd;
}

// Binds a fresh listening socket at the service's path, replacing the socket of a daemon that has ended.
int listenAt(const QString& path, const sockaddr_un& address, QString* error)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    struct stat st {};
    if (::lstat(address.sun_path, &st) == 0) {
        if (!S_ISSOCK(st.st_mode))
            return fail(error, QStringLiteral("%1 is not a socket").arg(path));
        ::unlink(address.sun_path);
    }
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return fail(error, QString::fromLocal8Bit(std::strerror(errno)));
    if (::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 || ::listen(fd, 64) != 0) {
        const int reason = errno;
        ::close(fd);
        return fail(error, QString::fromLocal8Bit(std::strerror(reason)));
    }
    return fd;
}

// Starts the daemon with the service's listening socket; false with the reason when it does not start.
bool launch(const DaemonDefinition& daemon, const QString& service, int listener, QString* error)
{
    auto* process = new QProcess();
    process->setProgram(daemon.program);
    // Daemons get a clean environment of launchd's, never the client's.
    QProcessEnvironment environment;
    environment.insert(QStringLiteral("TUMBLERS_HOME"), home());
    environment.insert(QStringLiteral("PATH"), QStringLiteral("/usr/bin:/bin:/usr/sbin:/sbin"));
    environment.insert(QString::fromLatin1(sim::launchd::serviceVariable), service);
    environment.insert(QString::fromLatin1(sim::launchd::socketVariable), QString::number(listener));
    environment.insert(QString::fromLatin1(sim::launchd::idleExitVariable),
                       QString::number(launchdState().idleExit.count()));
    process->setProcessEnvironment(environment);
    process->setStandardInputFile(QProcess::nullDevice());
    process->setStandardOutputFile(QProcess::nullDevice());
    process->setStandardErrorFile(QProcess::nullDevice());
    process->setWorkingDirectory(systemPath(QStringLiteral("/")));
    QDir().mkpath(process->workingDirectory());
    process->setChildProcessModifier([listener] {
        // Only async-signal-safe calls here. The daemon gets no open file of the client's but the service's
        // socket, and a session of its own.
        if (::close_range(3, ~0U, CLOSE_RANGE_CLOEXEC) != 0) {
            for (int fd = 3; fd < 4096; ++fd)
                ::fcntl(fd, F_SETFD, FD_CLOEXEC);
        }
        ::fcntl(listener, F_SETFD, 0);
        ::setsid();
    });
    process->start();
    if (!process->waitForStarted(10'000)) {
        fail(error, process->errorString());
        delete process;
        return false;
    }

    Launchd& state = launchdState();
    const int generation = state.generation;
    const qint64 pid = process->processId();
    state.runs.append({daemon.label, pid, daemon.program, true, -1, false});
    daemonProcesses().append(process);
    QObject::connect(process, &QProcess::finished, process,
                     [process, pid, generation](int exitCode, QProcess::ExitStatus status) {
                         Launchd& state = launchdState();
                         if (state.generation == generation) {
                             for (sim::DaemonRun& run : state.runs) {
                                 if (run.pid == pid && run.running) {
                                     run.running = false;
                                     run.exitStatus = exitCode;
                                     run.crashed = status == QProcess::CrashExit;
                                 }
                             }
                         }
                         process->deleteLater();
                     });
    // The process object is never destroyed while the daemon runs (that would kill it): launchd's
    // daemons outlive their clients.
    return true;
}

// Starts the registered daemon that publishes the service on a fresh socket at `path`; false with the
// reason when there is none, it is not allowed, or it does not start.
bool startDaemon(const QString& name, const QString& path, const sockaddr_un& address, QString* error)
{
    // The registered daemon that publishes the service.
    std::optional<DaemonDefinition> daemon;
    QString plistName;
    const QDir folder(systemPath(launchDaemonsFolder));
    for (const QFileInfo& info : folder.entryInfoList({QStringLiteral("*.plist")}, QDir::Files, QDir::Name)) {
        const auto definition = definitionIn(readPlist(info.filePath()));
        if (definition && definition->machServices.value(name).toBool()) {
            daemon = definition;
            plistName = info.fileName();
            break;
        }
    }
    if (!daemon) {
        fail(error, QStringLiteral("No launch daemon publishes the Mach service %1.").arg(name));
        return false;
    }
    if (!isAllowed(plistName)) {
        fail(error, QStringLiteral("The launch daemon %1 is not allowed to run.").arg(daemon->label));
        return false;
    }

    // Connections wait in the socket's queue until the daemon takes them.
    const int listener = listenAt(path, address, error);
    if (listener < 0)
        return false;
    const bool started = launch(*daemon, name, listener, error);
    ::close(listener);
    if (!started)
        ::unlink(address.sun_path);
    return started;
}

QString& loginItemRefusal()
{
    return sim::freshState<QString>();
}

} // namespace

namespace services {

ServiceError::ServiceError(QString description)
    : description_(std::move(description)), utf8_(description_.toUtf8())
{
}

DaemonService::DaemonService(QString plistName) : plistName_(std::move(plistName)) {}

Status DaemonService::status() const
{
    if (QFileInfo::exists(registeredPlist(plistName_)))
        return isAllowed(plistName_) ? Status::enabled : Status::requiresApproval;
    return QFileInfo::exists(bundledPlist(plistName_)) ? Status::notRegistered : Status::notFound;
}

void DaemonService::registerService() const
{
    const QString source = bundledPlist(plistName_);
    if (!QFileInfo::exists(source))
        throw ServiceError(QStringLiteral("The operation couldn’t be completed. (No launch daemon named %1 in the app.)")
                               .arg(plistName_));
    QVariantMap plist = readPlist(source);
    const QString bundleProgram = plist.value(QStringLiteral("BundleProgram")).toString();
    const QString program = QDir::cleanPath(bundlePath() + QLatin1Char('/') + bundleProgram);
    plist.remove(QStringLiteral("BundleProgram"));
    plist.insert(QStringLiteral("Program"), program);
    if (bundleProgram.isEmpty() || !program.startsWith(bundlePath() + QLatin1Char('/')) || !definitionIn(plist))
        throw ServiceError(QStringLiteral("The operation couldn’t be completed. (The property list of %1 is invalid.)")
                               .arg(plistName_));
    QString reason;
    if (!writePlist(registeredPlist(plistName_), plist, &reason))
        throw ServiceError(QStringLiteral("The operation couldn’t be completed. (%1)").arg(reason));
    if (!isAllowed(plistName_))
        throw ServiceError(QStringLiteral("Operation not permitted"));
}

namespace mainApp {

Status status()
{
    const QVariant on = readPlist(sim::loginItemsFile()).value(appDomain());
    return on.typeId() == QMetaType::Bool && on.toBool() ? Status::enabled : Status::notRegistered;
}

static void setLoginItem(bool on)
{
    if (!loginItemRefusal().isEmpty())
        throw ServiceError(loginItemRefusal());
    QVariantMap items = readPlist(sim::loginItemsFile());
    if (on)
        items.insert(appDomain(), true);
    else
        items.remove(appDomain());
    QString reason;
    if (!writePlist(sim::loginItemsFile(), items, &reason))
        throw ServiceError(QStringLiteral("The operation couldn’t be completed. (%1)").arg(reason));
}

void registerService()
{
    setLoginItem(true);
}

void unregisterService()
{
    setLoginItem(false);
}

} // namespace mainApp

void openSystemSettingsLoginItems()
{
    Workspace::shared().openURL(QUrl(QStringLiteral("x-apple.systempreferences:com.apple.LoginItems-Settings.extension")));
}

int connectToMachService(const QString& name, QString* error)
{
    const QString path = machServicePath(name);
    sockaddr_un address{};
    if (!socketAddress(path, address))
        return fail(error, QStringLiteral("The path of the Mach service is too long: %1").arg(path));
    int reason = 0;
    if (const int fd = connectTo(address, &reason); fd >= 0)
        return fd;
    if (reason != ECONNREFUSED && reason != ENOENT)
        return fail(error, QString::fromLocal8Bit(std::strerror(reason)));

    // Nobody listens: start the daemon.
    if (!startDaemon(name, path, address, error))
        return -1;
    const int fd = connectTo(address, &reason);
    if (fd < 0)
        return fail(error, QString::fromLocal8Bit(std::strerror(reason)));
    return fd;
}

} // namespace services

namespace sim {

QString backgroundItemsFile()
{
    return systemPath(QStringLiteral("/private/var/db/BackgroundItems.plist"));
}

QString loginItemsFile()
{
    return systemPath(QStringLiteral("/private/var/db/LoginItems.plist"));
}

void refuseLoginItemChanges(const QString& message)
{
    loginItemRefusal() = message;
}

void setBackgroundItemAllowed(const QString& plistName, bool allowed)
{
    QVariantMap items = readPlist(backgroundItemsFile());
    items.insert(plistName, allowed);
    writePlist(backgroundItemsFile(), items, nullptr);
}

QList<DaemonRun> daemonRuns()
{
    return launchdState().runs;
}

void setDaemonIdleExit(std::chrono::milliseconds idle)
{
    launchdState().idleExit = idle;
}

bool kickstartDaemon(const QString& machService, QString* error)
{
    const QString path = services::machServicePath(machService);
    sockaddr_un address{};
    if (!socketAddress(path, address)) {
        fail(error, QStringLiteral("The path of the Mach service is too long: %1").arg(path));
        return false;
    }
    return startDaemon(machService, path, address, error);
}

void endDaemons()
{
    for (const QPointer<QProcess>& process : std::exchange(daemonProcesses(), {})) {
        if (!process)
            continue;
        if (process->state() != QProcess::NotRunning && !process->waitForFinished(2000)) {
            process->kill();
            process->waitForFinished(2000);
        }
        delete process.data();
    }
}

} // namespace sim

} // namespace tumblers::platform
