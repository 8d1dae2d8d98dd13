#include "app/hooks.h"

#include "model/catalog/tumbler_id.h"
#include "model/hotkeys/hotkey_center.h"
#include "model/modes/modes.h"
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
#include "views/palette/palette.h"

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
}

} // namespace tumblers
