/*
 * Checks how DiagnosticReport finds the app's reports and turns each into a few lines of text.
 * Helpers build reports as JSON, a header and a body with threads, frames and images.
 * summarizeCrash gets such text directly, while recentCrashes reads files that writeReport puts
 * into three folders with chosen modification dates. Expected lists are compared whole, so a
 * change in wording, spacing or order shows up here. The present moment is passed in as an
 * argument, which keeps the age limits independent of the real date.
 */
#include "kit/fixture.h"
#include "model/feedback/diagnostic_report.h"
#include "platform/core/home.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace tumblers {
namespace {

// The header has to stay on one line, since the first line break marks where the body begins. The
// body may be indented over many lines.
QString compact(const QJsonObject& object)
{
    return QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Compact));
}

// An "ips" report: the header on the first line, the body after it.
QString ips(const QJsonObject& header, const QJsonObject& body)
{
    return compact(header) + QLatin1Char('\n') + QString::fromUtf8(QJsonDocument(body).toJson());
}

// A part that is not given is left out of the object instead of being set to null, so the tests
// can leave out each one separately. location counts from the symbol, offset from the start of the
// image.
QJsonObject frame(int image, const char* symbol = nullptr, std::optional<int> location = {},
                  std::optional<int> offset = {})
{
    QJsonObject frame{{QStringLiteral("imageIndex"), image}};
    if (symbol)
        frame.insert(QStringLiteral("symbol"), QString::fromUtf8(symbol));
    if (location)
        frame.insert(QStringLiteral("symbolLocation"), *location);
    if (offset)
        frame.insert(QStringLiteral("imageOffset"), *offset);
    return frame;
}

// Frames name their image by its position here: 0 is the app, 1 the system library, and any other
// index has no name.
const QJsonArray images{QJsonObject{{QStringLiteral("name"), QStringLiteral("Tumblers")}},
                        QJsonObject{{QStringLiteral("name"), QStringLiteral("libsystem_kernel.dylib")}}};

// Without a queue the key is missing, and the summary shows the thread number alone.
QJsonObject thread(const QJsonArray& frames, const char* queue = nullptr)
{
    QJsonObject thread{{QStringLiteral("frames"), frames}};
    if (queue)
        thread.insert(QStringLiteral("queue"), QString::fromUtf8(queue));
    return thread;
}

class DiagnosticCrashesTest : public testing::TumblersTest {
protected:
    // The order matters: among reports with equal dates, home comes before retired and retired
    // before system.
    enum class Folder { home, retired, system };

    // A report file in one of the three folders, last modified at `date`.
    void writeReport(Folder folder, const QString& name, const QDateTime& date, const QByteArray& content = "x")
    {
        const QString path = folder == Folder::home      ? platform::libraryPath(QStringLiteral("Logs/DiagnosticReports"))
                             : folder == Folder::retired ? platform::libraryPath(QStringLiteral("Logs/DiagnosticReports/Retired"))
                                                         : platform::systemPath(QStringLiteral("/Library/Logs/DiagnosticReports"));
        // Creates missing parents too. Retired lies inside the home folder, so a report there must
        // not depend on another having been written first.
        QDir().mkpath(path);
        QFile file(path + QLatin1Char('/') + name);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(content);
        // The content has to be written out before the date is set; a write after that would give
        // the file the present time again.
        ASSERT_TRUE(file.flush());
        ASSERT_TRUE(file.setFileTime(date, QFileDevice::FileModificationTime));
    }

    // Now, to the second: file times keep no more.
    QDateTime now() const
    {
        // Dropping the milliseconds makes a report dated exactly 14 days back lie on the edge of
        // the window, not a fraction outside it.
        const QDateTime time = Clock::now();
        return QDateTime::fromSecsSinceEpoch(time.toSecsSinceEpoch(), Qt::UTC);
    }

    // Looks back 14 days and gives details for at most three reports.
    QStringList crashes() const { return DiagnosticReport::recentCrashes(14, 3, now()); }
};

