#pragma once

#include <QDateTime>
#include <QObject>
#include <QPointer>
#include <QString>

#include <chrono>
#include <coroutine>
#include <functional>
#include <map>
#include <memory>

namespace tumblers {

using Duration = std::chrono::milliseconds;
using namespace std::chrono_literals;

// Where time comes from: the real clock in the app, a manual clock in tests.
// Scheduling happens on the GUI thread.
class ClockSource {
public:
    virtual ~ClockSource() = default;
    virtual QDateTime now() const = 0;          // wall time, UTC
    virtual qint64 uptimeMs() const = 0;        // monotonic, counting through system sleep
    virtual quint64 schedule(qint64 delayMs, std::function<void()> fire) = 0;
    virtual void cancel(quint64 id) = 0;
};

// Lets a waiting task stop early. Copies share one state.
class CancelToken {
public:
    CancelToken();
    void cancel();
    bool isCancelled() const;
    // Runs `fn` once on cancel; returns an id for removeHandler.
    quint64 onCancel(std::function<void()> fn);
    void removeHandler(quint64 id);

private:
    struct State;
    std::shared_ptr<State> state_;
};

// A repeating call made by Clock::every; it stops when its owner is destroyed or when stopped.
class Repeater : public QObject {
    Q_OBJECT
public:
    // Aligned: each call at a whole multiple of the interval on the wall clock.
    Repeater(Duration interval, QObject* owner, std::function<void()> fn, bool aligned = false);
    ~Repeater() override;
    void stop();
    bool isActive() const { return active_; }

private:
    void arm();
    Duration interval_;
    bool aligned_ = false;
    std::function<void()> fn_;
    std::weak_ptr<ClockSource> source_;
    quint64 pending_ = 0;
    bool active_ = true;
};

class Clock {
public:
    static QDateTime now();
    static qint64 uptimeMs();

    // co_await Clock::sleep(2s) → true when the time passed, false when cancelled first.
    struct SleepAwaiter {
        Duration duration;
        CancelToken token;
        bool hasToken = false;
        struct Waiter;
        std::shared_ptr<Waiter> waiter;
        bool await_ready() const noexcept;
        void await_suspend(std::coroutine_handle<> handle);
        bool await_resume() const noexcept;
    };
    static SleepAwaiter sleep(Duration duration);
    static SleepAwaiter sleep(Duration duration, const CancelToken& token);

    // Calls fn every interval (first after one interval) until the owner is gone or the repeater stops.
    static QPointer<Repeater> every(Duration interval, QObject* owner, std::function<void()> fn);

    // Calls fn at the start of every second of the wall clock (first at the next one), so that the
    // views that show a running time all change it at the same moment.
    static QPointer<Repeater> everySecond(QObject* owner, std::function<void()> fn);
    // The second of the latest everySecond call: now to the whole second below it, or to the one just
    // ahead when a call came a few milliseconds early by the wall clock. At a call, the second it was made
    // for, however late it came; between calls, the second the views that ticked show. Views read the
    // running times they show at it, so that they all show the same figures at every moment.
    static QDateTime nowToTheSecond();

    // Runs fn once after the delay; the call is dropped when the context is gone first.
    static void after(Duration delay, QObject* context, std::function<void()> fn);

    // A running time as digits, rounded to whole seconds (halves away from zero):
    // "1:15" under an hour, "1:02:05" from an hour on.
    static QString span(double seconds);

    static std::shared_ptr<ClockSource> source();
    static void setSource(std::shared_ptr<ClockSource> source);
};

// The real clock: wall time from the system, timers of the event loop.
class RealClock : public ClockSource {
public:
    RealClock() = default;
    // Timers still pending go with the clock: what they would fire stays unfired, as on any clock that
    // is gone.
    ~RealClock() override;
    RealClock(const RealClock&) = delete;
    RealClock& operator=(const RealClock&) = delete;
    QDateTime now() const override;
    qint64 uptimeMs() const override;
    quint64 schedule(qint64 delayMs, std::function<void()> fire) override;
    void cancel(quint64 id) override;

private:
    quint64 next_ = 0;
    std::map<quint64, QPointer<QObject>> timers_;
};

// A clock that moves only when told. advance() fires every timer that falls due, in order,
// and lets queued tasks run after each, so timed behaviour is tested exactly and at once.
class ManualClock : public ClockSource {
public:
    ManualClock();
    QDateTime now() const override { return wall_; }
    qint64 uptimeMs() const override { return uptime_; }
    quint64 schedule(qint64 delayMs, std::function<void()> fire) override;
    void cancel(quint64 id) override;

    void advance(Duration by);
    void setNow(const QDateTime& wall);
    int pendingTimers() const { return int(timers_.size()); }

    // Runs queued events and tasks until nothing more is queued.
    static void drain();

private:
    QDateTime wall_;
    qint64 uptime_ = 1'000'000;
    quint64 next_ = 0;
    std::map<std::pair<qint64, quint64>, std::function<void()>> timers_;
};

} // namespace tumblers
