// A client of the helper daemon for tests, in the simulated Mac of TUMBLERS_HOME. It says on standard
// output what came back: "reply <value>", "rejected", "dropped" (the helper closed the connection) or
// "silent" (nothing within 10 s).
//   helper_probe                      connects, waits until the helper takes the connection, asks for
//                                     its version; exit 0 on a reply, 3 when dropped, 2 otherwise
//   helper_probe attack <program> fork|alone
//                                     (built with launchd only) connects through launchd, which starts the
//                                     helper, asks at once to set Low Power Mode, then runs
//                                     <program> hold <fd> [<child>] in its place with the connection open;
//                                     with fork, a child forked before that keeps the connection and says
//                                     what came back
//   helper_probe exec <program>       connects, waits until the helper takes the connection, then runs
//                                     <program> use <fd> in its place with the connection open
//   helper_probe share <program>      connects, waits until the helper takes the connection, starts
//                                     <program> hold <fd> beside it with the connection open, then asks
//                                     for the version
//   helper_probe load <library>       connects, waits until the helper takes the connection, loads the
//                                     library, then asks for the version
//   helper_probe replaced <library>   the same, but removes the library's file before it asks
//   helper_probe use <fd>             asks to set Low Power Mode on the inherited connection
//   helper_probe hold <fd> [<child>]  keeps the inherited connection until the helper closes it (at most
//                                     10 s), then waits for the child

#include "platform/services/services.h"
#include "platform/core/sim/xpc_wire.h"
#include "platform/core/tumblers_helper_xpc.h"

#include <QFile>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <dlfcn.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace tumblers;
using namespace tumblers::platform;
namespace wire = xpc::wire;

