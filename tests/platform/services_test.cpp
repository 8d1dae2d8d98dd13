#include "platform/home.h"
#include "platform/services.h"
#include "platform/sim/control.h"
#include "platform/sim/plist_codec.h"
#include "support/fixture.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <unistd.h>

namespace tumblers {
namespace {

using namespace platform;
using services::DaemonService;
using services::Status;

const QString plistName = "com.wrenfield.Tumblers.helper.plist";
const QString service = "com.wrenfield.Tumblers.helper";

class ServicesTest : public testing::TumblersTest {
protected:
    void SetUp() override
    {
        TumblersTest::SetUp();
        sim::setBundlePath(QFileInfo(TUMBLERS_APP_PATH).absolutePath());
    }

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
    sim::setBundlePath(home() + "/NoBundle");
    EXPECT_EQ(DaemonService(plistName).status(), Status::notFound);
    EXPECT_FALSE(registerFailure().isEmpty());

    sim::setBundlePath(QFileInfo(TUMBLERS_APP_PATH).absolutePath());
    const DaemonService daemon(plistName);
    EXPECT_EQ(daemon.status(), Status::notRegistered);
    EXPECT_EQ(registerFailure(), QString("Operation not permitted"));
    EXPECT_EQ(daemon.status(), Status::requiresApproval);

    sim::setBackgroundItemAllowed(plistName, true);
    EXPECT_EQ(daemon.status(), Status::enabled);
    EXPECT_EQ(registerFailure(), QString());

    // Registered: the daemon's property list with its program's full path.
    QFile registered(systemPath("/Library/LaunchDaemons/" + plistName));
    ASSERT_TRUE(registered.open(QIODevice::ReadOnly));
    const QVariantMap plist = sim::parsePropertyList(registered.readAll()).value_or(QVariant()).toMap();
    EXPECT_EQ(plist.value("Label"), QVariant(service));
    EXPECT_EQ(QFileInfo(plist.value("Program").toString()).canonicalFilePath(),
              QFileInfo(TUMBLERS_HELPER_PATH).canonicalFilePath());
    EXPECT_EQ(plist.value("MachServices").toMap().value(service), QVariant(true));
}

TEST_F(ServicesTest, ApprovalIsAFileAPersonCanEdit)
{
    DaemonService daemon(plistName);
    registerFailure();
    QDir().mkpath(QFileInfo(sim::backgroundItemsFile()).absolutePath());
    QFile file(sim::backgroundItemsFile());
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(R"(<?xml version="1.0" encoding="UTF-8"?>
<plist version="1.0"><dict><key>com.wrenfield.Tumblers.helper.plist</key><true/></dict></plist>)");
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

TEST_F(ServicesTest, LaunchdStartsOnlyRegisteredAllowedDaemons)
{
    QString error;
    EXPECT_EQ(services::connectToMachService(service, &error), -1);
    EXPECT_FALSE(error.isEmpty());

    registerFailure(); // registered, waiting for approval
    EXPECT_EQ(services::connectToMachService(service), -1);
    EXPECT_EQ(services::connectToMachService("com.example.other"), -1);
    EXPECT_TRUE(sim::daemonRuns().isEmpty());

    sim::setBackgroundItemAllowed(plistName, true);
    const int first = services::connectToMachService(service);
    const int second = services::connectToMachService(service);
    EXPECT_GE(first, 0);
    EXPECT_GE(second, 0);
    EXPECT_EQ(sim::daemonRuns().size(), 1); // the second found it running
    ::close(first);
    ::close(second);
}

} // namespace
} // namespace tumblers
