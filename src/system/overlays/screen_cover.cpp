#include "system/overlays/screen_cover.h"

namespace tumblers {

void ScreenCover::show()
{
    hide();
    shown_ = true;
}

void ScreenCover::hide()
{
    shown_ = false;
}

void ScreenCover::apply(const Look& look)
{
    if (shown_)
        applied_ = look;
}

} // namespace tumblers
