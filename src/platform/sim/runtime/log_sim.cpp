/*
 * Keeps log entries as tab-separated lines of one file and reads them back. Both ways of writing
 * pass through append(), which turns the level into its word and leaves the file to the shared log
 * file code. Both ways of reading pass through scan(), which parses a copy of the file and lets a
 * filter choose the entries. LogStore narrows the result to one process and can be made to fail, a
 * setting that lasts until the shared objects are reset.
 */
#include "platform/runtime/log.h"

#include "support/clock.h"
#include "support/shared.h"
#include "platform/core/home.h"
#include "platform/core/sim/log_file.h"
#include "platform/sim/runtime/log_control.h"

#include <QCoreApplication>
#include <QFile>
#include <QMutex>

#include <array>
#include <atomic>

namespace tumblers::platform {

namespace {

// A line of the file: time, subsystem, category, level, process and message, separated by tabs.
// Lines of four fields (time, subsystem, category, message) come from before levels were kept.
constexpr std::array<const char*, 6> levelWords{"undefined", "debug", "info", "notice", "error", "fault"};

QString levelWord(LogLevel level)
{
    // The level's number is the index into the words, so their order must follow the enum's.
    return QString::fromLatin1(levelWords.at(std::size_t(level)));
}

LogLevel levelFromWord(QStringView word)
{
    for (std::size_t i = 0; i < levelWords.size(); ++i) {
        if (word == QLatin1String(levelWords[i]))
            return LogLevel(i);
    }
    // An unknown word does not cost the entry: it is kept with an undefined level.
    return LogLevel::undefined;
}

QString unescaped(const QString& text)
{
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        // Takes the backslash and its follower together, so an escaped backslash before an n gives
        // a backslash and an n, not a line break. A lone backslash at the end is kept.
        if (c == QLatin1Char('\\') && i + 1 < text.size()) {
            const QChar next = text.at(++i);
            out += next == QLatin1Char('t') ? QChar(u'\t') : next == QLatin1Char('n') ? QChar(u'\n') : next;
        } else {
            out += c;
        }
    }
    return out;
}

void append(const LogEntry& entry)
{
    sim::appendLogLine(entry.time, entry.subsystem, entry.category, levelWord(entry.level), entry.pid, entry.message);
}

// A time as the log writes it ("2026-12-16T09:15:02.123Z"), read without the general parser, which
// would dominate a read of thousands of lines; other forms go through it.
QDateTime parseTime(QByteArrayView text)
{
    // Gives -1 for anything but digits. No month, day or time part accepts that, so such a text
    // goes on to the general parser.
    const auto digits = [&](qsizetype at, qsizetype count) {
        int value = 0;
        for (qsizetype i = at; i < at + count; ++i) {
            const char c = text[i];
            if (c < '0' || c > '9')
                return -1;
            value = value * 10 + (c - '0');
        }
        return value;
    };
    // The length is tested first, which keeps the fixed positions below within the text.
    if (text.size() == 24 && text[4] == '-' && text[7] == '-' && text[10] == 'T' && text[13] == ':' &&
        text[16] == ':' && text[19] == '.' && text[23] == 'Z') {
        const QDate date(digits(0, 4), digits(5, 2), digits(8, 2));
        const QTime time(digits(11, 2), digits(14, 2), digits(17, 2), digits(20, 3));
        if (date.isValid() && time.isValid())
            return QDateTime(date, time, Qt::UTC);
    }
    return QDateTime::fromString(QString::fromUtf8(text), Qt::ISODateWithMs);
}

QString field(QByteArrayView bytes)
{
    const QString text = QString::fromUtf8(bytes);
    // Runs after the line was split at its tabs, so an escaped tab inside a message does not start
    // a new field.
    return bytes.contains('\\') ? unescaped(text) : text;
}

// Every entry from `from` on that `keep` accepts, in the file's order.
template <class Keep>
QList<LogEntry> scan(const QDateTime& from, Keep keep)
{
    QByteArray bytes;
    {
        // Held just for the read; parsing works on the copy, so writers are not kept waiting. A
        // file that can't be opened counts as an empty log.
        QMutexLocker locker(&sim::unifiedLogLock());
        QFile in(UnifiedLog::file());
        if (!in.open(QIODevice::ReadOnly))
            return {};
        bytes = in.readAll();
    }
    QList<LogEntry> entries;
    QByteArrayView rest(bytes);
    while (!rest.isEmpty()) {
        qsizetype end = rest.indexOf('\n');
        // The last line may lack its line break.
        if (end < 0)
            end = rest.size();
        const QByteArrayView line = rest.first(end);
        // In that case end + 1 lies one past the size, and the limit keeps the slice valid.
        rest = rest.sliced(std::min(end + 1, rest.size()));
        // One slot more than the longest valid line needs. A line with seven or more fields counts
        // as 7 and is dropped below, instead of passing for one with six.
        std::array<QByteArrayView, 7> fields;
        qsizetype count = 0;
        for (qsizetype start = 0; count < qsizetype(fields.size());) {
            const qsizetype tab = line.indexOf('\t', start);
            fields[std::size_t(count++)] = line.sliced(start, (tab < 0 ? line.size() : tab) - start);
            if (tab < 0)
                break;
            start = tab + 1;
        }
        if (count != 4 && count != 6)
            continue;
        LogEntry entry;
        entry.time = parseTime(fields[0]);
        // Tested before the texts are decoded, which spares that work for entries that are too
        // old.
        if (!entry.time.isValid() || entry.time < from)
            continue;
        entry.subsystem = field(fields[1]);
        entry.category = field(fields[2]);
        if (count == 6) {
            entry.level = levelFromWord(QString::fromLatin1(fields[3]));
            entry.pid = fields[4].toLongLong();
            entry.message = field(fields[5]);
        } else {
            // A four-field line leaves level and process at the defaults of LogEntry.
            entry.message = field(fields[3]);
        }
        if (keep(entry))
            entries.append(std::move(entry));
    }
    return entries;
}

std::atomic<sim::LogStoreFailure> storeFailure{sim::LogStoreFailure::none};
} // namespace

