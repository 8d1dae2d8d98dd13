/*
 * Keeps one corner window in step with the clocks. update() works out from the clocks and the main
 * screen whether the panel belongs on screen, then opens, moves or removes it through the
 * installed ClockWindows. It can be called again at no cost in windows: a shown panel is moved,
 * not opened twice.
 */
#include "model/clocks/clock_panel.h"

#include "model/clocks/clocks.h"
#include "platform/screens/screens.h"
#include "system/overlays/clock_windows.h"

namespace tumblers {

const QList<ScreenCorner>& allScreenCorners()
{
    static const QList<ScreenCorner> corners{ScreenCorner::topRight, ScreenCorner::topLeft, ScreenCorner::bottomRight,
                                             ScreenCorner::bottomLeft};
    return corners;
}

ClockPanel::ClockPanel(Clocks& clocks) : clocks_(clocks) {}

ClockPanel::~ClockPanel()
{
    remove();
}

QRectF ClockPanel::frame(const QSizeF& size, ScreenCorner corner, const QRectF& visibleFrame)
{
    const bool left = corner == ScreenCorner::topLeft || corner == ScreenCorner::bottomLeft;
    const bool bottom = corner == ScreenCorner::bottomRight || corner == ScreenCorner::bottomLeft;
    // In a visible frame from 0 to 1440, a 188 wide panel on the right starts at 1440 - 188 - 16 =
    // 1236.
    const qreal x = left ? visibleFrame.left() + 16 : visibleFrame.right() - size.width() - 16;
    // The Mac's y runs up: the bottom edge is the frame's least y.
    const qreal y = bottom ? visibleFrame.top() + 16 : visibleFrame.bottom() - size.height() - 16;
    return {x, y, size.width(), size.height()};
}

void ClockPanel::update()
{
    const auto screen = platform::Screens::main();
    if (!clocks_.isRunning() || !clocks_.corner() || !screen) {
        remove();
        return;
    }
    const QRect geometry = platform::Screens::windowGeometry(frame(size, *clocks_.corner(), screen->visibleFrame));
    ClockWindows* windows = ClockWindows::installed();
    if (shown_) {
        // A window destroyed elsewhere leaves the QPointer null, and there is nothing to move.
        if (windows && panel_)
            windows->move(panel_, geometry);
        return;
    }
    shown_ = true;
    if (windows)
        panel_ = windows->showCornerClock(geometry);
}

void ClockPanel::remove()
{
    shown_ = false;
    if (ClockWindows* windows = ClockWindows::installed(); windows && panel_)
        windows->close(panel_);
    panel_ = nullptr;
}

} // namespace tumblers
