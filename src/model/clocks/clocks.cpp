/*
 * Runs the timer, stopwatch, focus sessions, break reminders and hourly chime from two drivers.
 * The timer, session and stopwatch share a one-second loop that calls second() and ends itself
 * once none of them counts; reminders and chime share a slower watch that calls check(). Settings
 * are read once in the constructor, and their setters assign the field before saving it. Focus
 * steps wait on modes partway through, so each holds a turn while it changes the phase. The
 * timer's deadline lives in TumblerStore and is looked up there whenever it is needed.
 */
#include "model/clocks/clocks.h"
#include "support/logging.h"

#include "model/catalog/off_timer.h"
#include "model/catalog/tumbler_id.h"
#include "model/modes/modes.h"
#include "model/store/tumbler_store.h"
#include "platform/apps/process_info.h"
#include "platform/apps/workspace.h"
#include "platform/input/input_idle.h"
#include "support/localization.h"
#include "support/raw_value.h"
#include "support/notifying.h"
#include "support/shared.h"
#include "support/stored_value.h"
#include "support/tasks.h"
#include "system/audio/chime.h"
#include "system/audio/microphone.h"
#include "system/display/screen_share_watch.h"
#include "system/preferences/prefs.h"

namespace tumblers {

namespace {

const QString focusMinutesKey = QStringLiteral("focusMinutes");
const QString breakMinutesKey = QStringLiteral("breakMinutes");
const QString longBreakMinutesKey = QStringLiteral("longBreakMinutes");
const QString roundsBeforeLongKey = QStringLiteral("roundsBeforeLong");
const QString focusModeKey = QStringLiteral("focusMode");
const QString cornerKey = QStringLiteral("clockCorner");
const QString quietHoursKey = QStringLiteral("chimeQuietHours");
const QString quietFromKey = QStringLiteral("chimeQuietFrom");
const QString quietToKey = QStringLiteral("chimeQuietTo");
const QString breakEveryKey = QStringLiteral("breakEvery");

// The green of breaks, the app's colour for what is good.
const QColor breakGreen = QColor::fromRgb(91, 214, 138);

// Must stay well under a minute: check() chimes only during minute 0, so a slower watch could step
// over it.
constexpr auto watchInterval = 15s;
// Seconds without input after which check() counts the user as rested.
constexpr double idleRest = 300;

QVariant clocksStored(const QString& key)
{
    return Prefs::get(key, platform::appDomain());
}

int storedInt(const QString& key, int fallback)
{
    const auto value = storedInteger(clocksStored(key), logClocks(), key);
    return value ? int(*value) : fallback;
}

QString uuidText(const QUuid& id)
{
    return id.toString(QUuid::WithoutBraces).toUpper();
}

QDateTime local(const QDateTime& date)
{
    return date.toLocalTime();
}

} // namespace

Clocks& Clocks::shared()
{
    return Shared::instance<Clocks>();
}

// Fills the fields directly instead of through the setters, so loading neither saves anything back
// nor signals a change.
Clocks::Clocks() : workStart_(Clock::now()), panel_(*this)
{
    focusMinutes_ = storedInt(focusMinutesKey, 25);
    breakMinutes_ = storedInt(breakMinutesKey, 5);
    longBreakMinutes_ = storedInt(longBreakMinutesKey, 15);
    roundsBeforeLong_ = storedInt(roundsBeforeLongKey, 4);
    quietFrom_ = storedInt(quietFromKey, 22);
    quietTo_ = storedInt(quietToKey, 8);
    breakEvery_ = storedInt(breakEveryKey, 30);
    // A period under a minute (a hand edit) would nudge at every check.
    if (breakEvery_ < 1)
        breakEvery_ = 30;
    quietHours_ = storedBool(clocksStored(quietHoursKey), logClocks(), quietHoursKey).value_or(true);
    if (const QVariant mode = clocksStored(focusModeKey); isStoredAs(mode, QMetaType::QString, logClocks(), focusModeKey)) {
        const QUuid id = QUuid::fromString(mode.toString());
        // Text that is no identifier parses to a null QUuid and leaves the focus mode unset.
        if (!id.isNull())
            focusMode_ = id;
    }
    if (const QVariant corner = clocksStored(cornerKey); isStoredAs(corner, QMetaType::QString, logClocks(), cornerKey))
        corner_ = fromRaw<ScreenCorner>(corner.toString());
}

Clocks::~Clocks()
{
    if (watch_)
        watch_->stop();
    if (wakeObserver_)
        disconnect(wakeObserver_);
}

// Settings

template <class T>
void Clocks::assign(T& field, const T& value)
{
    setNotifying(*this, field, value, &Clocks::changed);
}

void Clocks::save(const QString& key, const QVariant& value)
{
    Prefs::set(key, value, platform::appDomain());
}

// A focus phase already running keeps its end, since begin() fixes phaseEnds_ at the start of a
// phase. The new length counts from the next one; the same goes for both break lengths.
void Clocks::setFocusMinutes(int minutes)
{
    assign(focusMinutes_, minutes);
    save(focusMinutesKey, qint64(minutes));
}

void Clocks::setBreakMinutes(int minutes)
{
    assign(breakMinutes_, minutes);
    save(breakMinutesKey, qint64(minutes));
}

void Clocks::setLongBreakMinutes(int minutes)
{
    assign(longBreakMinutes_, minutes);
    save(longBreakMinutesKey, qint64(minutes));
}

void Clocks::setRoundsBeforeLong(int rounds)
{
    assign(roundsBeforeLong_, rounds);
    save(roundsBeforeLongKey, qint64(rounds));
}

void Clocks::setFocusMode(const std::optional<QUuid>& mode)
{
    assign(focusMode_, mode);
    save(focusModeKey, mode ? QVariant(uuidText(*mode)) : QVariant());
}

void Clocks::setCorner(const std::optional<ScreenCorner>& corner)
{
    assign(corner_, corner);
    save(cornerKey, corner ? rawValue(*corner) : QString());
    panel_.update();
}

void Clocks::setQuietHours(bool on)
{
    assign(quietHours_, on);
    save(quietHoursKey, on);
}

void Clocks::setQuietFrom(int hour)
{
    assign(quietFrom_, hour);
    save(quietFromKey, qint64(hour));
}

void Clocks::setQuietTo(int hour)
{
    assign(quietTo_, hour);
    save(quietToKey, qint64(hour));
}

void Clocks::setBreakEvery(int minutes)
{
    assign(breakEvery_, minutes);
    save(breakEveryKey, qint64(minutes));
    // Work is counted afresh from here. Otherwise, after 40 minutes of work, going from 60 to 30
    // would bring a reminder at the very next check.
    assign(workStart_, Clock::now());
}

// Readings

std::optional<QDateTime> Clocks::timerEnd() const
{
    // None when the store holds no deadline for the timer; the timer can be on without one, and
    // then nothing here ends it.
    const auto& deadlines = TumblerStore::shared().deadlines();
    const auto found = deadlines.constFind(TumblerID::timer);
    return found == deadlines.constEnd() ? std::nullopt : std::optional<QDateTime>(*found);
}

std::optional<Clocks::Reading> Clocks::reading(const QDateTime& date) const
{
    // Held at zero, because a reading can be asked for after the end has passed but before
    // second() has acted on it.
    const auto left = [&date](const QDateTime& end) { return std::max(0.0, date.msecsTo(end) / 1000.0); };
    // The first clock that can give a reading wins: timer, then focus session, then stopwatch. A
    // timer without a deadline has nothing to count down, so it lets the next one show.
    if (timerOn_) {
        if (const auto end = timerEnd())
            return Reading{Clock::span(left(*end)), ModeTint::orange, QStringLiteral("timer")};
    }
    if (phase_ && phaseEnds_) {
        if (*phase_ == Phase::focus)
            return Reading{Clock::span(left(*phaseEnds_)), ModeTint::red, QStringLiteral("brain.head.profile")};
        return Reading{Clock::span(left(*phaseEnds_)), ModeTint::green, QStringLiteral("cup.and.saucer.fill")};
    }
    if (stopwatchStart_)
        return Reading{Clock::span(stopwatchStart_->msecsTo(date) / 1000.0), ModeTint::teal, QStringLiteral("stopwatch")};
    return std::nullopt;
}

// Holds back the hourly chime and break reminders. The end of a timer and the change of a focus
// phase sound regardless.
bool Clocks::isBusy() const
{
    return TumblerStore::shared().states().value(TumblerID::doNotDisturb, false) ||
           !Modes::shared().sessions().isEmpty() || ScreenShareWatch::shared().isSharing() || Microphone::isInUse();
}

// Timer and stopwatch

void Clocks::startTimer()
{
    assign(timerOn_, true);
    assign(timerStart_, std::optional<QDateTime>(Clock::now()));
    const OffTimer plan = TumblerStore::shared().offTimers().value(TumblerID::timer, OffTimer::never());
    // The length is kept for the notice at the end, which names it. Any other plan has no length
    // in minutes, and the notice then goes without that line.
    if (const auto* after = std::get_if<OffTimer::After>(&plan.value()))
        timerMinutes_ = after->minutes;
    else
        timerMinutes_.reset();
    tickIfNeeded();
    panel_.update();
}

void Clocks::stopTimer()
{
    assign(timerOn_, false);
    panel_.update();
}

void Clocks::startStopwatch()
{
    assign(stopwatchStart_, std::optional<QDateTime>(Clock::now()));
    tickIfNeeded();
    panel_.update();
}

double Clocks::stopStopwatch()
{
    // Read before the start is cleared below. The result is held at zero in case the system clock
    // was set back during the run.
    const double seconds = stopwatchStart_ ? stopwatchStart_->msecsTo(Clock::now()) / 1000.0 : 0;
    assign(stopwatchStart_, std::optional<QDateTime>());
    panel_.update();
    return std::max(0.0, seconds);
}

// One loop serves all three clocks, and ticking_ keeps a second from starting. The object can be
// destroyed during either wait, so the weak pointer is tested after each. Nothing is awaited
// between the isRunning() test and clearing ticking_, so a clock started on this thread is either
// seen by this loop or starts a new one.
void Clocks::tickIfNeeded()
{
    if (ticking_)
        return;
    ticking_ = true;
    QPointer<Clocks> weak(this);
    startTask([weak]() -> QCoro::Task<> {
        while (weak) {
            co_await Clock::sleep(1s);
            if (!weak)
                co_return;
            co_await weak->second();
            if (!weak)
                co_return;
            if (!weak->isRunning()) {
                weak->ticking_ = false;
                co_return;
            }
        }
    });
}

QCoro::Task<> Clocks::second()
{
    QPointer<Clocks> weak(this);
    const QDateTime now = Clock::now();
    if (const auto end = timerEnd(); timerOn_ && end && *end <= now) {
        // Cleared before the wait on the store, so another call of second() in the meantime does
        // not sound and announce the same end again.
        assign(timerOn_, false);
        Chime::play(Chime::Kind::timerEnd);
        std::optional<QString> line;
        if (timerMinutes_)
            line = L("The %1 timer has ended.").arg(OffTimer::span(*timerMinutes_));
        notice_.show(QStringLiteral("timer"), TumblerID::timer.tint(), L("Time’s up"), line, true);
        try {
            co_await TumblerStore::shared().set(TumblerID::timer, false);
        } catch (...) {
            // The sound and the notice have happened; the tumbler's own error shows on its tile.
        }
        if (!weak)
            co_return;
    }
    // Asks for the time again, since the wait above may have outlasted `now`. Both ends can be
    // handled in one pass.
    if (phaseEnds_ && *phaseEnds_ <= Clock::now())
        co_await advance();
}

// Focus sessions

bool Clocks::Turns::Enter::await_ready()
{
    // A free turn is taken right here and the caller goes on without suspending. When the turn is
    // held, false leads to await_suspend(), which puts the caller at the back of the queue.
    if (turns.busy_)
        return false;
    turns.busy_ = true;
    return true;
}

void Clocks::Turns::leave()
{
    if (waiting_.empty()) {
        busy_ = false;
        return;
    }
    // The next step takes the turn over; it runs from the event loop, not inside this one's end.
    const std::coroutine_handle<> next = waiting_.front();
    // busy_ stays true during the handover. A step that calls enter() before the queued resume has
    // run therefore lines up behind, and cannot slip in front of the one already chosen.
    waiting_.pop_front();
    QMetaObject::invokeMethod(QCoreApplication::instance(), [next] { next.resume(); }, Qt::QueuedConnection);
}

namespace {
// Leaves the turn however the step ends.
template <class T>
struct TurnHeld {
    // Make one only after enter() has been awaited; made earlier, it could give up a turn that
    // another step holds.
    T& turns;
    ~TurnHeld() { turns.leave(); }
};
} // namespace

int Clocks::minutes(Phase phase) const
{
    switch (phase) {
    case Phase::focus:
        return focusMinutes_;
    case Phase::shortBreak:
        return breakMinutes_;
    case Phase::longBreak:
        return longBreakMinutes_;
    }
    return focusMinutes_;
}

// Also restarts a session under way: the round goes back to 1 and a full focus phase begins,
// without sound because the user asked for it.
QCoro::Task<> Clocks::startFocus()
{
    co_await turns_.enter();
    TurnHeld<Turns> held{turns_};
    assign(round_, 1);
    co_await begin(Phase::focus, false);
    tickIfNeeded();
}

QCoro::Task<> Clocks::stopFocus()
{
    co_await turns_.enter();
    TurnHeld<Turns> held{turns_};
    // The phase goes before the wait, so the reading stops at once even if stopping the mode takes
    // a while. Having the turn means no begin() is halfway through starting that mode.
    assign(phase_, std::optional<Phase>());
    assign(phaseEnds_, std::optional<QDateTime>());
    co_await stopStartedMode();
    panel_.update();
}

QCoro::Task<> Clocks::advance()
{
    co_await turns_.enter();
    TurnHeld<Turns> held{turns_};
    co_await advanceNow();
}

QCoro::Task<> Clocks::advanceNow()
{
    // The session may have been stopped while advance() waited for its turn.
    if (!phase_)
        co_return;
    if (*phase_ == Phase::focus) {
        // With 4 rounds before a long break, rounds 4 and 8 lead to a long one and the others to a
        // short one. A value below 1 means no long breaks, and testing it first also avoids a
        // division by zero.
        const bool longOne = roundsBeforeLong_ >= 1 && round_ % roundsBeforeLong_ == 0;
        co_await begin(longOne ? Phase::longBreak : Phase::shortBreak, true);
        co_return;
    }
    // The round rises when a break ends, so a break still carries the number of the focus phase
    // before it.
    assign(round_, round_ + 1);
    co_await begin(Phase::focus, true);
}

QCoro::Task<> Clocks::begin(Phase phase, bool sound)
{
    assign(phase_, std::optional<Phase>(phase));
    // At least one minute: a stored length of 0 would end the phase at once and make second() move
    // on at every tick. 25 minutes give 1500 seconds.
    assign(phaseEnds_, std::optional<QDateTime>(Clock::now().addSecs(qint64(std::max(1, minutes(phase))) * 60)));
    panel_.update();
    if (phase != Phase::focus) {
        // A mode that is already on is not started and not noted in startedMode_, so the next
        // break leaves alone what the user turned on.
        co_await stopStartedMode();
    } else if (focusMode_ && Modes::shared().mode(*focusMode_) && !Modes::shared().session(*focusMode_)) {
        const QUuid id = *focusMode_;
        // Kept apart from focusMode_, which the user may change during the phase; the break must
        // stop the mode that was started, not the one chosen since.
        startedMode_ = id;
        if (const auto mode = Modes::shared().mode(id))
            co_await Modes::shared().start(*mode, false);
    }
    if (!sound)
        co_return;
    Chime::play(Chime::Kind::nudge);
    switch (phase) {
    case Phase::focus:
        notice_.show(QStringLiteral("brain.head.profile"), TumblerID::focusSessions.tint(), L("Back to focus"),
                     L("Round %1, %2.").arg(round_).arg(OffTimer::span(focusMinutes_)), false);
        break;
    case Phase::shortBreak:
        notice_.show(QStringLiteral("cup.and.saucer.fill"), breakGreen, L("A break"),
                     L("%1. Step away from the screen.").arg(OffTimer::span(breakMinutes_)), false);
        break;
    case Phase::longBreak:
        notice_.show(QStringLiteral("cup.and.saucer.fill"), breakGreen, L("A long break"),
                     L("%1. Step away from the screen.").arg(OffTimer::span(longBreakMinutes_)), false);
        break;
    }
}

QCoro::Task<> Clocks::stopStartedMode()
{
    if (!startedMode_)
        co_return;
    const QUuid id = *startedMode_;
    // Forgotten before the wait, so a later call does not stop it twice. The session is then
    // looked up because the user may have ended the mode already.
    startedMode_.reset();
    if (Modes::shared().session(id))
        co_await Modes::shared().stop(id, false);
}

// Break reminders and the hourly chime

void Clocks::setReminders(bool on)
{
    assign(remindersOn_, on);
    // Counts work from the moment of switching, not from the app's start.
    assign(workStart_, Clock::now());
    watchIfNeeded();
}

void Clocks::setChime(bool on)
{
    assign(chimeOn_, on);
    // The present hour counts as dealt with: a chime turned on at 14:00:20 first sounds at 15:00.
    lastHour_ = local(Clock::now()).time().hour();
    watchIfNeeded();
}

// One watch and one wake observer serve both features. They are set up when the first is turned on
// and taken down when the last is turned off, so every change of chimeOn_ or remindersOn_ must be
// followed by this call.
void Clocks::watchIfNeeded()
{
    if (chimeOn_ || remindersOn_) {
        if (watch_)
            return;
        watch_ = Clock::every(watchInterval, this, [] { Clocks::shared().check(); });
        wakeObserver_ = connect(&platform::Workspace::shared(), &platform::Workspace::didWake, this, &Clocks::woke);
        return;
    }
    if (watch_) {
        watch_->stop();
        watch_->deleteLater();
    }
    watch_ = nullptr;
    if (wakeObserver_)
        disconnect(wakeObserver_);
    wakeObserver_ = {};
}

void Clocks::woke()
{
    // Sleep counts as a break, and an hour that began asleep is not chimed late.
    assign(workStart_, Clock::now());
    lastHour_ = local(Clock::now()).time().hour();
}

void Clocks::check()
{
    const QDateTime now = Clock::now();
    const QTime time = local(now).time();
    if (chimeOn_ && lastHour_ != time.hour()) {
        // Noted even when no chime follows. If a call ends at 14:00:30, the 14:00 chime is not
        // made up for at the next check.
        lastHour_ = time.hour();
        if (time.minute() == 0 && !isQuiet(time.hour()) && !isBusy())
            Chime::play(Chime::Kind::hourly);
    }
    if (!remindersOn_)
        return;
    if (platform::InputIdle::secondsSinceLastEvent() >= idleRest) {
        // A rest the user took unprompted counts as the break, and the period starts over.
        assign(workStart_, now);
        return;
    }
    // While busy, workStart_ stays as it is, so an overdue reminder comes at the first check after
    // the user is free. A period of 30 is 1,800,000 ms.
    if (workStart_.msecsTo(now) < qint64(breakEvery_) * 60'000 || isBusy())
        return;
    assign(workStart_, now);
    Chime::play(Chime::Kind::nudge);
    const QColor tint = TumblerID::breakReminder.tint();
    // Longer periods ask the user to get up; those of 20 minutes or less only ask for a rest of
    // the eyes.
    if (breakEvery_ > 20)
        notice_.show(QStringLiteral("figure.walk"), tint, L("Time for a break"),
                     L("Stand up, stretch, look out of the window."), false);
    else
        notice_.show(QStringLiteral("eye"), tint, L("Look away for a moment"),
                     L("Look at something far away for 20 seconds."), false);
}

// The start hour is quiet, the end hour is not. From 22 to 8 runs past midnight, so the last line
// applies: 23 and 3 are quiet, 8 is not. Equal hours mean no quiet time at all, not a whole day of
// it.
bool Clocks::isQuiet(int hour) const
{
    if (!quietHours_ || quietFrom_ == quietTo_)
        return false;
    if (quietFrom_ < quietTo_)
        return quietFrom_ <= hour && hour < quietTo_;
    return hour >= quietFrom_ || hour < quietTo_;
}

std::optional<QDateTime> Clocks::nextChime(const QDateTime& date) const
{
    const QDateTime here = local(date);
    // The next full hour of the local clock; a skipped hour moves on to the one after it.
    QDateTime candidate(here.date(), QTime(here.time().hour(), 0));
    // Strictly after `date`: 14:20 starts at 14:00 and gives 15:00, and exactly 15:00 gives 16:00.
    while (candidate <= date)
        candidate = candidate.addSecs(3600);
    // 24 steps go once round the day; if each hour was quiet, there is no chime to name.
    for (int tries = 0; tries < 24; ++tries) {
        if (!isQuiet(candidate.time().hour()))
            return candidate;
        candidate = candidate.addSecs(3600);
    }
    return std::nullopt;
}

} // namespace tumblers
