// The simulated Mac's input stream: session taps that filter events on the threads that run them,
// synthetic events posted at the HID tap, and (where a display exists) the key events of the app's
// own windows fed through the same taps.

#include "platform/input/event_taps.h"

#include "platform/input/accessibility.h"
#include "platform/sim/input/event_taps_control.h"
#include "platform/sim/input/qt_keys.h"
#include "platform/sim/screens/status_bar_control.h"
#include "support/shared.h"

#include <QEventLoop>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QList>
#include <QMutex>
#include <QPointer>
#include <QThread>

#include <atomic>
#include <condition_variable>
#include <deque>
#include <mutex>

namespace tumblers::platform {

namespace {

// One event waiting for a tap's callback.
struct Item {
    quint32 type = 0;
    InputEvent event;
    // Written by the tap's thread and read by the sender, in both cases under the tap's m_, like
    // pass and the answered event.
    bool done = false;
    bool pass = true;
    bool abandoned = false; // the system stopped waiting; the callback never sees it
};

// m_ guards every field that changes. The callback runs without it, so a callback may call
// setEnabled() or invalidate() on its own tap without locking itself out.
class SimTap final : public EventTap, public std::enable_shared_from_this<SimTap> {
public:
    // Only running keeps run() from starting. A tap that has ended may be run again as long as it
    // is valid.
    enum class Run { notStarted, running, ended };

    SimTap(quint64 mask, Callback callback) : mask_(mask), callback_(std::move(callback)) {}

    void setEnabled(bool enabled) override;
    bool isEnabled() const override
    {
        std::lock_guard guard(m_);
        return enabled_;
    }
    void invalidate() override;
    bool isValid() const override
    {
        std::lock_guard guard(m_);
        return valid_;
    }
    void run() override;

    // Whether an event of this type goes through this tap now.
    bool filters(quint32 type) const
    {
        // The answer holds only for this moment. The tap may be disabled before send() queues the
        // event, and send() does not look at enabled_ again.
        std::lock_guard guard(m_);
        return valid_ && enabled_ && (mask_ & eventMaskBit(type));
    }
    // Hands the event to the tap's thread and waits for the answer; none when it was dropped.
    std::optional<InputEvent> send(const InputEvent& event, int timeoutMs);
    // Disables the tap and sends it the notice; waits for it to be handled when asked.
    void disable(quint32 notice, bool wait, int timeoutMs);
    void endThread();
    sim::TapInfo info() const
    {
        std::lock_guard guard(m_);
        return {thread_, mask_, enabled_, run_ == Run::running};
    }

private:
    void post(const std::shared_ptr<Item>& item);
    void drain();
    bool wait(std::unique_lock<std::mutex>& lock, const std::shared_ptr<Item>& item, int timeoutMs);

