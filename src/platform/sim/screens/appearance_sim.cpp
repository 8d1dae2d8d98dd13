/*
 * Decides whether the app looks dark or light and keeps the Qt palette in step. The system's
 * choice lives in the global AppleInterfaceStyle preference, and an appearance set for the app
 * itself takes precedence over it. A switch of the system writes the preference, then posts the
 * theme notification; the Appearance object observes that, rebuilds the palette and emits changed.
 * Setting the app's own appearance takes the same last two steps directly.
 */
#include "platform/screens/appearance.h"

#include "platform/preferences/distributed_notifications.h"
#include "platform/preferences/preferences.h"
#include "platform/sim/control.h"
#include "support/shared.h"

#include <QGuiApplication>
#include <QPalette>

namespace tumblers::platform {

namespace {
const QString themeChanged = QStringLiteral("AppleInterfaceThemeChangedNotification");
// The named appearance reaches the app's stock widgets through the application palette.
void applyPalette(bool dark)
{
    // Without a QGuiApplication there is nothing to restyle, so runs without one skip the palette.
    if (qGuiApp)
        QGuiApplication::setPalette(stockPalette(dark));
}
} // namespace

// Builds a full palette for one mode from fixed colours. Text colours are partly transparent black
// or white, so they take on some of the background under them.
QPalette stockPalette(bool dark)
{
    const QColor accent = accentColor();
    QPalette palette;
    const auto set = [&](QPalette::ColorRole role, const QColor& color) { palette.setColor(role, color); };
    set(QPalette::Window, windowBackgroundColor(dark));
    set(QPalette::WindowText, dark ? QColor(255, 255, 255, 224) : QColor(0, 0, 0, 217));
    set(QPalette::Base, dark ? QColor(30, 30, 30) : QColor(255, 255, 255));
    set(QPalette::AlternateBase, dark ? QColor(42, 42, 42) : QColor(244, 245, 245));
    set(QPalette::Text, dark ? QColor(255, 255, 255, 224) : QColor(0, 0, 0, 217));
    set(QPalette::PlaceholderText, dark ? QColor(255, 255, 255, 64) : QColor(0, 0, 0, 64));
    set(QPalette::Button, dark ? QColor(70, 70, 70) : QColor(255, 255, 255));
    set(QPalette::ButtonText, dark ? QColor(255, 255, 255, 224) : QColor(0, 0, 0, 217));
    set(QPalette::Light, dark ? QColor(90, 90, 90) : QColor(255, 255, 255));
    set(QPalette::Midlight, dark ? QColor(76, 76, 76) : QColor(236, 236, 236));
    set(QPalette::Mid, dark ? QColor(60, 60, 60) : QColor(200, 200, 200));
    set(QPalette::Dark, dark ? QColor(24, 24, 24) : QColor(160, 160, 160));
    set(QPalette::Shadow, QColor(0, 0, 0, dark ? 160 : 60));
    set(QPalette::Highlight, accent);
    set(QPalette::HighlightedText, Qt::white);
    set(QPalette::Link, accent);
    set(QPalette::ToolTipBase, dark ? QColor(44, 44, 44) : QColor(250, 250, 250));
    set(QPalette::ToolTipText, dark ? QColor(255, 255, 255, 224) : QColor(0, 0, 0, 217));
    // These come after the calls above, because setting a role without a group sets it for all
    // groups and would overwrite the disabled colours.
    palette.setColor(QPalette::Disabled, QPalette::Text, dark ? QColor(255, 255, 255, 64) : QColor(0, 0, 0, 64));
    palette.setColor(QPalette::Disabled, QPalette::WindowText, dark ? QColor(255, 255, 255, 64) : QColor(0, 0, 0, 64));
    palette.setColor(QPalette::Disabled, QPalette::ButtonText, dark ? QColor(255, 255, 255, 64) : QColor(0, 0, 0, 64));
    return palette;
}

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

// The palette is applied before changed is emitted, so that slots already see the new colours. The
// signal also comes when the app's own appearance hides the system's switch.
Appearance::Appearance()
{
    DistributedNotificationCenter::shared().observe(themeChanged, this, [this](const DistributedNotification&) {
        applyPalette(isDark());
        Q_EMIT changed();
    });
}

// Without a name the app follows the system again. Setting the same value twice emits nothing.
void Appearance::setAppAppearance(std::optional<AppearanceName> name)
{
    if (app_ == name)
        return;
    app_ = name;
    applyPalette(isDark());
    Q_EMIT changed();
}

// A missing value, another type or any other string counts as light.
bool Appearance::systemIsDark() const
{
    const QVariant style = preferences::copyValue(QStringLiteral("AppleInterfaceStyle"), QString::fromLatin1(preferences::anyApplication));
    return style.typeId() == QMetaType::QString && style.toString() == QLatin1String("Dark");
}

bool Appearance::isDark() const
{
    return app_ ? *app_ == AppearanceName::darkAqua : systemIsDark();
}

namespace sim {
// Touches neither the palette nor the signal itself; both follow from the notification, which has
// to come after the preference is stored, since its observer reads it.
void setSystemDark(bool dark)
{
    const QString global = QString::fromLatin1(preferences::anyApplication);
    preferences::setValue(QStringLiteral("AppleInterfaceStyle"), dark ? QVariant(QStringLiteral("Dark")) : QVariant(),
                          global);
    preferences::synchronize(global);
    DistributedNotificationCenter::shared().post(themeChanged);
}
} // namespace sim

} // namespace tumblers::platform
