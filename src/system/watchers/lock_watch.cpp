/*
 * Folds four notifications into one flag: a locked screen or a resigned session sets it, an
 * unlocked screen or an active session clears it. All four go through set, which tells listeners
 * about real changes, so a lock that follows a session switch is not announced twice.
 */
#include "system/watchers/lock_watch.h"

#include "platform/preferences/distributed_notifications.h"
#include "platform/apps/workspace.h"
#include "support/shared.h"
#include "support/notifying.h"

namespace tumblers {

LockWatch& LockWatch::shared()
{
    return Shared::instance<LockWatch>();
}

void LockWatch::start()
{
    // A second registration would deliver each notification twice.
    if (started_)
        return;
    started_ = true;
    auto& distributed = platform::DistributedNotificationCenter::shared();
    distributed.observe(QStringLiteral("com.apple.screenIsLocked"), this,
                        [this](const platform::DistributedNotification&) { set(true); });
    distributed.observe(QStringLiteral("com.apple.screenIsUnlocked"), this,
                        [this](const platform::DistributedNotification&) { set(false); });
    auto& workspace = platform::Workspace::shared();
    connect(&workspace, &platform::Workspace::sessionDidResignActive, this, [this] { set(true); });
    connect(&workspace, &platform::Workspace::sessionDidBecomeActive, this, [this] { set(false); });
}

void LockWatch::set(bool locked)
{
    if (!assignChanged(locked_, locked))
        return;
    // locked_ already holds the new value when the signal and then the callback go out.
    Q_EMIT lockedChanged();
    if (onChange_)
        onChange_();
}

} // namespace tumblers
