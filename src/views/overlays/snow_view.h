#pragma once

#include "platform/screens/emitter.h"
#include "system/overlays/snow_windows.h"

#include <QImage>
#include <QPointer>
#include <QRegion>
#include <QTimer>
#include <QWidget>

#include <memory>
#include <utility>
#include <vector>

namespace tumblers {

class SnowWindow;

// One frame of a snow window: how every flake is drawn (the far ones first) and the pile's picture
// grown to its height at that time.
struct SnowFrame {
    std::vector<platform::EmitterDraw> draws;
    QImage pile; // null: none drawn
    QPointF pileAt;
    // The drawn pile's height in device pixels; -1 when none is drawn.
    int pileRows = -1;
};

// What a frame of a snow window repaints: the pixels every particle inked at the last frame and inks
// at this one, merged in bands of rows, and the pile's strip while its height changes. Everything else
// on the screen stays as it was painted.
class SnowDamage {
public:
    // The height of the bands, and the gap within a band below which two spans are painted as one, in
    // points; and the coarser ones taken where the fine ones leave more than `finestPieces` pieces (heavy
    // snow on a large screen), whose clearing and flushing one by one would cost more than the pixels
    // they spare.
    static constexpr int band = 8;
    static constexpr int gap = 16;
    static constexpr int coarseBand = 32;
    static constexpr int coarseGap = 96;
    static constexpr int finestPieces = 1500;

    // The region of a window `size` points large (in points) that changed since the last call, for
    // that frame painted at that pixel ratio.
    QRegion advance(const SnowFrame& frame, const QSize& size, qreal ratio);
    // Every rectangle (in points) rounded to the bands, clipped to `bounds`: what the rectangles cover,
    // merged.
    QRegion merged(const std::vector<QRect>& rects, const QRect& bounds, int band = SnowDamage::band,
                   int gap = SnowDamage::gap);
    // What to repaint for that change: the change itself, or all of `bounds` where the change is in
    // so many pieces, or covers so much, that clipping to it would cost more than painting everything.
    static QRegion repaintOf(const QRegion& changed, const QRect& bounds);

private:
    std::vector<QRect> shown_;
    std::vector<QRect> changed_;
    std::vector<std::vector<std::pair<int, int>>> spans_;
    std::vector<QRect> pieces_;
    int pileRows_ = -1;
};

// The falling flakes and the pile of one snow window. Frames are paced at the display's refresh
// and stop while the window is covered, hidden or gone; a frame steps both emitters and paints
// them over the pile, where they were and where they are.
class SnowView : public QWidget {
    Q_OBJECT
public:
    explicit SnowView(SnowWindow& snow, QWidget* parent = nullptr);

    // Steps the emitters to `time` and puts together the frame painted at that pixel ratio, with the
    // pile's picture `pile` grown to its height then.
    static void composeFrame(SnowWindow& snow, double time, qreal ratio, const QImage& pile, SnowFrame& frame);
    // Paints a frame over what the painter's device holds where `changed` is cleared: the pile within
    // `changed`, then every flake (all of whose pixels lie within it). Without `changed`, paints the
    // frame whole into a painter that starts cleared.
    static void drawFrame(QPainter& painter, const SnowFrame& frame, const QRegion* changed = nullptr);
    // Both: a frame at `time` into a painter that starts cleared.
    static void paintFrame(QPainter& painter, SnowWindow& snow, double time, const QImage& pile);
    // The pile at its full height with its soft white edge, drawn once per window and pixel ratio;
    // null for kinds that do not pile up. Its bottom edge is the screen's. A view makes it on the
    // thread pool and draws no pile until it is ready: the pile starts a pixel high, while the window
    // fades in.
    static QImage pileImage(const SnowWindow& snow, qreal ratio);

    bool isRunning() const { return frames_.isActive(); }

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void follow();
    void tick();
    // Puts together the frame at that window time and repaints where it changed.
    void frameAt(double time);
    void makePile(qreal ratio);
    // Paints the frame where it changed straight into the window's backing store and sends that to
    // the screen; false where the window has none ready (then it is left to the widget's repaint).
    bool paintChanged(const QRegion& changed);

    QPointer<SnowWindow> snow_;
    QImage pile_;
    // The pixel ratio of the pile's picture being made; 0 when none is.
    qreal pileMaking_ = 0;
    QTimer frames_;
    SnowDamage damage_;
    // The frame the last tick put together; painting shows it, so that the particles are where the
    // repainted region expects them.
    SnowFrame frame_;
    double frameTime_ = 0;
    bool composed_ = false;
};

std::unique_ptr<SnowWindows> makeSnowWindows();

} // namespace tumblers
