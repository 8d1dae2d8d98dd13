/*
 * Picks the running apps to quit, asks them to terminate, and counts the Trash through a Finder
 * script. Picking and quitting are separate steps, so a caller can look at the list before passing
 * it on.
 */
#include "system/apps/other_apps.h"

#include "system/apps/kept_apps.h"
#include "system/tools/script.h"

#include <QRegularExpression>

namespace tumblers {

QList<platform::RunningApp> OtherApps::toQuit()
{
    auto& workspace = platform::Workspace::shared();
    std::optional<platform::RunningApp> target = KeptApps::shared().subject();
    if (!target)
        target = workspace.frontmostApp();
    const qint32 own = workspace.currentApp().pid;

    QList<platform::RunningApp> apps;
    for (const platform::RunningApp& app : workspace.runningApps()) {
        if (app.policy != platform::ActivationPolicy::regular)
            continue;
        // Compares by pid, so a second process with the target's bundle id is not spared by this
        // test. Without a target only this app is left out here.
        if ((target && app.pid == target->pid) || app.pid == own)
            continue;
        if (app.bundleID == QLatin1String("com.apple.finder") || KeptApps::shared().keeps(app))
            continue;
        apps.append(app);
    }
    return apps;
}

int OtherApps::quit(const QList<platform::RunningApp>& apps)
{
    int accepted = 0;
    for (const platform::RunningApp& app : apps) {
        if (platform::Workspace::shared().terminate(app.pid))
            ++accepted;
    }
    return accepted;
}

int Trash::count()
{
    const std::optional<QString> out =
        Script::run(QStringLiteral("tell application \"Finder\" to count items of trash"), Script::App::finder);
    if (!out)
        return 0;
    // Accepts nothing but a whole number: "12" gives 12, "12 items" gives 0. Digits too large for
    // an int pass the pattern but fail toInt() and also give 0.
    static const QRegularExpression number(QStringLiteral("^[+-]?\\d+$"));
    if (!number.match(*out).hasMatch())
        return 0;
    bool ok = false;
    const int count = out->toInt(&ok, 10);
    return ok ? count : 0;
}

} // namespace tumblers
