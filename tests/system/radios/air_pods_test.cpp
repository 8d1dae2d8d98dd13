/*
 * Checks how headphones are listed, connected and chosen. The list comes from the JSON report of
 * system_profiler, which a fake tool supplies, while connecting and choosing use a simulated
 * Bluetooth system whose permission, paired devices and answers the tests set beforehand.
 * Addresses arrive with colons or dashes and in either case, so they have to be matched regardless
 * of spelling.
 */
#include "platform/runtime/log.h"
#include "support/shared.h"
#include "platform/sim/control.h"
#include "kit/fake_tool.h"
#include "kit/fixture.h"
#include "kit/run_task.h"
#include "system/radios/air_pods.h"
#include "support/tumbler_error.h"
#include "kit/tumbler_errors.h"

namespace tumblers {
namespace {

namespace sim = platform::sim;
using platform::BluetoothAuthorization;
using platform::BluetoothDevice;
using Device = AirPods::Device;

class AirPodsTest : public testing::TumblersTest {
protected:
    // Runs discover() to its end on the given report. The FakeTool is a temporary that is gone
    // before discover() starts, so what it set up has to outlast the object.
    static QList<Device> discover(const QByteArray& report)
    {
        testing::FakeTool("/usr/sbin/system_profiler").prints(report);
        return testing::runTask(AirPods::discover());
    }

    // The sentence setConnected throws; empty when it succeeds.
    static QString errorOf(const QString& id, bool connected, TumblerError::Kind* kind = nullptr)
    {
        const std::optional<TumblerError> error =
            testing::tumblerErrorOf([&] { testing::runTask(AirPods::setConnected(id, connected)); });
        if (!error)
            return {};
        // On success kind is left untouched, so a caller that reads it has to give it a value
        // first.
        if (kind)
            *kind = error->kind();
        return error->errorDescription();
    }

    // Picks the messages of the bluetooth category from the log. The span from 1970 to a hundred
    // years ahead takes in entries whatever time the test clock gave them.
    static QStringList bluetoothLog()
    {
        QStringList lines;
        for (const platform::LogEntry& entry : platform::UnifiedLog::read(QDateTime::fromSecsSinceEpoch(0),
                                                                           QDateTime::currentDateTimeUtc().addYears(100))) {
            if (entry.category == "bluetooth")
                lines << entry.message;
        }
        return lines;
    }

    // Starts out disconnected. Major class 4 is audio; the failure test changes it to 5 to get a
    // paired device that is no headphones.
    const BluetoothDevice pods{"a4-83-e7-12-34-56", "Ann’s AirPods", false, 4};
};

TEST_F(AirPodsTest, TheReportGivesHeadphonesWithTheirBatteries)
{
    // Devices are grouped by connection state, and each entry has the device's name as its single
    // key. The minor type must be exactly Headphones, so the mouse, the lower-case headphones and
    // the entry that is a text are left out.
    const QByteArray report = R"({"SPBluetoothDataType": [{
        "device_connected": [
            {"Pro": {"device_minorType": "Headphones", "device_address": "AA:BB:CC:00:00:01",
                     "device_batteryLevelLeft": "80%", "device_batteryLevelRight": "75%",
                     "device_batteryLevelCase": "40%"}},
            {"Max": {"device_minorType": "Headphones", "device_batteryLevelMain": "60%"}},
            {"Mouse": {"device_minorType": "Mouse", "device_address": "AA:BB:CC:00:00:09"}},
            {"Odd": "not a dictionary"}
        ],
        "device_not_connected": [
            {"buds": {"device_minorType": "Headphones", "device_address": "AA:BB:CC:00:00:03",
                      "device_batteryLevelLeft": "10%"}},
            {"Buds": {"device_minorType": "headphones", "device_address": "AA:BB:CC:00:00:04"}},
            {"Buds": {"device_minorType": "Headphones", "device_address": "AA:BB:CC:00:00:05"}}
        ]
    }]})";
    // The order is by name with capitals first, so buds comes after Pro. Max has no address and
    // uses its name as the ID. The unconnected buds report 10% on the left, but a battery text is
    // given for connected devices alone.
    EXPECT_EQ(discover(report), (QList<Device>{
                                    {"AA:BB:CC:00:00:05", "Buds", false, std::nullopt},
                                    {"Max", "Max", true, "60%"},
                                    {"AA:BB:CC:00:00:01", "Pro", true, "L 80% · R 75% · Case 40%"},
                                    {"AA:BB:CC:00:00:03", "buds", false, std::nullopt},
                                }));
}

TEST_F(AirPodsTest, AReportThatCannotBeReadGivesNoDevices)
{
    // The reports break at different depths: no text, no JSON, a list at the top, a section that
    // is no list, an element that is no dictionary, and no Bluetooth section.
    const QByteArray reports[] = {"", "not json", "[1, 2]", R"({"SPBluetoothDataType": {}})",
                                  R"({"SPBluetoothDataType": [1]})", R"({"Other": []})"};
    for (const QByteArray& report : reports)
        EXPECT_TRUE(discover(report).isEmpty()) << report.constData();
}

