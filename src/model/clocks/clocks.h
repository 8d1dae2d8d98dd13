#pragma once

#include "model/catalog/mode_tint.h"
#include "model/clocks/clock_panel.h"
#include "model/clocks/screen_corner.h"
#include "support/clock.h"
#include "system/overlays/full_screen_clock.h"
#include "system/overlays/notice_panel.h"

#include <QDateTime>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QUuid>

#include <QCoro/QCoroTask>

#include <coroutine>
#include <deque>
#include <functional>
#include <optional>

namespace tumblers {

// The timer, the stopwatch, focus sessions, break reminders and the hourly chime: what runs, their
// settings (kept in the app's defaults), the reading the menu bar shows and the clocks' panels.
// Every property signals `changed` when its value changes; a setting is saved, and its follow-up runs,
// on every assignment.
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
        bool operator==(const Reading&) const = default;
    };

    static Clocks& shared();
    Clocks();
    ~Clocks() override;

    // Running state.
    bool timerOn() const { return timerOn_; }
    const std::optional<QDateTime>& timerStart() const { return timerStart_; }
    const std::optional<QDateTime>& stopwatchStart() const { return stopwatchStart_; }
    const std::optional<Phase>& phase() const { return phase_; }
    const std::optional<QDateTime>& phaseEnds() const { return phaseEnds_; }
    int round() const { return round_; }
    bool remindersOn() const { return remindersOn_; }
    bool chimeOn() const { return chimeOn_; }
    const QDateTime& workStart() const { return workStart_; }

    // Settings.
    int focusMinutes() const { return focusMinutes_; }
    void setFocusMinutes(int minutes);
    int breakMinutes() const { return breakMinutes_; }
    void setBreakMinutes(int minutes);
    int longBreakMinutes() const { return longBreakMinutes_; }
    void setLongBreakMinutes(int minutes);
    int roundsBeforeLong() const { return roundsBeforeLong_; }
    void setRoundsBeforeLong(int rounds);
    const std::optional<QUuid>& focusMode() const { return focusMode_; }
    void setFocusMode(const std::optional<QUuid>& mode);
    const std::optional<ScreenCorner>& corner() const { return corner_; }
    void setCorner(const std::optional<ScreenCorner>& corner);
    bool quietHours() const { return quietHours_; }
    void setQuietHours(bool on);
    int quietFrom() const { return quietFrom_; }
    void setQuietFrom(int hour);
    int quietTo() const { return quietTo_; }
    void setQuietTo(int hour);
    int breakEvery() const { return breakEvery_; }
    void setBreakEvery(int minutes);

    ClockPanel& panel() { return panel_; }
    NoticePanel& notice() { return notice_; }
    FullScreenClock& fullScreen() { return fullScreen_; }

    // Whether the timer, a focus phase or the stopwatch counts.
    bool isRunning() const { return timerOn_ || phase_.has_value() || stopwatchStart_.has_value(); }
    // What the menu bar shows at `date`; none while nothing counts.
    std::optional<Reading> reading(const QDateTime& date) const;

    // Timer and stopwatch.
    void startTimer();
    // Stops the timer without a notice.
    void stopTimer();
    // Starts the stopwatch from zero (again, when it runs).
    void startStopwatch();
    // Stops the stopwatch; the seconds it ran (0 when it did not run).
    double stopStopwatch();
    // Starts the per-second step unless it runs.
    void tickIfNeeded();
    bool isTicking() const { return ticking_; }

    // Focus sessions. The three run one after another: each waits for the one before to finish.
    QCoro::Task<> startFocus();
    QCoro::Task<> stopFocus();
    // Moves to the next phase, with sound and notice; nothing without a session.
    QCoro::Task<> advance();

    // Break reminders and the hourly chime.
    void setReminders(bool on);
    void setChime(bool on);
    bool isWatching() const { return watch_ != nullptr; }
    // Whether quiet hours hold at that hour of the day.
    bool isQuiet(int hour) const;
    // The next full hour after `date` at which the chime may sound (local time); none when every hour
    // is quiet.
    std::optional<QDateTime> nextChime(const QDateTime& date) const;

    // The per-second step and one run of the watch, as their timers run them.
    QCoro::Task<> second();
    void check();

Q_SIGNALS:
    void changed();

private:
    // Runs steps of a focus session one after another.
    class Turns {
    public:
        struct Enter {
            Turns& turns;
            bool await_ready();
            void await_suspend(std::coroutine_handle<> handle) { turns.waiting_.push_back(handle); }
            void await_resume() {}
        };
        Enter enter() { return Enter{*this}; }
        void leave();

    private:
        bool busy_ = false;
        std::deque<std::coroutine_handle<>> waiting_;
    };

    template <class T>
    void assign(T& field, const T& value);
    void save(const QString& key, const QVariant& value);
    bool isBusy() const;
    int minutes(Phase phase) const;
    QCoro::Task<> begin(Phase phase, bool sound);
    QCoro::Task<> stopStartedMode();
    QCoro::Task<> advanceNow();
    void watchIfNeeded();
    void woke();
    std::optional<QDateTime> timerEnd() const;

    bool timerOn_ = false;
    std::optional<QDateTime> stopwatchStart_;
    std::optional<Phase> phase_;
    std::optional<QDateTime> phaseEnds_;
    int round_ = 1;
    std::optional<QUuid> startedMode_;
    int focusMinutes_ = 25;
    int breakMinutes_ = 5;
    int longBreakMinutes_ = 15;
    int roundsBeforeLong_ = 4;
    std::optional<QUuid> focusMode_;
    std::optional<ScreenCorner> corner_;
    bool quietHours_ = true;
    int quietFrom_ = 22;
    int quietTo_ = 8;
    int breakEvery_ = 30;
    std::optional<qint64> timerMinutes_;
    std::optional<QDateTime> timerStart_;
    bool ticking_ = false;
    bool chimeOn_ = false;
    bool remindersOn_ = false;
    QPointer<Repeater> watch_;
    std::optional<int> lastHour_;
    QDateTime workStart_;
    QMetaObject::Connection wakeObserver_;
    Turns turns_;
    ClockPanel panel_;
    NoticePanel notice_;
    FullScreenClock fullScreen_;
};

} // namespace tumblers
