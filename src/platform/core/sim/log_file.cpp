/*
 * Appends log entries as tab-separated lines to a file in the Library folder. Each call builds its
 * line before taking the lock, then finds the path afresh and opens the file anew, so entries
 * follow home() when it moves.
 */
#include "platform/core/sim/log_file.h"

#include "platform/core/home.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace tumblers::platform::sim {

namespace {

QString escapedField(QString text)
{
    // Backslashes go first: replaced later, the one that stands in for a tab would itself be
    // doubled.
    text.replace(QLatin1Char('\\'), QStringLiteral("\\\\"));
    text.replace(QLatin1Char('\t'), QStringLiteral("\\t"));
    text.replace(QLatin1Char('\n'), QStringLiteral("\\n"));
    return text;
}

} // namespace

QString unifiedLogFile()
{
    return libraryPath(QStringLiteral("Logs/unified.log"));
}

QMutex& unifiedLogLock()
{
    static QMutex lock;
    return lock;
}

void appendLogLine(const QDateTime& time, const QString& subsystem, const QString& category, const QString& level,
                   qint64 pid, const QString& message)
{
    const QString line = time.toUTC().toString(Qt::ISODateWithMs) + QLatin1Char('\t') + escapedField(subsystem) +
                         QLatin1Char('\t') + escapedField(category) + QLatin1Char('\t') + level + QLatin1Char('\t') +
                         QString::number(pid) + QLatin1Char('\t') + escapedField(message) + QLatin1Char('\n');
    // QMutex is not recursive by default, so a caller that already holds unifiedLogLock() would
    // deadlock here.
    QMutexLocker locker(&unifiedLogLock());
    const QString path = unifiedLogFile();
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile out(path);
    // When the file cannot be opened the entry is dropped, and the caller is not told.
    if (out.open(QIODevice::Append))
        out.write(line.toUtf8());
}

} // namespace tumblers::platform::sim
