/*
 * Holds the keys back through a KeyTap from lock() to unlock() and shows a note about it.
 * Key-downs are queued from the tap's thread to pressed() on the main thread, which updates the
 * counts and calls onEscape from the fifth Escape in a row; unlocking is left to the owner. After
 * unlock() the note stays for 1.1 seconds in its unlocked phase, then fades.
 */
#include "system/input/keyboard_lock.h"

#include "platform/input/accessibility.h"
#include "platform/screens/screens.h"
#include "support/localization.h"
#include "support/tasks.h"
#include "support/tumbler_error.h"
#include "system/input/key_tap_windows.h"
#include "support/notifying.h"

namespace tumblers {

KeyboardLock::KeyboardLock(QObject* parent) : QObject(parent), lockedAt_(Clock::now()) {}

KeyboardLock::~KeyboardLock()
{
    if (tap_)
        tap_->stop();
    if (fade_)
        fade_->cancel();
    if (KeyTapWindows* windows = KeyTapWindows::installed(); windows && note_)
        windows->close(note_, 0ms);
}

void KeyboardLock::lock()
{
    if (on_)
        return;
    QPointer<KeyboardLock> weak = this;
    // With false the tap leaves the pointer's events alone, so the mouse stays usable while
    // locked.
    auto tap = std::make_unique<KeyTap>(false, [weak](int escapes, bool isEscape) {
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [weak, escapes, isEscape] {
                if (weak)
                    weak->pressed(escapes, isEscape);
            },
            Qt::QueuedConnection);
    });
    if (!platform::Accessibility::isTrusted(false) || !tap->start()) {
        platform::Accessibility::isTrusted(true);
        throw TumblerError::needsAccessibility(L("Tumblers needs Accessibility to hold the keys back."));
    }
    tap->onLost() = [weak] {
        if (weak)
            weak->tapLost();
    };
    tap_ = std::move(tap);
    setEscapes(0);
    setBlocked(0);
    lockedAt_ = Clock::now();
    Q_EMIT lockedAtChanged();
    setPhase(Phase::locked);
    setOn(true);
    // A lock() within 1.1 seconds of unlock() finds the old note still up. Cancelling its fade
    // lets that window serve again, and the queued call below sees note_ set and makes no second
    // one.
    if (fade_) {
        fade_->cancel();
        fade_.reset();
    }
    QMetaObject::invokeMethod(
        this,
        [this] {
            if (on_ && !note_)
                showNote();
        },
        Qt::QueuedConnection);
}

void KeyboardLock::unlock()
{
    if (!on_)
        return;
    if (tap_) {
        tap_->stop();
        tap_.reset();
    }
    setOn(false);
    setEscapes(0);
    setPhase(Phase::unlocked);
    if (fade_)
        fade_->cancel();
    CancelToken token;
    // The member keeps the token the task sleeps on, so lock() and the destructor can cancel the
    // wait.
    fade_ = token;
    QPointer<KeyboardLock> weak = this;
    startTask([weak, token]() -> QCoro::Task<> {
        const bool slept = co_await Clock::sleep(1100ms, token);
        if (!slept || token.isCancelled() || !weak)
            co_return;
        if (!weak->on_)
            weak->closeNote();
    });
}

void KeyboardLock::pressed(int escapes, bool isEscape)
{
    if (!on_)
        return;
    setEscapes(escapes);
    // Escape is not counted as a blocked key: A, B, Escape leaves blocked_ at 2 and escapes_ at 1.
    if (!isEscape)
        setBlocked(blocked_ + 1);
    if (escapes > 4 && onEscape)
        onEscape();
}

void KeyboardLock::tapLost()
{
    // The system no longer lets the tap hold keys: release the lock rather than claim it holds.
    unlock();
    if (onEscape)
        onEscape();
}

void KeyboardLock::showNote()
{
    KeyTapWindows* windows = KeyTapWindows::installed();
    const QList<platform::ScreenInfo> screens = platform::Screens::list();
    if (!windows || screens.isEmpty())
        return;
    const QRectF visible = screens.first().visibleFrame;
    // Centres a 400 wide note 32 above the bottom of the visible area. With that area at x 0, y 70
    // and 1440 wide, the note starts at x 720 - 200 = 520 and y 70 + 32 = 102.
    const QRectF frame(visible.center().x() - 200, visible.y() + 32, 400, 86);
    note_ = windows->showKeyboardLockNote(*this, platform::Screens::windowGeometry(frame));
}

void KeyboardLock::closeNote()
{
    QObject* note = note_;
    // Cleared before the 300 ms fade, so a lock() during the fade shows a new note instead of
    // relying on one that is going away.
    note_ = nullptr;
    if (KeyTapWindows* windows = KeyTapWindows::installed(); windows && note)
        windows->close(note, 300ms);
}

void KeyboardLock::setOn(bool on)
{
    setNotifying(*this, on_, on, &KeyboardLock::isOnChanged);
}

void KeyboardLock::setPhase(Phase phase)
{
    setNotifying(*this, phase_, phase, &KeyboardLock::phaseChanged);
}

void KeyboardLock::setEscapes(int escapes)
{
    setNotifying(*this, escapes_, escapes, &KeyboardLock::escapesChanged);
}

void KeyboardLock::setBlocked(int blocked)
{
    setNotifying(*this, blocked_, blocked, &KeyboardLock::blockedChanged);
}

} // namespace tumblers
