#pragma once

#include "platform/apps/process_activity.h"

#include <QList>

namespace tumblers::platform::sim {

struct ActivityRecord {
    quint64 options = 0;
    QString reason;
};

// The activities begun and not yet ended, oldest first.
QList<ActivityRecord> activeProcessActivities();

} // namespace tumblers::platform::sim
