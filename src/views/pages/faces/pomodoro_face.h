#pragma once

#include "model/clocks/clocks.h"

#include <QColor>
#include "support/clock.h"

#include <QPointer>
#include <QWidget>

#include <optional>
#include <tuple>

class QAbstractButton;

namespace tumblers {

class MinuteRuler;
class Stage;
class TextView;
class TintPill;

// The focus sessions' live face. Idle, it shows the phase being edited (focus, break, long break)
// with its length on a minute ruler and a Start pill; running, the running phase counting down, the
// round dots of the cycle, Stop and Skip. It owns no model: the clocks hold the phases and lengths;
// Start and Stop toggle the tumbler through the store. Redrawn every second while shown.
class PomodoroFace : public QWidget {
    Q_OBJECT
public:
    static QColor longBreakColor() { return QColor(77, 147, 255); }

    // One round dot: filled, and 16 wide when it is the current round's (else 7).
    struct Dot {
        bool filled = false;
        bool current = false;
        bool operator==(const Dot&) const = default;
    };
    static QList<Dot> dots(int roundsBeforeLong, int round, std::optional<Clocks::Phase> phase);

    explicit PomodoroFace(const QColor& tint, QWidget* parent = nullptr);

    Clocks::Phase editing() const { return editing_; }
    void setEditing(Clocks::Phase phase);
    Clocks::Phase shownPhase() const;
    QColor phaseColor(Clocks::Phase phase) const;
    // The seconds left of the phase at `now`, or the length of the phase shown while none runs.
    double seconds(const QDateTime& now) const;
    QString timeText() const;
    // The time as the face shows it since its last refresh.
    QString shownTime() const;
    QColor timeColor() const;

    QAbstractButton* startStop() const;
    QAbstractButton* skip() const;
    MinuteRuler* ruler() const { return ruler_; }
    QAbstractButton* pill(Clocks::Phase phase) const;
    // "Round %lld" while dots show, else none.
    std::optional<QString> roundsLabel() const;
    // Whether the periodic redraw runs: only while the face is shown.
    bool isTicking() const { return timeline_ && timeline_->isActive(); }

    // Reads the clocks and the store again (the timeline does so every second).
    void refresh();

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void rebuild();

    QColor tint_;
    Clocks::Phase editing_ = Clocks::Phase::focus;
    Stage* stage_;
    QWidget* pills_ = nullptr;
    QList<TintPill*> pillButtons_;
    MinuteRuler* ruler_ = nullptr;
    QWidget* controls_ = nullptr;
    TintPill* startStop_ = nullptr;
    QAbstractButton* skip_ = nullptr;
    QWidget* dots_ = nullptr;
    TextView* time_ = nullptr;
    QPointer<Repeater> timeline_;
    // What the face was built for: the shown phase, whether it runs, the round and the rounds per cycle.
    std::optional<std::tuple<Clocks::Phase, bool, int, int>> built_;
};

} // namespace tumblers
