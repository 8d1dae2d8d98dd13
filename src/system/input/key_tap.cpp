/*
 * Gives a PassTap a decision that drops every event and counts Escape key-downs in a row. The
 * count goes to onKey_ on the tap's thread; the owner decides which number ends the hold.
 */
#include "system/input/key_tap.h"

namespace tumblers {

using namespace platform::eventType;

const QString KeyTap::threadName = QStringLiteral("Tumblers keyboard lock");

quint64 KeyTap::pointerMask()
{
    static const quint64 mask = [] {
        quint64 bits = 0;
        for (const quint32 type : {1u, 2u, 3u, 4u, 6u, 7u, 22u, 25u, 26u, 27u, 18u, 19u, 20u, 29u, 30u, 31u, 32u, 34u})
            bits |= platform::eventMaskBit(type);
        return bits;
    }();
    return mask;
}

// pass_ is declared last, so it is destroyed first and its thread has ended before the fields
// handle() uses go.
KeyTap::KeyTap(bool blocksPointer, std::function<void(int, bool)> onKey, QObject* parent)
    : QObject(parent),
      onKey_(std::move(onKey)),
      pass_(blocksPointer ? keyMask | pointerMask() : keyMask,
            [this](quint32 type, platform::InputEvent& event) { return handle(type, event); })
{
}

bool KeyTap::start()
{
    return pass_.start(threadName);
}

void KeyTap::stop()
{
    pass_.stop();
}

bool KeyTap::handle(quint32 type, platform::InputEvent& event)
{
    // Key-ups are dropped uncounted, so letting go of Escape does not break the row.
    if (type != keyDown)
        return false;
    const bool isEscape = event.keyCode == platform::keyCode::escape;
    int count = 0;
    {
        QMutexLocker locker(&lock_);
        // Escape, Escape, A, Escape gives 1, 2, 0, 1.
        escapes_ = isEscape ? escapes_ + 1 : 0;
        count = escapes_;
    }
    if (onKey_)
        onKey_(count, isEscape);
    return false;
}

} // namespace tumblers
