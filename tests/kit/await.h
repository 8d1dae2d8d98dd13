#pragma once

#include <QTest>

#include <chrono>

namespace tumblers::testing {

// How long a wait for work off the main thread may take before the test gives up: far more than the
// work takes on a machine busy with other builds and suites.
inline constexpr std::chrono::milliseconds patience{60'000};

// Handles events until `done` holds; says whether it did within `bound`.
template <class Pred>
[[nodiscard]] bool awaitUntil(Pred done, std::chrono::milliseconds bound = patience)
{
    return QTest::qWaitFor(std::move(done), int(bound.count()));
}

// Handles events until the work started off the main thread has ended and what it posted back has
// been delivered: the global thread pool is idle, no tool runs and the event loop has nothing left for
// them. Says whether that happened within `bound`. The manual clock does not move.
[[nodiscard]] bool awaitQuiet(std::chrono::milliseconds bound = patience);

// Whether work off the main thread is under way: a task on the global thread pool or a running tool.
bool workUnderWay();

} // namespace tumblers::testing
