// The windows of the key taps: the keyboard lock's note, cleaning mode's card and the quit guard's hold note.

#include "shots.h"

#include "model/catalog/tumbler_id.h"
#include "support/clock.h"
#include "system/input/cleaning_mode.h"
#include "system/input/keyboard_lock.h"
#include "views/kit/theme.h"
#include "views/overlays/cleaning_card.h"
#include "views/overlays/hold_note.h"
#include "views/overlays/keyboard_lock_note.h"

#include <QApplication>
#include <QElapsedTimer>

#include <memory>

namespace tumblers::shots {

namespace {

// The note of a lock, with two of the five Escapes pressed and seven minutes left of ten.
QImage keyboardLockNote()
{
    KeyboardLock lock;
    lock.presenter.tint = TumblerID::keyboardLock.tint();
    lock.presenter.unlockedTint = Theme::good();
    const QDateTime off = Clock::now().addSecs(7 * 60);
    lock.presenter.offTime = [off] { return std::optional(off); };
    auto note = std::make_unique<KeyboardLockNote>(lock);
    for (int i = 0; i < 2; ++i)
        note->keycaps()[i]->set(true, note->tint());
    settle(400);
    return grab(note.get());
}

QImage holdNote(bool dark)
{
    auto note = std::make_unique<HoldNote>(QStringLiteral("Safari"), TumblerID::askBeforeQuit.tint());
    Environment::setDark(note.get(), dark);
    settle(600);
    return grab(note.get());
}

QImage cleaningCard()
{
    CleaningMode mode;
    auto card = std::make_unique<CleaningCard>(mode);
    card->resize(720, 450);
    settle(50);
    return grab(card.get());
}

const bool overlayAdded = [] {
    add({QStringLiteral("overlay-keyboard-lock-note"), [] { return keyboardLockNote(); }});
    add({QStringLiteral("overlay-cleaning-card"), [] { return cleaningCard(); }});
    add({QStringLiteral("overlay-hold-note-light"), [] { return holdNote(false); }});
    add({QStringLiteral("overlay-hold-note-dark"), [] { return holdNote(true); }});
    return true;
}();

} // namespace

} // namespace tumblers::shots
