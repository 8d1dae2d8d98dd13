// The real Tumblers executable, started as a person would start it.

#include "kit/printers.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSaveFile>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <csignal>

namespace {

class AppProcessTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(home.isValid()); }

    void TearDown() override
    {
        for (QProcess* process : processes) {
            if (process->state() != QProcess::NotRunning) {
                process->kill();
                process->waitForFinished(5000);
            }
            delete process;
        }
    }

    QProcess* launch(const QStringList& arguments, bool withDisplayHint = true)
    {
        auto* process = new QProcess;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("TUMBLERS_HOME", home.path());
        environment.remove("DISPLAY");
        environment.remove("WAYLAND_DISPLAY");
        if (withDisplayHint)
            environment.insert("QT_QPA_PLATFORM", "offscreen");
        else
            environment.remove("QT_QPA_PLATFORM");
        process->setProcessEnvironment(environment);
        process->start(TUMBLERS_APP_PATH, arguments);
        processes.append(process);
        return process;
    }

    QString log() const
    {
        QFile file(home.path() + "/Library/Logs/unified.log");
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    }

    // Waits (bounded) until the log holds the text.
    bool logShows(const QString& text) const
    {
        for (int i = 0; i < 200 && !log().contains(text); ++i)
            QTest::qWait(50);
        return log().contains(text);
    }

    QTemporaryDir home;
    QList<QProcess*> processes;
};

TEST_F(AppProcessTest, ASecondLaunchHandsItsLinksToTheFirstAndEnds)
{
    QProcess* first = launch({});
    ASSERT_TRUE(logShows("Tumblers started"));

    QProcess* second = launch({"tumblers://dark-mode/on"});
    ASSERT_TRUE(second->waitForFinished(10000));
    EXPECT_EQ(second->exitCode(), 0);
    EXPECT_TRUE(logShows("open URL tumblers://dark-mode/on"));
    // The link turns the simulated Mac dark.
    const QString global = home.path() + "/Library/Preferences/.GlobalPreferences.plist";
    auto globalIsDark = [&] {
        QFile file(global);
        return file.open(QIODevice::ReadOnly) && file.readAll().contains("<string>Dark</string>");
    };
    for (int i = 0; i < 200 && !globalIsDark(); ++i)
        QTest::qWait(50);
    EXPECT_TRUE(globalIsDark()) << log().toStdString();

    QProcess* third = launch({});
    ASSERT_TRUE(third->waitForFinished(10000));
    EXPECT_EQ(third->exitCode(), 0);
    EXPECT_TRUE(logShows("\treopen"));
    EXPECT_EQ(log().count("Tumblers started"), 1);

    ::kill(pid_t(first->processId()), SIGTERM);
    ASSERT_TRUE(first->waitForFinished(10000));
    EXPECT_EQ(first->exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(first->exitCode(), 0);
}

TEST_F(AppProcessTest, WithoutADisplayItRunsOffscreenAndSaysSo)
{
    QProcess* app = launch({}, false);
    ASSERT_TRUE(logShows("Tumblers started"));
    ::kill(pid_t(app->processId()), SIGINT);
    ASSERT_TRUE(app->waitForFinished(10000));
    EXPECT_EQ(app->exitCode(), 0);
    EXPECT_TRUE(app->readAllStandardError().contains("running on the offscreen platform"));
}

TEST_F(AppProcessTest, AnUnreadableDefaultsFileIsMovedAsideAndTheAppKeepsRunning)
{
    const QString defaults = home.path() + "/Library/Preferences/com.wrenfield.Tumblers.plist";
    QDir().mkpath(home.path() + "/Library/Preferences");
    {
        QSaveFile file(defaults);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("\x00\x01garbage", 9);
        ASSERT_TRUE(file.commit());
    }
    QProcess* app = launch({});
    ASSERT_TRUE(logShows("could not be read"));
    for (int i = 0; i < 200 && !QFile::exists(defaults + ".unreadable"); ++i)
        QTest::qWait(50);
    EXPECT_EQ(app->state(), QProcess::Running);

    QFile aside(defaults + ".unreadable");
    ASSERT_TRUE(aside.open(QIODevice::ReadOnly));
    EXPECT_EQ(aside.readAll(), QByteArray("\x00\x01garbage", 9));

    ::kill(pid_t(app->processId()), SIGTERM);
    ASSERT_TRUE(app->waitForFinished(10000));
    EXPECT_EQ(app->exitCode(), 0);
    QFile rewritten(defaults);
    ASSERT_TRUE(rewritten.open(QIODevice::ReadOnly));
    EXPECT_TRUE(rewritten.readAll().contains("<key>AppleShowScrollBars</key>"));
}

} // namespace
