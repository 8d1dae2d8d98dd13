// The window server of the simulated Mac: a list of window descriptions that tests set.

#include "platform/screens.h"

#include "platform/sim/fresh_state.h"
#include "platform/sim/screens_control.h"

#include <QCursor>
#include <QGuiApplication>
#include <QScreen>

namespace tumblers::platform {

namespace {

// Keeps the window descriptions, the screens and an optional pointer position in one state object,
// which the setters in namespace sim replace and the WindowServer and Screens queries read. Screen
// frames have their origin at the bottom left with y growing upward, while Qt's y grows downward,
// so the conversions mirror y about the top edge of the main screen. The main screen is simply the
// first in the list, so the order given to setScreens matters. A missing window list stands for a
// failed query and is distinct from an empty one.
struct Entry {
    QVariant description;
    bool onScreen = true;
    bool desktopElement = false;
};

struct State {
    // Starts as a present but empty list, so a query before any setup succeeds with no windows.
    std::optional<QList<Entry>> windows = QList<Entry>{};
    QList<ScreenInfo> screens{sim::makeScreen(1, QRectF(0, 0, 1440, 900), 25, false)};
    std::optional<QPointF> pointer;
};

// On a real display the Mac's screens are the display's, each with a menu bar 25 points tall.
void followDisplay(State& state)
{
    // With no application object, or on the offscreen platform, the default 1440 by 900 screen
    // stays.
    if (!qGuiApp || QGuiApplication::platformName() == QLatin1String("offscreen"))
        return;
    QList<QScreen*> screens = QGuiApplication::screens();
    QScreen* primary = QGuiApplication::primaryScreen();
    if (!primary || screens.isEmpty())
        return;
    // Screens::main() takes the first entry, so the primary screen has to be moved to the front.
    screens.removeOne(primary);
    screens.prepend(primary);
    const QRect top = primary->geometry();
    QList<ScreenInfo> list;
    qint64 number = 1;
    for (QScreen* screen : screens) {
        const QRect g = screen->geometry();
        // Flips y about the primary's bottom edge, which puts the primary at (0, 0). With a
        // 1440x900 primary at Qt's (0, 0), a 1920x1080 screen at (1440, 0) gets y = 900 - 1080 =
        // -180, so both top edges lie at 900.
        const QRectF frame(g.x() - top.x(), top.y() + top.height() - (g.y() + g.height()), g.width(), g.height());
        list.append(sim::makeScreen(number++, frame, 25, false));
    }
    state.screens = list;
}

State& state()
{
    return sim::freshState<State>(followDisplay);
}

} // namespace

std::optional<QVariantList> WindowServer::windowsOnScreen(bool excludeDesktopElements)
{
    const auto& windows = state().windows;
    if (!windows)
        return std::nullopt;
    QVariantList list;
    for (const Entry& entry : *windows) {
        if (!entry.onScreen || (excludeDesktopElements && entry.desktopElement))
            continue;
        list.append(entry.description);
    }
    return list;
}

QList<ScreenInfo> Screens::list()
{
    return state().screens;
}

std::optional<ScreenInfo> Screens::main()
{
    const QList<ScreenInfo>& screens = state().screens;
    if (screens.isEmpty())
        return std::nullopt;
    return screens.first();
}

QRectF Screens::toQt(const QRectF& frame)
{
    // With a main screen 900 high, a frame at y 100 and 200 high lands at 900 - 100 - 200 = 600.
    // Without screens the top counts as 0.
    const double top = main() ? main()->frame.bottom() : 0; // QRectF's bottom() is y + height
    return QRectF(frame.x(), top - frame.y() - frame.height(), frame.width(), frame.height());
}

QRectF Screens::fromQt(const QRectF& rect)
{
    // The same mirroring undoes itself: y 600 with height 200 gives 100 again.
    const double top = main() ? main()->frame.bottom() : 0;
    return QRectF(rect.x(), top - rect.y() - rect.height(), rect.width(), rect.height());
}

QPointF Screens::pointFromQt(const QPointF& point)
{
    const double top = main() ? main()->frame.bottom() : 0;
    return QPointF(point.x(), top - point.y());
}

QPointF Screens::pointer()
{
    if (state().pointer)
        return *state().pointer;
    // QCursor reports Qt's coordinates, whereas a position set by setPointer is returned
    // unconverted.
    return pointFromQt(QCursor::pos());
}

std::optional<QVariantList> WindowServer::allWindows()
{
    const auto& windows = state().windows;
    if (!windows)
        return std::nullopt;
    QVariantList list;
    for (const Entry& entry : *windows)
        list.append(entry.description);
    return list;
}

qint64 WindowServer::statusWindowLayer()
{
    return 25;
}

namespace sim {

QVariantMap windowDescription(const WindowSpec& window)
{
    // The bounds are passed on as given, without flipping y.
    const QVariantMap bounds{{QStringLiteral("X"), window.bounds.x()},
                             {QStringLiteral("Y"), window.bounds.y()},
                             {QStringLiteral("Width"), window.bounds.width()},
                             {QStringLiteral("Height"), window.bounds.height()}};
    return {{QLatin1String(windowKey::layer), window.layer},
            {QLatin1String(windowKey::alpha), window.alpha},
            {QLatin1String(windowKey::bounds), bounds},
            {QLatin1String(windowKey::ownerPID), window.ownerPID},
            {QLatin1String(windowKey::number), window.number}};
}

void setPointer(std::optional<QPointF> location)
{
    // Passing no location makes pointer() follow the real cursor again.
    state().pointer = location;
}

void setScreens(const QList<ScreenInfo>& screens)
{
    state().screens = screens;
}

ScreenInfo makeScreen(qint64 number, const QRectF& frame, double menuBarHeight, bool notch)
{
    ScreenInfo screen;
    screen.deviceDescription.insert(QStringLiteral("NSScreenNumber"), number);
    screen.frame = frame;
    // With the origin at the bottom, reducing only the height cuts the menu bar off the top: 900
    // with a bar of 25 leaves 0 to 875.
    screen.visibleFrame = QRectF(frame.x(), frame.y(), frame.width(), frame.height() - menuBarHeight);
    screen.safeAreaTop = notch ? menuBarHeight : 0;
    return screen;
}

void setWindows(const QList<WindowSpec>& windows)
{
    QList<Entry> entries;
    for (const WindowSpec& window : windows)
        entries.append({windowDescription(window), window.onScreen, window.desktopElement});
    state().windows = entries;
}

void setWindowDescriptions(const QVariantList& descriptions)
{
    QList<Entry> entries;
    // Descriptions go in unchecked, so a test can supply malformed ones; they count as on screen
    // and survive the desktop-element filter.
    for (const QVariant& description : descriptions)
        entries.append({description, true, false});
    state().windows = entries;
}

void failWindowList()
{
    // Both window queries return nothing until one of the two setters assigns a list again.
    state().windows.reset();
}

} // namespace sim

} // namespace tumblers::platform
