/*
 * Puts the displays to sleep with pmset after a wait of one second, and locks the screen through a
 * function pointer that is null where the lookup fails.
 */
#include "system/screen.h"

#include "platform/clock.h"
#include "system/command.h"
#include "system/private_functions.h"
#include "system/tumbler_error.h"

namespace tumblers {

QCoro::Task<> Screen::sleepDisplays()
{
    co_await Clock::sleep(1000ms);
    const QStringList arguments{QStringLiteral("displaysleepnow")};
    co_await Command::run(QStringLiteral("/usr/bin/pmset"), arguments);
}

void Screen::lock()
{
    const LockNow lockNow = screenLockNow();
    if (!lockNow)
        throw TumblerError::notOnThisMac();
    lockNow();
}

} // namespace tumblers