    mutable std::mutex m_;
    std::condition_variable cv_;
    // mask_ and callback_ are fixed at construction, which is why drain() may call callback_ with
    // m_ released.
    const quint64 mask_;
    const Callback callback_;
    bool enabled_ = false;
    bool valid_ = true;
    Run run_ = Run::notStarted;
    QString thread_;
    std::deque<std::shared_ptr<Item>> queue_;
    // source_ and loop_ point at locals of run(), which clears them under m_ before they are
    // destroyed. Other threads must hold m_ from the null check until their queued call is posted.
    QObject* source_ = nullptr; // lives on the tap's thread while it runs
    QEventLoop* loop_ = nullptr;
};

// lock guards the plain fields, and the two atomics are read without it. liveTaps() takes a tap's
// m_ while it holds lock, so code that holds a tap's m_ must not take lock, or the two orders
// could deadlock.
struct EventTapsState {
    QMutex lock;
    bool fail = false;
    bool mouseFail = false;
    QList<KeyboardEvent> posted;
    QList<MouseEvent> postedMouse;
    QList<InputEvent> delivered;
    QList<std::weak_ptr<SimTap>> chain; // head first
    std::atomic<bool> refuseEnabling = false;
    std::atomic<int> timeoutMs = 1000;
};

// Declared ahead because the two functions need each other: liveTaps() reads the state, and the
// state's reset handler walks the live taps.
EventTapsState& eventTapsState();

// Returns strong references taken under the lock, so callers can wait on a tap for a whole
// time-out with the lock free and the tap still alive.
QList<std::shared_ptr<SimTap>> liveTaps()
{
    EventTapsState& s = eventTapsState();
    QMutexLocker locker(&s.lock);
    QList<std::shared_ptr<SimTap>> taps;
    for (const auto& weak : s.chain) {
        if (auto tap = weak.lock(); tap && tap->isValid())
            taps.append(tap);
    }
    return taps;
}

EventTapsState& eventTapsState()
{
    static EventTapsState instance;
    static const bool registered = [] {
        // Registered once, with the first use of the state. The taps are invalidated before the
        // lock is taken because liveTaps() takes the same non-recursive mutex. This also wakes
        // senders that still wait for an answer.
        Shared::onReset([] {
            for (const auto& tap : liveTaps())
                tap->invalidate();
            QMutexLocker locker(&instance.lock);
            instance.fail = false;
            instance.mouseFail = false;
            instance.posted.clear();
            instance.postedMouse.clear();
            instance.delivered.clear();
            instance.chain.clear();
            instance.refuseEnabling = false;
            instance.timeoutMs = 1000;
        });
        return true;
    }();
    Q_UNUSED(registered);
    return instance;
}

void SimTap::setEnabled(bool enabled)
{
    // Refusal concerns switching on only; switching off still goes through. The flag is atomic, so
    // no state lock is needed here.
    if (enabled && eventTapsState().refuseEnabling)
        return;
    std::lock_guard guard(m_);
    if (valid_)
        enabled_ = enabled;
}

void SimTap::invalidate()
{
    {
        std::lock_guard guard(m_);
        if (!valid_)
            return;
        // This is final, as nothing sets valid_ back. Waiting senders wake because the condition
        // in wait() checks it, and send() then lets their event pass unchanged.
        valid_ = false;
        enabled_ = false;
        for (const auto& item : queue_)
            item->done = true;
        queue_.clear();
        if (loop_)
            QMetaObject::invokeMethod(loop_, &QEventLoop::quit, Qt::QueuedConnection);
    }
    cv_.notify_all();
}

void SimTap::endThread()
{
    std::lock_guard guard(m_);
    // Quits the loop but leaves the tap valid and enabled. The next event that it filters finds
    // the thread ended, passes untouched and disables the tap by time-out.
    if (loop_)
        QMetaObject::invokeMethod(loop_, &QEventLoop::quit, Qt::QueuedConnection);
}

void SimTap::run()
{
    {
        std::lock_guard guard(m_);
        if (!valid_ || run_ == Run::running)
            return;
        run_ = Run::running;
        thread_ = QThread::currentThread()->objectName();
    }
    // Both objects are created here so that they belong to the tap's thread. Calls queued to them
    // from other threads therefore run in this loop.
    QEventLoop loop;
    QObject source;
    {
        std::lock_guard guard(m_);
        loop_ = &loop;
        source_ = &source;
        // Items posted before this point found source_ null and queued no drain(), so one call is
        // queued for all of them.
        if (!queue_.empty())
            QMetaObject::invokeMethod(&source, [this] { drain(); }, Qt::QueuedConnection);
    }
    // An invalidate() that came before loop_ was set had no loop to quit, and without this check
    // exec() would never return. One that comes later queues its quit, which exec() picks up even
    // if it has not started yet.
    if (isValid())
        loop.exec();
    {
        // Senders still waiting are released by Run::ended. Their items are abandoned and not
        // done, so send() treats them like a time-out.
        std::lock_guard guard(m_);
        loop_ = nullptr;
        source_ = nullptr;
        run_ = Run::ended;
        for (const auto& item : queue_)
            item->abandoned = true;
        queue_.clear();
    }
    cv_.notify_all();
}

void SimTap::post(const std::shared_ptr<Item>& item)
{
    std::lock_guard guard(m_);
    queue_.push_back(item);
    // m_ is held, so run() cannot destroy the source between the check and the call. Without a
    // source the item stays queued until run() starts.
    if (source_)
        QMetaObject::invokeMethod(source_, [this] { drain(); }, Qt::QueuedConnection);
}

void SimTap::drain()
{
    // One call empties the whole queue, so calls queued for later items may find nothing and
    // return.
    while (true) {
        std::shared_ptr<Item> item;
        {
            std::lock_guard guard(m_);
            if (queue_.empty())
                return;
            item = queue_.front();
            queue_.pop_front();
            if (item->abandoned || item->done)
                continue;
        }
        // The callback may change the event. It works on a copy, and the result is stored under m_
        // together with done, so a sender never reads a half-written answer.
        InputEvent event = item->event;
        const bool pass = callback_(item->type, event);
        {
            std::lock_guard guard(m_);
            item->event = event;
            item->pass = pass;
            item->done = true;
        }
        cv_.notify_all();
    }
}

bool SimTap::wait(std::unique_lock<std::mutex>& lock, const std::shared_ptr<Item>& item, int timeoutMs)
{
    // The lock is held on entry and again on return. Run::notStarted does not end the wait, which
    // gives a thread that is just starting until the time-out to answer.
    return cv_.wait_for(lock, std::chrono::milliseconds(timeoutMs),
                        [&] { return item->done || !valid_ || run_ == Run::ended; });
}

std::optional<InputEvent> SimTap::send(const InputEvent& event, int timeoutMs)
{
    // The item is shared, so it outlives a sender that gives up while the tap's thread still holds
    // it.
    auto item = std::make_shared<Item>(Item{event.type, event});
    post(item);
    std::unique_lock lock(m_);
    wait(lock, item, timeoutMs);
    // An item can also be done because invalidate() marked it so; checking valid_ keeps that from
    // being taken for the callback's answer.
    if (item->done && valid_)
        return item->pass ? std::optional(item->event) : std::nullopt;
    // The tap is gone, its thread no longer runs or its callback took too long: the event passes
    // untouched and a live tap is disabled by time-out.
    item->abandoned = true;
    const bool live = valid_;
    // disable() locks m_ itself, so it must be released first. The notice is not waited for, as
    // this sender has already spent its time-out.
    lock.unlock();
    if (live)
        disable(eventType::tapDisabledByTimeout, false, timeoutMs);
    return event;
}

void SimTap::disable(quint32 notice, bool wait, int timeoutMs)
{
    {
        std::lock_guard guard(m_);
        if (!valid_)
            return;
        // Switched off before the notice is queued, so new events skip the tap. The notice goes
        // straight to the queue and reaches the callback whatever the mask says.
        enabled_ = false;
    }
    auto item = std::make_shared<Item>(Item{notice, InputEvent::of(notice)});
    post(item);
    if (!wait)
        return;
    std::unique_lock lock(m_);
    this->wait(lock, item, timeoutMs);
    // If the wait ran out before the callback took the notice, drain() skips it.
    item->abandoned = true;
}

// Feeds the key events of the app's own windows into the session's taps, so that a person can try
// the taps on a machine with a display; an event a tap drops never reaches the window.
class AppKeyFeed : public QObject {
public:
    using QObject::QObject;

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // A key event reaches the window first and then the focus widget: it is fed there.
        if ((event->type() != QEvent::KeyPress && event->type() != QEvent::KeyRelease) || !watched->isWidgetType())
            return QObject::eventFilter(watched, event);
        // One that a widget ignores goes on to its parent: it is fed once.
        const bool propagated = event == last_ && receiver_ && watched == receiver_->parent();
        // Remembered at every step, so that the event is recognised again as it climbs from child
        // to parent. The QPointer turns null if the widget is deleted meanwhile.
        receiver_ = watched;
        // Repeats the verdict of the first feeding instead of sending the event through the taps
        // again.
        if (propagated)
            return dropped_;
        last_ = event;
        dropped_ = false;
        const auto* key = static_cast<QKeyEvent*>(event);
        const std::optional<quint16> code = macKeyCode(key->key());
        // A key without a Mac key code bypasses the taps and goes to the window as usual.
        if (!code)
            return false;
        const bool modifier = key->key() == Qt::Key_Shift || key->key() == Qt::Key_Control ||
                              key->key() == Qt::Key_Alt || key->key() == Qt::Key_Meta ||
                              key->key() == Qt::Key_Super_L || key->key() == Qt::Key_Super_R;
        InputEvent input = InputEvent::key(*code, event->type() == QEvent::KeyPress, macFlags(key->modifiers()));
        if (modifier)
            input.type = eventType::flagsChanged;
        input.autorepeat = key->isAutoRepeat();
        // Blocks the calling thread while the taps answer. Only the verdict is used: changes that
        // a tap makes to the event do not reach the window.
        dropped_ = !sim::inject(input).has_value();
        return dropped_;
    }

private:
    const QEvent* last_ = nullptr;
    QPointer<QObject> receiver_;
    bool dropped_ = false;
};

void feedAppKeys()
{
    // Installs a single filter however often it is called. The application owns it, so the pointer
    // turns null with the application and a later one gets its own.
    static QPointer<AppKeyFeed> feed;
    auto* app = QCoreApplication::instance();
    if (feed || !app)
        return;
    feed = new AppKeyFeed(app);
    app->installEventFilter(feed);
}

void feedAppKeysWhereADisplayExists()
{
    const QString platform = QGuiApplication::platformName();
    if (platform != QLatin1String("offscreen") && platform != QLatin1String("minimal"))
        feedAppKeys();
}

} // namespace

