// Running apps of the simulated Mac, kept in memory. The Mac starts with Finder in front, the Dock,
// Control Center and this app.

#include "platform/apps/workspace.h"


#include "support/clock.h"
#include "platform/core/home.h"
#include "platform/apps/process_info.h"
#include "support/shared.h"
#include "platform/sim/devices/background_sounds_control.h"
#include "platform/sim/fresh_state.h"
#include "platform/sim/mac_start.h"
#include "platform/sim/apps/workspace_control.h"
#include "platform/sim/screens/menu_bar_control.h"
#include "platform/runtime/tools.h"

#include <QFileInfo>
#include <QGuiApplication>
#include <QThread>
#include <QRegularExpression>

#include <map>

namespace tumblers::platform {

namespace {

struct SimApp {
    RunningApp app;
    bool refusesHide = false;
    bool refusesQuit = false;
};

struct State {
    std::map<qint32, SimApp> apps; // pid order is launch order
    qint32 nextPid = 200;
    qint32 ownPid = 0;
    Duration relaunchDelay = 300ms;
    QList<QUrl> opened;
};

State& state();

const QStringList relaunchedBySystem = {QStringLiteral("com.apple.finder"), QStringLiteral("com.apple.dock"),
                                        QStringLiteral("com.apple.controlcenter")};

qint32 addApp(const sim::AppSpec& spec)
{
    State& s = state();
    SimApp entry;
    entry.app.pid = s.nextPid++;
    entry.app.bundleID = spec.bundleID;
    entry.app.name = spec.name;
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
void startUp(State& s)
{
    addApp({QStringLiteral("com.apple.dock"), QStringLiteral("Dock"), ActivationPolicy::accessory,
            QStringLiteral("/System/Library/CoreServices/Dock.app")});
    addApp({QStringLiteral("com.apple.controlcenter"), QStringLiteral("ControlCenter"), ActivationPolicy::accessory,
            QStringLiteral("/System/Library/CoreServices/ControlCenter.app")});
    const qint32 finder = addApp({QStringLiteral("com.apple.finder"), QStringLiteral("Finder"),
                                  ActivationPolicy::regular, QStringLiteral("/System/Library/CoreServices/Finder.app")});
    s.apps[finder].app.active = true;
    s.ownPid = addApp({QString::fromLatin1(bundleIdentifier), QStringLiteral("Tumblers"), ActivationPolicy::accessory,
                       QStringLiteral("/Applications/Tumblers.app")});
    // A Mac on a real display has a full menu bar, can hide its icons and plays background sounds.
    if (qGuiApp && QGuiApplication::platformName() != QLatin1String("offscreen")) {
        sim::installMenuBar();
        sim::installMenuBarHiding();
        sim::installBackgroundSounds();
    }
}

State& state()
{
    // Lives with the shared Workspace so that every test starts from a fresh Mac.
    return sim::freshState<State>(startUp);
}

} // namespace

void sim::startMac()
{
    const QCoreApplication* app = QCoreApplication::instance();
    if (app && QThread::currentThread() == app->thread())
        state();
}

namespace {

SimApp* find(qint32 pid)
{
    auto& apps = state().apps;
    auto it = apps.find(pid);
    return it == apps.end() ? nullptr : &it->second;
}

void removeApp(qint32 pid)
{
    State& s = state();
    auto it = s.apps.find(pid);
    if (it == s.apps.end())
        return;
    const RunningApp gone = it->second.app;
    s.apps.erase(it);
    Q_EMIT Workspace::shared().didTerminateApplication(gone);
    if (relaunchedBySystem.contains(gone.bundleID)) {
        sim::AppSpec spec{gone.bundleID, gone.name, gone.policy, gone.bundlePath};
        Clock::after(s.relaunchDelay, &Workspace::shared(), [spec, wasActive = gone.active] {
            const qint32 pid = addApp(spec);
            Q_EMIT Workspace::shared().didLaunchApplication(*Workspace::shared().app(pid));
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
    for (const auto& [pid, entry] : state().apps)
        list.append(entry.app);
    return list;
}

QList<RunningApp> Workspace::runningApps(const QString& bundleID) const
{
    QList<RunningApp> list;
    for (const auto& [pid, entry] : state().apps) {
        if (entry.app.bundleID == bundleID)
            list.append(entry.app);
    }
    return list;
}

std::optional<RunningApp> Workspace::app(qint32 pid) const
{
    if (const SimApp* entry = find(pid))
        return entry->app;
    return std::nullopt;
}

std::optional<RunningApp> Workspace::frontmostApp() const
{
    for (const auto& [pid, entry] : state().apps) {
        if (entry.app.active)
            return entry.app;
    }
    return std::nullopt;
}

RunningApp Workspace::currentApp() const
{
    return app(state().ownPid).value_or(RunningApp{});
}

bool Workspace::hide(qint32 pid)
{
    SimApp* entry = find(pid);
    if (!entry || entry->refusesHide)
        return false;
    sim::setHidden(pid, true);
    return true;
}

bool Workspace::unhide(qint32 pid)
{
    if (!find(pid))
        return false;
    sim::setHidden(pid, false);
    return true;
}

namespace sim {
void setHidden(qint32 pid, bool hidden)
{
    SimApp* entry = find(pid);
    if (!entry)
        return;
    if (hidden && !entry->app.hidden) {
        entry->app.hidden = true;
        const bool wasActive = entry->app.active;
        entry->app.active = false;
        Q_EMIT Workspace::shared().didHideApplication(entry->app);
        if (wasActive)
            Q_EMIT Workspace::shared().didDeactivateApplication(entry->app);
    } else if (!hidden && entry->app.hidden) {
        entry->app.hidden = false;
        Q_EMIT Workspace::shared().didUnhideApplication(entry->app);
    }
}
} // namespace sim

bool Workspace::activate(qint32 pid)
{
    if (!find(pid))
        return false;
    sim::activateApp(pid);
    return true;
}

bool Workspace::terminate(qint32 pid)
{
    SimApp* entry = find(pid);
    if (!entry || entry->refusesQuit)
        return false;
    removeApp(pid);
    return true;
}

bool Workspace::forceTerminate(qint32 pid)
{
    if (!find(pid))
        return false;
    removeApp(pid);
    return true;
}

bool Workspace::openURL(const QUrl& url)
{
    if (!url.isValid() || url.scheme().isEmpty())
        return false;
    state().opened.append(url);
    return true;
}

namespace sim {

qint32 launchApp(const AppSpec& spec)
{
    const qint32 pid = addApp(spec);
    Q_EMIT Workspace::shared().didLaunchApplication(*Workspace::shared().app(pid));
    return pid;
}

void activateApp(qint32 pid)
{
    SimApp* target = find(pid);
    if (!target || target->app.active)
        return;
    for (auto& [other, entry] : state().apps) {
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
    if (SimApp* entry = find(pid))
        entry->app.finishedLaunching = finished;
}

void setRelaunchDelay(Duration delay)
{
    state().relaunchDelay = delay;
}

int killAppsNamed(const QString& name)
{
    QList<qint32> victims;
    for (const auto& [pid, entry] : state().apps) {
        if (entry.app.name == name && pid != state().ownPid)
            victims.append(pid);
    }
    for (qint32 pid : victims)
        removeApp(pid);
    return int(victims.size());
}

QList<QUrl> openedURLs()
{
    return state().opened;
}

} // namespace sim

} // namespace tumblers::platform
