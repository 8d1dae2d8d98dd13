#pragma once

#include "system/overlays/snow_windows.h"

#include <QPainterPath>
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

    // Steps the emitters to now and paints a frame into the painter, which starts cleared.
    static void paintFrame(QPainter& painter, SnowWindow& snow, double time, const QPainterPath& pile);
    static QPainterPath pilePath(const SnowWindow& snow);

    bool isRunning() const { return frames_.isActive(); }

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void follow();
    void tick();

    QPointer<SnowWindow> snow_;
    QPainterPath pile_;
    QTimer frames_;
};

std::unique_ptr<SnowWindows> makeSnowWindows();

} // namespace tumblers
