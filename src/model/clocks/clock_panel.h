#pragma once

#include "model/clocks/screen_corner.h"

#include <QObject>
#include <QPointer>
#include <QRectF>
#include <QSizeF>

namespace tumblers {

class Clocks;

// The small panel that shows the running clock's reading in the chosen corner of the main screen.
class ClockPanel : public QObject {
    Q_OBJECT
public:
    explicit ClockPanel(Clocks& clocks);
    ~ClockPanel() override;

    static constexpr QSizeF size{188, 70};

    // Shows, moves or removes the panel to match the clocks: shown while a clock counts, a corner is
    // chosen and there is a main screen.
    void update();
    // The panel's window, else null.
    QObject* window() const { return panel_; }
    bool isShown() const { return shown_; }
    // The panel's frame in a corner of a visible frame (the Mac's coordinates), 16 points in.
    static QRectF frame(const QSizeF& size, ScreenCorner corner, const QRectF& visibleFrame);

private:
    void remove();

    Clocks& clocks_;
    bool shown_ = false;
    QPointer<QObject> panel_;
};

} // namespace tumblers
