#pragma once

#include <QColor>
#include <QImage>
#include <QList>
#include <QRectF>
#include <QStringList>
#include <QWidget>

namespace tumblers {

// Two rows of dark key caps on a dark plate, tilted back about the bottom edge, whose legends,
// halos and glow brighten with the backlight level (0 off, 1 full). A picture only: hidden from
// assistive technology. A new level animates there with an ease-out of 0.3 s.
class KeyboardScene : public QWidget {
    Q_OBJECT
public:
    // The keys of a canvas W × H: key width (W − 99) / 10, height 0.94 of it, the second row nine
    // keys set in by half a key pitch.
    struct Key {
        QString legend;
        QRectF rect;
    };
    struct Geometry {
        qreal keyWidth = 0;
        qreal keyHeight = 0;
        qreal top = 0;
        QList<Key> keys;
    };
    static const QList<QStringList>& rows();
    static Geometry geometry(qreal width, qreal height);

    KeyboardScene(double level, const QColor& tint, QWidget* parent = nullptr);

    // Moves to the level, animated unless Reduce Motion is on.
    void setLevel(double level);
    double level() const { return level_; }
    // The level being drawn now, on the way to `level()`.
    double shownLevel() const { return shown_; }

    QSize sizeHint() const override { return {300, 128}; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void paintKeys(QPainter& painter, const QSizeF& canvas) const;
    const QImage& flatKeys(const QSizeF& canvas, qreal ratio);

    double level_;
    double shown_;
    QColor tint_;
    QImage flat_;
    double flatLevel_ = -1;
};

} // namespace tumblers
