// A snow window of each kind after its pre-roll, the spotlight's circle and band and the countdown at
// 3, over a desktop sky.

#include "backdrop.h"
#include "shots.h"

#include "platform/sim/screens/screens_control.h"
#include "system/overlays/snow_window.h"
#include "views/overlays/countdown_view.h"
#include "views/overlays/snow_view.h"
#include "views/overlays/spotlight_view.h"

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
    SnowView::paintFrame(painter, window, window.time(), SnowView::pileImage(window, 1));
    return image;
}

QImage spotlight(Spotlight::Shape shape)
{
    const platform::ScreenInfo screen = platform::sim::makeScreen(1, QRectF(0, 0, 960, 600), 25, false);
    SpotlightWindow window(screen, shape, Spotlight::Size::medium);
    window.place({420, 330});
    // The window's alpha dims its content as a whole, strips and hole together.
    QImage dimming(960, 600, QImage::Format_ARGB32_Premultiplied);
    dimming.fill(Qt::transparent);
    {
        QPainter layer(&dimming);
        SpotlightView::paintSpotlight(layer, window);
    }
    QImage image(960, 600, QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&image);
    paintSky(painter, image.rect(), false);
    painter.setOpacity(Spotlight::opacity(Spotlight::Dim::medium));
    painter.drawImage(0, 0, dimming);
    return image;
}

QImage countdown()
{
    QImage image(320, 320, QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&image);
    paintSky(painter, image.rect(), false);
    CountdownView view(3);
    view.render(&painter, QPoint(60, 60), QRegion(), QWidget::DrawChildren);
    return image;
}

const bool effectAdded = [] {
    add({"spotlight-circle", [] { return spotlight(Spotlight::Shape::circle); }});
    add({"spotlight-band", [] { return spotlight(Spotlight::Shape::band); }});
    add({"countdown-3", [] { return countdown(); }});
    add({"snow-snow", [] { return snow(Snow::Kind::snow); }});
    add({"snow-flakes", [] { return snow(Snow::Kind::flakes); }});
    add({"snow-stars", [] { return snow(Snow::Kind::stars); }});
    add({"snow-confetti", [] { return snow(Snow::Kind::confetti); }});
    return true;
}();

} // namespace

} // namespace tumblers::shots
