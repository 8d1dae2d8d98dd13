#pragma once

#include "platform/screens/screens.h"

#include <QRectF>
#include <QVariantMap>

#include <functional>
#include <optional>

namespace tumblers::platform::sim {

// The screens, main first. The Mac starts with one screen without a notch: number 1, 1440 × 900
// points, a menu bar 25 points tall.
// Setting them announces the change of screen parameters.
void setScreens(const QList<ScreenInfo>& screens);
// The numbers of the built-in displays: {1} at first, a laptop's screen; none on a desktop Mac.
void setBuiltinDisplays(const QList<quint32>& displays);
// A screen with the number, frame and menu-bar height, and a notch as tall as the menu bar when asked.
ScreenInfo makeScreen(qint64 number, const QRectF& frame, double menuBarHeight, bool notch);

// The pointer's place and buttons; it starts at (0, 0) with no button held.
void setPointer(const QPointF& location, bool buttonsPressed = false);
// Hides minus shows so far: above 0 the pointer is hidden.
int pointerHideCount();

// One window of the simulated window server.
struct WindowSpec {
    qint32 ownerPID = 0;
    qint64 number = 0;
    QRectF bounds{0, 0, 800, 600};
    qint64 layer = 0;
    double alpha = 1.0;
    bool onScreen = true;
    bool desktopElement = false;
};

// The description the window server gives of such a window.
QVariantMap windowDescription(const WindowSpec& window);

// The windows, front to back. Descriptions given as maps are taken as they are (so that a test can
// leave keys out or give them another type), and count as on-screen, ordinary windows.
void setWindows(const QList<WindowSpec>& windows);
void setWindowDescriptions(const QVariantList& descriptions);
// A window of the system's own (an open menu), in front of the others and kept whatever list a test
// sets; removed by its number.
void addSystemWindow(const WindowSpec& window);
// Marks a window that this process draws for another one (the menu bar, another app's menu).
void drawForAnotherProcess(QWidget* window);
// Such a window holds the keyboard and the mouse, as an open menu does, until `dismiss` runs or it lets
// go: the keys meant for the app's windows go to it (the app's shortcuts fire none), and it takes them
// itself while none of the app's windows has them; a press on one of the app's windows runs `dismiss`
// and reaches nothing else (nor does the rest of that click), and so does a window of the app that
// takes the keyboard showing, or the app coming forward (`dismissInputHolder`). One window holds them
// at a time.
void holdInput(QWidget* window, std::function<void()> dismiss);
void releaseInput(QWidget* window);
void dismissInputHolder();
// The window that holds them now, if any.
QWidget* inputHolder();
void removeSystemWindow(qint64 number);
// The window server gives no list at all.
void failWindowList();

} // namespace tumblers::platform::sim
