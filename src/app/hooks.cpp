#include "app/hooks.h"

#include "model/app/updater.h"
#include "model/catalog/tumbler_id.h"
#include "model/hotkeys/hotkey_center.h"
#include "model/modes/modes.h"
#include "model/onboarding/tour.h"
#include "model/store/tumbler_store.h"
#include "platform/apps/application.h"
#include "system/apps/menu_bar_icons.h"
#include "system/audio/chime.h"
#include "system/tools/confirm.h"
#include "views/menubar/anchored_panel.h"
#include "views/menubar/link_windows.h"
#include "views/menubar/menu_bar_glyph.h"
#include "views/menubar/status_item_controller.h"
#include "views/overlays/overlay_windows.h"
#include "views/onboarding/welcome_opener.h"
#include "views/palette/palette.h"
#include "views/system_settings/system_settings_window.h"
#include "views/updates/update_window.h"

namespace tumblers {

namespace {

void closePanel()
{
    if (AnchoredPanel* panel = StatusItemController::shared().panel())
        panel->close();
}

} // namespace

void installHooks()
{
    installLinkWindows();
    installOverlayWindows();

    // The palette shortcut opens the palette, or closes it while it shows.
    HotkeyCenter::setPaletteWindow({
        [] {
            AnchoredPanel* panel = Palette::shared().panel();
            return panel && panel->isVisible();
        },
        [] { Palette::open(); },
        [] {
            if (AnchoredPanel* panel = Palette::shared().panel())
                panel->close();
        },
    });
    // A mode starting or stopping takes the screen from the panel.
    Modes::closePanel = closePanel;
    // A confirmation takes the screen: the panel closes first and the app comes forward.
    Confirm::beforeAsking([] {
        closePanel();
        platform::Application::activate(true);
    });
    // The mark of the hidden menu-bar icons is the views' drawing.
    MenuBarIcons::setMarkImage(MenuBarGlyph::mark);
    // Chimes stay quiet while the alert sounds are muted.
    Chime::setMutedCheck([] { return TumblerStore::shared().states().value(TumblerID::alertSounds); });
    // The tour's demonstration keeps the onboarding window on screen and brings it back after.
    Tour::window = {
        [] { return WelcomeOpener::window() != nullptr; },
        [](int level) {
            if (QWidget* window = WelcomeOpener::window())
                window->setProperty("windowLevel", level);
        },
        [] {
            platform::Application::activate(true);
            if (QWidget* window = WelcomeOpener::window()) {
                window->show();
                window->raise();
                window->activateWindow();
            }
        },
    };
    // The updater's window; a check the user asks for takes the screen from the panel.
    installUpdateWindows();
    Updater::closePanel = closePanel;
    // The simulated Mac's System Settings, which its addresses open.
    installSystemSettingsWindows();
}

} // namespace tumblers
