#pragma once

#include <QCoro/QCoroTask>

#include <exception>
#include <optional>
#include <utility>

namespace tumblers::testing {

namespace detail {
// Catches what the task throws: an exception escaping the awaited task would otherwise leave
// QCoro::waitFor's nested loop running for ever.
template <class T>
QCoro::Task<std::optional<T>> caught(QCoro::Task<T> task, std::exception_ptr& error)
{
    try {
        co_return co_await std::move(task);
    } catch (...) {
        error = std::current_exception();
    }
    co_return std::nullopt;
}

inline QCoro::Task<bool> caught(QCoro::Task<> task, std::exception_ptr& error)
{
    try {
        co_await std::move(task);
    } catch (...) {
        error = std::current_exception();
    }
    co_return true;
}
} // namespace detail

// Runs a coroutine to completion on a nested event loop and returns its result
// (rethrowing what it threw).
template <class T>
T runTask(QCoro::Task<T>&& task)
{
    std::exception_ptr error;
    std::optional<T> result = QCoro::waitFor(detail::caught(std::move(task), error));
    if (error)
        std::rethrow_exception(error);
    return std::move(*result);
}

inline void runTask(QCoro::Task<>&& task)
{
    std::exception_ptr error;
    QCoro::waitFor(detail::caught(std::move(task), error));
    if (error)
        std::rethrow_exception(error);
}

} // namespace tumblers::testing
