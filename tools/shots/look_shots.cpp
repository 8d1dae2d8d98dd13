// The look picker on each tab, its tiles, the menu-bar cover's styles, full-screen covers and, on a
// real display, the backdrop behind a window.

#include "backdrop.h"
#include "shots.h"

#include "model/store/tumbler_store.h"
#include "platform/screens/screens.h"
#include "views/effects/color_mixer.h"
#include "views/effects/look_picker.h"
#include "views/effects/look_tiles.h"
#include "views/kit/theme.h"
#include "views/overlays/look_view.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QScreen>
#include <QTemporaryDir>

#include <memory>

namespace tumblers::shots {

namespace {

// Registers pictures of the look picker, its tiles, the menu-bar cover's styles, full-screen
// covers and a real screen with the backdrop. The picker reads and writes its look through the
// shared TumblerStore, so a closure puts the wanted look there before it calls picker(). Tiles,
// bars and covers get what they show as arguments instead. Widgets are shown, given time through
// lookSettle() and then grabbed. The last entry differs: it opens windows on the display and
// copies the whole screen.
void lookSettle(int milliseconds = 100)
{
    QElapsedTimer timer;
    timer.start();
    // Runs at least one pass, even for a time of 0. A pass handles events for about 20 ms at most,
    // so the clock is looked at often.
    do
        QApplication::processEvents(QEventLoop::AllEvents, 20);
    while (timer.elapsed() < milliseconds);
}

// A photograph-like picture for the picture tab and the blurred cover: the sky with hills.
QString samplePicture(const QString& folder)
{
    QImage image(1600, 1000, QImage::Format_RGB32);
    QPainter painter(&image);
    paintSky(painter, QRectF(image.rect()), false);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(60, 110, 70));
    QPainterPath hills;
    // Starts in the lower left corner, follows the curve to y = 650 on the right edge and drops to
    // the lower right corner. Filling closes the path along the bottom.
    hills.moveTo(0, 1000);
    hills.cubicTo(400, 600, 800, 900, 1600, 650);
    hills.lineTo(1600, 1000);
    painter.drawPath(hills);
    // The painter has to let go of the image before it is saved.
    painter.end();
    const QString path = folder + QStringLiteral("/Meadow.jpg");
    image.save(path);
    return path;
}

// The picker as the backdrop's page shows it, at the panel's width, on the panel's ground.
QImage picker(bool dark, const std::function<void(LookPicker&)>& setUp)
{
    auto host = std::make_unique<QWidget>();
    Environment::setDark(host.get(), dark);
    auto* layout = new QVBoxLayout(host.get());
    layout->setContentsMargins(16, 16, 16, 16);
    TumblerStore& store = TumblerStore::shared();
    // The pair of functions lets the picker read and change the store's look directly, so there is
    // no second copy to keep in step.
    auto* look = new LookPicker({[] { return TumblerStore::shared().backdropLook(); },
                                 [](const Look& next) { TumblerStore::shared().setBackdropLook(next); }},
                                TumblerID::backdrop.tint(), std::nullopt, host.get());
    // Lets the picker follow each change of the stored look, its own included. Qt drops the
    // connection when the picker is destroyed.
    QObject::connect(&store, &TumblerStore::backdropLookChanged, look, &LookPicker::refresh);
    layout->addWidget(look);
    host->setFixedWidth(360);
    host->show();
    // Runs on the picker once it is showing, and before the size is adjusted, because an opened
    // editor can change the height. The width is fixed, so the height alone adapts.
    setUp(*look);
    host->adjustSize();
    lookSettle(300);
    return onGround(grab(host.get()), dark ? QColor(30, 30, 32) : QColor(246, 246, 248));
}

// The tiles, the mixing tile and the other small controls in one row, with LookTile and MixTile
// both plain and selected. The tint is the same throughout, so the selection is what differs.
QImage tiles(bool dark)
{
    auto host = std::make_unique<QWidget>();
    Environment::setDark(host.get(), dark);
    auto* row = new QHBoxLayout(host.get());
    row->setContentsMargins(16, 16, 16, 16);
    row->setSpacing(10);
    const QColor tint = TumblerID::backdrop.tint();
    auto* plain = new LookTile(Look::mesh("ocean"), "Ocean", false, tint, 30, host.get());
    plain->setFixedWidth(44);
    auto* selected = new LookTile(Look::mesh("ember"), "Ember", true, tint, 30, host.get());
    selected->setFixedWidth(44);
    row->addWidget(plain);
    row->addWidget(selected);
    row->addWidget(new MixTile(std::nullopt, false, tint, host.get()));
    row->addWidget(new MixTile(RGB{0.2, 0.5, 0.4}, true, tint, host.get()));
    row->addWidget(new Well(RGB{0.9, 0.4, 0.2}, true, tint, host.get()));
    row->addWidget(new AngleDial(Binding<int>::held(30), tint, host.get()));
    auto* choose = new ChooseTile(host.get());
    choose->setFixedSize(92, 72);
    row->addWidget(choose);
    auto* wallpaper = new PictureTile(Look::mesh("dusk"), "Your wallpaper", "desktopcomputer", true, tint, host.get());
    wallpaper->setFixedSize(110, 72);
    row->addWidget(wallpaper);
    host->show();
    host->adjustSize();
    lookSettle(300);
    return onGround(grab(host.get()), dark ? QColor(30, 30, 32) : QColor(246, 246, 248));
}

// The right end of the strip as each style covers it.
QImage bar(MenuBarCover::Style style)
{
    auto host = std::make_unique<QWidget>();
    host->resize(480, 25);
    QPalette palette = host->palette();
    // The glass style needs a clear ground behind its bar. The other two keep black, and for the
    // black style that ground is the whole picture, since no child is added below.
    palette.setColor(QPalette::Window, style == MenuBarCover::Style::glass ? Qt::transparent : Qt::black);
    host->setPalette(palette);
    host->setAutoFillBackground(true);
    auto* layout = new QVBoxLayout(host.get());
    layout->setContentsMargins(0, 0, 0, 0);
    if (style == MenuBarCover::Style::clock)
        layout->addWidget(new ClockBar(host.get()));
    else if (style == MenuBarCover::Style::glass)
        layout->addWidget(new GlassBar(host.get()));
    host->show();
    lookSettle(50);
    return onBackdrop(grab(host.get()), false, 12);
}

// Paints the look as a cover of 720 by 450, not at the size of the main screen that is passed
// along with it.
QImage cover(const Look& look)
{
    LookView view(QRectF(0, 0, 720, 450), look, platform::Screens::main());
    view.show();
    lookSettle(50);
    return grab(&view);
}

// Five pictures in two looks, three bars, two covers and the screen make 16. The store is changed
// inside the closures, so each picker picture sets its own look whatever ran before.
const bool lookAdded = [] {
    for (const bool dark : {false, true}) {
        const QString suffix = dark ? QStringLiteral("-dark") : QStringLiteral("-light");
        add({"look-picker-color-mixer" + suffix, [dark] {
                 TumblerStore::shared().setSavedColors({RGB{0.85, 0.3, 0.35}, RGB{0.2, 0.6, 0.55}, RGB{0.95, 0.75, 0.2}});
                 TumblerStore::shared().setBackdropLook(Look::color(RGB{0.36, 0.32, 0.8}));
                 return picker(dark, [](LookPicker& p) { p.setEditing(LookPicker::Editing::color); });
             }});
        add({"look-picker-gradient-start" + suffix, [dark] {
                 // value() returns a copy, which the const reference keeps alive to the end of the
                 // closure. If there were no third preset, it would give a default one instead of
                 // failing.
                 const Look::GradientPreset& preset = Look::gradients().value(2);
                 TumblerStore::shared().setBackdropLook(Look::gradient(preset.a, preset.b, 30));
                 return picker(dark, [](LookPicker& p) { p.setEditing(LookPicker::Editing::start); });
             }});
        add({"look-picker-mesh" + suffix, [dark] {
                 TumblerStore::shared().setBackdropLook(Look::mesh("graphite"));
                 return picker(dark, [](LookPicker&) {});
             }});
        add({"look-picker-picture" + suffix, [dark] {
                 // Static, so the folder outlives this call. A local one would be deleted on
                 // return, while the store still holds the path of the picture in it.
                 static QTemporaryDir folder;
                 const QString path = samplePicture(folder.path());
                 TumblerStore::shared().setLastImagePath(path);
                 TumblerStore::shared().setBackdropLook(Look::image(path, 30, 20));
                 return picker(dark, [](LookPicker&) {});
             }});
        add({"look-tiles" + suffix, [dark] { return tiles(dark); }});
    }
    add({"look-bar-clock", [] { return bar(MenuBarCover::Style::clock); }});
    add({"look-bar-black", [] { return bar(MenuBarCover::Style::black); }});
    add({"look-bar-glass", [] { return bar(MenuBarCover::Style::glass); }});
    add({"look-cover-mesh", [] { return cover(Look::mesh("aurora")); }});
    add({"look-cover-blurred-picture", [] {
             static QTemporaryDir folder;
             return cover(Look::image(samplePicture(folder.path()), 60, 30));
         }});
    // The whole screen: the backdrop behind a window of the app, on a real display.
    add({"screen-backdrop",
         [] {
             // Without a screen there is nothing to copy, so the result is a null image.
             QScreen* screen = QGuiApplication::primaryScreen();
             if (!screen)
                 return QImage();
             TumblerStore& store = TumblerStore::shared();
             store.setBackdropLook(Look::mesh("ocean"));
             // Shown before the window, which is then raised, so that the backdrop lies behind it.
             store.backdrop().show();
             lookSettle(300);
             QWidget window;
             window.setWindowTitle("Notes");
             window.resize(640, 420);
             // 320 and 210 are half of the window's 640 by 420, which centres it. On a screen of
             // 1920 by 1080 at the origin, the centre (959, 539) gives (639, 329).
             window.move(screen->geometry().center() - QPoint(320, 210));
             window.show();
             window.raise();
             lookSettle(600);
             // Window 0 stands for the whole screen, so the picture holds whatever is on the
             // display at that moment, not just this app's windows.
             const QImage shot = screen->grabWindow(0).toImage();
             // The backdrop belongs to the shared store and would stay on the display after this
             // closure, unlike the local window.
             store.backdrop().hide();
             return shot;
         },
         true});
    return true;
}();

} // namespace

} // namespace tumblers::shots
