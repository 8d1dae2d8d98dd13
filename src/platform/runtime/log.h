#pragma once

#include <QDateTime>
#include <QList>
#include <QString>

#include <optional>

namespace tumblers::platform {

// How much an entry matters, as the log store grades it.
enum class LogLevel { undefined, debug, info, notice, error, fault };

struct LogEntry {
    QDateTime time;
    QString subsystem;
    QString category;
    QString message;
    LogLevel level = LogLevel::notice;
    qint64 pid = 0; // the process that wrote it; 0 when unknown
};

// The unified log: entries with time, subsystem, category, level and the writer's process, kept in
// Library/Logs/unified.log.
class UnifiedLog {
public:
    // An entry of this process at the current time.
    static void write(const QString& subsystem, const QString& category, const QString& message,
                      LogLevel level = LogLevel::notice);

    // Entries from `from` up to and including `to`, oldest first; only the subsystem's when one is named.
    static QList<LogEntry> read(const QDateTime& from, const QDateTime& to, const QString& subsystem = {});

    static QString file();
};

// The log store as a reader opens it, scoped to this process: the entries this run of the app wrote.
// Safe on any thread.
class LogStore {
public:
    // Nothing when the store cannot be opened.
    static std::optional<LogStore> openCurrentProcess();

    // The entries written at or after `from` whose subsystem is exactly `subsystem` (letter case
    // counts), oldest first; nothing when the query fails.
    std::optional<QList<LogEntry>> entries(const QDateTime& from, const QString& subsystem) const;

private:
    explicit LogStore(qint64 pid) : pid_(pid) {}
    qint64 pid_;
};

// Sends the messages of the app's logging categories (support/logging.h) to the unified log; warnings
// and every other message go on to the handler that was there before. Called once at launch.
void installLogHandler();

} // namespace tumblers::platform
