/*
 * Schedules delayed calls, repeating calls and coroutine sleeps on one replaceable clock source. A
 * sleep enters a shared list, then sets a timer and, if it has a token, a cancel handler; the
 * first of the two to run marks the waiter finished and the other then does nothing. The timer
 * resumes the task directly, a cancel goes through the event loop when there is an application. A
 * repeater holds one timer at a time and sets the next before each call. The manual clock fires
 * its timers inside advance().
 */
#include "support/clock.h"

#include <QCoreApplication>
#include <QThread>
#include <QTimer>

#include <ctime>
#include <set>
#include <vector>

namespace tumblers {

// --- CancelToken ---------------------------------------------------------------------------------

struct CancelToken::State {
    bool cancelled = false;
    quint64 next = 0;
    std::map<quint64, std::function<void()>> handlers;
};

CancelToken::CancelToken() : state_(std::make_shared<State>()) {}

void CancelToken::cancel()
{
    if (state_->cancelled)
        return;
    state_->cancelled = true;
    // The handlers are moved out first, since one that calls onCancel() or removeHandler() would
    // otherwise change the map during the loop.
    auto handlers = std::move(state_->handlers);
    state_->handlers.clear();
    for (auto& [id, fn] : handlers)
        fn();
}

bool CancelToken::isCancelled() const
{
    return state_->cancelled;
}

quint64 CancelToken::onCancel(std::function<void()> fn)
{
    // Ids start at 1, so 0 is never a handler's id.
    const quint64 id = ++state_->next;
    state_->handlers.emplace(id, std::move(fn));
    return id;
}

void CancelToken::removeHandler(quint64 id)
{
    state_->handlers.erase(id);
}

// --- Clock ---------------------------------------------------------------------------------------

namespace {
std::shared_ptr<ClockSource>& currentSource()
{
    static std::shared_ptr<ClockSource> source = std::make_shared<RealClock>();
    return source;
}

} // namespace

std::shared_ptr<ClockSource> Clock::source()
{
    return currentSource();
}

void Clock::setSource(std::shared_ptr<ClockSource> source)
{
    // Null brings back a fresh real clock.
    currentSource() = source ? std::move(source) : std::make_shared<RealClock>();
}

QDateTime Clock::now()
{
    return currentSource()->now();
}

qint64 Clock::uptimeMs()
{
    return currentSource()->uptimeMs();
}

struct Clock::SleepAwaiter::Waiter {
    std::coroutine_handle<> handle;
    // Weak, so that a sleeping task does not keep a replaced clock alive.
    std::weak_ptr<ClockSource> source;
    quint64 timer = 0;
    quint64 cancelHandler = 0;
    // Set by whichever ends the sleep first, timer or cancel; the other checks it and returns.
    bool finished = false;
    // What co_await yields. Only the timer sets it, so a cancelled sleep gives false.
    bool slept = false;
};

namespace {
// Every sleep not over yet. A sleeping task's frame owns its waiter, and the clock knows the waiter
// only weakly, so this list is what holds a sleeping task until its time comes or it is cancelled.
// A sleep on a clock that is gone (a test's manual clock) never ends and stays here with its task.
std::set<std::shared_ptr<Clock::SleepAwaiter::Waiter>>& sleepers()
{
    // Allocated and never deleted, so no sleeping task is torn down during static destruction.
    static auto* list = new std::set<std::shared_ptr<Clock::SleepAwaiter::Waiter>>;
    return *list;
}

// Ends a sleep: it leaves the list, and its task is resumed by the caller.
void wake(const std::shared_ptr<Clock::SleepAwaiter::Waiter>& waiter)
{
    waiter->finished = true;
    sleepers().erase(waiter);
}

// Ends a sleep from the event loop, not from inside the caller's stack. Until then the sleep stays in
// the list: an application that stops first never resumes it.
void wakeLater(const std::shared_ptr<Clock::SleepAwaiter::Waiter>& waiter)
{
    // Set at once, though the task resumes later, so that a timer firing in between cannot resume
    // it a second time.
    waiter->finished = true;
    auto resume = [waiter] {
        sleepers().erase(waiter);
        waiter->handle.resume();
    };
    if (auto* app = QCoreApplication::instance())
        QMetaObject::invokeMethod(app, resume, Qt::QueuedConnection);
    else
        resume();
}
} // namespace

Clock::SleepAwaiter Clock::sleep(Duration duration)
{
    // The token only fills its field; hasToken is false, so it is never consulted.
    return SleepAwaiter{duration, CancelToken{}, false, nullptr};
}

Clock::SleepAwaiter Clock::sleep(Duration duration, const CancelToken& token)
{
    return SleepAwaiter{duration, token, true, nullptr};
}

bool Clock::SleepAwaiter::await_ready() const noexcept
{
    // When this is true the task does not suspend and `waiter` stays null, which await_resume()
    // relies on.
    return (hasToken && token.isCancelled()) || duration.count() <= 0;
}

void Clock::SleepAwaiter::await_suspend(std::coroutine_handle<> handle)
{
    waiter = std::make_shared<Waiter>();
    waiter->handle = handle;
    sleepers().insert(waiter);
    auto source = currentSource();
    waiter->source = source;
    std::weak_ptr<Waiter> weak = waiter;
    // Copied because the awaiter belongs to the task, which may have moved on or ended once it is
    // resumed; the callback must not reach it through `this`.
    auto token = this->token;
    const bool watched = hasToken;
    waiter->timer = source->schedule(duration.count(), [weak, token, watched]() mutable {
        auto w = weak.lock();
        if (!w || w->finished)
            return;
        // `w` keeps the waiter alive after it leaves the list. `slept` has to be set before
        // resume(), which reads it in await_resume().
        wake(w);
        w->slept = true;
        // Without this a long-lived token would collect a handler for each sleep that ran its
        // time.
        if (watched)
            token.removeHandler(w->cancelHandler);
        w->handle.resume();
    });
    // Registered after schedule(), so that the handler finds the timer's id filled in.
    if (hasToken) {
        waiter->cancelHandler = this->token.onCancel([weak] {
            auto w = weak.lock();
            if (!w || w->finished)
                return;
            if (auto s = w->source.lock())
                s->cancel(w->timer);
            wakeLater(w);
        });
    }
}

bool Clock::SleepAwaiter::await_resume() const noexcept
{
    if (waiter)
        return waiter->slept;
    // The task never suspended: a duration of zero or less counts as slept, unless the token was
    // already cancelled.
    return !(hasToken && token.isCancelled());
}

QPointer<Repeater> Clock::every(Duration interval, QObject* owner, std::function<void()> fn)
{
    return new Repeater(interval, owner, std::move(fn));
}

QPointer<Repeater> Clock::everySecond(QObject* owner, std::function<void()> fn)
{
    return new Repeater(1s, owner, std::move(fn), true);
}

QDateTime Clock::nowToTheSecond()
{
    constexpr qint64 early = 20;
    const QDateTime now = Clock::now();
    // At 04.990 s `past` is 10, so 10 ms are added and the result is 05.000; at 05.300 s it is
    // 320, so 300 ms are taken off, again 05.000. The second modulo keeps `past` from being
    // negative before 1970.
    const qint64 past = ((now.toMSecsSinceEpoch() + early) % 1000 + 1000) % 1000;
    return now.addMSecs(early - past);
}

void Clock::after(Duration delay, QObject* context, std::function<void()> fn)
{
    QPointer<QObject> guard = context;
    // Tells a call made without a context, which always runs, from one whose context has been
    // destroyed; the guard is null in both.
    const bool hasContext = context != nullptr;
    currentSource()->schedule(delay.count(), [guard, hasContext, fn = std::move(fn)] {
        if (hasContext && !guard)
            return;
        fn();
    });
}

// --- Repeater ------------------------------------------------------------------------------------

Repeater::Repeater(Duration interval, QObject* owner, std::function<void()> fn, bool aligned)
    : QObject(owner), interval_(interval.count() > 0 ? interval : Duration(1)), aligned_(aligned), fn_(std::move(fn))
{
    arm();
}

Repeater::~Repeater()
{
    stop();
}

void Repeater::stop()
{
    active_ = false;
    if (pending_) {
        // An id means something only to the clock that gave it, so the cancel goes to that one,
        // not to the current source.
        if (auto source = source_.lock())
            source->cancel(pending_);
        pending_ = 0;
    }
}

void Repeater::arm()
{
    // Asked for anew each time, so a repeater moves to a replaced clock at its next arming.
    auto source = Clock::source();
    source_ = source;
    QPointer<Repeater> self = this;
    // At least 1, as the constructor raises smaller intervals; the modulo below never divides by
    // zero.
    qint64 delay = interval_.count();
    if (aligned_) {
        // To the next whole multiple; a call that came a little late does not push the next one later.
        const qint64 past = (source->now().toMSecsSinceEpoch() % delay + delay) % delay;
        // With an interval of 1000, a wall time ending in .300 waits 700 ms; exactly on the second
        // it waits the full 1000.
        delay -= past;
    }
    pending_ = source->schedule(delay, [self] {
        if (!self || !self->active_)
            return;
        self->pending_ = 0;
        // Armed before the call, so that fn_ can call stop() and have the next timer cancelled.
        self->arm();
        self->fn_();
    });
}

// --- RealClock -----------------------------------------------------------------------------------

RealClock::~RealClock()
{
    // A timer that fired after this would reach a clock that is gone.
    for (const auto& [id, timer] : timers_) {
        // Null if the application, as the timer's parent, has already deleted it.
        if (timer) {
            // deleteLater() waits for the event loop; the disconnect takes effect now.
            QObject::disconnect(timer.data(), nullptr, nullptr, nullptr);
            timer->deleteLater();
        }
    }
}

QDateTime RealClock::now() const
{
    return QDateTime::currentDateTimeUtc();
}

qint64 RealClock::uptimeMs() const
{
    timespec ts{};
    // CLOCK_BOOTTIME goes on counting while the system is suspended, unlike CLOCK_MONOTONIC.
    clock_gettime(CLOCK_BOOTTIME, &ts);
    return qint64(ts.tv_sec) * 1000 + ts.tv_nsec / 1'000'000;
}

quint64 RealClock::schedule(qint64 delayMs, std::function<void()> fire)
{
    const quint64 id = ++next_;
    // The application owns timers still pending when it goes.
    QObject* app = QCoreApplication::instance();
    // Qt requires a parent to live in the same thread as its child.
    auto* timer = new QTimer(app && app->thread() == QThread::currentThread() ? app : nullptr);
    timer->setSingleShot(true);
    timer->setTimerType(Qt::PreciseTimer);
    QObject::connect(timer, &QTimer::timeout, timer, [this, id, timer, fire = std::move(fire)] {
        // Forgotten before firing, so a cancel() of this id from inside fire() finds nothing to
        // do.
        timers_.erase(id);
        timer->deleteLater();
        fire();
    });
    timers_[id] = timer;
    // QTimer takes an int: longer delays are cut to 2147483647 ms, about 25 days, and negative
    // ones become 0.
    timer->start(int(std::clamp<qint64>(delayMs, 0, std::numeric_limits<int>::max())));
    return id;
}

void RealClock::cancel(quint64 id)
{
    auto it = timers_.find(id);
    if (it == timers_.end())
        return;
    if (it->second)
        it->second->deleteLater();
    if (auto* timer = qobject_cast<QTimer*>(it->second.data()))
        timer->stop();
    timers_.erase(it);
}

// --- ManualClock ---------------------------------------------------------------------------------

ManualClock::ManualClock()
    : wall_(QDateTime(QDate(2026, 1, 5), QTime(9, 0), Qt::UTC))
{
}

quint64 ManualClock::schedule(qint64 delayMs, std::function<void()> fire)
{
    const quint64 id = ++next_;
    // Keyed by due time, then id, so timers due at the same moment fire in the order they were
    // scheduled.
    timers_.emplace(std::make_pair(uptime_ + std::max<qint64>(delayMs, 0), id), std::move(fire));
    return id;
}

void ManualClock::cancel(quint64 id)
{
    for (auto it = timers_.begin(); it != timers_.end(); ++it) {
        if (it->first.second == id) {
            timers_.erase(it);
            return;
        }
    }
}

void ManualClock::drain()
{
    if (!QCoreApplication::instance())
        return;
    // Events posted while posted events are delivered wait for the next pass; a few passes settle
    // chains of queued tasks.
    for (int pass = 0; pass < 16; ++pass)
        QCoreApplication::processEvents(QEventLoop::AllEvents);
}

void ManualClock::advance(Duration by)
{
    const qint64 target = uptime_ + std::max<qint64>(by.count(), 0);
    // Tasks already queued may set timers that belong in this span.
    drain();
    // The first timer is looked up anew each round, so those set by a callback count too: a
    // one-second repeater fires three times in advance(3s).
    while (!timers_.empty() && timers_.begin()->first.first <= target) {
        auto it = timers_.begin();
        const qint64 due = it->first.first;
        auto fire = std::move(it->second);
        // Removed before firing, as the callback may itself schedule or cancel.
        timers_.erase(it);
        // Time moves to the due moment first, so the callback reads the time it was set for.
        if (due > uptime_) {
            wall_ = wall_.addMSecs(due - uptime_);
            uptime_ = due;
        }
        fire();
        drain();
    }
    wall_ = wall_.addMSecs(target - uptime_);
    uptime_ = target;
    drain();
}

void ManualClock::setNow(const QDateTime& wall)
{
    // Only the wall time moves. Timers go by uptime, so none falls due.
    wall_ = wall.toUTC();
}

} // namespace tumblers
