#include "kit/fixture.h"

#include "support/shared.h"
#include "platform/sim/control.h"
#include "system/tools/command.h"

#include <QTest>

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
    // Tasks the test queued start, then the tools still running end, so that the tasks waiting for them
    // can finish (a tool that hangs is left behind after five seconds).
    drain();
    static_cast<void>(QTest::qWaitFor([] { return Command::running() == 0; }, 5000));
    drain();
    Shared::resetAll();
    // Tasks whose owners went end now rather than wait forever on a clock that is gone.
    drain();
    platform::sim::useRealClock();
    platform::sim::setHome({});
    home_.reset();
}

} // namespace tumblers::testing
