#pragma once

#include "platform/apps/workspace.h"

#include <QList>

#include <functional>
#include <optional>

namespace tumblers {

// The windows on screen, front to back, as the window server lists them.
struct WindowList {
    // The running app that owns the front-most ordinary window (layer 0, not transparent, at least
    // 120 × 120 points, of a regular app other than this one) and that `accept` accepts.
    static std::optional<platform::RunningApp> topOwner(const std::function<bool(const platform::RunningApp&)>& accept);

    // The window numbers of the front-most run of `pid`'s layer-0 windows, front-most first; windows
    // of `other` do not end the run.
    static QList<qint64> topRun(qint32 pid, qint32 other);
};

} // namespace tumblers
