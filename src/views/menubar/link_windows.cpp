/*
 * Fills a table of callbacks for the palette and the settings window and hands it to TumblerLinks,
 * which can then open, query and close them through plain callables.
 */
#include "views/menubar/link_windows.h"

#include "model/links/tumbler_links.h"
#include "views/menubar/anchored_panel.h"
#include "views/palette/palette.h"
#include "views/settings/settings_opener.h"

namespace tumblers {

void installLinkWindows()
{
    TumblerLinks::Windows windows;
    windows.openPalette = [] { Palette::open(); };
    windows.paletteShown = [] {
        // With no panel yet, the palette counts as not shown.
        AnchoredPanel* panel = Palette::shared().panel();
        return panel && panel->isVisible();
    };
    windows.closePalette = [] {
        if (AnchoredPanel* panel = Palette::shared().panel())
            panel->close();
    };
    windows.openSettings = [](std::optional<SettingsSection> section) { SettingsOpener::open(section); };
    TumblerLinks::setWindows(std::move(windows));
}

} // namespace tumblers
