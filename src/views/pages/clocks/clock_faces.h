#pragma once

#include "views/pages/kit/quick_picks.h"
#include "views/pages/kit/stage.h"

#include <QColor>
#include <QWidget>

#include <utility>

class QLabel;

namespace tumblers {

class DigitRoll;
class RingFace;

// The card a clock face sits in on its tumbler page.
class FaceCard : public Stage {
    Q_OBJECT
public:
    explicit FaceCard(QWidget* parent = nullptr);
};

// A running time in large figures that roll as they change, over a small caption: what stands in the
// middle of a clock face's ring.
class FaceFigure : public QWidget {
    Q_OBJECT
public:
    FaceFigure(const QString& caption, const QColor& tint, QWidget* parent = nullptr);
    // Shows `text` at `points`, rolling up or down from what it showed.
    void setTime(const QString& text, qreal points, bool countsUp);
    QString text() const;
    QString caption() const { return caption_; }
    qreal points() const { return points_; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString caption_;
    QColor tint_;
    qreal points_ = 34;
    DigitRoll* roll_;
};

// The stopwatch's live face: the time so far, and the current minute as a ring.
class StopwatchFace : public FaceCard {
    Q_OBJECT
public:
    explicit StopwatchFace(const QColor& tint, QWidget* parent = nullptr);
    void tick();
    RingFace* ring() const { return ring_; }
    FaceFigure* figure() const { return figure_; }

private:
    RingFace* ring_;
    FaceFigure* figure_;
};

// The break reminder's face: the time to the next break as a ring, the interval's picks and a
// caption that says what the reminder asks for.
class BreakFace : public FaceCard {
    Q_OBJECT
public:
    BreakFace(const QColor& tint, bool isOn, QWidget* parent = nullptr);
    void setOn(bool on);
    void tick();
    RingFace* ring() const { return ring_; }
    FaceFigure* figure() const { return figure_; }
    QuickPicks<int>* picks() const { return picks_; }
    QString caption() const;

private:
    bool on_;
    RingFace* ring_;
    FaceFigure* figure_;
    QuickPicks<int>* picks_;
    QLabel* caption_;
};

// The hourly chime's face: a 24-hour dial with the quiet hours and the time of the next chime.
class ChimeFace : public FaceCard {
    Q_OBJECT
public:
    ChimeFace(const QColor& tint, bool isOn, QWidget* parent = nullptr);
    void setOn(bool on);

    // The colour of the quiet hours on the dial.
    static QColor night() { return QColor(110, 108, 242); }
    enum class Tick { current, quiet, normal };
    // How the dial draws an hour's tick at `hour` (the hour of now).
    static Tick tickOf(int index, int hour);
    // The next chime's time as the face writes it; empty when none comes.
    QString nextText() const;
    QWidget* dial() const { return dial_; }
    bool isOn() const { return on_; }
    QColor tint() const { return tint_; }

private:
    bool on_;
    QColor tint_;
    QWidget* dial_;
};

// The two rows that end the clock pages: the corner of the corner clock, and the full-screen clock.
class CornerRow : public QObject {
    Q_OBJECT
public:
    // The rows are made as children of `parent`, to be added to a row card.
    explicit CornerRow(QWidget* parent);
    QList<QWidget*> rows() const { return rows_; }
    // The corner picker and the "Show" button.
    QWidget* picker() const { return picker_; }
    QWidget* showButton() const { return show_; }
    // The picker's options: raw value and label.
    static QList<std::pair<QString, QString>> options();

private:
    QList<QWidget*> rows_;
    QWidget* picker_;
    QWidget* show_;
};

} // namespace tumblers
