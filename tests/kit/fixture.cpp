#include "kit/fixture.h"

#include "support/shared.h"
#include "platform/sim/control.h"
#include "system/tools/command.h"

#include <QTest>
#include <QThreadPool>

namespace tumblers::testing {

void TumblersTest::SetUp()
{
    home_ = std::make_unique<QTemporaryDir>();
    ASSERT_TRUE(home_->isValid());
    Shared::resetAll();
    platform::sim::setHome(home_->path());
    clock = platform::sim::useManualClock();
    platform::sim::setSoundsSilent(true);
}

// The test's own members are gone by now: tasks whose waits they cancelled end here.
TumblersTest::~TumblersTest()
{
    drain();
}

void TumblersTest::TearDown()
{
    // Tasks the test queued start, then the tools still running and the pool's tasks end, so that the
    // tasks waiting for them can finish (a tool that hangs is left behind after five seconds; the pool's
    // tasks always end, and must not read the next test's Mac).
    drain();
    if (!awaitQuiet(std::chrono::seconds(5)))
        static_cast<void>(awaitUntil([] { return QThreadPool::globalInstance()->activeThreadCount() == 0; }));
    drain();
    Shared::resetAll();
    // Tasks whose owners went end now rather than wait forever on a clock that is gone.
    drain();
    platform::sim::useRealClock();
    platform::sim::setHome({});
    home_.reset();
}

} // namespace tumblers::testing
