#pragma once

#include "support/tumbler_error.h"

#include <optional>
#include <utility>

namespace tumblers::testing {

// The TumblerError that `body` throws, or none when it returns.
template <class F>
std::optional<TumblerError> tumblerErrorOf(F&& body)
{
    try {
        std::forward<F>(body)();
    } catch (const TumblerError& error) {
        return error;
    }
    return std::nullopt;
}

} // namespace tumblers::testing
