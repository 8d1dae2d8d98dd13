#pragma once

#include "platform/runtime/intents.h"

#include <QCoreApplication>
#include <QCoro/QCoroTask>

#include <atomic>
#include <chrono>
#include <exception>
#include <future>
#include <memory>
#include <stdexcept>

namespace tumblers {

// Runs `work` on the main thread from one of the system's threads and waits for its result: the task
// starts on the main thread and stays there across its waits. Rethrows what the task threw; throws
// when the system gives up waiting (the app is ending).
template <class T, class F>
T onMain(F work)
{
    struct Call {
        std::promise<T> promise;
        std::atomic<bool> abandoned{false};
    };
    auto call = std::make_shared<Call>();
    std::future<T> result = call->promise.get_future();
    QMetaObject::invokeMethod(
        QCoreApplication::instance(),
        [call, work = std::move(work)]() mutable {
            if (call->abandoned)
                return;
            [](std::shared_ptr<Call> call, F work) -> QCoro::Task<> {
                try {
                    call->promise.set_value(co_await work());
                } catch (...) {
                    call->promise.set_exception(std::current_exception());
                }
            }(call, std::move(work));
        },
        Qt::QueuedConnection);
    while (result.wait_for(std::chrono::milliseconds(50)) != std::future_status::ready) {
        if (platform::Intents::abandoned()) {
            call->abandoned = true;
            throw std::runtime_error("The app is ending.");
        }
    }
    return result.get();
}

} // namespace tumblers
