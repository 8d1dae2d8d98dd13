/*
 * Decides whether the app looks dark: its own choice counts first, and without one the system's
 * stored style does. The style is read afresh on each question, so nothing here can go stale; a
 * distributed notification only prompts `changed`. On the simulated side, setSystemDark() stores
 * the style and then posts that notification.
 */
#include "platform/appearance.h"

#include "platform/distributed_notifications.h"
#include "platform/preferences.h"
#include "platform/sim/control.h"
#include "support/shared.h"

namespace tumblers::platform {

namespace {
const QString themeChanged = QStringLiteral("AppleInterfaceThemeChangedNotification");
} // namespace

// The simulated Mac keeps the standard blue accent.
QColor accentColor()
{
    return QColor::fromRgb(0, 122, 255);
}

QColor windowBackgroundColor(bool dark)
{
    return dark ? QColor::fromRgb(50, 50, 50) : QColor::fromRgb(236, 236, 236);
}

Appearance& Appearance::shared()
{
    return Shared::instance<Appearance>();
}

Appearance::Appearance()
{
    DistributedNotificationCenter::shared().observe(themeChanged, this,
                                                    [this](const DistributedNotification&) { Q_EMIT changed(); });
}

void Appearance::setAppAppearance(std::optional<AppearanceName> name)
{
    if (app_ == name)
        return;
    app_ = name;
    Q_EMIT changed();
}

bool Appearance::systemIsDark() const
{
    const QVariant style = preferences::copyValue(QStringLiteral("AppleInterfaceStyle"), QString::fromLatin1(preferences::anyApplication));
    // A missing value, another type or another word all count as light.
    return style.typeId() == QMetaType::QString && style.toString() == QLatin1String("Dark");
}

bool Appearance::isDark() const
{
    return app_ ? *app_ == AppearanceName::darkAqua : systemIsDark();
}

namespace sim {
void setSystemDark(bool dark)
{
    const QString global = QString::fromLatin1(preferences::anyApplication);
    // Light is passed as an invalid QVariant, not as a word of its own.
    preferences::setValue(QStringLiteral("AppleInterfaceStyle"), dark ? QVariant(QStringLiteral("Dark")) : QVariant(),
                          global);
    preferences::synchronize(global);
    // Posted last, so that a listener asking isDark() in response finds the new style.
    DistributedNotificationCenter::shared().post(themeChanged);
}
} // namespace sim

} // namespace tumblers::platform
