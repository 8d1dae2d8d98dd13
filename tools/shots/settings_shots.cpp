// The settings window's shell, in the app's dark and light appearance.

#include "shots.h"

#include "model/app/preferences.h"
#include "views/settings/settings_opener.h"

#include <QApplication>
#include <QWidget>

namespace tumblers::shots {

namespace {

QImage settings(Preferences::Appearance appearance)
{
    Preferences::shared().setAppearance(appearance);
    SettingsOpener::open(std::nullopt);
    QApplication::processEvents();
    return grab(SettingsOpener::window());
}

const bool added = [] {
    add({QStringLiteral("settings-window-dark"), [] { return settings(Preferences::Appearance::dark); }});
    add({QStringLiteral("settings-window-light"), [] { return settings(Preferences::Appearance::light); }});
    return true;
}();

} // namespace

} // namespace tumblers::shots