// The example every summary follows: version line, exception, thread and frames with and without
// symbols and offsets.
TEST_F(DiagnosticCrashesTest, SummarisesACrashReport)
{
    const QJsonObject header{{QStringLiteral("app_version"), QStringLiteral("1.4")},
                             {QStringLiteral("build_version"), QStringLiteral("88")},
                             {QStringLiteral("timestamp"), QStringLiteral("2024-05-01 10:00:03.00 +0200")}};
    const QJsonObject body{
        {QStringLiteral("captureTime"), QStringLiteral("2024-05-01 10:00:01.12 +0200")},
        {QStringLiteral("exception"),
         QJsonObject{{QStringLiteral("type"), QStringLiteral("EXC_CRASH")}, {QStringLiteral("signal"), QStringLiteral("SIGABRT")}}},
        {QStringLiteral("faultingThread"), 1},
        {QStringLiteral("threads"),
         QJsonArray{thread({frame(0, "start")}),
                    thread({frame(0, "main", 12), frame(5, nullptr, {}, 4096), frame(0)}, "com.apple.main-thread")}},
        {QStringLiteral("usedImages"), images},
    };

    // The time comes from captureTime, cut to whole seconds, and not from the header's timestamp
    // two seconds later. Frames show three forms: a symbol with its location (main + 12), an image
    // offset when there is no symbol (+ 4096), and the image name alone. Image 5 is not in the
    // list and becomes "?". The last argument limits the number of frames.
    EXPECT_EQ(DiagnosticReport::summarizeCrash(ips(header, body), QStringLiteral("Tumblers-2024-05-01-100001.ips"), 12),
              (QStringList{
                  QStringLiteral("Tumblers-2024-05-01-100001.ips"),
                  QStringLiteral("Tumblers 1.4 (88), 2024-05-01 10:00:01"),
                  QStringLiteral("Exception: EXC_CRASH (SIGABRT)"),
                  QStringLiteral("Thread 1, com.apple.main-thread"),
                  QStringLiteral("  0 Tumblers  main + 12"),
                  QStringLiteral("  1 ? + 4096"),
                  QStringLiteral("  2 Tumblers"),
              }));
}

