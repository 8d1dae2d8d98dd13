#pragma once

#include <QDateTime>
#include <QObject>

#include "model/catalog/mode_tint.h"

#include <QCoro/QCoroTask>

#include <optional>

namespace tumblers {

// The small panel that shows a running clock in a screen corner.
class ClockPanel : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    // Places, moves or closes the panel for the clocks' present state.
    void update();
    int updates() const { return updates_; }

private:
    int updates_ = 0;
};

// The timer, stopwatch, focus sessions, break reminders and hourly chime.
// So far only the state the tumbler store reads and the calls it makes; the clocks themselves come later.
class Clocks : public QObject {
    Q_OBJECT
public:
    enum class Phase { focus, shortBreak, longBreak };
    Q_ENUM(Phase)

    // What the menu bar shows for a running clock.
    struct Reading {
        QString text;
        ModeTint tint = ModeTint::orange;
        QString symbol;
    };

    static Clocks& shared();
    Clocks();

    bool timerOn() const { return timerOn_; }
    std::optional<QDateTime> stopwatchStart() const { return stopwatchStart_; }
    void setStopwatchStart(std::optional<QDateTime> start);
    std::optional<Phase> phase() const { return phase_; }
    bool remindersOn() const { return remindersOn_; }
    bool chimeOn() const { return chimeOn_; }
    ClockPanel& panel() { return panel_; }
    // Whether the countdown runs, a focus phase is set or the stopwatch runs.
    bool isRunning() const { return timerOn_ || phase_.has_value() || stopwatchStart_.has_value(); }
    // The reading the menu bar shows at `date`; none while no clock runs (the readings come later).
    std::optional<Reading> reading(const QDateTime& date) const;

    void startTimer();
    void stopTimer();
    // Seconds since the stopwatch started (0 when stopped); stops it.
    double stopStopwatch();
    QCoro::Task<> startFocus();
    QCoro::Task<> stopFocus();
    void setReminders(bool on);
    void setChime(bool on);
    void tickIfNeeded();

Q_SIGNALS:
    void changed();

private:
    bool timerOn_ = false;
    std::optional<QDateTime> stopwatchStart_;
    std::optional<Phase> phase_;
    bool remindersOn_ = false;
    bool chimeOn_ = false;
    ClockPanel panel_;
};

} // namespace tumblers
