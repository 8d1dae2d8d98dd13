#pragma once

#include "model/catalog/off_timer.h"
#include "support/clock.h"
#include "views/kit/binding.h"
#include "views/pages/kit/stage.h"

#include <QColor>
#include <QDateTime>
#include <QList>
#include <QLocale>
#include <QPointer>

#include <functional>
#include <optional>

namespace tumblers {

class Figure;
class RingFace;
template <class Tag>
class ModeTabs;
template <class V>
class QuickPicks;
class TextView;

namespace session_timer {
class Countdown;
}

// Plans how long a timed session runs and, while it runs, counts it down and extends it. Off, it
// edits the owner's plan (an OffTimer) in three tabs: a span of hours and minutes, a time of day, or
// no end; it writes the plan only when what it shows differs from it. Running, it shows the time left
// (inside a ring when the owner knows when the session began, as an infinity ring when it has no end)
// and offers extensions. Starting and stopping the session is the owner's business.
class SessionTimer : public Stage {
    Q_OBJECT
public:
    enum class Mode { span, clock, none };

    struct Setup {
        Binding<OffTimer> timer;
        QColor tint;
        // Pushes the running session's end back by a number of minutes.
        std::function<void(int)> extend;
        // Removes the running session's end.
        std::function<void()> keepOn;
        // The session may run with no end: the "No end" tab and extension.
        bool endless = false;
        QList<int> presets;
        int minuteStep = 5;
    };

    explicit SessionTimer(Setup setup, QWidget* parent = nullptr);

    // The owner's running values: whether the session runs, when it ends (none: no end) and when it
    // began (present: the countdown stands in a ring).
    void setRunning(bool isOn, std::optional<QDateTime> deadline, std::optional<QDateTime> started);
    // Reads the plan again when it changed (from here or elsewhere).
    void refresh();
    // Redraws the running face for the present moment (the face's timer does so every second).
    void tick();

    // Whether times of day are shown on a 24-hour clock here: the locale's time pattern has no AM/PM
    // field. Worked out once per run.
    static bool uses24Hours();
    // Works it out again for `locale` (tests pin one).
    static void workOutUses24Hours(const QLocale& locale);
    static bool uses24Hours(const QLocale& locale);

    // The view state.
    Mode mode() const { return mode_; }
    qint64 hours() const { return hours_; }
    qint64 minutes() const { return minutes_; }
    qint64 clockHour() const { return clockHour_; }
    qint64 clockMinute() const { return clockMinute_; }
    bool isPM() const { return isPM_; }
    // The hour of the day the clock tab stands for, 0 to 23.
    qint64 clockHour24() const;

    // What the user acts on, as a click or a typed number does.
    void setMode(Mode mode);
    void setHours(qint64 hours);
    void setMinutes(qint64 minutes);
    void setClockHour(qint64 hour);
    void setClockMinute(qint64 minute);
    void setIsPM(bool pm);
    void pickPreset(int minutes);
    void pickClock(const OffTimer& plan);
    void pickRunning(int minutes);

    // The parts, for hosts and tests.
    bool showsRunning() const { return isOn_; }
    ModeTabs<Mode>* tabs() const { return tabs_; }
    QuickPicks<int>* spanPicks() const { return spanPicks_; }
    QuickPicks<OffTimer>* clockPicks() const { return clockPicks_; }
    QuickPicks<int>* runningPicks() const { return runningPicks_; }
    Figure* hoursFigure() const { return hoursFigure_; }
    Figure* minutesFigure() const { return minutesFigure_; }
    Figure* clockHourFigure() const { return clockHourFigure_; }
    Figure* clockMinuteFigure() const { return clockMinuteFigure_; }
    QAbstractButton* amButton() const { return am_; }
    QAbstractButton* pmButton() const { return pm_; }
    // The running face: the countdown text, its point size, and the ring (none when plain).
    QString countdownText() const;
    qreal countdownSize() const;
    RingFace* shownRing() const;
    bool showsEndless() const;

private:
    void build();
    QWidget* buildRunning();
    QWidget* buildPlanning();
    void read();
    void write();
    void planChanged();
    void showState();
    void showBody();
    void showRunningPicks();

    Setup setup_;
    OffTimer plan_;
    bool isOn_ = false;
    std::optional<QDateTime> deadline_;
    std::optional<QDateTime> started_;

    Mode mode_ = Mode::span;
    qint64 hours_ = 0;
    qint64 minutes_ = 30;
    qint64 clockHour_;
    qint64 clockMinute_ = 0;
    bool isPM_ = true;
    bool reading_ = false;

    QWidget* running_ = nullptr;
    QWidget* planning_ = nullptr;
    session_timer::Countdown* plain_ = nullptr;
    session_timer::Countdown* ringed_ = nullptr;
    RingFace* ring_ = nullptr;
    RingFace* endlessRing_ = nullptr;
    QuickPicks<int>* runningPicks_ = nullptr;
    ModeTabs<Mode>* tabs_ = nullptr;
    QWidget* spanBody_ = nullptr;
    QWidget* clockBody_ = nullptr;
    QWidget* noneBody_ = nullptr;
    Figure* hoursFigure_ = nullptr;
    Figure* minutesFigure_ = nullptr;
    Figure* clockHourFigure_ = nullptr;
    Figure* clockMinuteFigure_ = nullptr;
    QAbstractButton* am_ = nullptr;
    QAbstractButton* pm_ = nullptr;
    QuickPicks<int>* spanPicks_ = nullptr;
    QuickPicks<OffTimer>* clockPicks_ = nullptr;
    QPointer<Repeater> timeline_;
};

} // namespace tumblers
