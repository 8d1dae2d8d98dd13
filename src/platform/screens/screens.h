#pragma once

#include <QList>
#include <QObject>
#include <QPointF>
#include <QRect>
#include <QRectF>
#include <QVariantList>
#include <QVariantMap>

#include <optional>

class QWidget;

namespace tumblers::platform {

// Keys of a window description of the window server. Bounds are a map with "X", "Y", "Width" and
// "Height" in points.
namespace windowKey {
inline constexpr const char* layer = "WindowLayer";       // integer; 0 for ordinary windows
inline constexpr const char* alpha = "WindowAlpha";       // number from 0 to 1
inline constexpr const char* bounds = "WindowBounds";     // map
inline constexpr const char* ownerPID = "WindowOwnerPID"; // 32-bit integer
inline constexpr const char* number = "WindowNumber";     // integer
} // namespace windowKey

// One screen of the Mac. Frames are in points, origin at the bottom left of the main screen, y up.
struct ScreenInfo {
    QVariantMap deviceDescription; // "NSScreenNumber": the display's number
    QRectF frame;
    QRectF visibleFrame;           // the frame without the menu bar and the Dock
    double safeAreaTop = 0;        // the top inset of the safe area: the notch's height, 0 without one
    double backingScale = 2;       // device pixels per point
};

struct Screens {
    // The screens in the system's order, the main screen first.
    static QList<ScreenInfo> list();
    // Whether the display with that number is the Mac's built-in one.
    static bool isBuiltin(quint32 display);
    // A frame in the Mac's coordinates as a window geometry in Qt's (origin at the top left of the
    // main screen, y down).
    static QRect windowGeometry(const QRectF& frame);
    // The other way: a rectangle or a point in Qt's global coordinates in the Mac's.
    static QRectF fromQt(const QRectF& rect);
    static QPointF pointFromQt(const QPointF& point);
    // The first screen, or none.
    static std::optional<ScreenInfo> main();
};

// Announces that displays were connected, disconnected or rearranged.
class ScreenEvents : public QObject {
    Q_OBJECT
public:
    static ScreenEvents& shared();

Q_SIGNALS:
    void parametersChanged();
};

// The mouse pointer, in the Mac's global coordinates. On a real display it follows the display's pointer
// until a test places it.
struct Pointer {
    static QPointF location();
    // Whether any mouse button is held down.
    static bool buttonsPressed();
    // Hides or shows the pointer on the main display; the calls count, so each hide wants one show.
    static void hide();
    static void show();
};

struct WindowServer {
    // The descriptions (QVariantMaps) of the windows on screen, front to back, relative to no
    // window; without the desktop's own elements (its picture and icons) when asked. None when the
    // window server gives no list.
    static std::optional<QVariantList> windowsOnScreen(bool excludeDesktopElements);
    // The descriptions of all windows, on screen or not. None when the window server gives no list.
    static std::optional<QVariantList> allWindows();
    // The layer of status windows, where menu-bar items live.
    static qint64 statusWindowLayer();
    // Whether a window of this process stands for another process's: the simulated Mac draws its menu
    // bar and other apps' open menus here. None of the app's own windows is.
    static bool isAnotherProcesses(const QWidget* window);
};

} // namespace tumblers::platform
