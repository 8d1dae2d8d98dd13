/*
 * Runs value animations in named slots, at most one running per owner and slot. `spring` and
 * `easeOut` each build an animation as a child of the owner and hand it to `run`, which stops the
 * slot's previous one before starting it. The slot is recorded only as the animation's object
 * name, which `stop` searches for too.
 */
#include "views/kit/motion.h"

#include "platform/apps/workspace.h"


namespace tumblers {

SpringAnimation::SpringAnimation(const Spring& spring, QObject* parent)
    : QVariantAnimation(parent), spring_(spring)
{
    setDuration(spring_.durationMs());
    // Linear, so that progress times duration is the true elapsed time; with 500 ms, progress 0.5
    // gives the spring 0.25 s.
    setEasingCurve(QEasingCurve::Linear);
}

QVariant SpringAnimation::interpolated(const QVariant& from, const QVariant& to, qreal progress) const
{
    // Lands exactly on the end value, whatever the spring's value is at that moment.
    if (progress >= 1)
        return to;
    const double seconds = progress * duration() / 1000.0;
    return QVariantAnimation::interpolated(from, to, spring_.value(seconds));
}

namespace Motion {

bool reduced()
{
    return platform::Workspace::shared().accessibilityDisplayShouldReduceMotion();
}

namespace {
QString slotKey(const char* slot)
{
    return QStringLiteral("tumblers.motion.") + QLatin1String(slot);
}

QVariantAnimation* run(QObject* owner, const char* slot, QVariantAnimation* animation, const QVariant& from,
                       const QVariant& to, std::function<void(const QVariant&)> apply)
{
    const QString key = slotKey(slot);
    // A running animation of the same slot is a child of the owner until it stops (and deletes itself).
    for (auto* previous : owner->findChildren<QVariantAnimation*>(key, Qt::FindDirectChildrenOnly)) {
        // Deletion waits for the event loop, so the stopped animation is still a child; without
        // its name, later searches pass over it.
        previous->setObjectName(QString());
        previous->stop();
    }
    if (reduced()) {
        // Never started, it would not delete itself. Callers get null here.
        delete animation;
        apply(to);
        return nullptr;
    }
    // Named only after the search above, which would otherwise find this new child as well.
    animation->setObjectName(key);
    animation->setStartValue(from);
    animation->setEndValue(to);
    // With `owner` as the context, `apply` is no longer called once the owner is destroyed.
    QObject::connect(animation, &QVariantAnimation::valueChanged, owner, [apply](const QVariant& value) { apply(value); });
    animation->start(QAbstractAnimation::DeleteWhenStopped);
    return animation;
}
} // namespace

void stop(QObject* owner, const char* slot)
{
    for (auto* running : owner->findChildren<QVariantAnimation*>(slotKey(slot), Qt::FindDirectChildrenOnly)) {
        running->setObjectName(QString());
        running->stop();
    }
}

QVariantAnimation* spring(QObject* owner, const char* slot, const Spring& spring, const QVariant& from,
                          const QVariant& to, std::function<void(const QVariant&)> apply)
{
    return run(owner, slot, new SpringAnimation(spring, owner), from, to, std::move(apply));
}

QVariantAnimation* easeOut(QObject* owner, const char* slot, double seconds, const QVariant& from,
                           const QVariant& to, std::function<void(const QVariant&)> apply)
{
    auto* animation = new QVariantAnimation(owner);
    animation->setDuration(int(seconds * 1000));
    animation->setEasingCurve(QEasingCurve(QEasingCurve::OutCubic));
    return run(owner, slot, animation, from, to, std::move(apply));
}

} // namespace Motion

} // namespace tumblers
