// A snow window of each kind after its pre-roll, over a dark desktop sky.

#include "backdrop.h"
#include "shots.h"

#include "platform/sim/screens/screens_control.h"
#include "system/overlays/snow_window.h"
#include "views/overlays/snow_view.h"

#include <QPainter>

namespace tumblers::shots {

namespace {

QImage snow(Snow::Kind kind)
{
    const platform::ScreenInfo screen = platform::sim::makeScreen(1, QRectF(0, 0, 960, 600), 25, false);
    SnowWindow window(screen, Snow::Place::desktop, kind, Snow::thickness(70), 100, {0.3, 0});
    // Lets the pile reach its full height, as after a while of snow.
    if (window.pile)
        window.pile->growStart -= 100;
    QImage image(960, 600, QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&image);
    paintSky(painter, image.rect(), true);
    SnowView::paintFrame(painter, window, window.time(), SnowView::pilePath(window));
    return image;
}

const bool added = [] {
    add({"snow-snow", [] { return snow(Snow::Kind::snow); }});
    add({"snow-flakes", [] { return snow(Snow::Kind::flakes); }});
    add({"snow-stars", [] { return snow(Snow::Kind::stars); }});
    add({"snow-confetti", [] { return snow(Snow::Kind::confetti); }});
    return true;
}();

} // namespace

} // namespace tumblers::shots
