/*
 * Turns a client's messages into runs of system tools and answers through callbacks. A message
 * enters at invoke, which picks the method by selector, unpacks the arguments and wraps the result
 * for the reply. The methods that change the system go through run, which blocks until its program
 * has ended, so a reply is sent only after the tools have finished.
 */
#include "service.h"

#include "platform/core/home.h"

#include <QFile>

#include <cerrno>
#include <vector>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

extern char** environ;

namespace tumblers::helper {

bool run(const QString& path, const QStringList& arguments)
{
    const QByteArray program = QFile::encodeName(platform::systemPath(path));
    std::vector<QByteArray> strings{program};
    for (const QString& argument : arguments)
        strings.push_back(argument.toUtf8());
    // These pointers lead into the byte arrays of strings, so they are taken only once that list
    // is complete, and it must stay unchanged until the spawn.
    std::vector<char*> argv;
    for (QByteArray& s : strings)
        argv.push_back(s.data());
    // A null pointer marks the end of the argument list for exec.
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    // No shell: the program and each argument reach exec as they are.
    const int launched = ::posix_spawn(&pid, program.constData(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // posix_spawn returns an error number instead of setting errno; on failure there is no child
    // to wait for.
    if (launched != 0)
        return false;

    int status = 0;
    // A signal can interrupt the wait, which then starts again; other errors count as failure.
    while (::waitpid(pid, &status, 0) < 0) {
        if (errno != EINTR)
            return false;
    }
    // A program killed by a signal has no exit status and counts as failed.
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

void Service::setPowerMode(const QString& setting, qint64 battery, qint64 charger, std::function<void(bool)> reply)
{
    // A powermode goes from 0 to 2 and a lowpowermode from 0 to 1: the value 2 passes for the
    // first and is refused for the second. Other names also get the bound 1 here, but fail the
    // name test below.
    const qint64 bound = setting == QLatin1String("powermode") ? 2 : 1;
    const bool valid = (setting == QLatin1String("powermode") || setting == QLatin1String("lowpowermode")) &&
                       battery >= 0 && battery <= bound && charger >= 0 && charger <= bound;
    if (!valid) {
        reply(false);
        return;
    }
    const bool onBattery =
        run(QStringLiteral("/usr/bin/pmset"), {QStringLiteral("-b"), setting, QString::number(battery)});
    // Run even when the battery command failed; one success of the two is enough for a true reply.
    const bool onCharger =
        run(QStringLiteral("/usr/bin/pmset"), {QStringLiteral("-c"), setting, QString::number(charger)});
    reply(onBattery || onCharger);
}

void Service::flushDNS(std::function<void(bool)> reply)
{
    const bool flushed = run(QStringLiteral("/usr/bin/dscacheutil"), {QStringLiteral("-flushcache")});
    // Signalled even when the flush failed, but here both must succeed.
    const bool signalled =
        run(QStringLiteral("/usr/bin/killall"), {QStringLiteral("-HUP"), QStringLiteral("mDNSResponder")});
    reply(flushed && signalled);
}

void Service::version(std::function<void(qint64)> reply)
{
    reply(1);
}

void Service::invoke(const platform::xpc::Invocation& invocation,
                     std::function<void(const platform::xpc::Value&)> reply)
{
    using platform::xpc::Value;
    const auto& arguments = invocation.arguments;
    const auto boolean = [reply](bool value) { reply(Value(value)); };
    // Arguments are taken by position, and std::get throws on another type, so their number and
    // types must already match the selector.
    if (invocation.selector == QLatin1String(setPowerModeSelector))
        setPowerMode(std::get<QString>(arguments[0]), std::get<qint64>(arguments[1]), std::get<qint64>(arguments[2]),
                     boolean);
    else if (invocation.selector == QLatin1String(flushDNSSelector))
        flushDNS(boolean);
    else if (invocation.selector == QLatin1String(versionSelector))
        version([reply](qint64 value) { reply(Value(value)); });
}

} // namespace tumblers::helper
