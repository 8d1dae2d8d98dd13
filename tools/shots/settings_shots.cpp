// The settings window on each section, its search and shelves, in the dark and light appearance.

#include "shots.h"
#include "menu_bar_mac.h"

#include "model/app/preferences.h"
#include "platform/sim/apps/workspace_control.h"
#include "platform/sim/input/accessibility_control.h"
#include "platform/sim/screens/menu_bar_control.h"
#include "system/apps/menu_bar_icons.h"
#include "views/settings/settings_opener.h"
#include "views/settings/settings_view.h"
#include "views/settings/shelf_grid.h"
#include "views/settings/switch_settings.h"

#include <QApplication>
#include <QDragEnterEvent>
#include <QMimeData>
#include <QWidget>

namespace tumblers::shots {

namespace {

using Appearance = Preferences::Appearance;

// Before main runs, settingsAdded registers the same set of pictures for each appearance; main's
// loop later calls each stored lambda on a fresh home. Every lambda ends in settingsWindow, which
// sets the appearance, opens the section, applies the query and lets events run before it grabs
// the window. The optional `then` step acts on the window once it has settled, and hoverHidden
// uses it to leave a drag over a shelf.
QImage settingsWindow(Appearance appearance, SettingsSection section, const QString& query = {},
              const std::function<void()>& then = {})
{
    Preferences::shared().setAppearance(appearance);
    SettingsOpener::open(section);
    SettingsOpener::view()->setQuery(query);
    settle(300);
    if (then) {
        then();
        settle(100);
    }
    return grab(SettingsOpener::window());
}

// A drag of a switch hovering over the Hidden shelf.
void hoverHidden()
{
    // Needs the switches section to be open, since the cast gives null for a body of another type.
    auto* pane = qobject_cast<SwitchSettings*>(SettingsOpener::view()->body());
    ShelfGrid* grid = pane->shelf(TumblerShelf::hidden);
    auto* data = new QMimeData;
    data->setText(QStringLiteral("darkMode"));
    QDragEnterEvent enter(QPoint(20, 20), Qt::MoveAction, data, Qt::LeftButton, Qt::NoModifier);
    // sendEvent delivers at once, so the event can live on the stack. No leave or drop follows, so
    // the drag is still over the shelf when the window is grabbed.
    QCoreApplication::sendEvent(grid, &enter);
}

const bool settingsAdded = [] {
    for (const auto& [suffix, appearance] :
         {std::pair{QStringLiteral("dark"), Appearance::dark}, std::pair{QStringLiteral("light"), Appearance::light}}) {
        const Appearance look = appearance;
        for (const SettingsSection section : allSettingsSections()) {
            if (section == SettingsSection::menuBar)
                continue;
            add({QStringLiteral("settings-") + rawValue(section) + u'-' + suffix,
                 [look, section] { return settingsWindow(look, section); }});
        }
        // The menu bar is set up inside the lambda because main gives each picture its home just
        // before rendering; at registration there is none.
        add({QStringLiteral("settings-menuBar-") + suffix, [look] {
                 menuBarMac(true);
                 return settingsWindow(look, SettingsSection::menuBar);
             }});
        add({QStringLiteral("settings-menuBar-trust-card-") + suffix, [look] {
                 menuBarMac(false);
                 return settingsWindow(look, SettingsSection::menuBar);
             }});
        // Without a menuBarMac call, the section is drawn on the fresh home as it stands.
        add({QStringLiteral("settings-menuBar-unavailable-card-") + suffix,
             [look] { return settingsWindow(look, SettingsSection::menuBar); }});
        add({QStringLiteral("settings-search-results-") + suffix,
             [look] { return settingsWindow(look, SettingsSection::general, QStringLiteral("bar")); }});
        add({QStringLiteral("settings-search-none-") + suffix,
             [look] { return settingsWindow(look, SettingsSection::general, QStringLiteral("zebra")); }});
        add({QStringLiteral("settings-shelf-drop-outline-") + suffix,
             [look] { return settingsWindow(look, SettingsSection::switches, {}, hoverHidden); }});
    }
    return true;
}();

} // namespace

} // namespace tumblers::shots
