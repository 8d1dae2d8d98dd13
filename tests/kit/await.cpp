#include "kit/await.h"

#include "support/clock.h"
#include "system/tools/command.h"

#include <QDeadlineTimer>
#include <QThreadPool>

namespace tumblers::testing {

bool workUnderWay()
{
    return QThreadPool::globalInstance()->activeThreadCount() > 0 || Command::running() > 0;
}

bool awaitQuiet(std::chrono::milliseconds bound)
{
    const QDeadlineTimer deadline(bound);
    // Quiet on two passes in a row: the end of one piece of work may post events that start the next.
    int quietPasses = 0;
    while (quietPasses < 2) {
        ManualClock::drain();
        if (!workUnderWay()) {
            ++quietPasses;
            continue;
        }
        quietPasses = 0;
        if (deadline.hasExpired())
            return false;
        // A tool's end arrives as an event; the pool's results are posted when its tasks return.
        QTest::qWait(2);
    }
    return true;
}

} // namespace tumblers::testing
