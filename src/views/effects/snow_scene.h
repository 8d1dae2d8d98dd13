#pragma once

#include "system/overlays/snow.h"
#include "views/kit/binding.h"

#include <QColor>
#include <QList>
#include <QPointF>
#include <QPointer>
#include <QSizeF>
#include <QWidget>

class QAbstractButton;
class QPainter;

namespace tumblers {

class DigitRoll;
class Repeater;

// The wind preview at the top of the snow page: a small winter night in which the chosen kind falls
// at the chosen amount and drifts with the wind. A press or drag anywhere in the picture sets the
// wind: the direction from the centre to the pointer is its direction, the distance its strength.
// A chip in the top-left corner reads the wind ("Still" without), Reset shows while there is wind,
// and a hint asks for a drag while there is none. Assistive technology reads it as one element,
// "Wind", valued "Still" or the percentage.
class SnowScene : public QWidget {
    Q_OBJECT
public:
    // What a frame of the picture shows besides the time.
    struct Inputs {
        QPointF wind; // dx to the right, dy upwards
        Snow::Kind kind = Snow::Kind::snow;
        double amount = 50;
        QColor tint;
    };

    // One falling particle of a frame, where the picture shows it.
    struct Particle {
        int index = 0;
        double depth = 0; // 0 far … 1 near
        QPointF at;
        double radius = 0;
        double angle = 0;
        double alpha = 0;
    };

    SnowScene(Binding<QPointF> wind, Snow::Kind kind, double amount, const QColor& tint, qreal height,
              QWidget* parent = nullptr);

    // Reads the bound wind again.
    void refresh();
    void setKind(Snow::Kind kind);
    void setAmount(double amount);
    Snow::Kind kind() const { return kind_; }
    double amount() const { return amount_; }
    QPointF wind() const { return wind_.get(); }

    bool isDragging() const { return dragging_; }
    bool isStill() const { return still(wind_.get()); }
    // The chip's text: "Still", or the percentage such as "35%".
    QString reading() const;
    // The chip's symbol: "wind" when still, else "arrow.up" turned the way the wind blows.
    QString readingSymbol() const;
    // Whether the hint and the Reset button are shown (or on their way in).
    bool showsHint() const { return hintShown_; }
    bool showsReset() const { return resetShown_; }
    QAbstractButton* resetButton() const;
    // Whether the picture redraws by itself (while it is on screen).
    bool isRunning() const;
    // The picture's rectangle in the widget.
    QRectF picture() const;

    // Less than 0.01 of strength counts as no wind.
    static bool still(const QPointF& wind);
    // The strength in steps of 5 %, 0 to 100.
    static int percentage(const QPointF& wind);
    // The wind a press at `location` gives in a picture of `size` (y down): nothing inside 0.12 of
    // the reach (half the height less 18) round the centre, else the direction to the pointer with
    // its strength snapped to steps of 0.05, at most 1.
    static QPointF windAt(const QPointF& location, const QSizeF& size);
    // How many particles fall at an amount: 25 at 10, 93 at 100.
    static int particleCount(double amount);
    // The particles of one depth layer at time t (seconds), in a picture of `size`.
    static QList<Particle> particles(const QSizeF& size, double t, const QPointF& wind, double amount, bool near);
    // The y of a ridge line at column x: offset o, base b, height H, waves (frequency, phase).
    struct Wave {
        double frequency;
        double phase;
    };
    static double ridge(double x, double width, double offset, double base, double height, Wave a, Wave b);
    // Paints the whole picture of `size` at time t.
    static void draw(QPainter& painter, const QSizeF& size, double t, const Inputs& inputs);
    // The time the picture shows now: seconds since 1 January 2001, modulo an hour.
    static double now();

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void dragTo(const QPointF& position);
    void setDragging(bool dragging);
    void follow(double springResponse);
    void followTimeline();
    void placeReset();
    QRectF chipRect() const;
    void paintChip(QPainter& painter, const QRectF& picture) const;
    void paintHint(QPainter& painter, const QRectF& picture) const;

    Binding<QPointF> wind_;
    Snow::Kind kind_;
    double amount_;
    QColor tint_;
    qreal height_;
    bool dragging_ = false;
    qreal dragLit_ = 0;
    bool wasStill_ = true;
    bool hintShown_ = true;
    qreal hint_ = 1;
    bool resetShown_ = false;
    qreal reset_ = 0;
    QAbstractButton* resetButton_;
    DigitRoll* percent_;
    QPointer<Repeater> timeline_;
};

} // namespace tumblers
