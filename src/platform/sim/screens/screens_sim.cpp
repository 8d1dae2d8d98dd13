// The window server of the simulated Mac: a list of window descriptions that tests set.

#include "platform/screens/screens.h"

#include "platform/sim/fresh_state.h"
#include "platform/sim/screens/screens_control.h"

#include <QCursor>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

namespace tumblers::platform {

namespace {

// The two flags live beside the description because the map made by windowDescription has no keys
// for them; windowsOnScreen filters by them.
struct Entry {
    QVariant description;
    bool onScreen = true;
    bool desktopElement = false;
};

struct ScreensState {
    // No value means that the window server gives no list, which callers get as nullopt; an empty
    // list means that there are no windows.
    std::optional<QList<Entry>> windows = QList<Entry>{};
    QList<std::pair<qint64, Entry>> systemWindows; // the system's own (open menus), in front, by number
    QList<ScreenInfo> screens{sim::makeScreen(1, QRectF(0, 0, 1440, 900), 25, false)};
    QList<quint32> builtin{1};
    QPointF pointer;
    // Set by the first setPointer. From then on the placed pointer counts even on a real display,
    // where the real cursor is read until then.
    bool pointerPlaced = false;
    bool buttons = false;
    int hides = 0;
};

// Without an application object this is false, so the simulated values are used.
bool realDisplay()
{
    return qGuiApp && QGuiApplication::platformName() != QLatin1String("offscreen");
}

// On a real display the Mac's screens are the display's, each with a menu bar 25 points tall.
void followDisplay(ScreensState& state)
{
    if (!realDisplay())
        return;
    QList<QScreen*> screens = QGuiApplication::screens();
    QScreen* primary = QGuiApplication::primaryScreen();
    if (!primary || screens.isEmpty())
        return;
    // The rest of the code takes the first screen as the main one, so the primary screen is moved
    // to the front whatever its place in Qt's list.
    screens.removeOne(primary);
    screens.prepend(primary);
    const QRect top = primary->geometry();
    QList<ScreenInfo> list;
    qint64 number = 1;
    for (QScreen* screen : screens) {
        const QRect g = screen->geometry();
        // Qt measures y downward, the Mac upward from the bottom of the main screen. With a
        // primary screen of 1920 × 1080 at (0, 0), a 1280 × 720 screen at (1920, 0) gets y = 0 +
        // 1080 - (0 + 720) = 360: the tops line up.
        const QRectF frame(g.x() - top.x(), top.y() + top.height() - (g.y() + g.height()), g.width(), g.height());
        list.append(sim::makeScreen(number++, frame, 25, false));
    }
    state.screens = list;
}

ScreensState& screensState()
{
    return sim::freshState<ScreensState>(followDisplay);
}

} // namespace

std::optional<QVariantList> WindowServer::windowsOnScreen(bool excludeDesktopElements)
{
    const auto& windows = screensState().windows;
    if (!windows)
        return std::nullopt;
    QVariantList list;
    // The system's windows come first, as they are in front, and pass neither of the two filters
    // below.
    for (const auto& [number, entry] : screensState().systemWindows)
        list.append(entry.description);
    for (const Entry& entry : *windows) {
        if (!entry.onScreen || (excludeDesktopElements && entry.desktopElement))
            continue;
        list.append(entry.description);
    }
    return list;
}

QList<ScreenInfo> Screens::list()
{
    return screensState().screens;
}

bool Screens::isBuiltin(quint32 display)
{
    return screensState().builtin.contains(display);
}

ScreenEvents& ScreenEvents::shared()
{
    return Shared::instance<ScreenEvents>();
}

// Turns an upward frame into Qt's downward coordinates, rounded to whole pixels. On a main screen
// 900 tall, a bar at y 875 that is 25 tall lands at 900 - 875 - 25 = 0. With no screens the height
// counts as 0.
QRect Screens::windowGeometry(const QRectF& frame)
{
    const QList<ScreenInfo>& screens = screensState().screens;
    const double mainHeight = screens.isEmpty() ? 0 : screens.first().frame.height();
    return QRectF(frame.x(), mainHeight - frame.y() - frame.height(), frame.width(), frame.height()).toRect();
}

// The flip is its own inverse, so this is the same sum as in windowGeometry, but fractions are
// kept.
QRectF Screens::fromQt(const QRectF& rect)
{
    const QList<ScreenInfo>& screens = screensState().screens;
    const double mainHeight = screens.isEmpty() ? 0 : screens.first().frame.height();
    return QRectF(rect.x(), mainHeight - rect.y() - rect.height(), rect.width(), rect.height());
}

// A point has no height to take off: on a screen 900 tall, y 30 becomes 870.
QPointF Screens::pointFromQt(const QPointF& point)
{
    const QList<ScreenInfo>& screens = screensState().screens;
    const double mainHeight = screens.isEmpty() ? 0 : screens.first().frame.height();
    return QPointF(point.x(), mainHeight - point.y());
}

std::optional<ScreenInfo> Screens::main()
{
    const QList<ScreenInfo>& screens = screensState().screens;
    if (screens.isEmpty())
        return std::nullopt;
    return screens.first();
}

// QCursor gives Qt's downward coordinates, so they are flipped; a pointer set by setPointer is
// returned as it was given.
QPointF Pointer::location()
{
    if (!screensState().pointerPlaced && realDisplay())
        return Screens::pointFromQt(QCursor::pos());
    return screensState().pointer;
}

bool Pointer::buttonsPressed()
{
    return screensState().buttons;
}

void Pointer::hide()
{
    ++screensState().hides;
}

void Pointer::show()
{
    --screensState().hides;
}

// Leaves out neither off-screen windows nor desktop elements, unlike windowsOnScreen, but keeps
// the same order, with the system's windows in front.
std::optional<QVariantList> WindowServer::allWindows()
{
    const auto& windows = screensState().windows;
    if (!windows)
        return std::nullopt;
    QVariantList list;
    for (const auto& [number, entry] : screensState().systemWindows)
        list.append(entry.description);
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
    // The bounds are a map within the map and are copied without a flip, so a spec must already
    // use the coordinates that readers of the description expect.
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

void setPointer(const QPointF& location, bool buttonsPressed)
{
    screensState().pointer = location;
    screensState().pointerPlaced = true;
    screensState().buttons = buttonsPressed;
}

int pointerHideCount()
{
    return screensState().hides;
}

void setScreens(const QList<ScreenInfo>& screens)
{
    // Stored before the signal goes out, so that a listener asking Screens for the list gets the
    // new screens.
    screensState().screens = screens;
    Q_EMIT ScreenEvents::shared().parametersChanged();
}

void setBuiltinDisplays(const QList<quint32>& displays)
{
    screensState().builtin = displays;
}

ScreenInfo makeScreen(qint64 number, const QRectF& frame, double menuBarHeight, bool notch)
{
    ScreenInfo screen;
    screen.deviceDescription.insert(QStringLiteral("NSScreenNumber"), number);
    screen.frame = frame;
    // Because y grows upward, a smaller height takes the strip off the top: a frame 900 tall with
    // a 25-point menu bar is visible up to 875. StatusBar::thickness gets the 25 back from this
    // difference.
    screen.visibleFrame = QRectF(frame.x(), frame.y(), frame.width(), frame.height() - menuBarHeight);
    screen.safeAreaTop = notch ? menuBarHeight : 0;
    return screen;
}

void setWindows(const QList<WindowSpec>& windows)
{
    QList<Entry> entries;
    for (const WindowSpec& window : windows)
        entries.append({windowDescription(window), window.onScreen, window.desktopElement});
    // Assigning also ends the state that failWindowList leaves, even when the new list is empty.
    screensState().windows = entries;
}

void setWindowDescriptions(const QVariantList& descriptions)
{
    QList<Entry> entries;
    for (const QVariant& description : descriptions)
        entries.append({description, true, false});
    screensState().windows = entries;
}

void addSystemWindow(const WindowSpec& window)
{
    // Keeps a number from being listed twice; a window added again moves to the front with its new
    // description.
    removeSystemWindow(window.number);
    screensState().systemWindows.prepend({window.number, Entry{windowDescription(window), true, false}});
}

void removeSystemWindow(qint64 number)
{
    screensState().systemWindows.removeIf([number](const auto& entry) { return entry.first == number; });
}

void failWindowList()
{
    // The system's windows go unlisted too, since both listing functions return before they reach
    // them. They are kept, and show again once a list is set.
    screensState().windows.reset();
}

} // namespace sim

} // namespace tumblers::platform
