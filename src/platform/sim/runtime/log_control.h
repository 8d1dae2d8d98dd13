#pragma once

#include "platform/runtime/log.h"

namespace tumblers::platform::sim {

// Writes an entry as it stands: its time, level and process (another process's, an older one).
void writeLogEntry(const LogEntry& entry);

// Makes the log store fail to open, or open and fail its query, until the next reset of the shared
// objects.
enum class LogStoreFailure { none, opening, query };
void failLogStore(LogStoreFailure failure);

} // namespace tumblers::platform::sim
