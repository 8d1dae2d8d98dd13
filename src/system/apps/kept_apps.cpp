/*
 * Decides which apps are left alone and which app an action is aimed at. Edits to the list go
 * through setIds(), which stores it and announces real changes; the sets of the running modes live
 * in memory only. keeps() joins both sources, and isEligible() builds on it to filter the
 * candidates that subject() and the activation observer consider. start() has to run before a
 * last-used app is remembered, since nothing else sets it.
 */
#include "system/apps/kept_apps.h"

#include "support/localization.h"
#include "platform/apps/process_info.h"
#include "support/shared.h"
#include "system/preferences/prefs.h"
#include "support/stored_value.h"
#include "system/display/window_list.h"
#include "support/notifying.h"

#include <algorithm>
#include <functional>

namespace tumblers {

namespace {

const QString storedKey = QStringLiteral("keptApps");

} // namespace

const QStringList KeptApps::defaultIds = {
    QStringLiteral("com.wrenfield.Glowpane"),       QStringLiteral("com.timpler.screenstudio"),
    QStringLiteral("dev.recordly.app"),             QStringLiteral("pl.maketheweb.cleanshotx"),
    QStringLiteral("com.loom.desktop"),             QStringLiteral("com.obsproject.obs-studio"),
    QStringLiteral("com.wulkano.kap"),              QStringLiteral("com.apple.QuickTimePlayerX"),
    QStringLiteral("com.apple.screenshot.launcher"), QStringLiteral("us.zoom.xos"),
    QStringLiteral("com.microsoft.teams2"),         QStringLiteral("com.apple.FaceTime"),
    QStringLiteral("Cisco-Systems.Spark"),
};

KeptApps& KeptApps::shared()
{
    return Shared::instance<KeptApps>();
}

KeptApps::KeptApps() : ids_(storedStrings(Prefs::get(storedKey, platform::appDomain())).value_or(defaultIds)) {}

void KeptApps::setIds(QStringList value)
{
    // Storing happens even when the list is unchanged, so assigning the defaults once writes them
    // out as the user's own list. It comes before the signal, so a listener that reads the
    // preference finds the new list.
    const bool changed = assignChanged(ids_, std::move(value));
    store();
    if (changed)
        Q_EMIT idsChanged();
}

void KeptApps::setInModes(QHash<QUuid, QSet<QString>> value)
{
    setNotifying(*this, inModes_, std::move(value), &KeptApps::inModesChanged);
}

void KeptApps::store() const
{
    QVariantList list;
    for (const QString& id : ids_)
        list.append(id);
    Prefs::set(storedKey, list, platform::appDomain());
}

bool KeptApps::keeps(const platform::RunningApp& app) const
{
    // An app without a bundle identifier can't be matched against any list, so it counts as not
    // kept.
    if (app.bundleID.isEmpty())
        return false;
    if (ids_.contains(app.bundleID))
        return true;
    return std::any_of(inModes_.cbegin(), inModes_.cend(),
                       [&](const QSet<QString>& kept) { return kept.contains(app.bundleID); });
}

bool KeptApps::isEligible(const platform::RunningApp& app) const
{
    return app.pid != platform::Workspace::shared().currentApp().pid
        && app.policy == platform::ActivationPolicy::regular && !keeps(app);
}

std::optional<platform::RunningApp> KeptApps::subject() const
{
    if (auto owner = WindowList::topOwner([this](const platform::RunningApp& app) { return isEligible(app); }))
        return owner;
    auto& workspace = platform::Workspace::shared();
    if (auto front = workspace.frontmostApp(); front && isEligible(*front))
        return front;
    if (lastWorkedIn_)
        return workspace.app(lastWorkedIn_->pid);
    return std::nullopt;
}

void KeptApps::start()
{
    if (activationObserver_)
        return;
    auto& workspace = platform::Workspace::shared();
    // The app already in front sends no activation for the observer to catch, so it is recorded
    // here.
    if (auto front = workspace.frontmostApp(); front && isEligible(*front))
        lastWorkedIn_ = front;
    activationObserver_ = connect(&workspace, &platform::Workspace::didActivateApplication, this,
                                  [this](const platform::RunningApp& app) {
                                      // Activating an ineligible app leaves the remembered one in
                                      // place: going from an editor to this app still remembers
                                      // the editor.
                                      if (app.isValid() && isEligible(app))
                                          lastWorkedIn_ = app;
                                  });
}

void KeptApps::keep(const QString& id)
{
    // Returns without storing or signalling, unlike unkeep(), which passes through setIds() even
    // when the identifier wasn't in the list.
    if (id == QLatin1String(platform::bundleIdentifier) || ids_.contains(id))
        return;
    QStringList list = ids_;
    list.append(id);
    setIds(std::move(list));
}

void KeptApps::unkeep(const QString& id)
{
    QStringList list = ids_;
    list.removeAll(id);
    setIds(std::move(list));
}

QList<KeptApps::App> KeptApps::installed() const
{
    QList<App> apps;
    for (const QString& id : ids_) {
        if (std::optional<App> found = app(id))
            apps.append(*found);
    }
    return apps;
}

QList<KeptApps::App> KeptApps::hideable() const
{
    auto& workspace = platform::Workspace::shared();
    // One set does three jobs: it starts with the listed identifiers and this app's own, and the
    // loop adds each app it accepts, so a second process with the same identifier is skipped.
    QSet<QString> seen(ids_.cbegin(), ids_.cend());
    const QString own = workspace.currentApp().bundleID;
    if (!own.isEmpty())
        seen.insert(own);

    QList<App> apps;
    for (const platform::RunningApp& running : workspace.runningApps()) {
        if (running.policy != platform::ActivationPolicy::regular || running.bundleID.isEmpty()
            || seen.contains(running.bundleID))
            continue;
        seen.insert(running.bundleID);
        QIcon icon = workspace.icon(running);
        if (icon.isNull())
            icon = workspace.iconForContentType(QStringLiteral("com.apple.application"));
        apps.append({running.bundleID, running.name.isEmpty() ? running.bundleID : running.name, icon});
    }
    // The sort is stable, so apps with equal names stay in the order the workspace listed them.
    std::stable_sort(apps.begin(), apps.end(),
                     [](const App& a, const App& b) { return localizedStandardCompare(a.name, b.name) < 0; });
    return apps;
}

std::optional<KeptApps::App> KeptApps::app(const QString& id)
{
    auto& workspace = platform::Workspace::shared();
    const std::optional<QUrl> url = workspace.urlForApplication(id);
    if (!url)
        return std::nullopt;
    const QString path = url->toLocalFile();
    QString name = workspace.displayName(path);
    // Cuts the ending alone; an ".app" elsewhere in the name stays.
    if (name.endsWith(QLatin1String(".app")))
        name.chop(4);
    return App{id, name, workspace.icon(path)};
}

} // namespace tumblers