namespace {

int connectDirectly()
{
    const QByteArray path =
        QFile::encodeName(services::machServicePath(QString::fromLatin1(TumblersHelperXPC::machServiceName)));
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    if (path.size() >= qsizetype(sizeof address.sun_path))
        return -1;
    std::memcpy(address.sun_path, path.constData(), size_t(path.size()));
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    if (fd < 0 || ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0)
        return -1;
    return fd;
}

void sendFrame(int fd, const wire::Message& message)
{
    const QByteArray bytes = wire::frame(message);
    ::send(fd, bytes.constData(), size_t(bytes.size()), MSG_NOSIGNAL);
}

void askLowPower(int fd)
{
    sendFrame(fd, {wire::Kind::invocation, 1,
                   {QString::fromLatin1(TumblersHelperXPC::setPowerModeSelector),
                    {QStringLiteral("lowpowermode"), qint64(1), qint64(1)}},
                   {}});
}

// The next message from the helper; empty when the connection ended or nothing came within 10 s.
enum class Ending { dropped, silent };
std::variant<wire::Message, Ending> next(int fd, wire::FrameReader& reader)
{
    for (;;) {
        if (const auto payload = reader.next()) {
            const auto message = wire::decode(*payload);
            if (!message)
                return Ending::dropped;
            return *message;
        }
        pollfd p{fd, POLLIN, 0};
        if (::poll(&p, 1, 10'000) <= 0)
            return Ending::silent;
        char buffer[4096];
        const ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got <= 0)
            return Ending::dropped;
        reader.append(QByteArray(buffer, got));
    }
}

// Says what the next answer is; 0 for a reply, 3 when dropped, 2 otherwise.
int sayAnswer(int fd, wire::FrameReader& reader)
{
    const auto answer = next(fd, reader);
    if (std::holds_alternative<Ending>(answer)) {
        const bool dropped = std::get<Ending>(answer) == Ending::dropped;
        std::printf(dropped ? "dropped\n" : "silent\n");
        return dropped ? 3 : 2;
    }
    const auto& message = std::get<wire::Message>(answer);
    if (message.kind == wire::Kind::rejected) {
        std::printf("rejected\n");
        return 2;
    }
    if (message.kind != wire::Kind::reply)
        return 2;
    if (xpc::typeOf(message.value) == xpc::Type::boolean)
        std::printf("reply %s\n", std::get<bool>(message.value) ? "true" : "false");
    else if (xpc::typeOf(message.value) == xpc::Type::integer)
        std::printf("reply %lld\n", static_cast<long long>(std::get<qint64>(message.value)));
    else
        std::printf("reply \"%s\"\n", qPrintable(std::get<QString>(message.value)));
    return 0;
}

// Waits until the helper takes the connection; false (having said so) when it does not.
bool awaitTaken(int fd, wire::FrameReader& reader)
{
    const auto answer = next(fd, reader);
    if (std::holds_alternative<wire::Message>(answer) && std::get<wire::Message>(answer).kind == wire::Kind::accepted)
        return true;
    std::printf(std::holds_alternative<Ending>(answer) && std::get<Ending>(answer) == Ending::silent ? "silent\n"
                                                                                                     : "dropped\n");
    return false;
}

[[noreturn]] void runInPlace(const char* program, const char* mode, int fd, pid_t child = 0)
{
    ::fcntl(fd, F_SETFD, 0); // the connection stays open across exec
    const QByteArray number = QByteArray::number(fd);
    const QByteArray childNumber = QByteArray::number(child);
    ::execl(program, program, mode, number.constData(), child > 0 ? childNumber.constData() : nullptr,
            static_cast<char*>(nullptr));
    std::printf("cannot run %s\n", program);
    std::_Exit(2);
}

int hold(int fd, pid_t child)
{
    pollfd p{fd, POLLRDHUP, 0};
    while (::poll(&p, 1, 10'000) < 0 && errno == EINTR) {
    }
    if (child > 0) {
        while (::waitpid(child, nullptr, 0) < 0 && errno == EINTR) {
        }
    }
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    std::setvbuf(stdout, nullptr, _IONBF, 0);
    const QByteArray mode = argc > 1 ? QByteArray(argv[1]) : QByteArray();
    wire::FrameReader reader;

    if (mode == "use" && argc > 2) {
        const int fd = std::atoi(argv[2]);
        askLowPower(fd);
        return sayAnswer(fd, reader);
    }
    if (mode == "hold" && argc > 2)
        return hold(std::atoi(argv[2]), argc > 3 ? pid_t(std::atoi(argv[3])) : 0);
#ifdef TUMBLERS_PROBE_WITH_LAUNCHD
    if (mode == "attack" && argc > 3) {
        QString reason;
        const int fd = services::connectToMachService(QString::fromLatin1(TumblersHelperXPC::machServiceName), &reason);
        if (fd < 0) {
            std::printf("cannot connect: %s\n", qPrintable(reason));
            return 2;
        }
        askLowPower(fd);
        pid_t child = 0;
        if (QByteArray(argv[3]) == "fork") {
            child = ::fork();
            if (child == 0)
                std::_Exit(sayAnswer(fd, reader));
        }
        runInPlace(argv[2], "hold", fd, child);
    }
#endif

    const int fd = connectDirectly();
    if (fd < 0) {
        std::printf("%s: cannot connect\n", TUMBLERS_PROBE_NAME);
        return 2;
    }
    if (!awaitTaken(fd, reader))
        return 3;
    if (mode == "exec" && argc > 2)
        runInPlace(argv[2], "use", fd);
    pid_t sharer = 0;
    if (mode == "share" && argc > 2) {
        sharer = ::fork();
        if (sharer == 0)
            runInPlace(argv[2], "hold", fd);
        // Asks once the other program runs.
        const QString own = QFile::symLinkTarget(QStringLiteral("/proc/self/exe"));
        for (int i = 0; i < 500 && QFile::symLinkTarget(QStringLiteral("/proc/%1/exe").arg(sharer)) == own; ++i)
            ::usleep(10'000);
    }
    if ((mode == "load" || mode == "replaced") && argc > 2) {
        if (!::dlopen(argv[2], RTLD_NOW)) {
            std::printf("cannot load %s\n", argv[2]);
            return 2;
        }
        if (mode == "replaced")
            ::unlink(argv[2]);
    }
    sendFrame(fd, {wire::Kind::invocation, 1, {QString::fromLatin1(TumblersHelperXPC::versionSelector), {}}, {}});
    const int status = sayAnswer(fd, reader);
    if (sharer > 0) {
        ::close(fd);
        ::kill(sharer, SIGTERM);
        ::waitpid(sharer, nullptr, 0);
    }
    return status;
}
