// The report's log section: the app's own entries in the unified log of the last minutes, read
// through the log store of this process. Runs off the main thread.

#include "model/feedback/diagnostic_report.h"

#include "platform/runtime/log.h"
#include "support/logging.h"

namespace tumblers {

namespace {

QString levelWord(platform::LogLevel level)
{
    switch (level) {
    case platform::LogLevel::info:
        return QStringLiteral("info");
    case platform::LogLevel::notice:
        return QStringLiteral("note");
    case platform::LogLevel::error:
        return QStringLiteral("ERROR");
    case platform::LogLevel::fault:
        return QStringLiteral("FAULT");
    default:
        return QStringLiteral("-");
    }
}

} // namespace

QStringList DiagnosticReport::recentLog(int minutes, int limit, const QDateTime& now)
{
    const QString unreadable = QStringLiteral("The log could not be read.");
    const std::optional<platform::LogStore> store = platform::LogStore::openCurrentProcess();
    if (!store)
        return {unreadable};
    const std::optional<QList<platform::LogEntry>> entries =
        store->entries(now.addSecs(-qint64(minutes) * 60), appLogSubsystem());
    if (!entries)
        return {unreadable};
    QList<const platform::LogEntry*> shown;
    for (const platform::LogEntry& entry : *entries) {
        if (entry.level != platform::LogLevel::debug)
            shown.append(&entry);
    }
    if (shown.isEmpty())
        return {QStringLiteral("No entries")};
    // Only the lines that are kept are written.
    QStringList lines;
    for (const platform::LogEntry* entry : shown.mid(std::max<qsizetype>(shown.size() - std::max(limit, 0), 0)))
        lines.append(entry->time.toLocalTime().toString(QStringLiteral("HH:mm:ss.zzz")) + QLatin1Char(' ') +
                     levelWord(entry->level) + QStringLiteral(" [") + entry->category + QStringLiteral("] ") +
                     entry->message);
    return lines;
}

} // namespace tumblers
