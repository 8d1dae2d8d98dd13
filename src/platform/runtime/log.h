#pragma once

#include <QDateTime>
#include <QList>
#include <QString>

namespace tumblers::platform {

struct LogEntry {
    QDateTime time;
    QString subsystem;
    QString category;
    QString message;
};

// The unified log: entries with time, subsystem and category, kept in Library/Logs/unified.log.
class UnifiedLog {
public:
    static void write(const QString& subsystem, const QString& category, const QString& message);

    // Entries from `from` up to and including `to`, oldest first; only the subsystem's when one is named.
    static QList<LogEntry> read(const QDateTime& from, const QDateTime& to, const QString& subsystem = {});

    static QString file();
};

// Sends the messages of the app's logging categories (support/logging.h) to the unified log; warnings
// and every other message go on to the handler that was there before. Called once at launch.
void installLogHandler();

} // namespace tumblers::platform
