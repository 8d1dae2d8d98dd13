#pragma once

#include "model/catalog/custom_switches.h"
#include "model/modes/modes.h"
#include "model/store/tumbler_store.h"
#include "support/json_coding.h"
#include "kit/clocked_task.h"
#include "kit/fixture.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTest>

#include <csignal>

namespace tumblers::testing {

// Modes against user-defined tumblers whose shell commands log what they do to one file, so that a
// test sees which steps ran and in which order. A gated switch's "on" waits until release(): its
// store `set` is held open meanwhile.
class ModesTest : public TumblersTest {
protected:
    void SetUp() override
    {
        TumblersTest::SetUp();
        qputenv("SHELL", "/bin/sh");
    }

    Modes& modes() { return Modes::shared(); }
    TumblerStore& store() { return TumblerStore::shared(); }

    enum class Kind { plain, gated, failing, action, gatedOff };

    // A user-defined tumbler named `name` whose state is the file <home>/<name>.
    TumblerID shellSwitch(const QString& name, Kind kind = Kind::plain)
    {
        const QString state = quoted(name);
        const QString log = quoted(QStringLiteral("switch.log"));
        const QString gate = QStringLiteral("; while [ ! -e %1 ]; do sleep 0.02; done").arg(quoted(QStringLiteral("go")));
        CustomSwitch item;
        item.name = name;
        item.kind = kind == Kind::action ? CustomSwitch::Kind::action : CustomSwitch::Kind::command;
        item.on = QStringLiteral("echo '%1 on' >> %2; touch %3").arg(name, log, state);
        if (kind == Kind::gated)
            item.on += gate;
        if (kind == Kind::failing)
            item.on = QStringLiteral("echo 'It would not.' >&2; exit 1");
        item.off = QStringLiteral("echo '%1 off' >> %2; rm -f %3").arg(name, log, state);
        if (kind == Kind::gatedOff)
            item.off += gate;
        if (kind != Kind::action)
            item.state = QStringLiteral("test -f %1").arg(state);
        CustomSwitches::shared().update(item);
        return TumblerID::custom(item.id);
    }

    QString path(const QString& name) const { return QDir(home()).filePath(name); }
    QString quoted(const QString& name) const { return QLatin1Char('\'') + path(name) + QLatin1Char('\''); }
    void release() { QFile(path(QStringLiteral("go"))).open(QIODevice::WriteOnly); }
    void close() { QFile::remove(path(QStringLiteral("go"))); }

    QStringList log() const
    {
        QFile file(path(QStringLiteral("switch.log")));
        if (!file.open(QIODevice::ReadOnly))
            return {};
        return QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }

    static Mode mode(const QString& uuid, QList<RuleStep> steps)
    {
        return Mode{QUuid(uuid), QStringLiteral("Test"), QStringLiteral("leaf.fill"), ModeTint::green,
                    std::move(steps), {}, {}, false, OffTimer::never(), {}};
    }

    // Runs a modes call to its end; the commands it waits for are real processes, and the clock
    // moves on while it waits.
    void run(QCoro::Task<> task)
    {
        auto watched = startClocked(std::move(task));
        ASSERT_TRUE(advanceUntil([&] { return watched.done(); }, 400));
        watched.result();
    }

    // Starts a copy of the app's code (a test program) in this test's simulated Mac, with the shell
    // the switches' commands run in.
    void startChild(QProcess& child, const QString& program, const QStringList& arguments = {})
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("TUMBLERS_HOME", home());
        environment.insert("SHELL", "/bin/sh");
        environment.insert("QT_QPA_PLATFORM", "offscreen");
        child.setProcessEnvironment(environment);
        child.start(program, arguments);
    }

    // The processes that run one of this test's commands (their text names this test's folder).
    QList<qint64> commandsRunning() const
    {
        QList<qint64> found;
        const QByteArray folder = QFile::encodeName(home());
        for (const QString& entry : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
            bool number = false;
            const qint64 pid = entry.toLongLong(&number);
            QFile commandLine(QStringLiteral("/proc/%1/cmdline").arg(entry));
            if (number && pid != QCoreApplication::applicationPid() && commandLine.open(QIODevice::ReadOnly) &&
                commandLine.readAll().contains(folder))
                found.append(pid);
        }
        return found;
    }

    // Waits (bounded) until no command of a killed child runs; ends those that stay, so that no test
    // leaves a shell behind, and says whether any stayed.
    bool commandsEndedWithTheirApp() const
    {
        if (waitFor([&] { return commandsRunning().isEmpty(); }))
            return true;
        for (const qint64 pid : commandsRunning())
            ::kill(pid_t(pid), SIGKILL);
        return false;
    }

    template <class Pred>
    static bool waitFor(Pred pred)
    {
        return testing::awaitUntil(pred);
    }

    static QByteArray journal()
    {
        QFile file(Modes::journalURL());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    static bool journalExists() { return QFile::exists(Modes::journalURL()); }
    static void writeJournal(const QByteArray& bytes, const QString& file = Modes::journalURL())
    {
        QFile out(file);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(bytes);
    }
    static QByteArray date(const QDateTime& at) { return json::compact(json::dateValue(at)); }
};

} // namespace tumblers::testing
