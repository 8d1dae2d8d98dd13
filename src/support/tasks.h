#pragma once

#include <QCoreApplication>
#include <QCoro/QCoroTask>

#include <exception>
#include <memory>
#include <utility>

namespace tumblers {

// Logs an error that has nobody to be passed on to (the "tasks" category).
void logTaskError(std::exception_ptr error);

namespace detail {
template <class F>
QCoro::Task<> runHeld(std::shared_ptr<F> body)
{
    // `body` lives in this frame, so a lambda's captures outlive every suspension.
    try {
        co_await (*body)();
    } catch (...) {
        logTaskError(std::current_exception());
    }
}
} // namespace detail

// Starts a task on the main actor: the coroutine `body()` is queued on the event loop, runs after
// the caller returns and goes on to completion on its own. Errors that escape it are logged and dropped.
template <class F>
void startTask(F body)
{
    auto held = std::make_shared<F>(std::move(body));
    auto* app = QCoreApplication::instance();
    if (!app) {
        detail::runHeld(std::move(held));
        return;
    }
    QMetaObject::invokeMethod(app, [held] { detail::runHeld(held); }, Qt::QueuedConnection);
}

} // namespace tumblers
