#pragma once

#include "system/overlays/snow_windows.h"

#include <QImage>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <memory>

namespace tumblers {

class SnowWindow;

// The falling flakes and the pile of one snow window. Frames are paced at the display's refresh
// and stop while the window is covered, hidden or gone; a frame steps both emitters and paints
// them over the pile.
class SnowView : public QWidget {
    Q_OBJECT
public:
    explicit SnowView(SnowWindow& snow, QWidget* parent = nullptr);

    // Steps the emitters to now and paints a frame into the painter, which starts cleared, with the
    // pile's picture grown to its height at that time.
    static void paintFrame(QPainter& painter, SnowWindow& snow, double time, const QImage& pile);
    // The pile at its full height with its soft white edge, drawn once per window and pixel ratio;
    // null for kinds that do not pile up. Its bottom edge is the screen's.
    static QImage pileImage(const SnowWindow& snow, qreal ratio);

    bool isRunning() const { return frames_.isActive(); }

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void follow();
    void tick();

    QPointer<SnowWindow> snow_;
    QImage pile_;
    QTimer frames_;
};

std::unique_ptr<SnowWindows> makeSnowWindows();

} // namespace tumblers
