#include "system/overlays/countdown.h"

#include "platform/screens/screens.h"
#include "support/clock.h"

namespace tumblers {

QCoro::Task<> Countdown::run()
{
    if (platform::Screens::list().isEmpty())
        co_return;
    for (int number = 3; number >= 1; --number) {
        showing_ = number;
        co_await Clock::sleep(1s);
    }
    showing_ = 0;
}

} // namespace tumblers