// Members that are missing or of the wrong type give "?" or leave their line out, never the summary.
TEST_F(DiagnosticCrashesTest, SummariesToleratePartialReports)
{
    // Longer than a summary allows: 160 of the 200 characters remain.
    const QString longSymbol(200, QLatin1Char('s'));
    QJsonArray twenty;
    // The location equals the frame's index, so the expected lines show which of the twenty were
    // kept.
    for (int i = 0; i < 20; ++i)
        twenty.append(frame(1, "f", i));
    // Seven lines and an empty one. The summary drops the empty line, keeps the first six and
    // joins them with bars, so g is missing.
    const QString backtrace = QStringLiteral("a\n\nb\nc\nd\ne\nf\ng\n");
    // The first case has no captureTime and so shows the header's timestamp uncut; its exception
    // type is a number and reads as "?". Having no faultingThread, it takes the thread marked as
    // triggered. The second names thread 99 of five, so thread and frames are left out and no
    // other thread is shown instead. The third has neither hint and falls back to thread 0.
    const struct {
        const char* name;
        QJsonObject header;
        QJsonObject body;
        QStringList expected;
    } cases[] = {
        {"nothing but a timestamp, a triggered thread and a long symbol",
         {{QStringLiteral("timestamp"), QStringLiteral("2024-05-01 10:00:03.00 +0200")}},
         {{QStringLiteral("exception"), QJsonObject{{QStringLiteral("type"), 7}}},
          {QStringLiteral("termination"), QJsonObject{{QStringLiteral("indicator"), QStringLiteral("Abort trap: 6")}}},
          {QStringLiteral("asiBacktraces"), QJsonArray{backtrace}},
          {QStringLiteral("threads"), QJsonArray{thread({}), QJsonObject{{QStringLiteral("triggered"), true},
                                                                         {QStringLiteral("frames"),
                                                                          QJsonArray{frame(1, qPrintable(longSymbol))}}}}},
          {QStringLiteral("usedImages"), images}},
         {QStringLiteral("r.ips"), QStringLiteral("Tumblers ? (?), 2024-05-01 10:00:03.00 +0200"),
          QStringLiteral("Exception: ?"), QStringLiteral("Termination: Abort trap: 6"),
          QStringLiteral("Exception backtrace: a | b | c | d | e | f"), QStringLiteral("Thread 1"),
          QStringLiteral("  0 libsystem_kernel.dylib  ") + QString(160, QLatin1Char('s'))}},
        {"a faulting thread beyond the list ends after the exception",
         {{QStringLiteral("app_version"), QStringLiteral("1.4")}},
         {{QStringLiteral("exception"), QJsonObject{{QStringLiteral("type"), QStringLiteral("EXC_BAD_ACCESS")}}},
          {QStringLiteral("faultingThread"), 99},
          {QStringLiteral("threads"), QJsonArray{thread({}), thread({}), thread({}), thread({}), thread({})}}},
         {QStringLiteral("r.ips"), QStringLiteral("Tumblers 1.4 (?), ?"), QStringLiteral("Exception: EXC_BAD_ACCESS")}},
        {"twenty frames give twelve; images out of range are unknown",
         {},
         {{QStringLiteral("threads"), QJsonArray{thread(twenty)}}},
         [] {
             QStringList lines{QStringLiteral("r.ips"), QStringLiteral("Tumblers ? (?), ?"), QStringLiteral("Thread 0")};
             // Only the first twelve of the twenty frames appear. The report lists no images, so
             // index 1 has no name. arg(i) fills both places, since frame and location share the
             // number.
             for (int i = 0; i < 12; ++i)
                 lines.append(QStringLiteral("  %1 ?  f + %1").arg(i));
             return lines;
         }()},
    };
    for (const auto& c : cases)
        EXPECT_EQ(DiagnosticReport::summarizeCrash(ips(c.header, c.body), QStringLiteral("r.ips"), 12), c.expected)
            << c.name;
}

TEST_F(DiagnosticCrashesTest, ReportsWithoutHeaderAndBodyAreNamedUnreadable)
{
    const QString unreadable = QStringLiteral("x.ips: not a crash report Tumblers can read");
    // The four texts have no body, a body that is an array, a header that is no JSON, and an empty
    // body. Two empty objects, by contrast, do count as a report, as the test of five reports
    // shows.
    for (const char* text : {"{\"app_version\":\"1.4\"}", "{\"app_version\":\"1.4\"}\n[1, 2]", "not json\n{}", "{}\n"})
        EXPECT_EQ(DiagnosticReport::summarizeCrash(QString::fromUtf8(text), QStringLiteral("x.ips"), 12),
                  QStringList{unreadable})
            << text;
}

TEST_F(DiagnosticCrashesTest, NoReportsInTheWindow)
{
    // One day beyond the window, so the only file there is must not be counted.
    writeReport(Folder::home, QStringLiteral("Tumblers-old.ips"), now().addDays(-15));
    EXPECT_EQ(crashes(), QStringList{QStringLiteral("None in the last 14 days")});
}

