#include "system/tools/command.h"

#include "support/process_end.h"
#include "platform/core/home.h"
#include "support/localization.h"
#include "platform/runtime/tools.h"

#include <QFileInfo>
#include <QPointer>
#include <QProcess>
#include <QStringDecoder>

#include <QSet>
#include <QStandardPaths>

#include <atomic>
#include <coroutine>
#include <memory>
#include <mutex>

#include <csignal>
#include <sys/prctl.h>
#include <unistd.h>

namespace tumblers {

namespace {

// Why the program at `file` (a path of this machine) did not start.
QString launchFailureAt(const QString& file, const QString& systemReason)
{
    const QFileInfo info(file);
    if (!info.exists())
        return L("The file “%1” doesn’t exist.").arg(info.fileName());
    if (!info.isExecutable() || info.isDir())
        return L("You don’t have permission to run “%1”.").arg(info.fileName());
    return systemReason;
}

int& runningTools()
{
    static int count = 0;
    return count;
}

// The process groups of the tools under way, ended with the app.
std::mutex groupsLock;
QSet<qint64>& groups()
{
    static QSet<qint64> running;
    return running;
}

// The tools under way. A task still waiting for one when the app quits is held here, as a sleep on a
// clock that is gone is held by the clock, rather than lost (never freed: it outlives the app's exit).
QSet<const QProcess*>& underWay()
{
    static auto* processes = new QSet<const QProcess*>;
    return *processes;
}

// The same groups where a signal handler may read them: slots of process ids, 0 when free.
constexpr int signalSlots = 256;
std::atomic<pid_t> signalGroups[signalSlots];

void noteForSignals(pid_t group)
{
    for (std::atomic<pid_t>& slot : signalGroups) {
        pid_t free = 0;
        if (slot.compare_exchange_strong(free, group))
            return;
    }
}

void forgetForSignals(pid_t group)
{
    for (std::atomic<pid_t>& slot : signalGroups) {
        pid_t held = group;
        if (slot.compare_exchange_strong(held, 0))
            return;
    }
}

// Why the program cannot start, before anything is started; empty when it may.
std::optional<QString> notStartable(const QString& program)
{
    const QString file = program.contains(u'/') ? program : QStandardPaths::findExecutable(program);
    const QFileInfo info(file.isEmpty() ? program : file);
    if (!info.exists() || info.isDir() || !info.isExecutable())
        return launchFailureAt(info.filePath(), QString());
    return std::nullopt;
}

QCoro::Task<Command::Output> launch(QString program, QStringList arguments)
{
    // Deleted later: the coroutine resumes from one of the process's own signals.
    struct DeleteLater {
        void operator()(QProcess* p) const { p->deleteLater(); }
    };
    if (const auto reason = notStartable(program))
        co_return Command::Output{-1, {}, *reason};
    std::unique_ptr<QProcess, DeleteLater> process(new QProcess());
    Command::confine(*process);
    process->setProgram(program);
    process->setArguments(arguments);
    process->setProcessChannelMode(QProcess::SeparateChannels);
    process->setInputChannelMode(QProcess::ManagedInputChannel);
    process->start(QIODevice::ReadOnly);

    // The event loop drains both pipes while the tool runs, so a chatty tool never stalls.
    ++runningTools();
    const qint64 group = Command::enter(*process);
    {
        std::lock_guard locked(groupsLock);
        underWay().insert(process.get());
    }
    co_await ProcessEnd{process.get()};
    {
        std::lock_guard locked(groupsLock);
        underWay().remove(process.get());
    }
    Command::leave(group);
    --runningTools();

    Command::Output output;
    if (process->error() == QProcess::FailedToStart) {
        output.status = -1;
        output.err = launchFailureAt(program, process->errorString());
        co_return output;
    }
    output.out = process->readAllStandardOutput();
    output.err = Command::decodeStrict(process->readAllStandardError());
    output.status = process->exitCode();
    co_return output;
}

} // namespace

int Command::running()
{
    return runningTools();
}

void Command::confine(QProcess& process)
{
    const pid_t parent = ::getpid();
    process.setChildProcessModifier([parent] {
        ::setpgid(0, 0);
        // Ends with the app even when the app is killed.
        ::prctl(PR_SET_PDEATHSIG, SIGKILL);
        if (::getppid() != parent)
            ::_exit(127);
    });
}

qint64 Command::enter(const QProcess& process)
{
    const qint64 group = process.processId();
    if (group > 0) {
        std::lock_guard locked(groupsLock);
        groups().insert(group);
        noteForSignals(pid_t(group));
    }
    return group;
}

void Command::leave(qint64 group)
{
    std::lock_guard locked(groupsLock);
    groups().remove(group);
    forgetForSignals(pid_t(group));
}

void Command::killAllFromSignalHandler()
{
    for (std::atomic<pid_t>& slot : signalGroups) {
        if (const pid_t group = slot.load(); group > 0)
            ::kill(-group, SIGKILL);
    }
}

void Command::endAll()
{
    std::lock_guard locked(groupsLock);
    for (const qint64 group : std::as_const(groups())) {
        ::kill(-pid_t(group), SIGTERM);
        forgetForSignals(pid_t(group));
    }
    groups().clear();
}

std::optional<QString> Command::cannotStart(const QString& path)
{
    return notStartable(platform::systemPath(path));
}

QString Command::decodeStrict(const QByteArray& bytes)
{
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = decoder.decode(bytes);
    return decoder.hasError() ? QString() : text;
}

QString Command::launchFailure(const QString& path, const QString& systemReason)
{
    return launchFailureAt(platform::systemPath(path), systemReason);
}

QCoro::Task<Command::Output> Command::run(QString path, QStringList arguments)
{
    if (auto provided = platform::runProvidedTool(path, arguments))
        co_return Output{provided->status, provided->out, decodeStrict(provided->err)};
    co_return co_await launch(platform::systemPath(path), std::move(arguments));
}

QCoro::Task<Command::Output> Command::runHost(QString hostPath, QStringList arguments)
{
    co_return co_await launch(std::move(hostPath), std::move(arguments));
}

} // namespace tumblers
