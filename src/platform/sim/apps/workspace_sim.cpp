// Running apps of the simulated Mac, kept in memory. The Mac starts with Finder in front, the Dock,
// Control Center and this app.

#include "platform/apps/workspace.h"


#include "support/clock.h"
#include "platform/core/home.h"
#include "platform/apps/process_info.h"
#include "platform/apps/system_settings.h"
#include "support/shared.h"
#include "platform/sim/devices/background_sounds_control.h"
#include "platform/sim/fresh_state.h"
#include "platform/sim/mac_start.h"
#include "platform/sim/apps/workspace_control.h"
#include "platform/sim/screens/menu_bar_control.h"
#include "platform/runtime/tools.h"

#include <QFileInfo>
#include <QGuiApplication>
#include <QProcess>
#include <QStandardPaths>
#include <QThread>
#include <QRegularExpression>

#include <map>

namespace tumblers::platform {

namespace {

// Pairs the record handed out to callers with two answers the app gives. refusesHide is read in
// Workspace::hide and refusesQuit in Workspace::terminate; setHidden, quitApp and forceTerminate
// go ahead without looking at them.
struct SimApp {
    RunningApp app;
    bool refusesHide = false;
    bool refusesQuit = false;
};

struct WorkspaceState {
    std::map<qint32, SimApp> apps; // pid order is launch order
    // Start-up uses 200 to 203 (Dock, Control Center, Finder, this app), so the first app launched
    // afterwards gets 204. Numbers are not reused.
    qint32 nextPid = 200;
    qint32 ownPid = 0;
    Duration relaunchDelay = 300ms;
    QList<QUrl> opened;
    std::optional<bool> hostOpens; // set by tests
};

// Declared early because openOnHost and addApp need it, while its definition needs
// workspaceStartUp, which itself calls addApp.
WorkspaceState& workspaceState();

// Web and mail addresses are the host's: the desktop's browser or mail app opens them.
bool hostHandles(const QString& scheme)
{
    static const QStringList schemes = {QStringLiteral("http"), QStringLiteral("https"), QStringLiteral("mailto")};
    return schemes.contains(scheme.toLower());
}

// Opens the address with the desktop's handler of its scheme; false when the desktop has none. Without
// a display (tests, pictures) it counts as opened unless a test said otherwise.
bool openOnHost(const QUrl& url)
{
    // A test's answer comes before the display check and the desktop lookup, so it holds on every
    // platform plugin and starts no process.
    if (const std::optional<bool> opens = workspaceState().hostOpens)
        return *opens;
    if (!qGuiApp || QGuiApplication::platformName() == QLatin1String("offscreen"))
        return true;
    const QString opener = QStandardPaths::findExecutable(QStringLiteral("xdg-open"));
    if (opener.isEmpty())
        return false;
    // xdg-open can use the browser named in BROWSER even when no handler is registered, so web
    // addresses then skip the query. Mail addresses still need a registered handler.
    bool handled = !qEnvironmentVariableIsEmpty("BROWSER") && url.scheme() != QLatin1String("mailto");
    if (!handled) {
        const QString mime = QStandardPaths::findExecutable(QStringLiteral("xdg-mime"));
        if (mime.isEmpty())
            return false;
        QProcess query;
        query.start(mime, {QStringLiteral("query"), QStringLiteral("default"),
                           QStringLiteral("x-scheme-handler/") + url.scheme().toLower()});
        // An empty answer with exit code 0 means that no handler is registered, so the output has
        // to be checked too. A query that takes longer than 3 seconds counts as no handler; the
        // caller blocks for that time.
        handled = query.waitForFinished(3000) && query.exitStatus() == QProcess::NormalExit &&
                  query.exitCode() == 0 && !query.readAllStandardOutput().trimmed().isEmpty();
    }
    // The address goes as one argument: no shell reads it.
    return handled && QProcess::startDetached(opener, {url.toString(QUrl::FullyEncoded)});
}

const QStringList relaunchedBySystem = {QStringLiteral("com.apple.finder"), QStringLiteral("com.apple.dock"),
                                        QStringLiteral("com.apple.controlcenter")};

// Stores the app without sending a signal and leaves it inactive. Callers that want listeners to
// know send didLaunchApplication themselves, as launchApp and the relaunch in removeApp do.
qint32 addApp(const sim::AppSpec& spec)
{
    // During start-up this runs inside workspaceStartUp, so it relies on getting the state that is
    // being filled, not a second one.
    WorkspaceState& s = workspaceState();
    SimApp entry;
    entry.app.pid = s.nextPid++;
    entry.app.bundleID = spec.bundleID;
    entry.app.name = spec.name;
    // The name "Kite" without a path gives "/Applications/Kite.app".
    entry.app.bundlePath =
        spec.bundlePath.isEmpty() ? QStringLiteral("/Applications/%1.app").arg(spec.name) : spec.bundlePath;
    entry.app.policy = spec.policy;
    entry.app.finishedLaunching = spec.finishedLaunching;
    entry.app.launchDate = Clock::now();
    entry.refusesHide = spec.refusesHide;
    entry.refusesQuit = spec.refusesQuit;
    s.apps.emplace(entry.app.pid, entry);
    return entry.app.pid;
}

// The Mac starts with the Dock, Control Center, Finder in front and this app.
void workspaceStartUp(WorkspaceState& s)
{
    addApp({QStringLiteral("com.apple.dock"), QStringLiteral("Dock"), ActivationPolicy::accessory,
            QStringLiteral("/System/Library/CoreServices/Dock.app")});
    addApp({QStringLiteral("com.apple.controlcenter"), QStringLiteral("ControlCenter"), ActivationPolicy::accessory,
            QStringLiteral("/System/Library/CoreServices/ControlCenter.app")});
    const qint32 finder = addApp({QStringLiteral("com.apple.finder"), QStringLiteral("Finder"),
                                  ActivationPolicy::regular, QStringLiteral("/System/Library/CoreServices/Finder.app")});
    // Set directly instead of through activateApp: the Mac starts with Finder already in front, so
    // no activation signal is sent.
    s.apps[finder].app.active = true;
    // currentApp looks this pid up, and killAppsNamed uses it to spare this app.
    s.ownPid = addApp({QString::fromLatin1(bundleIdentifier), QStringLiteral("Tumblers"), ActivationPolicy::accessory,
                       QStringLiteral("/Applications/Tumblers.app")});
    // A Mac on a real display has a full menu bar, can hide its icons and plays background sounds.
    if (qGuiApp && QGuiApplication::platformName() != QLatin1String("offscreen")) {
        sim::installMenuBar();
        sim::installMenuBarHiding();
        sim::installBackgroundSounds();
    }
}

WorkspaceState& workspaceState()
{
    // Lives with the shared Workspace so that every test starts from a fresh Mac.
    return sim::freshState<WorkspaceState>(workspaceStartUp);
}

} // namespace

// Asks for the state only to have it set up before anything else needs it. Without an application
// object, or on a thread other than the application's, it does nothing.
void sim::startMac()
{
    const QCoreApplication* app = QCoreApplication::instance();
    if (app && QThread::currentThread() == app->thread())
        workspaceState();
}

namespace {

// The pointer leads into the map: adding or removing other apps leaves it valid, removing this app
// does not. Null for an unknown pid.
SimApp* workspaceFind(qint32 pid)
{
    auto& apps = workspaceState().apps;
    auto it = apps.find(pid);
    return it == apps.end() ? nullptr : &it->second;
}

// The common end of quitApp, terminate, forceTerminate and killAppsNamed. An unknown pid is
// ignored. No other app moves to the front when the active one ends.
void removeApp(qint32 pid)
{
    WorkspaceState& s = workspaceState();
    auto it = s.apps.find(pid);
    if (it == s.apps.end())
        return;
    // Copied because erasing destroys the entry, while the signal and the relaunch still need its
    // data. Erasing comes first so that listeners no longer find the app among the running ones.
    const RunningApp gone = it->second.app;
    s.apps.erase(it);
    Q_EMIT Workspace::shared().didTerminateApplication(gone);
    if (relaunchedBySystem.contains(gone.bundleID)) {
        // Only identity, policy and path are carried over: the relaunched app refuses nothing, is
        // not hidden and has finished launching.
        sim::AppSpec spec{gone.bundleID, gone.name, gone.policy, gone.bundlePath};
        Clock::after(s.relaunchDelay, &Workspace::shared(), [spec, wasActive = gone.active] {
            // The app returns under a new pid: a Dock killed as 200 comes back as 204 if nothing
            // else was launched meanwhile.
            const qint32 pid = addApp(spec);
            Q_EMIT Workspace::shared().didLaunchApplication(*Workspace::shared().app(pid));
            // An app that was in front takes the front back, even from an app activated during the
            // delay.
            if (wasActive)
                sim::activateApp(pid);
        });
    }
}

} // namespace

Workspace& Workspace::shared()
{
    return Shared::instance<Workspace>();
}

QList<RunningApp> Workspace::runningApps() const
{
    QList<RunningApp> list;
    for (const auto& [pid, entry] : workspaceState().apps)
        list.append(entry.app);
    return list;
}

// Copies in launch order, so the first is the longest running instance; openFile relies on that.
// The identifier must match exactly, case included.
QList<RunningApp> Workspace::runningApps(const QString& bundleID) const
{
    QList<RunningApp> list;
    for (const auto& [pid, entry] : workspaceState().apps) {
        if (entry.app.bundleID == bundleID)
            list.append(entry.app);
    }
    return list;
}

std::optional<RunningApp> Workspace::app(qint32 pid) const
{
    if (const SimApp* entry = workspaceFind(pid))
        return entry->app;
    return std::nullopt;
}

// Empty after the active app quits or is hidden, until some app is activated. activateApp clears
// the old active flag before setting a new one, so the search can stop at the first hit.
std::optional<RunningApp> Workspace::frontmostApp() const
{
    for (const auto& [pid, entry] : workspaceState().apps) {
        if (entry.app.active)
            return entry.app;
    }
    return std::nullopt;
}

RunningApp Workspace::currentApp() const
{
    // This app can be ended like others, through quitApp for instance; the answer is then a
    // default RunningApp.
    return app(workspaceState().ownPid).value_or(RunningApp{});
}

// The refusal is checked here and not in sim::setHidden, which must work whatever the app answers.
// Hiding an app that is already hidden answers true and sends nothing.
bool Workspace::hide(qint32 pid)
{
    SimApp* entry = workspaceFind(pid);
    if (!entry || entry->refusesHide)
        return false;
    sim::setHidden(pid, true);
    return true;
}

bool Workspace::unhide(qint32 pid)
{
    if (!workspaceFind(pid))
        return false;
    sim::setHidden(pid, false);
    return true;
}

namespace sim {
void setHidden(qint32 pid, bool hidden)
{
    SimApp* entry = workspaceFind(pid);
    if (!entry)
        return;
    // Both flags change before the first signal, so a listener of didHideApplication already sees
    // the app as inactive. wasActive keeps the old value to decide on the second signal.
    if (hidden && !entry->app.hidden) {
        entry->app.hidden = true;
        const bool wasActive = entry->app.active;
        entry->app.active = false;
        Q_EMIT Workspace::shared().didHideApplication(entry->app);
        if (wasActive)
            Q_EMIT Workspace::shared().didDeactivateApplication(entry->app);
    } else if (!hidden && entry->app.hidden) {
        // Showing an app does not bring it to the front; that takes activateApp.
        entry->app.hidden = false;
        Q_EMIT Workspace::shared().didUnhideApplication(entry->app);
    }
}
} // namespace sim

bool Workspace::activate(qint32 pid)
{
    if (!workspaceFind(pid))
        return false;
    sim::activateApp(pid);
    return true;
}

bool Workspace::terminate(qint32 pid)
{
    SimApp* entry = workspaceFind(pid);
    if (!entry || entry->refusesQuit)
        return false;
    removeApp(pid);
    return true;
}

// Unlike terminate, this ignores refusesQuit and fails only for an unknown pid.
bool Workspace::forceTerminate(qint32 pid)
{
    if (!workspaceFind(pid))
        return false;
    removeApp(pid);
    return true;
}

namespace {

// Opens a file of the Mac's disk: an installed app starts (when it does not run) and comes to the
// front; another file opens when it is there. False when the Mac has nothing at the path.
bool openFile(const QUrl& url)
{
    Workspace& workspace = Workspace::shared();
    if (const std::optional<QString> bundleID = workspace.bundleIdentifier(url)) {
        // A running instance is reused, so opening the same app twice launches it once and the
        // second time only brings it forward.
        const QList<RunningApp> running = workspace.runningApps(*bundleID);
        const qint32 pid = running.isEmpty()
                               ? sim::launchApp({*bundleID, workspace.displayName(url.toLocalFile()).section(u'.', 0, 0),
                                                 ActivationPolicy::regular, QFileInfo(url.toLocalFile()).filePath()})
                               : running.first().pid;
        sim::activateApp(pid);
        return true;
    }
    return QFileInfo::exists(systemPath(url.toLocalFile()));
}

} // namespace

// An address joins the opened list only when its branch did not fail. Schemes that belong neither
// to files, System Settings nor the host fall through and count as opened.
bool Workspace::openURL(const QUrl& url)
{
    if (!url.isValid() || url.scheme().isEmpty())
        return false;
    if (url.isLocalFile()) {
        if (!openFile(url))
            return false;
    } else if (const std::optional<SystemSettingsPane> pane = SystemSettings::pane(url)) {
        // Without installed settings windows nothing is shown, yet the address still counts as
        // opened.
        if (SystemSettingsWindows* windows = SystemSettingsWindows::installed())
            windows->show(*pane);
    } else if (hostHandles(url.scheme()) && !openOnHost(url)) {
        return false;
    }
    workspaceState().opened.append(url);
    return true;
}

namespace sim {

qint32 launchApp(const AppSpec& spec)
{
    const qint32 pid = addApp(spec);
    // The app is already in the map here, so the lookup has a value to dereference and listeners
    // can find the new pid.
    Q_EMIT Workspace::shared().didLaunchApplication(*Workspace::shared().app(pid));
    return pid;
}

void activateApp(qint32 pid)
{
    SimApp* target = workspaceFind(pid);
    // Leaving early for an active app skips no unhiding: setHidden clears active and activation
    // clears hidden, so an app is never both.
    if (!target || target->app.active)
        return;
    // The old app steps back before the new one comes forward, so listeners get
    // didDeactivateApplication first, at a moment when no app is active.
    for (auto& [other, entry] : workspaceState().apps) {
        if (entry.app.active) {
            entry.app.active = false;
            Q_EMIT Workspace::shared().didDeactivateApplication(entry.app);
        }
    }
    target->app.active = true;
    target->app.hidden = false;
    Q_EMIT Workspace::shared().didActivateApplication(target->app);
}

void quitApp(qint32 pid)
{
    removeApp(pid);
}

void setFinishedLaunching(qint32 pid, bool finished)
{
    if (SimApp* entry = workspaceFind(pid))
        entry->app.finishedLaunching = finished;
}

void setRelaunchDelay(Duration delay)
{
    workspaceState().relaunchDelay = delay;
}

int killAppsNamed(const QString& name)
{
    // The pids are gathered first because removeApp erases from the map that the loop walks
    // through.
    QList<qint32> victims;
    for (const auto& [pid, entry] : workspaceState().apps) {
        if (entry.app.name == name && pid != workspaceState().ownPid)
            victims.append(pid);
    }
    for (qint32 pid : victims)
        removeApp(pid);
    // Includes apps that the Mac will relaunch: killing the Dock returns 1 although it comes back
    // after the delay.
    return int(victims.size());
}

QList<QUrl> openedURLs()
{
    return workspaceState().opened;
}

void setHostOpens(std::optional<bool> opens)
{
    workspaceState().hostOpens = opens;
}

} // namespace sim

} // namespace tumblers::platform
