#pragma once

// The unified log's file (Library/Logs/unified.log), written by the app's log and by the helper daemon,
// which links only the core: one line per entry, its fields separated by tabs.

#include <QDateTime>
#include <QMutex>
#include <QString>

namespace tumblers::platform::sim {

QString unifiedLogFile();

// Held while the file is written or read whole.
QMutex& unifiedLogLock();

// Appends an entry: time, subsystem, category, level ("notice", "error" …), the writing process and the
// message. Tabs, line ends and backslashes in the texts are escaped.
void appendLogLine(const QDateTime& time, const QString& subsystem, const QString& category, const QString& level,
                   qint64 pid, const QString& message);

} // namespace tumblers::platform::sim
