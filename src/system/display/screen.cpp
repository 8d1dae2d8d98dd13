/*
 * Puts the displays to sleep through pmset after a short pause, and locks the screen through a
 * callable that may be empty and is therefore tested before use.
 */
#include "system/display/screen.h"

#include "support/clock.h"
#include "system/tools/command.h"
#include "system/display/private_functions.h"
#include "support/tumbler_error.h"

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
