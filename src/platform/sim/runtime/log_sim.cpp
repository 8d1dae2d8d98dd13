#include "platform/runtime/log.h"

#include "support/clock.h"
#include "platform/core/home.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutex>

namespace tumblers::platform {

namespace {
QMutex logLock;

QString escaped(QString text)
{
    text.replace(QLatin1Char('\\'), QStringLiteral("\\\\"));
    text.replace(QLatin1Char('\t'), QStringLiteral("\\t"));
    text.replace(QLatin1Char('\n'), QStringLiteral("\\n"));
    return text;
}

QString unescaped(const QString& text)
{
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c == QLatin1Char('\\') && i + 1 < text.size()) {
            const QChar next = text.at(++i);
            out += next == QLatin1Char('t') ? QChar(u'\t') : next == QLatin1Char('n') ? QChar(u'\n') : next;
        } else {
            out += c;
        }
    }
    return out;
}
} // namespace

QString UnifiedLog::file()
{
    return libraryPath(QStringLiteral("Logs/unified.log"));
}

void UnifiedLog::write(const QString& subsystem, const QString& category, const QString& message)
{
    const QString line = Clock::now().toString(Qt::ISODateWithMs) + QLatin1Char('\t') + escaped(subsystem) +
                         QLatin1Char('\t') + escaped(category) + QLatin1Char('\t') + escaped(message) +
                         QLatin1Char('\n');
    QMutexLocker locker(&logLock);
    const QString path = file();
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile out(path);
    if (out.open(QIODevice::Append))
        out.write(line.toUtf8());
}

QList<LogEntry> UnifiedLog::read(const QDateTime& from, const QDateTime& to, const QString& subsystem)
{
    QList<LogEntry> entries;
    QMutexLocker locker(&logLock);
    QFile in(file());
    if (!in.open(QIODevice::ReadOnly))
        return entries;
    while (!in.atEnd()) {
        QString line = QString::fromUtf8(in.readLine());
        if (line.endsWith(QLatin1Char('\n')))
            line.chop(1);
        const QStringList fields = line.split(QLatin1Char('\t'));
        if (fields.size() != 4)
            continue;
        LogEntry entry{QDateTime::fromString(fields[0], Qt::ISODateWithMs), unescaped(fields[1]),
                       unescaped(fields[2]), unescaped(fields[3])};
        if (!entry.time.isValid() || entry.time < from || entry.time > to)
            continue;
        if (!subsystem.isEmpty() && entry.subsystem != subsystem)
            continue;
        entries.append(entry);
    }
    return entries;
}

} // namespace tumblers::platform
