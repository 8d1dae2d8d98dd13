#pragma once

#include "views/kit/theme.h"

#include <QEasingCurve>
#include <QVariantAnimation>

#include <functional>

namespace tumblers {

// A value animation that moves by a damped spring; its duration is the spring's settling time.
class SpringAnimation : public QVariantAnimation {
    Q_OBJECT
public:
    explicit SpringAnimation(const Spring& spring, QObject* parent = nullptr);

protected:
    QVariant interpolated(const QVariant& from, const QVariant& to, qreal progress) const override;

private:
    Spring spring_;
};

namespace Motion {
// The Reduce motion accessibility setting.
bool reduced();

// Animates from `from` to `to`, calling `apply` with each value: by the spring, or at once with the
// end value under Reduce motion. The animation (none when skipped) belongs to `owner`; starting a new
// one with the same `slot` name stops the previous one.
QVariantAnimation* spring(QObject* owner, const char* slot, const Spring& spring, const QVariant& from,
                          const QVariant& to, std::function<void(const QVariant&)> apply);
// The same with an ease-out curve over `seconds`.
QVariantAnimation* easeOut(QObject* owner, const char* slot, double seconds, const QVariant& from,
                           const QVariant& to, std::function<void(const QVariant&)> apply);
// Stops the animation of `slot` under way, if any, where it stands.
void stop(QObject* owner, const char* slot);
} // namespace Motion

} // namespace tumblers