// Five reports across the folders: the count, then the newest three, each after an empty line.
TEST_F(DiagnosticCrashesTest, SummarisesTheNewestThreeOfFive)
{
    // An empty body is enough for a summary: the version comes from the header, while build and
    // time read as "?".
    const QByteArray report = ips({{QStringLiteral("app_version"), QStringLiteral("1.4")}}, {}).toUtf8();
    writeReport(Folder::home, QStringLiteral("Tumblers-a.ips"), now().addDays(-1), report);
    // Files ending in .hang or .spin are listed by name alone, so their content does not matter
    // here.
    writeReport(Folder::retired, QStringLiteral("Tumblers-b.hang"), now().addSecs(-60));
    writeReport(Folder::system, QStringLiteral("TumblersHelper-c.ips"), now().addDays(-2), "{}\n{}");
    writeReport(Folder::home, QStringLiteral("Tumblers-d.spin"), now().addDays(-3));
    writeReport(Folder::system, QStringLiteral("Tumblers-e.ips"), now().addDays(-4));

    // Ordered by age across the folders: 60 seconds, one day, two days. The reports of three and
    // four days are counted in the first line but not shown. TumblersHelper counts as the app's
    // own because its name begins with Tumblers.
    EXPECT_EQ(crashes(), (QStringList{
                             QStringLiteral("5 in the last 14 days, newest 3 below"),
                             QString(),
                             QStringLiteral("Tumblers-b.hang"),
                             QString(),
                             QStringLiteral("Tumblers-a.ips"),
                             QStringLiteral("Tumblers 1.4 (?), ?"),
                             QString(),
                             QStringLiteral("TumblersHelper-c.ips"),
                             QStringLiteral("Tumblers ? (?), ?"),
                         }));
}

// The window's edge to the second; reports of other apps, other letter cases and other extensions;
// equal dates in folder order; a file that is no UTF-8 text.
TEST_F(DiagnosticCrashesTest, SelectsTheAppsReportsInTheWindow)
{
    // A report exactly on the edge is still in the window; the one a second older is not.
    const QDateTime edge = now().addDays(-14);
    // The three files of equal date are written in the reverse of the expected order, so a list
    // that merely followed their creation would fail.
    writeReport(Folder::system, QStringLiteral("Tumblers-system.hang"), now().addSecs(-5));
    writeReport(Folder::retired, QStringLiteral("Tumblers-retired.hang"), now().addSecs(-5));
    writeReport(Folder::home, QStringLiteral("Tumblers-home.hang"), now().addSecs(-5));
    writeReport(Folder::home, QStringLiteral("Tumblers-edge.spin"), edge);
    writeReport(Folder::home, QStringLiteral("Tumblers-older.spin"), edge.addSecs(-1));
    writeReport(Folder::home, QStringLiteral("Tumblers-caps.IPS"), now());
    writeReport(Folder::home, QStringLiteral("tumblers-lower.ips"), now());
    writeReport(Folder::home, QStringLiteral("Kite-other.ips"), now());
    writeReport(Folder::home, QStringLiteral("Tumblers-log.txt"), now());

    // Four of the nine files remain. The limit of ten is not reached, so the first line does not
    // say how many are shown. Names and extensions are compared with letter case, which rules out
    // both .IPS and tumblers-.
    EXPECT_EQ(DiagnosticReport::recentCrashes(14, 10, now()), (QStringList{
                                                                  QStringLiteral("4 in the last 14 days"),
                                                                  QString(),
                                                                  QStringLiteral("Tumblers-home.hang"),
                                                                  QString(),
                                                                  QStringLiteral("Tumblers-retired.hang"),
                                                                  QString(),
                                                                  QStringLiteral("Tumblers-system.hang"),
                                                                  QString(),
                                                                  QStringLiteral("Tumblers-edge.spin"),
                                                              }));

    // The bytes FF and FE cannot occur in UTF-8. The file still counts as a report and, being the
    // newest, takes the single place, with a note instead of a summary.
    writeReport(Folder::home, QStringLiteral("Tumblers-binary.ips"), now(), QByteArray("\xff\xfe{}\n{}", 6));
    EXPECT_EQ(DiagnosticReport::recentCrashes(14, 1, now()), (QStringList{
                                                                 QStringLiteral("5 in the last 14 days, newest 1 below"),
                                                                 QString(),
                                                                 QStringLiteral("Tumblers-binary.ips: could not be read"),
                                                             }));
}

} // namespace
} // namespace tumblers
