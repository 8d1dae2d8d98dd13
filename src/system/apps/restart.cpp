/*
 * Kills a system app by process name and polls the workspace until a successor is up, or gives up
 * after 40 checks 100 ms apart.
 */
#include "system/apps/restart.h"

#include "support/clock.h"
#include "platform/apps/workspace.h"
#include "system/tools/command.h"

#include <optional>

namespace tumblers {

namespace {
constexpr int maxChecks = 40;
constexpr Duration restartCheckInterval = 100ms;

std::optional<platform::RunningApp> firstRunning(const QString& bundleID)
{
    const auto apps = platform::Workspace::shared().runningApps(bundleID);
    if (apps.isEmpty())
        return std::nullopt;
    return apps.first();
}
} // namespace

QCoro::Task<> Restart::app(QString name)
{
    const QString bundleID = QStringLiteral("com.apple.") + name.toLower();
    // Must be read before the kill, as the old pid is what tells the new process from the old one.
    const auto before = firstRunning(bundleID);

    const QStringList arguments{name};
    co_await Command::run(QStringLiteral("/usr/bin/killall"), arguments);

    for (int check = 0; check < maxChecks; ++check) {
        const auto now = firstRunning(bundleID);
        // The old process may still be listed just after the kill, hence the pid test. If none ran
        // before, the first one that finished launching will do.
        if (now && (!before || now->pid != before->pid) && now->finishedLaunching)
            co_return;
        co_await Clock::sleep(restartCheckInterval);
    }
}

} // namespace tumblers
