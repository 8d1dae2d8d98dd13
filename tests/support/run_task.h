#pragma once

#include <QCoro/QCoroTask>

namespace tumblers::testing {

// Runs a coroutine to completion on a nested event loop and returns its result
// (rethrowing what it threw).
template <class T>
T runTask(QCoro::Task<T>&& task)
{
    return QCoro::waitFor(std::move(task));
}

inline void runTask(QCoro::Task<>&& task)
{
    QCoro::waitFor(std::move(task));
}

} // namespace tumblers::testing