std::shared_ptr<EventTap> EventTap::createSessionTap(quint64 mask, Callback callback)
{
    if (!Accessibility::isTrusted(false))
        return nullptr;
    feedAppKeysWhereADisplayExists();
    // The tap starts disabled and without a thread; it filters nothing until setEnabled(true), and
    // answers nothing until run().
    auto tap = std::make_shared<SimTap>(mask, std::move(callback));
    EventTapsState& s = eventTapsState();
    QMutexLocker locker(&s.lock);
    // The newest tap goes to the head and sees events first. The chain holds it weakly, so the
    // caller's pointer keeps it alive.
    s.chain.prepend(tap);
    return tap;
}

std::optional<KeyboardEvent> EventPosting::keyboardEvent(quint16 keyCode, bool keyDown)
{
    EventTapsState& s = eventTapsState();
    QMutexLocker locker(&s.lock);
    if (s.fail)
        return std::nullopt;
    return KeyboardEvent{keyCode, keyDown, 0, 0};
}

std::optional<MouseEvent> EventPosting::mouseEvent(quint32 type, const QPointF& location)
{
    if (type != eventType::leftMouseDown && type != eventType::leftMouseUp)
        return std::nullopt;
    EventTapsState& s = eventTapsState();
    QMutexLocker locker(&s.lock);
    if (s.mouseFail)
        return std::nullopt;
    return MouseEvent{type, location, 0};
}

