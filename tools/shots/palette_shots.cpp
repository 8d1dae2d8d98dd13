// The command palette: browsing, a search with a selected row, the calculator, emoji, shortcut and
// menu-bar icon rows with their hints, nothing found; and under a display, the whole screen with it.

#include "shots.h"

#include "model/app/preferences.h"
#include "model/modes/modes.h"
#include "model/search/palette_model.h"
#include "model/search/panel_search.h"
#include "model/store/tumbler_store.h"
#include "platform/sim/screens/screens_control.h"
#include "views/menubar/anchored_panel.h"
#include "views/menubar/status_item_controller.h"
#include "views/palette/palette.h"
#include "views/palette/palette_view.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QScreen>

namespace tumblers::shots {

namespace {

// Drives the one shared palette for each picture: it is opened, filled with made-up modes,
// shortcuts and icons, given a query and a selected row, and then its panel is grabbed. The waits
// in between matter, because the rows for a query have to be there before one of them can be
// selected or looked up. This wait runs the event loop at least once, even for zero milliseconds.
// Shots that select a row by its kind open the palette twice, first to get the rows and then to
// select among them.
void paletteSettle(int milliseconds = 0)
{
    QElapsedTimer timer;
    timer.start();
    do
        QApplication::processEvents(QEventLoop::AllEvents, 20);
    while (timer.elapsed() < milliseconds);
}

// A few modes, shortcuts and icons, as a person who uses the palette has them.
void furnish()
{
    // Each call makes new ids, so the modes of two calls are never the same ones, even though
    // their names match.
    Mode work{QUuid::createUuid(), QStringLiteral("Deep Work"), QStringLiteral("brain"), ModeTint::indigo};
    Mode call{QUuid::createUuid(), QStringLiteral("Call"), QStringLiteral("phone.fill"), ModeTint::green};
    Modes::shared().setModes({work, call});
    TumblerStore::shared().setStates({{TumblerID::darkMode, true}, {TumblerID::keepAwake, true}});
    PaletteModel& model = Palette::shared().model();
    // The accent in the first name comes after "caf", the query of the shortcut shot, so those
    // three letters match it without one.
    model.setShortcuts({QStringLiteral("Café Time"), QStringLiteral("Morning Routine"), QStringLiteral("Log Water")});
    model.setIcons({{QStringLiteral("com.apple.menuextra.wifi"), 0, QStringLiteral("Wi-Fi"), false},
                    {QStringLiteral("com.apple.menuextra.battery"), 0, QStringLiteral("Battery"), false},
                    {QStringLiteral("com.example.Kite"), 0, QStringLiteral("Kite"), true}});
}

// The palette opened, with the query typed and the row selected.
QImage palette(Preferences::Appearance appearance, const QString& query, int selection = 0)
{
    Preferences::shared().setAppearance(appearance);
    StatusItemController::shared().start();
    Palette::open();
    // The lists go in before the query, so that the search has them to find.
    furnish();
    PanelSearch::palette().setText(query);
    // Lets the new query be handled before a row is selected; the longer wait below is for the
    // picture.
    paletteSettle(50);
    PanelSearch::palette().setSelection(selection);
    paletteSettle(400);
    return grab(Palette::shared().panel()->panel());
}

// The position counts rows of every kind, as the selection does, and the first match wins. It
// reads what the view holds now, so the query must already have been handled. With no such row it
// gives 0, and the first row is selected instead.
int indexOfKind(PaletteItem::Kind kind)
{
    const auto items = Palette::shared().view()->items();
    for (int i = 0; i < items.size(); ++i) {
        if (items[i].kind() == kind)
            return i;
    }
    return 0;
}

const bool paletteAdded = [] {
    using A = Preferences::Appearance;
    add({QStringLiteral("palette-browse-dark"), [] { return palette(A::dark, {}); }});
    add({QStringLiteral("palette-browse-light"), [] { return palette(A::light, {}); }});
    // Rows count from 0, so 1 selects the second one.
    add({QStringLiteral("palette-search-dark"), [] { return palette(A::dark, QStringLiteral("mode"), 1); }});
    add({QStringLiteral("palette-search-light"), [] { return palette(A::light, QStringLiteral("mode"), 1); }});
    add({QStringLiteral("palette-calc-dark"), [] { return palette(A::dark, QStringLiteral("12*4")); }});
    add({QStringLiteral("palette-calc-light"), [] { return palette(A::light, QStringLiteral("5 km in mi")); }});
    add({QStringLiteral("palette-emoji-dark"), [] { return palette(A::dark, QStringLiteral("thumbs up")); }});
    add({QStringLiteral("palette-emoji-light"), [] { return palette(A::light, QStringLiteral("party")); }});
    // Faces that a black-and-white face of the desktop also holds.
    add({QStringLiteral("palette-emoji-grinning-dark"), [] { return palette(A::dark, QStringLiteral("grinning")); }});
    add({QStringLiteral("palette-emoji-grinning-light"), [] { return palette(A::light, QStringLiteral("grinning")); }});
    add({QStringLiteral("palette-shortcut-dark"), [] {
             // The image is dropped; this call is only for its rows. In the next line indexOfKind
             // is worked out before palette() runs again, so it reads the rows left by this call,
             // and the same query brings them back in the same order.
             palette(A::dark, QStringLiteral("caf"));
             return palette(A::dark, QStringLiteral("caf"), indexOfKind(PaletteItem::Kind::shortcut));
         }});
    add({QStringLiteral("palette-icons-light"), [] {
             // Two passes for the same reason as in the shortcut shot.
             palette(A::light, QStringLiteral("i"));
             return palette(A::light, QStringLiteral("i"), indexOfKind(PaletteItem::Kind::icon));
         }});
    add({QStringLiteral("palette-icons-dark"), [] {
             palette(A::dark, QStringLiteral("i"));
             return palette(A::dark, QStringLiteral("i"), indexOfKind(PaletteItem::Kind::icon));
         }});
    add({QStringLiteral("palette-nothing-dark"), [] { return palette(A::dark, QStringLiteral("zzqx")); }});
    add({QStringLiteral("palette-nothing-light"), [] { return palette(A::light, QStringLiteral("zzqx")); }});
    // The whole screen with the strip and the palette centred, on a real display.
    add({QStringLiteral("screen-palette-open"),
         [] {
             StatusItemController::shared().start();
             // Gives the strip time to appear before the palette opens.
             paletteSettle(300);
             Palette::open();
             furnish();
             paletteSettle(600);
             QScreen* screen = QGuiApplication::primaryScreen();
             // Window 0 stands for the whole screen, so the strip comes into the picture as well
             // as the palette. Without a screen the result is a null image.
             return screen ? screen->grabWindow(0).toImage() : QImage();
         },
         true});
    return true;
}();

} // namespace

} // namespace tumblers::shots
