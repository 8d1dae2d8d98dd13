// A client of the helper daemon for tests: connects to the helper's Mach service in the simulated Mac of
// TUMBLERS_HOME, asks for its version and says what came back.
//   exit 0, "reply <n>"  the helper answered
//   exit 3, "dropped"    the helper closed the connection without an answer
//   exit 2               no connection, or no answer within 10 s

#include "platform/services.h"
#include "platform/sim/xpc_wire.h"
#include "platform/tumblers_helper_xpc.h"

#include <QFile>

#include <cstdio>
#include <cstring>

#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

using namespace tumblers;
using namespace tumblers::platform;

int main()
{
    std::setvbuf(stdout, nullptr, _IONBF, 0);
    const QByteArray path =
        QFile::encodeName(services::machServicePath(QString::fromLatin1(TumblersHelperXPC::machServiceName)));
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    if (path.size() >= qsizetype(sizeof address.sun_path))
        return 2;
    std::memcpy(address.sun_path, path.constData(), size_t(path.size()));
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    if (fd < 0 || ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        std::printf("%s: cannot connect\n", TUMBLERS_PROBE_NAME);
        return 2;
    }
    const QByteArray request =
        xpc::wire::frame({xpc::wire::Kind::invocation, 1, {QString::fromLatin1(TumblersHelperXPC::versionSelector), {}}, {}});
    ::send(fd, request.constData(), size_t(request.size()), MSG_NOSIGNAL);

    xpc::wire::FrameReader reader;
    for (;;) {
        pollfd p{fd, POLLIN, 0};
        if (::poll(&p, 1, 10'000) <= 0)
            return 2;
        char buffer[4096];
        const ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got <= 0) {
            std::printf("dropped\n");
            return 3;
        }
        reader.append(QByteArray(buffer, got));
        if (const auto payload = reader.next()) {
            const auto message = xpc::wire::decode(*payload);
            if (!message || message->kind != xpc::wire::Kind::reply || xpc::typeOf(message->value) != xpc::Type::integer)
                return 2;
            std::printf("reply %lld\n", static_cast<long long>(std::get<qint64>(message->value)));
            return 0;
        }
    }
}
