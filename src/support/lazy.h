#pragma once

#include "support/shared.h"

#include <QMutex>

#include <functional>
#include <optional>

namespace tumblers {

// A value made once, on first use from any thread, and kept for the run. Shared::resetAll() (a new
// simulated Mac in tests) forgets it, so it is made again. Meant for function-local statics.
template <class T>
class Lazy {
public:
    explicit Lazy(std::function<T()> make) : make_(std::move(make))
    {
        Shared::onReset([this] {
            QMutexLocker locker(&lock_);
            value_.reset();
        });
    }
    Lazy(const Lazy&) = delete;
    Lazy& operator=(const Lazy&) = delete;

    T get()
    {
        QMutexLocker locker(&lock_);
        if (!value_)
            value_ = make_();
        return *value_;
    }

private:
    std::function<T()> make_;
    QMutex lock_;
    std::optional<T> value_;
};

} // namespace tumblers