TEST_F(AirPodsTest, ConnectingOpensAConnectionAndLogsIt)
{
    sim::setBluetoothDevices({pods});
    EXPECT_EQ(errorOf("A4:83:E7:12:34:56", true), QString());
    // The request uses the paired device's own spelling with dashes, not the capitals and colons
    // the caller passed in.
    EXPECT_EQ(sim::bluetoothConnectionRequests(), QStringList({"open a4-83-e7-12-34-56 8000 auth"}));
    EXPECT_EQ(bluetoothLog(), QStringList({"authorization 3 paired 1 wanted A4:83:E7:12:34:56",
                                           "connect Ann’s AirPods: result 0 connected true"}));

    // Already connected, asked in another spelling: no call, no second line.
    EXPECT_EQ(errorOf("a4-83-e7-12-34-56", true), QString());
    EXPECT_EQ(sim::bluetoothConnectionRequests().size(), 1);
    // Two lines from the first call and one from this call make three: the lookup is logged again,
    // but no connect line follows.
    EXPECT_EQ(bluetoothLog().size(), 3);

    EXPECT_EQ(errorOf("a4:83:e7:12:34:56", false), QString());
    EXPECT_EQ(sim::bluetoothConnectionRequests().last(), "close a4-83-e7-12-34-56");
}

TEST_F(AirPodsTest, FailuresSayWhatWentWrong)
{
    // kind defaults to failed, so just the two permission rows have to name another one.
    struct Case {
        const char* what;
        BluetoothAuthorization authorization;
        QList<BluetoothDevice> paired;
        bool connect;
        qint32 status;
        QString sentence;
        TumblerError::Kind kind = TumblerError::Kind::failed;
    };
    // A device already in the wanted state is left alone, so the disconnect row needs headphones
    // that start out connected.
    BluetoothDevice connected = pods;
    connected.connected = true;
    BluetoothDevice nameless = pods;
    nameless.name = QString();
    BluetoothDevice keyboard = pods;
    keyboard.majorClass = 5;
    // The first four rows have status 0 because their errors come from the checks on permission
    // and pairing. An empty list and a list without the wanted headphones give different
    // sentences. A timeout names the device when it can, and other statuses appear as numbers.
    const Case cases[] = {
        {"denied", BluetoothAuthorization::denied, {pods}, true, 0,
         "Allow Tumblers to use Bluetooth in System Settings › Privacy & Security › Bluetooth.",
         TumblerError::Kind::needsBluetooth},
        {"restricted", BluetoothAuthorization::restricted, {pods}, true, 0,
         "Allow Tumblers to use Bluetooth in System Settings › Privacy & Security › Bluetooth.",
         TumblerError::Kind::needsBluetooth},
        {"nothing paired", BluetoothAuthorization::notDetermined, {}, true, 0,
         "Bluetooth gave Tumblers no devices. Check Bluetooth under Privacy & Security."},
        {"not audio", BluetoothAuthorization::allowedAlways, {keyboard}, true, 0,
         "Those headphones aren't paired with this Mac."},
        {"timeout", BluetoothAuthorization::allowedAlways, {pods}, true, platform::ioReturnTimeout,
         "Ann’s AirPods didn't answer. Open the case or put them on, then try again."},
        {"timeout, no name", BluetoothAuthorization::allowedAlways, {nameless}, true, platform::ioReturnTimeout,
         "They didn't answer. Open the case or put them on, then try again."},
        {"other connect status", BluetoothAuthorization::allowedAlways, {pods}, true, -4, "Couldn't connect (-4)."},
        {"disconnect status", BluetoothAuthorization::allowedAlways, {connected}, false, 31, "Couldn't disconnect (31)."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Shared::resetAll();
        sim::setBluetoothAuthorization(c.authorization);
        sim::setBluetoothDevices(c.paired);
        // The last argument says whether the request takes effect. With false the device keeps its
        // state, so in the disconnect row it stays connected and status 31 is a real failure.
        sim::setBluetoothConnectionAnswer(pods.address, c.status, false);
        TumblerError::Kind kind{};
        EXPECT_EQ(errorOf(pods.address, c.connect, &kind), c.sentence);
        EXPECT_EQ(kind, c.kind);
    }
}

TEST_F(AirPodsTest, AFailureStatusWithTheWantedStateIsSuccess)
{
    sim::setBluetoothDevices({pods});
    // The call reports -4 but the device does connect. The state reached decides, so no error is
    // thrown.
    sim::setBluetoothConnectionAnswer(pods.address, -4, true);
    EXPECT_EQ(errorOf(pods.address, true), QString());
}

TEST_F(AirPodsTest, TheMostRecentlyUsedPairWinsAndTiesGoToTheFirst)
{
    const QDateTime day = QDateTime::fromSecsSinceEpoch(1'800'000'000, Qt::UTC);
    sim::setBluetoothDevices({
        {"aa-00", "Old", false, 4, day},
        {"bb-00", "New", false, 4, day.addDays(1)},
        {"cc-00", "Same", false, 4, day.addDays(1)},
        {"dd-00", "Never", false, 4, {}},
    });
    // New and Same were both used a day after Old, and the first of the two wins. The answer has
    // capitals and colons even though bb:00 was asked for.
    EXPECT_EQ(AirPods::mostRecentlyUsed({"AA:00", "bb:00", "CC-00"}), "BB:00");
    // A pair with no date of use can still be chosen when it is the sole candidate, whereas an
    // address that isn't paired gives nothing.
    EXPECT_EQ(AirPods::mostRecentlyUsed({"DD:00"}), "DD:00");
    EXPECT_EQ(AirPods::mostRecentlyUsed({"EE:00"}), std::nullopt);
    // AA:00 is still paired here, so the missing answer comes from the undecided permission.
    sim::setBluetoothAuthorization(BluetoothAuthorization::notDetermined);
    EXPECT_EQ(AirPods::mostRecentlyUsed({"AA:00"}), std::nullopt);
}

} // namespace
} // namespace tumblers
