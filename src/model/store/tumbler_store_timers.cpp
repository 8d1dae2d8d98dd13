// Start-up, the timed loop that turns tumblers and modes off at their time, off-timer changes and
// push-to-talk.

#include "model/store/tumbler_store.h"

#include "model/modes/modes.h"
#include "model/store/entries/entries.h"
#include "model/store/tumbler_entry.h"
#include "platform/screens/window_effects.h"
#include "support/logging.h"
#include "support/clock.h"
#include "support/tasks.h"
#include "system/apps/app_watchers.h"
#include "system/input/cleaning_mode.h"
#include "system/input/keyboard_lock.h"
#include "system/audio/microphone.h"

#include <QPointer>

namespace tumblers {

// Hooks up the callbacks, drops an expired snow, then restores the tumblers in stickyOn_ from a
// task, so it returns before they are all back on. The timed loop is started first and runs
// alongside.
void TumblerStore::startUp()
{
    startTimerLoop();

    QPointer<TumblerStore> weak = this;
    auto turnOff = [weak](TumblerID id) {
        startTask([weak, id]() -> QCoro::Task<> {
            if (!weak)
                co_return;
            try {
                co_await weak->set(id, false);
            } catch (...) {
            }
        });
    };
    keyboardLock().onEscape = [turnOff] { turnOff(TumblerID::keyboardLock); };
    cleaning().onEscape = [turnOff] { turnOff(TumblerID::cleaning); };
    // Unlocked, the note wears the theme's green for "good".
    keyboardLock().presenter = {TumblerID::keyboardLock.tint(), QColor(0x5B, 0xD6, 0x8A),
                                [weak]() -> std::optional<QDateTime> {
                                    // Looked up on each call, so a deadline moved by extend or
                                    // dropped by keepOn shows at once; none means no deadline is
                                    // set.
                                    if (!weak || !weak->deadlines_.contains(TumblerID::keyboardLock))
                                        return std::nullopt;
                                    return weak->deadlines_.value(TumblerID::keyboardLock);
                                }};
    quitGuard().tint = TumblerID::askBeforeQuit.tint();

    // Without a compositor a see-through window blacks the screen out: such effects leave, saying why.
    connect(&platform::CompositorWatch::shared(), &platform::CompositorWatch::changed, this, [weak](bool composing) {
        if (composing || !weak)
            return;
        for (const TumblerID& id : TumblerEntry::seeThroughTumblers()) {
            // Tumblers that are off are skipped, so they get no error under their tile.
            if (!weak->read(id))
                continue;
            startTask([weak, id]() -> QCoro::Task<> {
                try {
                    co_await weak->set(id, false);
                } catch (...) {
                }
                if (!weak)
                    co_return;
                const TumblerError error = TumblerEntry::noCompositor();
                qCWarning(logTumblers).noquote()
                    << QStringLiteral("%1 turned off: %2").arg(id.rawValue(), error.errorDescription());
                // Entered after set has finished, whether or not it threw, so this reason is the
                // one left under the tumbler.
                weak->errors_.insert(id, error);
                Q_EMIT weak->errorsChanged();
            });
        }
    });

    // A holiday snow whose time has passed is not brought back.
    if (snowEnds_ && *snowEnds_ <= Clock::now()) {
        // Has to come before stickyOn_ is copied for the restore below, or the snow would still be
        // switched on.
        QSet<TumblerID> sticky = stickyOn_;
        sticky.remove(TumblerID::snow);
        setStickyOn(sticky);
        setSnowEnds(std::nullopt);
    }

    // A copy, because each awaited set lets other work run that may change stickyOn_ during the
    // loop.
    const QSet<TumblerID> restore = stickyOn_;
    startTask([weak, restore]() -> QCoro::Task<> {
        for (const TumblerID& id : restore) {
            if (!weak)
                co_return;
            try {
                co_await weak->set(id, true);
            } catch (...) {
                // set keeps the error under the tumbler; the others are still restored.
            }
        }
        if (!weak)
            co_return;
        // talk relies on this entry, so it is read afresh once the restores are done, also when
        // the microphone was not among them.
        weak->states_.insert(TumblerID::microphone, weak->read(TumblerID::microphone));
        Q_EMIT weak->statesChanged();
        weak->updateMicSign();
    });
}

// Each pass is awaited before the next two-second sleep begins, so passes of this loop never
// overlap, and a turn-off can come a little over two seconds late.
void TumblerStore::startTimerLoop()
{
    QPointer<TumblerStore> weak = this;
    startTask([weak, lifetime = lifetime_]() -> QCoro::Task<> {
        while (true) {
            co_await Clock::sleep(2s, lifetime);
            if (!weak || lifetime.isCancelled())
                co_return;
            co_await weak->turnOffDue();
        }
    });
}

QCoro::Task<> TumblerStore::turnOffDue()
{
    QPointer<TumblerStore> weak = this;
    // Iterated as a copy, since deadlines_ can change while a set is awaited.
    const QHash<TumblerID, QDateTime> due = deadlines_;
    for (auto it = due.begin(); it != due.end(); ++it) {
        if (!weak)
            co_return;
        const TumblerID id = it.key();
        if (id == TumblerID::timer || it.value() > Clock::now())
            continue;
        // An earlier turn-off of this pass let other work run: a deadline the user moved or dropped
        // meanwhile wins over the copy.
        const auto live = weak->deadlines_.find(id);
        // Example: due at 10:00 in the copy, but extended to 10:05 during an earlier turn-off; at
        // 10:00:02 the live value is still ahead, so the tumbler stays on.
        if (live == weak->deadlines_.end() || live.value() > Clock::now())
            continue;
        // Erased before the await, so a failing set leaves no deadline for the next pass to find.
        weak->deadlines_.erase(live);
        Q_EMIT weak->deadlinesChanged();
        try {
            co_await weak->set(id, false);
        } catch (...) {
            // set shows the error under the tile; the turn-off is not retried.
        }
    }
    if (!weak)
        co_return;

    // Fetched only after the tumblers are done, so changes to the modes' deadlines during those
    // awaits are seen.
    const QHash<QUuid, QDateTime> modes = Modes::shared().deadlines();
    for (auto it = modes.begin(); it != modes.end(); ++it) {
        if (it.value() <= Clock::now())
            co_await Modes::shared().stop(it.key(), false);
    }
}

// Stores the timer and, for a tumbler that is on, replaces its running deadline with one worked
// out from now. If it is off, or the timer gives no deadline, any old one is removed.
void TumblerStore::setOffTimer(const OffTimer& timer, const TumblerID& id)
{
    QHash<TumblerID, OffTimer> timers = offTimers_;
    timers.insert(id, timer);
    setOffTimers(timers);
    const auto deadline = states_.value(id) ? timer.deadline(Clock::now()) : std::nullopt;
    if (deadline)
        deadlines_.insert(id, *deadline);
    else
        deadlines_.remove(id);
    Q_EMIT deadlinesChanged();
}

void TumblerStore::extend(const TumblerID& id, int minutes)
{
    if (!states_.value(id))
        return;
    const QDateTime now = Clock::now();
    const auto current = deadlines_.find(id);
    // With 15 minutes added at 10:00, a deadline of 10:05 becomes 10:20; a missing or lapsed one
    // counts from now and becomes 10:15.
    const QDateTime base = current == deadlines_.end() ? now : std::max(now, current.value());
    // Widened before multiplying, so a large count of minutes cannot overflow int.
    deadlines_.insert(id, base.addSecs(qint64(minutes) * 60));
    Q_EMIT deadlinesChanged();
}

// Drops only the running deadline; the tumbler stays on and its stored off-timer is untouched.
void TumblerStore::keepOn(const TumblerID& id)
{
    if (deadlines_.remove(id))
        Q_EMIT deadlinesChanged();
}

void TumblerStore::talk(bool down)
{
    if (down) {
        // A repeated press while talking is ignored, as is one while the microphone tumbler is
        // busy.
        if (!states_.value(TumblerID::microphone) || talking_ || busy_.contains(TumblerID::microphone))
            return;
        try {
            Microphone::setMuted(false, entries::firstFloat(undo_.value(TumblerID::microphone)));
        } catch (...) {
            return; // the microphone stays muted
        }
        setTalking(true);
        updateMicSign();
        return;
    }
    // A release mutes only what a successful press opened; a refused or failed press never set
    // talking_.
    if (!talking_)
        return;
    setTalking(false);
    try {
        Microphone::setMuted(true, std::nullopt);
    } catch (...) {
    }
    updateMicSign();
}

} // namespace tumblers
