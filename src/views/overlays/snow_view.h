#pragma once

#include "system/overlays/snow_windows.h"

#include <QImage>
#include <QPointer>
#include <QRegion>
#include <QTimer>
#include <QWidget>

#include <memory>
#include <optional>

namespace tumblers {

class SnowWindow;

// What a frame of a snow window repaints: the area every particle covered at the last frame and covers
// at this one, merged in bands of rows, and the pile while its height changes. Everything else on
// the screen stays as it was painted.
class SnowDamage {
public:
    // The height of the bands, and the gap within a band below which two spans are painted as one, in
    // points; and the coarser ones taken where the fine ones leave more than `finestPieces` pieces (heavy
    // snow on a large screen), whose clearing and flushing one by one would cost more than the pixels
    // they spare.
    static constexpr int band = 16;
    static constexpr int gap = 24;
    static constexpr int coarseBand = 32;
    static constexpr int coarseGap = 96;
    static constexpr int finestPieces = 600;

    // Steps both emitters to `time` and gives the region of the window (in points) that changed since
    // the last call; `ratio` is the pixel ratio the frame is painted at.
    QRegion advance(SnowWindow& snow, double time, qreal ratio);
    // Every rectangle rounded out to whole points and to the bands, clipped to `bounds`: what the
    // rectangles cover, merged.
    static QRegion merged(const QList<QRectF>& rects, const QRect& bounds, int band = SnowDamage::band,
                          int gap = SnowDamage::gap);
    // What to repaint for that change: the change itself, or all of `bounds` where the change is in
    // so many pieces, or covers so much, that clipping to it would cost more than painting everything.
    static QRegion repaintOf(const QRegion& changed, const QRect& bounds);

private:
    QList<QRectF> shown_;
    int pilePixels_ = -1;
};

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
    void makePile(qreal ratio);

    QPointer<SnowWindow> snow_;
    QImage pile_;
    // The pixel ratio of the pile's picture being made; 0 when none is.
    qreal pileMaking_ = 0;
    QTimer frames_;
    SnowDamage damage_;
    // The window time of the frame the last tick asked for; painting shows the window at that time, so
    // that the particles are where the repainted region expects them.
    std::optional<double> frameTime_;
};

std::unique_ptr<SnowWindows> makeSnowWindows();

} // namespace tumblers
