#pragma once

#include "support/clock.h"
#include "kit/await.h"
#include "kit/printers.h"

#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

namespace tumblers::testing {

// The messages of the unified log's entries in `category`, oldest first, whatever their time.
QStringList loggedMessages(const QString& category);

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

    // Moves time on by `step` at most `steps` times until `done` holds, for work that waits both on the
    // clock and on real work (tools run as real processes). Time stands still while a tool or a task of
    // the thread pool is under way, so that a slow machine never makes the work look late.
    template <class Pred>
    bool advanceUntil(Pred done, int steps, Duration step = std::chrono::milliseconds(100))
    {
        drain();
        // Time moves at most `steps` times; the turns that find new work under way instead are bounded too.
        for (int moved = 0, turns = 0; moved < steps && turns < 10 * steps && !done(); ++turns) {
            if (!awaitUntil([&] { return done() || !workUnderWay(); }))
                break;
            // A moment of real time for work that is not counted (a reply over a socket) before time moves.
            if (awaitUntil(done, std::chrono::milliseconds(50)) || workUnderWay())
                continue;
            advance(step);
            ++moved;
        }
        drain();
        return done();
    }

    std::shared_ptr<ManualClock> clock;

private:
    std::unique_ptr<QTemporaryDir> home_;
};

} // namespace tumblers::testing
