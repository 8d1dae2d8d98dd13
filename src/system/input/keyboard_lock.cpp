#include "system/input/keyboard_lock.h"

namespace tumblers {

void KeyboardLock::lock()
{
    if (on_)
        return;
    on_ = true;
    Q_EMIT isOnChanged();
}

void KeyboardLock::unlock()
{
    if (!on_)
        return;
    on_ = false;
    Q_EMIT isOnChanged();
}

void CleaningMode::start()
{
    if (on_)
        return;
    on_ = true;
    Q_EMIT isOnChanged();
}

void CleaningMode::stop()
{
    if (!on_)
        return;
    on_ = false;
    Q_EMIT isOnChanged();
}

} // namespace tumblers