QString UnifiedLog::file()
{
    return sim::unifiedLogFile();
}

void UnifiedLog::write(const QString& subsystem, const QString& category, const QString& message, LogLevel level)
{
    append({Clock::now(), subsystem, category, message, level, QCoreApplication::applicationPid()});
}

// Both ends of the time span are included, and an empty subsystem selects all of them.
QList<LogEntry> UnifiedLog::read(const QDateTime& from, const QDateTime& to, const QString& subsystem)
{
    return scan(from, [&](const LogEntry& entry) {
        return entry.time <= to && (subsystem.isEmpty() || entry.subsystem == subsystem);
    });
}

std::optional<LogStore> LogStore::openCurrentProcess()
{
    if (storeFailure.load() == sim::LogStoreFailure::opening)
        return std::nullopt;
    return LogStore(QCoreApplication::applicationPid());
}

std::optional<QList<LogEntry>> LogStore::entries(const QDateTime& from, const QString& subsystem) const
{
    // No value means that the query failed; an empty list means that nothing matched.
    if (storeFailure.load() == sim::LogStoreFailure::query)
        return std::nullopt;
    // Unlike UnifiedLog::read(), this has no upper time limit, and an empty subsystem matches only
    // entries whose own is empty.
    return scan(from, [&](const LogEntry& entry) { return entry.pid == pid_ && entry.subsystem == subsystem; });
}

namespace sim {
void writeLogEntry(const LogEntry& entry)
{
    append(entry);
}

void failLogStore(LogStoreFailure failure)
{
    // The reset handler is registered once, by the first call; before that there is no failure to
    // undo.
    static const bool registered = [] {
        Shared::onReset([] { storeFailure.store(LogStoreFailure::none); });
        return true;
    }();
    Q_UNUSED(registered);
    storeFailure.store(failure);
}
} // namespace sim

} // namespace tumblers::platform
