/*
 * Logs through Qt logging categories, reads the entries back from the unified log and checks which
 * lines arrive there and with what subsystem, category and text. Two of the tests count on
 * starting with an empty log.
 */
#include "platform/runtime/log.h"
#include "kit/fixture.h"
#include "support/bundle_identity.h"
#include "support/logging.h"
#include "support/tasks.h"

#include <stdexcept>

namespace tumblers {
namespace {

using namespace platform;

class LogHandlerTest : public testing::TumblersTest {
protected:
    // The range runs from the epoch to the present, so it takes in whatever a test has just
    // logged.
    static QList<LogEntry> entries() { return UnifiedLog::read(QDateTime::fromSecsSinceEpoch(0), Clock::now()); }
};

TEST_F(LogHandlerTest, EachAreaLogsUnderItsSubsystemAndCategory)
{
    const QString app = QString::fromLatin1(bundleIdentifier);
    const QString fixed = QStringLiteral("com.wrenfield.tumblers");
    const struct {
        // qCInfo calls its argument, so the table holds the accessor itself, uncalled.
        const QLoggingCategory& (*category)();
        QString subsystem;
        QString name;
    } cases[] = {
        {&logApp, app, "app"},
        {&logBluetooth, app, "bluetooth"},
        {&logCustomSwitches, app, "customSwitches"},
        {&logMenuBar, app, "menubar"},
        {&logPreferences, app, "preferences"},
        {&logTasks, app, "tasks"},
        {&logScreenShare, fixed, "ScreenShare"},
        {&logWiFi, fixed, "WiFi"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        // Lines of earlier cases stay in the log, so each case checks for growth by exactly one: a
        // dropped line and a doubled one both fail.
        const qsizetype before = entries().size();
        qCInfo(c.category).noquote() << QStringLiteral("a line of %1").arg(c.name);
        const QList<LogEntry> after = entries();
        ASSERT_EQ(after.size(), before + 1);
        EXPECT_EQ(after.last().subsystem, c.subsystem);
        EXPECT_EQ(after.last().category, c.name);
        EXPECT_EQ(after.last().message, QStringLiteral("a line of %1").arg(c.name));
    }
}

TEST_F(LogHandlerTest, MessagesOfOtherCategoriesStayOutOfTheUnifiedLog)
{
    QLoggingCategory other("tumblers.elsewhere");
    qCInfo(other, "not for the unified log");
    qInfo("nor this");
    EXPECT_TRUE(entries().isEmpty());
}

TEST_F(LogHandlerTest, ATaskErrorNobodyTakesIsLogged)
{
    logTaskError(std::make_exception_ptr(std::runtime_error("the disk went away")));
    // An int has no what() to quote, so the text falls back to "unknown error".
    logTaskError(std::make_exception_ptr(42));
    const QList<LogEntry> log = entries();
    ASSERT_EQ(log.size(), 2);
    EXPECT_EQ(log[0].category, QString("tasks"));
    EXPECT_EQ(log[0].message, QString("task ended with an error: the disk went away"));
    EXPECT_EQ(log[1].message, QString("task ended with an error: unknown error"));
}

} // namespace
} // namespace tumblers
