#pragma once

#include <QObject>
#include <QProcess>

#include <coroutine>
#include <memory>

namespace tumblers {

// co_await ProcessEnd{process}: resumes the awaiting coroutine once the process has finished or failed
// to start (at once when it is not running).
struct ProcessEnd {
    QProcess* process;
    bool await_ready() const noexcept { return process->state() == QProcess::NotRunning; }
    void await_suspend(std::coroutine_handle<> handle)
    {
        auto resumed = std::make_shared<bool>(false);
        auto resumeOnce = [handle, resumed] {
            if (*resumed)
                return;
            *resumed = true;
            handle.resume();
        };
        QObject::connect(process, &QProcess::finished, process, resumeOnce, Qt::QueuedConnection);
        QObject::connect(
            process, &QProcess::errorOccurred, process,
            [resumeOnce](QProcess::ProcessError error) {
                if (error == QProcess::FailedToStart)
                    resumeOnce();
            },
            Qt::QueuedConnection);
    }
    void await_resume() const noexcept {}
};

} // namespace tumblers