void EventPosting::postAtHIDTap(const MouseEvent& event)
{
    {
        // The scope frees the lock before inject(), which takes it again. The event is recorded as
        // posted even if a tap then drops it.
        EventTapsState& s = eventTapsState();
        QMutexLocker locker(&s.lock);
        s.postedMouse.append(event);
    }
    InputEvent input = InputEvent::mouse(event.type, event.location);
    input.userData = event.userData;
    sim::inject(input);
}

void EventPosting::postAtHIDTap(const KeyboardEvent& event)
{
    {
        EventTapsState& s = eventTapsState();
        QMutexLocker locker(&s.lock);
        s.posted.append(event);
    }
    InputEvent input = InputEvent::key(event.keyCode, event.keyDown, event.flags);
    input.userData = event.userData;
    sim::inject(input);
}

namespace sim {

void setKeyboardEventsFail(bool fail)
{
    EventTapsState& s = eventTapsState();
    QMutexLocker locker(&s.lock);
    s.fail = fail;
}

void setMouseEventsFail(bool fail)
{
    EventTapsState& s = eventTapsState();
    QMutexLocker locker(&s.lock);
    s.mouseFail = fail;
}

QList<MouseEvent> postedMouseEvents()
{
    EventTapsState& s = eventTapsState();
    QMutexLocker locker(&s.lock);
    return s.postedMouse;
}

QList<KeyboardEvent> postedEvents()
{
    EventTapsState& s = eventTapsState();
    QMutexLocker locker(&s.lock);
    return s.posted;
}

std::optional<InputEvent> inject(const InputEvent& event)
{
    std::optional<InputEvent> current = event;
    const int timeout = eventTapsState().timeoutMs;
    // Walks a snapshot, each tap getting what the one before it returned. A tap that does not
    // answer costs one time-out and is then disabled: with two such taps at 1000 ms the first
    // event takes about two seconds, and the next skips both.
    for (const auto& tap : liveTaps()) {
        if (!tap->filters(event.type))
            continue;
        current = tap->send(*current, timeout);
        if (!current)
            return std::nullopt;
    }
    {
        EventTapsState& s = eventTapsState();
        QMutexLocker locker(&s.lock);
        // Only events that no tap dropped get here, in the form the last tap left them.
        s.delivered.append(*current);
    }
    // A mouse event that passed reaches what lies under it: the menu bar's items, on the main thread.
    switch (current->type) {
    case eventType::leftMouseDown:
    case eventType::leftMouseUp:
    case eventType::rightMouseDown:
    case eventType::rightMouseUp: {
        // On another thread the delivery is only queued, so inject() may return before the menu
        // bar has seen the click.
        auto* app = QCoreApplication::instance();
        if (!app || QThread::currentThread() == app->thread())
            deliverMouse(*current);
        else
            QMetaObject::invokeMethod(app, [event = *current] { deliverMouse(event); }, Qt::QueuedConnection);
        break;
    }
    default:
        break;
    }
    return current;
}

QList<InputEvent> deliveredEvents()
{
    EventTapsState& s = eventTapsState();
    QMutexLocker locker(&s.lock);
    return s.delivered;
}

void clearDelivered()
{
    EventTapsState& s = eventTapsState();
    QMutexLocker locker(&s.lock);
    s.delivered.clear();
}

QList<TapInfo> taps()
{
    QList<TapInfo> list;
    for (const auto& tap : liveTaps())
        list.append(tap->info());
    return list;
}

void disableTaps(quint32 notice)
{
    // Waits for each tap in turn, so the callbacks have normally handled the notice when this
    // returns, unless a time-out ran out first.
    for (const auto& tap : liveTaps())
        tap->disable(notice, true, eventTapsState().timeoutMs);
}

void setTapEnablingRefused(bool refused)
{
    eventTapsState().refuseEnabling = refused;
}

void endTapThreads()
{
    for (const auto& tap : liveTaps())
        tap->endThread();
}

void feedAppKeyEvents()
{
    feedAppKeys();
}

void setTapTimeout(int milliseconds)
{
    // An inject() already under way keeps the value it read at its start.
    eventTapsState().timeoutMs = milliseconds;
}

} // namespace sim

} // namespace tumblers::platform
