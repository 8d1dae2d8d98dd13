#include "kit/fixture.h"

#include "platform/runtime/log.h"
#include "support/shared.h"
#include "platform/sim/control.h"
#include "system/tools/command.h"

#include <QTest>

namespace tumblers::testing {

QStringList loggedMessages(const QString& category)
{
    QStringList messages;
    for (const platform::LogEntry& entry :
         platform::UnifiedLog::read(QDateTime::fromSecsSinceEpoch(0), QDateTime::currentDateTimeUtc().addYears(100))) {
        if (entry.category == category)
            messages << entry.message;
    }
    return messages;
}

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
    // tasks waiting for them can finish and none reads the next test's Mac. A tool that still runs after
    // five seconds hangs: it is ended.
    drain();
    if (!awaitQuiet(std::chrono::seconds(5))) {
        Command::endAll();
        static_cast<void>(awaitQuiet());
    }
    drain();
    // Widgets a view discarded go before the models they read.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    Shared::resetAll();
    // Tasks whose owners went end now rather than wait forever on a clock that is gone.
    drain();
    platform::sim::useRealClock();
    platform::sim::setHome({});
    home_.reset();
}

} // namespace tumblers::testing
