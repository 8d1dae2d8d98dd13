/*
 * Drives a helper daemon through its life: registering it, having it allowed, starting it by a
 * message and looking at what the running process holds open. Registering and approval are
 * separate steps, and the daemon answers only once both are done. The tests change that state
 * through DaemonService and the sim controls, then watch it through status(), the replies on XPC
 * connections and the list of daemon runs.
 */
#include "platform/core/home.h"
#include "platform/services/services.h"
#include "platform/sim/control.h"
#include "platform/sim/preferences/plist_codec.h"
#include "platform/core/xpc.h"
#include "kit/fixture.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTest>

#include <fcntl.h>

#include <unistd.h>

namespace tumblers {
namespace {

using namespace platform;
using services::DaemonService;
using services::Status;

// DaemonService takes the property list's file name, while connections take the Mach service name
// that this list declares under MachServices.
const QString plistName = "com.wrenfield.Tumblers.helper.plist";
const QString servicesService = "com.wrenfield.Tumblers.helper";

class ServicesTest : public testing::TumblersTest {
protected:
    void SetUp() override
    {
        TumblersTest::SetUp();
        sim::setBundlePath(QFileInfo(TUMBLERS_APP_PATH).absolutePath());
    }

    // Returns the error's text, or an empty string when registering succeeded. Some tests call it
    // only for its effect: an attempt that fails for want of approval still leaves the daemon
    // registered and waiting.
    static QString registerFailure()
    {
        try {
            DaemonService(plistName).registerService();
        } catch (const services::ServiceError& error) {
            return error.localizedDescription();
        }
        return {};
    }
};

TEST_F(ServicesTest, ADaemonIsRegisteredThenAllowedByTheUser)
{
    // Points away from the bundle chosen in SetUp(), so the property list is not found and
    // registering fails.
    sim::setBundlePath(home() + "/NoBundle");
    EXPECT_EQ(DaemonService(plistName).status(), Status::notFound);
    EXPECT_FALSE(registerFailure().isEmpty());

    sim::setBundlePath(QFileInfo(TUMBLERS_APP_PATH).absolutePath());
    // One object serves for the whole sequence, since status() reports the state at the time of
    // each call: notRegistered, requiresApproval, then enabled.
    const DaemonService daemon(plistName);
    EXPECT_EQ(daemon.status(), Status::notRegistered);
    EXPECT_EQ(registerFailure(), QString("Operation not permitted"));
    EXPECT_EQ(daemon.status(), Status::requiresApproval);

    // Approval alone makes the daemon enabled, because the failed attempt above already recorded
    // it; registering again then succeeds.
    sim::setBackgroundItemAllowed(plistName, true);
    EXPECT_EQ(daemon.status(), Status::enabled);
    EXPECT_EQ(registerFailure(), QString());

    // Registered: the daemon's property list with its program's full path.
    QFile registered(systemPath("/Library/LaunchDaemons/" + plistName));
    ASSERT_TRUE(registered.open(QIODevice::ReadOnly));
    // A list that does not parse becomes an empty map here, so it shows up as failed comparisons
    // below.
    const QVariantMap plist = sim::parsePropertyList(registered.readAll()).value_or(QVariant()).toMap();
    EXPECT_EQ(plist.value("Label"), QVariant(servicesService));
    // Canonical paths resolve links and ".." parts, so two spellings of the same program compare
    // equal.
    EXPECT_EQ(QFileInfo(plist.value("Program").toString()).canonicalFilePath(),
              QFileInfo(TUMBLERS_HELPER_PATH).canonicalFilePath());
    EXPECT_EQ(plist.value("MachServices").toMap().value(servicesService), QVariant(true));
}

TEST_F(ServicesTest, ApprovalIsAFileAPersonCanEdit)
{
    DaemonService daemon(plistName);
    // With the daemon registered first, the file written below alone decides between enabled and
    // requiresApproval.
    registerFailure();
    // QFile creates a missing file but not its folder.
    QDir().mkpath(QFileInfo(sim::backgroundItemsFile()).absolutePath());
    QFile file(sim::backgroundItemsFile());
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(R"(<?xml version="1.0" encoding="UTF-8"?>
<plist version="1.0"><dict><key>com.wrenfield.Tumblers.helper.plist</key><true/></dict></plist>)");
    // Closing flushes the text to disk before status() is asked; each later opening for writing
    // truncates what was there.
    file.close();
    EXPECT_EQ(daemon.status(), Status::enabled);
    // Anything but a Boolean true, or a file that does not parse, is no approval.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(R"(<plist version="1.0"><dict><key>com.wrenfield.Tumblers.helper.plist</key><string>yes</string></dict></plist>)");
    file.close();
    EXPECT_EQ(daemon.status(), Status::requiresApproval);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("not a property list");
    file.close();
    EXPECT_EQ(daemon.status(), Status::requiresApproval);
}

// Asks the helper for its version over a connection of the app's kind; empty when the message failed.
std::optional<qint64> askVersion(xpc::Connection& connection)
{
    std::optional<qint64> version;
    bool failed = false;
    // Either handler ends the wait, so a refused message returns at once with no version. std::get
    // relies on the integer reply type declared in connectionTo().
    connection.send({"versionWithReply:", {}}, [&](const xpc::Value& value) { version = std::get<qint64>(value); },
                    [&](xpc::Connection::Failure) { failed = true; });
    EXPECT_TRUE(testing::awaitUntil([&] { return version || failed; }));
    return version;
}

std::shared_ptr<xpc::Connection> connectionTo(const QString& name)
{
    auto connection = xpc::Connection::machService(name, xpc::Connection::Options::privileged);
    // The message name must match the one askVersion() sends; it takes no arguments and replies
    // with an integer.
    connection->setRemoteObjectInterface({{{"versionWithReply:", {}, xpc::Type::integer}}});
    connection->resume();
    return connection;
}

TEST_F(ServicesTest, LaunchdStartsOnlyRegisteredAllowedDaemons)
{
    QString error;
    EXPECT_EQ(services::connectToMachService(servicesService, &error), -1);
    EXPECT_FALSE(error.isEmpty());

    registerFailure(); // registered, waiting for approval
    bool invalidated = false;
    auto refused = connectionTo(servicesService);
    refused->setInvalidationHandler([&] { invalidated = true; });
    EXPECT_EQ(askVersion(*refused), std::nullopt);
    // askVersion() returns as soon as the message fails, and the invalidation may arrive
    // separately, so it is awaited on its own.
    EXPECT_TRUE(testing::awaitUntil([&] { return invalidated; }));
    EXPECT_EQ(askVersion(*connectionTo("com.example.other")), std::nullopt);
    // Checked before approval is given: neither the waiting daemon nor the unknown name started a
    // process.
    EXPECT_TRUE(sim::daemonRuns().isEmpty());

    sim::setBackgroundItemAllowed(plistName, true);
    auto first = connectionTo(servicesService);
    auto second = connectionTo(servicesService);
    EXPECT_EQ(askVersion(*first), 1);
    EXPECT_EQ(askVersion(*second), 1);
    EXPECT_EQ(sim::daemonRuns().size(), 1); // the second found it running
}

TEST_F(ServicesTest, ADaemonInheritsNothingOfItsClientButTheServicesSocket)
{
    // Approval comes before registering here, the reverse of the test above; the version reply
    // shows that the daemon starts in this order too.
    sim::setBackgroundItemAllowed(plistName, true);
    registerFailure();
    const QString secret = home() + "/open-file";
    // Without O_CLOEXEC the descriptor survives an exec, so a launch that passed it on would show
    // this path in the listing below.
    const int file = ::open(QFile::encodeName(secret).constData(), O_CREAT | O_WRONLY, 0600); // no O_CLOEXEC
    ASSERT_GE(file, 0);
    auto connection = connectionTo(servicesService);
    // The message starts the daemon, so it has to be sent while the file is still open; closed
    // earlier, there would be nothing to inherit.
    ASSERT_EQ(askVersion(*connection), 1);
    ::close(file);

    const QDir descriptors(QString("/proc/%1/fd").arg(sim::daemonRuns().value(0).pid));
    // QDir::System is needed to list links whose target is no existing file, such as those of
    // sockets.
    const QStringList names = descriptors.entryList(QDir::System | QDir::Files | QDir::NoDotAndDotDot);
    EXPECT_GE(names.size(), 4); // standard input, output and error, the service's socket
    for (const QString& name : names) {
        const QByteArray link = QFile::encodeName(descriptors.filePath(name));
        char target[512] = {};
        // readlink gives the raw text, such as "socket:[12345]", which QFileInfo would turn into a
        // path. It returns the length, or -1 on failure; that becomes an empty text below, which
        // matches none of the allowed targets.
        const ssize_t size = ::readlink(link.constData(), target, sizeof target - 1);
        const QString text = QString::fromLocal8Bit(target, size > 0 ? size : 0);
        // The daemon's own hold on its client's address space and on the code it judged (its check), the
        // newest process id it reads (/proc/loadavg) and its notices of changes to the signature records
        // are no inheritance.
        const bool bindsClient = text == QString("/proc/%1/maps").arg(::getpid())
                                 || text == QFileInfo(QString("/proc/%1/exe").arg(::getpid())).symLinkTarget();
        const bool checks = text == "/proc/loadavg" || text == "anon_inode:inotify";
        // Sockets are matched by prefix because an inode number follows. Any other target fails
        // and is named in the message.
        EXPECT_TRUE(text == "/dev/null" || text.startsWith("socket:") || bindsClient || checks)
            << name.toStdString() << " → " << text.toStdString();
    }
}

} // namespace
} // namespace tumblers
