// The report's crash section: the app's crash, hang and spin reports in the DiagnosticReports folders,
// the newest summarised. Reads only files; runs off the main thread.

#include "model/feedback/diagnostic_report.h"

#include "platform/core/home.h"
#include "support/characters.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStringDecoder>
#include <QVarLengthArray>

#include <algorithm>
#include <cmath>

namespace tumblers {

namespace {

// One matching entry of a report folder. `date` is the modification time in UTC; it alone decides
// the window and the order, whatever time the report itself gives.
struct FoundReport {
    QString path;
    QString name;
    QDateTime date;
};

// Gathers the matching entries of three folders that changed at or after `cutOff`, then sorts them
// as one list, newest first. A folder that does not exist lists no entries and so adds nothing.
QList<FoundReport> findReports(const QDateTime& cutOff)
{
    const QStringList folders{
        platform::libraryPath(QStringLiteral("Logs/DiagnosticReports")),
        platform::libraryPath(QStringLiteral("Logs/DiagnosticReports/Retired")),
        platform::systemPath(QStringLiteral("/Library/Logs/DiagnosticReports")),
    };
    static const QStringList extensions{QStringLiteral("ips"), QStringLiteral("hang"), QStringLiteral("spin")};
    QList<FoundReport> found;
    for (const QString& folder : folders) {
        // Folders are listed too, so a report that is a directory still counts; opening it as a
        // file fails later and gives the "could not be read" line. Sorting here would be wasted,
        // as the order is set once over all folders.
        const QFileInfoList entries =
            QDir(folder).entryInfoList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden, QDir::Unsorted);
        for (const QFileInfo& entry : entries) {
            const QString name = entry.fileName();
            // The suffix is what follows the last dot, compared with case. The prefix test also
            // admits names that go on after "Tumblers".
            if (!name.startsWith(QLatin1String("Tumblers")) || !extensions.contains(entry.suffix()))
                continue;
            // A date that cannot be read is the distant past, outside every window.
            const QDateTime date = entry.lastModified().toUTC();
            if (date.isValid() && date >= cutOff)
                found.append({entry.filePath(), name, date});
        }
    }
    // Stable, so reports with the same date keep the order of the folders above.
    std::stable_sort(found.begin(), found.end(),
                     [](const FoundReport& a, const FoundReport& b) { return a.date > b.date; });
    return found;
}

// The file's bytes when they are UTF-8 text; nothing when the file cannot be read or is no such text.
std::optional<QByteArray> diagnosticReportCrashesReadText(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QByteArray bytes = file.readAll();
    // readAll() hands back what it got even when a read fails, so only the error state tells a
    // complete file from a partial one.
    if (file.error() != QFileDevice::NoError)
        return std::nullopt;
    // Checked a piece at a time, so that a large report is never held twice.
    constexpr qsizetype piece = 16 * 1024;
    // The decoder keeps its state between pieces. A two-byte character at bytes 16383 and 16384 is
    // split by the first border, yet is no error, because the second piece completes it.
    QStringDecoder decoder(QStringDecoder::Utf8);
    // Room for one decoded piece, overwritten by the next: the characters are thrown away and only
    // the decoder's error flag matters.
    QVarLengthArray<QChar> buffer(decoder.requiredSpace(piece));
    for (qsizetype at = 0; at < bytes.size() && !decoder.hasError(); at += piece)
        decoder.appendToBuffer(buffer.data(), QByteArrayView(bytes).sliced(at, std::min(piece, bytes.size() - at)));
    decoder.appendToBuffer(buffer.data(), QByteArrayView());
    if (decoder.hasError())
        return std::nullopt;
    return bytes;
}

// The parsed object when the whole view is exactly one JSON object; an array, an empty view or
// text after the object gives nothing.
std::optional<QJsonObject> jsonObject(QByteArrayView utf8)
{
    QJsonParseError error;
    // fromRawData() wraps the bytes without copying them, so the view must stay valid until the
    // parse is done. The document keeps no pointer into it.
    const QJsonDocument document =
        QJsonDocument::fromJson(QByteArray::fromRawData(utf8.data(), utf8.size()), &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return std::nullopt;
    return document.object();
}

// A missing key reads as an undefined value and so gives nothing, as a number or null does. An
// empty string is still a string and is returned.
std::optional<QString> string(const QJsonObject& object, const char* key)
{
    const QJsonValue value = object.value(QLatin1String(key));
    if (!value.isString())
        return std::nullopt;
    return value.toString();
}

// A JSON number that is a whole number.
std::optional<qint64> diagnosticReportCrashesInteger(const QJsonObject& object, const char* key)
{
    const QJsonValue value = object.value(QLatin1String(key));
    if (!value.isDouble())
        return std::nullopt;
    const double number = value.toDouble();
    // 9.0e15 lies just below 2^53, up to which a double holds whole numbers exactly, so the cast
    // below neither rounds nor overflows. 3.5 differs from its floor 3 and gives nothing.
    if (number != std::floor(number) || std::abs(number) > 9.0e15)
        return std::nullopt;
    return qint64(number);
}

// A frame names its binary only by position in the report's image list. A missing, fractional or
// out-of-range position gives "?" so that the frame keeps its line.
QString imageName(const QJsonArray& images, const QJsonObject& frame)
{
    const std::optional<qint64> index = diagnosticReportCrashesInteger(frame, "imageIndex");
    if (!index || *index < 0 || *index >= images.size())
        return QStringLiteral("?");
    return string(images.at(*index).toObject(), "name").value_or(QStringLiteral("?"));
}

// With a symbol the number after "+" is the distance into that symbol, otherwise the offset into
// the image: "  0 AppKit  draw + 12" against "  0 AppKit + 4096". With neither, the line ends at
// the image name.
QString frameLine(qsizetype number, const QJsonArray& images, const QJsonObject& frame)
{
    QString line = QStringLiteral("  %1 %2").arg(number).arg(imageName(images, frame));
    if (const std::optional<QString> symbol = string(frame, "symbol")) {
        line += QStringLiteral("  ") + firstCharacters(*symbol, 160);
        if (const std::optional<qint64> location = diagnosticReportCrashesInteger(frame, "symbolLocation"))
            line += QStringLiteral(" + ") + QString::number(*location);
    } else if (const std::optional<qint64> offset = diagnosticReportCrashesInteger(frame, "imageOffset")) {
        line += QStringLiteral(" + ") + QString::number(*offset);
    }
    return line;
}

// Puts the first six non-empty lines on one line, parted by bars. The limit of 600 characters
// applies to the joined text, not to the label.
QString backtraceLine(const QString& backtrace)
{
    const QStringList lines = backtrace.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    return QStringLiteral("Exception backtrace: ") + firstCharacters(lines.mid(0, 6).join(QStringLiteral(" | ")), 600);
}

// The summary of a report's UTF-8 text.
QStringList summarize(QByteArrayView text, const QString& fileName, int frames)
{
    // An "ips" report is two JSON texts: a one-line header, then the body. Without a newline there
    // is no body; with nothing after the newline the body is an empty view, which fails to parse.
    // Both end in the "not a crash report" line.
    const qsizetype split = text.indexOf('\n');
    const std::optional<QJsonObject> header = split < 0 ? std::nullopt : jsonObject(text.first(split));
    const std::optional<QJsonObject> body = split < 0 ? std::nullopt : jsonObject(text.sliced(split + 1));
    if (!header || !body)
        return {fileName + QStringLiteral(": not a crash report Tumblers can read")};

    const QString unknown = QStringLiteral("?");
    QString time = unknown;
    // Nineteen characters hold "yyyy-MM-dd HH:mm:ss", so fractions and time zone are cut. The
    // header's timestamp, used when the body has no capture time, is kept whole.
    if (const std::optional<QString> capture = string(*body, "captureTime"))
        time = firstCharacters(*capture, 19);
    else if (const std::optional<QString> stamp = string(*header, "timestamp"))
        time = *stamp;
    // The three texts go in through one arg() call, so a percent marker inside a version is not
    // taken for a place to fill.
    QStringList lines{fileName, QStringLiteral("Tumblers %1 (%2), %3")
                                    .arg(string(*header, "app_version").value_or(unknown),
                                         string(*header, "build_version").value_or(unknown), time)};

    // This part and the next two are optional: a block that is missing or of another type leaves
    // out its line and the summary goes on. Type "EXC_BAD_ACCESS" with signal "SIGSEGV" gives
    // "Exception: EXC_BAD_ACCESS (SIGSEGV)".
    if (const QJsonValue exception = body->value(QLatin1String("exception")); exception.isObject()) {
        QString line = QStringLiteral("Exception: ") + string(exception.toObject(), "type").value_or(unknown);
        if (const std::optional<QString> signal = string(exception.toObject(), "signal"))
            line += QStringLiteral(" (") + *signal + QLatin1Char(')');
        lines.append(line);
    }
    if (const QJsonValue termination = body->value(QLatin1String("termination")); termination.isObject()) {
        if (const std::optional<QString> indicator = string(termination.toObject(), "indicator"))
            lines.append(QStringLiteral("Termination: ") + *indicator);
    }
    if (const QJsonValue backtraces = body->value(QLatin1String("asiBacktraces")); backtraces.isArray()) {
        const QJsonArray list = backtraces.toArray();
        // all_of() is true for an empty list, so the emptiness test below is what guards first().
        const bool allText = std::all_of(list.begin(), list.end(), [](const QJsonValue& v) { return v.isString(); });
        if (allText && !list.isEmpty())
            lines.append(backtraceLine(list.first().toString()));
    }

    const QJsonArray threads = body->value(QLatin1String("threads")).toArray();
    qint64 index = 0;
    // The thread to show is the one the body names, else the first one marked as triggered, else
    // thread 0.
    if (const std::optional<qint64> faulting = diagnosticReportCrashesInteger(*body, "faultingThread")) {
        index = *faulting;
    } else {
        const auto triggered = std::find_if(threads.begin(), threads.end(), [](const QJsonValue& thread) {
            const QJsonValue flag = thread.toObject().value(QLatin1String("triggered"));
            return flag.isBool() && flag.toBool();
        });
        index = triggered == threads.end() ? 0 : triggered - threads.begin();
    }
    // Also the way out when there are no threads at all, since index 0 is then past the end. A
    // faulting thread of 7 among 5 threads ends here too, with the lines gathered so far.
    if (index < 0 || index >= threads.size())
        return lines;
    const QJsonObject thread = threads.at(index).toObject();
    QString threadLine = QStringLiteral("Thread ") + QString::number(index);
    if (const std::optional<QString> queue = string(thread, "queue"))
        threadLine += QStringLiteral(", ") + *queue;
    lines.append(threadLine);

    const QJsonArray images = body->value(QLatin1String("usedImages")).toArray();
    const QJsonArray stack = thread.value(QLatin1String("frames")).toArray();
    // A negative `frames` makes the bound negative and shows no frames. An entry that is no object
    // becomes an empty one and prints as "?".
    for (qsizetype i = 0; i < std::min<qsizetype>(stack.size(), frames); ++i)
        lines.append(frameLine(i, images, stack.at(i).toObject()));
    return lines;
}

} // namespace

QStringList DiagnosticReport::summarizeCrash(const QString& text, const QString& fileName, int frames)
{
    return summarize(text.toUtf8(), fileName, frames);
}

QStringList DiagnosticReport::recentCrashes(int days, int limit, const QDateTime& now)
{
    // Days count as 86,400 seconds each, not as calendar days. Widening before the product
    // matters: 30,000 days are 2,592,000,000 seconds, more than a 32-bit int holds.
    const QList<FoundReport> reports = findReports(now.addSecs(-qint64(days) * 86'400));
    if (reports.isEmpty())
        return {QStringLiteral("None in the last %1 days").arg(days)};
    QString count = QStringLiteral("%1 in the last %2 days").arg(reports.size()).arg(days);
    // Five reports over 7 days with a limit of 3 read "5 in the last 7 days, newest 3 below".
    if (reports.size() > limit)
        count += QStringLiteral(", newest %1 below").arg(limit);
    QStringList lines{count};
    // The limit is raised to 0 because mid() takes a length of -1 as "all the rest".
    for (const FoundReport& report : reports.mid(0, std::max(limit, 0))) {
        lines.append(QString());
        // Read inside the loop, so only one report's bytes are held at a time. Hang and spin
        // reports are read as well, though a successful read adds only their name.
        const std::optional<QByteArray> text = diagnosticReportCrashesReadText(report.path);
        if (!text)
            lines.append(report.name + QStringLiteral(": could not be read"));
        else if (report.name.endsWith(QLatin1String(".ips")))
            lines += summarize(*text, report.name, 12);
        else
            lines.append(report.name);
    }
    return lines;
}

} // namespace tumblers
