#pragma once

#include "support/clock.h"
#include "kit/await.h"

#include <QCoro/QCoroTask>
#include <QTest>

#include <exception>
#include <memory>
#include <optional>
#include <type_traits>

namespace tumblers::testing {

// A task that waits on the manual clock (or on a real tool), watched while the test moves time on.
template <class T>
struct ClockedTask {
    struct State {
        bool done = false;
        std::conditional_t<std::is_void_v<T>, bool, std::optional<T>> value{};
        std::exception_ptr error;
    };
    std::shared_ptr<State> state = std::make_shared<State>();

    bool done() const { return state->done; }

    // Handles events until the task ends or sleeps on the clock (the real tools it waits for and the
    // thread pool's tasks have ended).
    bool settle(const std::shared_ptr<ManualClock>& clock, std::chrono::milliseconds bound = patience) const
    {
        return awaitUntil([&] { return state->done || (clock->pendingTimers() > 0 && !workUnderWay()); }, bound);
    }

    // The result; rethrows what the task threw.
    auto result() const
    {
        if (state->error)
            std::rethrow_exception(state->error);
        if constexpr (!std::is_void_v<T>)
            return *state->value;
    }
};

template <class T>
ClockedTask<T> startClocked(QCoro::Task<T>&& task)
{
    ClockedTask<T> watched;
    [](QCoro::Task<T> running, std::shared_ptr<typename ClockedTask<T>::State> state) -> QCoro::Task<> {
        try {
            if constexpr (std::is_void_v<T>)
                co_await std::move(running);
            else
                state->value = co_await std::move(running);
        } catch (...) {
            state->error = std::current_exception();
        }
        state->done = true;
    }(std::move(task), watched.state);
    return watched;
}

} // namespace tumblers::testing
