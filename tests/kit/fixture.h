#pragma once

#include "support/clock.h"
#include "kit/printers.h"

#include <QString>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

namespace tumblers::testing {

// Every test gets a fresh simulated Mac in a temporary folder, fresh shared objects and a manual clock.
class TumblersTest : public ::testing::Test {
protected:
    ~TumblersTest() override;
    void SetUp() override;
    void TearDown() override;

    // The simulated Mac's folder of this test.
    QString home() const { return home_->path(); }

    // Moves time on, firing what falls due and letting queued tasks run.
    void advance(Duration by) { clock->advance(by); }

    // Lets queued tasks and events run without moving time.
    static void drain() { ManualClock::drain(); }

    std::shared_ptr<ManualClock> clock;

private:
    std::unique_ptr<QTemporaryDir> home_;
};

} // namespace tumblers::testing
