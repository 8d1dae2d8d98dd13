/*
 * Takes a tumbler from click to back-end and keeps what is known about it. toggle fixes the target
 * state and starts a task that runs confirm, then set; set marks the tumbler busy, runs apply,
 * reads the state back and only then updates the sticky set, deadline and start time. Views learn
 * of changes through the signals, emitted by the setters or by hand after an edit in place. The
 * functions at the end push stored settings on to the controllers that draw or dim.
 */
#include "model/store/tumbler_store.h"

#include "model/catalog/custom_switches.h"
#include "model/store/stored_settings.h"
#include "model/store/tumbler_entry.h"

#include "support/clock.h"
#include "support/shared.h"
#include "support/tasks.h"
#include "platform/apps/process_info.h"
#include "system/power/keyboard_backlight.h"
#include "system/apps/menu_bar_icons.h"
#include "system/overlays/mic_sign.h"
#include "support/notifying.h"
#include "support/logging.h"

#include <QPointer>

namespace tumblers {

TumblerStore& TumblerStore::shared()
{
    return Shared::instance<TumblerStore>();
}

TumblerStore::TumblerStore()
    : controllers_(Controllers::shared())
{
    // The user-defined tumblers take part in the order read below, so their list is read first.
    CustomSwitches::shared();
    loadSettings();
    startUp();
}

TumblerStore::~TumblerStore()
{
    // Ends the waits of the loop and the notes, which hold the store weakly.
    lifetime_.cancel();
}

// --- Run-time state ------------------------------------------------------------------------------

void TumblerStore::setStates(QHash<TumblerID, bool> value)
{
    // Replaces the whole map; set and refresh edit single entries in place and emit the signal
    // themselves.
    setNotifying(*this, states_, std::move(value), &TumblerStore::statesChanged);
}

void TumblerStore::setErrors(QHash<TumblerID, TumblerError> value)
{
    // Errors have no equality: every write notifies.
    errors_ = std::move(value);
    Q_EMIT errorsChanged();
}

void TumblerStore::setBusy(QSet<TumblerID> value)
{
    setNotifying(*this, busy_, std::move(value), &TumblerStore::busyChanged);
}

void TumblerStore::setDeadlines(QHash<TumblerID, QDateTime> value)
{
    setNotifying(*this, deadlines_, std::move(value), &TumblerStore::deadlinesChanged);
}

void TumblerStore::setOnSince(QHash<TumblerID, QDateTime> value)
{
    setNotifying(*this, onSince_, std::move(value), &TumblerStore::onSinceChanged);
}

void TumblerStore::setNotes(QHash<TumblerID, QString> value)
{
    setNotifying(*this, notes_, std::move(value), &TumblerStore::notesChanged);
}

void TumblerStore::setFocusShortcuts(QSet<QString> value)
{
    setNotifying(*this, focusShortcuts_, std::move(value), &TumblerStore::focusShortcutsChanged);
}

void TumblerStore::setFocusReadable(bool value)
{
    setNotifying(*this, focusReadable_, value, &TumblerStore::focusReadableChanged);
}

void TumblerStore::setShortcuts(QStringList value)
{
    setNotifying(*this, shortcuts_, std::move(value), &TumblerStore::shortcutsChanged);
}

void TumblerStore::setShownOrder(QList<TumblerID> value)
{
    setNotifying(*this, shownOrder_, std::move(value), &TumblerStore::shownOrderChanged);
}

void TumblerStore::setTalking(bool value)
{
    setNotifying(*this, talking_, value, &TumblerStore::talkingChanged);
}

void TumblerStore::setAirPodsDevices(QList<AirPods::Device> value)
{
    setNotifying(*this, airPodsDevices_, std::move(value), &TumblerStore::airPodsDevicesChanged);
}

// --- Toggling and setting ------------------------------------------------------------------------

void TumblerStore::toggle(const TumblerID& id)
{
    // Counted before the question is asked, so a click the user then declines still raises the
    // score.
    noteReach(id);
    // The target is taken now: two quick clicks aim at the same state.
    const bool on = id.isAction() || !states_.value(id);
    startTask([this, id, on]() -> QCoro::Task<> {
        // The tumbler is not busy yet while the question is open; a refusal leaves its state,
        // error and deadline as they were.
        if (!co_await confirm(id, on))
            co_return;
        try {
            co_await set(id, on);
        } catch (const TumblerError&) {
            // set has stored it under the tumbler.
        } catch (...) {
            logTaskError(std::current_exception());
        }
        // Reached after a failed set too, so the flag records what the icons controller really
        // does. resumeMenuBar reads it at launch; with another method it is stored as false.
        if (id == TumblerID::menuBar)
            setMenuBarStays(menuBarMethod_ == MenuBarMethod::icons && menuBarIcons().active());
    });
}

// The id is taken by value because the coroutine can outlive the caller's reference.
QCoro::Task<> TumblerStore::set(TumblerID id, bool on)
{
    // Nothing suspends between this check and the insert, so on the GUI thread two calls cannot
    // both get past it.
    if (busy_.contains(id))
        co_return;
    busy_.insert(id);
    Q_EMIT busyChanged();
    if (errors_.remove(id))
        Q_EMIT errorsChanged();

    // Frees the tumbler on each way out, the rethrow included. It is destroyed when the body ends,
    // so the signals below are emitted while the tumbler still counts as busy.
    struct Done {
        TumblerStore* store;
        TumblerID id;
        ~Done()
        {
            if (store->busy_.remove(id))
                Q_EMIT store->busyChanged();
        }
    } done{this, id};

    // Held back so that the state can be read again before the error goes on to the caller.
    std::exception_ptr failure;
    bool tumblerFailure = false;
    try {
        co_await apply(id, on);
    } catch (const TumblerError& error) {
        tumblerFailure = true;
        qCWarning(logTumblers).noquote() << QStringLiteral("%1 could not be turned %2: %3")
                                                .arg(id.rawValue(), on ? QStringLiteral("on") : QStringLiteral("off"),
                                                     error.errorDescription());
        errors_.insert(id, error);
        Q_EMIT errorsChanged();
        failure = std::current_exception();
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure) {
        // The back-end may have stopped halfway, so the state is read again instead of assumed.
        // Sticky set, deadline and start time stay untouched after a failure.
        if (tumblerFailure) {
            states_.insert(id, read(id));
            Q_EMIT statesChanged();
        }
        std::rethrow_exception(failure);
    }

    // An action has no lasting state and is stored as off as soon as it has run.
    states_.insert(id, id.isAction() ? false : read(id));
    // While the active Focus modes cannot be read, the requested state stands in for the one read
    // back.
    if (id == TumblerID::doNotDisturb && !focusReadable_)
        states_.insert(id, on);
    Q_EMIT statesChanged();

    // The bookkeeping follows the requested state, not the state read back.
    if (TumblerID::sticky().contains(id)) {
        QSet<TumblerID> sticky = stickyOn_;
        if (on)
            sticky.insert(id);
        else
            sticky.remove(id);
        setStickyOn(sticky);
    }

    const QDateTime now = Clock::now();
    if (on) {
        // Turning on a tumbler that is already on starts its time afresh; a rule that yields no
        // deadline removes an earlier one.
        if (auto deadline = offTimers_.value(id).deadline(now))
            deadlines_.insert(id, *deadline);
        else
            deadlines_.remove(id);
        onSince_.insert(id, now);
    } else {
        deadlines_.remove(id);
        onSince_.remove(id);
    }
    Q_EMIT deadlinesChanged();
    Q_EMIT onSinceChanged();

    // Runs last, so the hook finds the new state and deadline in place and may adjust them.
    if (const auto settled = TumblerEntry::of(id).settled)
        settled(Tumbler(*this, id), on);
}

QCoro::Task<bool> TumblerStore::confirm(TumblerID id, bool on)
{
    // The copy lives in this coroutine's frame and so lasts as long as the question is open.
    const auto confirm = TumblerEntry::of(id).confirm;
    if (!confirm)
        co_return true;
    co_return co_await confirm(Tumbler(*this, id), on);
}

void TumblerStore::say(const QString& text, const TumblerID& id)
{
    notes_.insert(id, text);
    Q_EMIT notesChanged();
    QPointer<TumblerStore> weak = this;
    startTask([weak, text, id, lifetime = lifetime_]() -> QCoro::Task<> {
        const bool slept = co_await Clock::sleep(4s, lifetime);
        if (!slept)
            co_return;
        // Only the note this wait belongs to is removed. With note A at 0 s and note B at 2 s, A's
        // wait ends at 4 s, finds B and leaves it; B goes at 6 s.
        if (weak && weak->notes_.value(id) == text && weak->notes_.remove(id))
            Q_EMIT weak->notesChanged();
    });
}

void TumblerStore::hideChosenIcons(bool hide)
{
    // Compared with the controller, not with states_, which may date from the last refresh.
    if (hide == menuBarIcons().active())
        return;
    startTask([this, hide]() -> QCoro::Task<> {
        // The tumbler is turned off while the old method is still stored, and the method changes
        // only afterwards. Otherwise the switch-off would run under a method that did not turn it
        // on.
        if (hide && menuBarMethod_ != MenuBarMethod::icons) {
            if (states_.value(TumblerID::menuBar)) {
                try {
                    co_await set(TumblerID::menuBar, false);
                } catch (...) {
                }
            }
            setMenuBarMethod(MenuBarMethod::icons);
        }
        try {
            co_await set(TumblerID::menuBar, hide);
        } catch (...) {
        }
        // Reached after a failure too; it stores the outcome, not the wish.
        setMenuBarStays(menuBarIcons().active());
    });
}

QCoro::Task<> TumblerStore::resumeMenuBar()
{
    // Needs the flag from the last run, the icons method and icons that are not hidden yet. A
    // failure below leaves the flag set, so the next launch tries again.
    if (!(menuBarStays_ && menuBarMethod_ == MenuBarMethod::icons && !menuBarIcons().active()))
        co_return;
    try {
        co_await set(TumblerID::menuBar, true);
    } catch (...) {
    }
}

// --- Effects of settings -------------------------------------------------------------------------

void TumblerStore::updateMicSign()
{
    if (showsMicSign_ && states_.value(TumblerID::microphone))
        micSign().show(talking_);
    else
        micSign().hide();
}

void TumblerStore::snowSeason(bool on)
{
    if (on && snowAfterHolidays_) {
        // Without a season's end, control falls through to the part that drops an earlier season
        // deadline.
        if (const auto end = Snow::seasonEnd(Clock::now())) {
            setSnowEnds(*end);
            const auto present = deadlines_.find(TumblerID::snow);
            // The earlier time wins: an off-timer due in two hours stays, while one due after the
            // season is cut to its end.
            deadlines_.insert(TumblerID::snow,
                              present == deadlines_.end() ? *end : std::min(*end, present.value()));
            Q_EMIT deadlinesChanged();
            return;
        }
    }
    // Equality shows that the deadline came from the season. A user's earlier off-timer differs
    // from snowEnds_ and is left running.
    if (snowEnds_ && deadlines_.value(TumblerID::snow) == *snowEnds_) {
        deadlines_.remove(TumblerID::snow);
        Q_EMIT deadlinesChanged();
    }
    setSnowEnds(std::nullopt);
}

void TumblerStore::applyLooks(bool backdropChanged)
{
    if (backdropChanged) {
        backdrop().look = backdropLook_;
        backdrop().apply(backdropLook_);
    } else {
        // The old colour would otherwise come back as the cover's own look at the next launch.
        save(QVariant(), QString(Settings::desktopLook.legacyKey));
    }
    // The desktop cover borrows the backdrop's look until it has its own. A backdrop change
    // therefore reaches it only while desktopLook_ is empty, but a change of its own look is
    // applied each time.
    if (!backdropChanged || !desktopLook_) {
        desktopCover().look = desktopLook_.value_or(backdropLook_);
        desktopCover().apply(desktopCover().look);
    }
}

void TumblerStore::applyMenuBarStyle()
{
    menuBarCover().style = menuBarStyle_;
    // A cover on screen is shown again to take up the style; a hidden one only keeps it for later.
    if (menuBarCover().isShown())
        menuBarCover().show();
}

void TumblerStore::applySnowPlace()
{
    snow().setPlace(snowPlace_);
}

void TumblerStore::applySnowKind()
{
    snow().setKind(snowKind_);
}

void TumblerStore::applyKeyboardLevel()
{
    // The undo record marks the backlight as dimmed by the store; without one the new level is
    // only stored.
    if (!undo_.contains(TumblerID::keyboardBacklight))
        return;
    try {
        // The stored level is a percentage: 40 is passed on as 0.4.
        KeyboardBacklight::set(keyboardLevel_ / 100);
    } catch (...) {
        // No backlight or no permission: the level stays stored.
    }
}

} // namespace tumblers
