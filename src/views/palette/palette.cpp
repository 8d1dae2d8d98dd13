#include "views/palette/palette.h"

#include "model/search/panel_search.h"
#include "platform/screens/screens.h"
#include "support/shared.h"
#include "views/menubar/anchored_panel.h"
#include "views/menubar/placeholder_content.h"

namespace tumblers {

Palette& Palette::shared()
{
    return Shared::instance<Palette>();
}

Palette::Palette() = default;
Palette::~Palette() = default;

void Palette::open()
{
    Palette& palette = shared();
    if (!palette.panel_)
        palette.panel_ = std::make_unique<AnchoredPanel>(new PlaceholderContent(PanelSearch::palette()),
                                                         PanelSearch::palette());
    std::optional<platform::ScreenInfo> screen;
    const QPointF pointer = platform::Pointer::location();
    for (const auto& candidate : platform::Screens::list()) {
        if (candidate.frame.contains(pointer)) {
            screen = candidate;
            break;
        }
    }
    palette.panel_->open(screen);
}

} // namespace tumblers
