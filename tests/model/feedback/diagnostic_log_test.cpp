#include "kit/fixture.h"
#include "model/feedback/diagnostic_report.h"
#include "platform/runtime/log.h"
#include "platform/sim/runtime/log_control.h"
#include "support/logging.h"

#include <QCoreApplication>
#include <QTimeZone>

namespace tumblers {
namespace {

using platform::LogLevel;

class DiagnosticLogTest : public testing::TumblersTest {
protected:
    void SetUp() override
    {
        TumblersTest::SetUp();
        clock->setNow(start.addSecs(30 * 60).toUTC());
    }

    // An entry of this process, `seconds` after the window opened.
    static void write(double seconds, LogLevel level, const QString& message,
                      const QString& subsystem = appLogSubsystem(), qint64 pid = QCoreApplication::applicationPid())
    {
        platform::sim::writeLogEntry({start.addMSecs(qint64(seconds * 1000)), subsystem, QStringLiteral("menubar"),
                                      message, level, pid});
    }

    static QStringList log(int limit = 300) { return DiagnosticReport::recentLog(30, limit); }

    // The window opens at 08:45:00 local time.
    inline static const QDateTime start{QDate(2026, 12, 16), QTime(8, 45), QTimeZone::systemTimeZone()};
};

// Each level's word, in the store's order; debug entries, other subsystems (even by letter case
// alone), other processes and entries before the window stay out.
TEST_F(DiagnosticLogTest, WritesTheAppsEntriesWithTheirLevels)
{
    write(-0.001, LogLevel::error, QStringLiteral("before the window"));
    write(1802.123, LogLevel::notice, QStringLiteral("scan found 12 items"));
    write(1803, LogLevel::info, QStringLiteral("i"));
    write(1804, LogLevel::debug, QStringLiteral("d"));
    write(1805, LogLevel::error, QStringLiteral("e"));
    write(1806, LogLevel::fault, QStringLiteral("f"));
    write(1807, LogLevel::undefined, QStringLiteral("u"));
    write(1808, LogLevel::error, QStringLiteral("other subsystem"), QStringLiteral("com.wrenfield.tumblers"));
    write(1809, LogLevel::error, QStringLiteral("letter case"), appLogSubsystem().toUpper());
    write(1810, LogLevel::error, QStringLiteral("other process"), appLogSubsystem(), 1);
    write(0, LogLevel::info, QStringLiteral("at the window's start"));

    EXPECT_EQ(log(), (QStringList{
                         QStringLiteral("09:15:02.123 note [menubar] scan found 12 items"),
                         QStringLiteral("09:15:03.000 info [menubar] i"),
                         QStringLiteral("09:15:05.000 ERROR [menubar] e"),
                         QStringLiteral("09:15:06.000 FAULT [menubar] f"),
                         QStringLiteral("09:15:07.000 - [menubar] u"),
                         QStringLiteral("08:45:00.000 info [menubar] at the window's start"),
                     }));
}

TEST_F(DiagnosticLogTest, KeepsTheLastEntriesOldestFirst)
{
    for (int i = 0; i < 450; ++i)
        write(i, LogLevel::info, QString::number(i));
    const QStringList lines = log();
    ASSERT_EQ(lines.size(), 300);
    EXPECT_TRUE(lines.first().endsWith(QStringLiteral("] 150")));
    EXPECT_TRUE(lines.last().endsWith(QStringLiteral("] 449")));
}

TEST_F(DiagnosticLogTest, SaysWhenThereIsNothingOrTheStoreFails)
{
    write(1, LogLevel::debug, QStringLiteral("only debug"));
    EXPECT_EQ(log(), QStringList{QStringLiteral("No entries")});
    write(2, LogLevel::info, QStringLiteral("shown"));
    for (const auto failure : {platform::sim::LogStoreFailure::opening, platform::sim::LogStoreFailure::query}) {
        platform::sim::failLogStore(failure);
        EXPECT_EQ(log(), QStringList{QStringLiteral("The log could not be read.")});
    }
}

// The app's logging reaches the report with the level it was written at.
TEST_F(DiagnosticLogTest, TheAppsLoggingCarriesItsLevel)
{
    qCDebug(logMenuBar, "quiet");
    qCInfo(logMenuBar, "scan found 3 items");
    qCWarning(logMenuBar, "scan failed");
    EXPECT_EQ(log(), (QStringList{QStringLiteral("09:15:00.000 info [menubar] scan found 3 items"),
                                  QStringLiteral("09:15:00.000 ERROR [menubar] scan failed")}));
}

} // namespace
} // namespace tumblers
