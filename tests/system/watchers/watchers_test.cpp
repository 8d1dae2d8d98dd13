/*
 * Checks the shared watchers for the Wi-Fi name, the USB devices and the screen lock against
 * simulated system events. An event may arrive on another thread; the watcher takes it up on the
 * main one, which in these tests happens in drain. It then calls its change handler only if the
 * value it holds is different from before. So the tests follow one order: set up the simulator,
 * set the handler, start, raise an event, drain, and compare both the value and the number of
 * changes.
 */
#include "kit/fixture.h"
#include "platform/runtime/log.h"
#include "platform/sim/devices/radios_control.h"
#include "platform/sim/devices/watch_sources_control.h"
#include "platform/sim/apps/workspace_control.h"
#include "platform/preferences/distributed_notifications.h"
#include "system/watchers/device_watch.h"
#include "system/watchers/lock_watch.h"
#include "system/watchers/wifi_watch.h"

#include <QDateTime>

#include <thread>

namespace tumblers {
namespace {

namespace sim = platform::sim;
using platform::LocationAuthorization;

// Runs `work` on a thread of its own, as the system's callbacks arrive.
void fromAnotherThread(std::function<void()> work)
{
    std::thread thread(std::move(work));
    // Joining makes sure the event has been raised before the test goes on to drain.
    thread.join();
}

class WatchersTest : public testing::TumblersTest {
protected:
    // Works with any watcher that has setOnChange. The handler holds a pointer to the fixture, so
    // it may run only while this test lasts.
    template <class Watch>
    int& countChanges(Watch& watch)
    {
        watch.setOnChange([this] { ++changes; });
        return changes;
    }
    int changes = 0;
};

// --- Wi-Fi ---

TEST_F(WatchersTest, TheNetworkNameNeedsLocationPermission)
{
    sim::setWiFiNetwork("Home");
    auto& watch = WiFiWatch::shared();
    countChanges(watch);
    watch.start();
    // The network is joined, but without permission its name reads as nullopt, the same as no
    // network.
    EXPECT_EQ(watch.ssid(), std::nullopt);

    watch.askForLocation();
    EXPECT_EQ(sim::locationRequests(), 1);
    // Asking only sends the request; nothing changes until the answer arrives.
    EXPECT_EQ(changes, 0);

    // Granting permission while joined: the status, one change for the name, one for the permission.
    fromAnotherThread([] { sim::setLocationAuthorization(LocationAuthorization::authorizedWhenInUse); });
    drain();
    EXPECT_EQ(watch.authorization(), LocationAuthorization::authorizedWhenInUse);
    EXPECT_EQ(watch.ssid(), QString("Home"));
    EXPECT_EQ(changes, 2);

    // Asking again asks nobody: the permission is settled.
    watch.askForLocation();
    EXPECT_EQ(sim::locationRequests(), 1);
}

TEST_F(WatchersTest, NetworkChangesArriveFromTheSystemsThreadAndTellOnce)
{
    sim::setLocationAuthorization(LocationAuthorization::authorizedAlways);
    sim::setWiFiNetwork("Home");
    auto& watch = WiFiWatch::shared();
    countChanges(watch);
    watch.start();
    watch.start();
    EXPECT_EQ(watch.ssid(), QString("Home"));
    // Permission was settled beforehand, so the first start reads the name at once, and going from
    // nullopt to "Home" counts as a change. The second start adds none.
    EXPECT_EQ(changes, 1);

    fromAnotherThread([] { sim::changeWiFiNetwork("Office"); });
    EXPECT_EQ(watch.ssid(), QString("Home")) << "the work waits for the main actor";
    drain();
    EXPECT_EQ(watch.ssid(), QString("Office"));
    EXPECT_EQ(changes, 2);

    // The same network again: no change.
    fromAnotherThread([] { sim::changeWiFiNetwork("Office"); });
    drain();
    EXPECT_EQ(changes, 2);

    // Wi-Fi off: no name.
    sim::setWiFiInterface(false);
    fromAnotherThread([] { sim::changeWiFiNetwork("Office"); });
    drain();
    // The notice still speaks of "Office", but with the interface gone there is no name to report.
    EXPECT_EQ(watch.ssid(), std::nullopt);
    EXPECT_EQ(changes, 3);
}

TEST_F(WatchersTest, RefusedMonitoringIsLoggedAndTheNameStillRead)
{
    sim::setLocationAuthorization(LocationAuthorization::authorizedAlways);
    sim::setWiFiNetwork("Home");
    sim::setWiFiMonitoringFailure("No Wi-Fi client");
    // The range opens a second early, so an entry logged right at the start can't fall outside it.
    const QDateTime before = Clock::now().addSecs(-1);
    WiFiWatch::shared().start();
    EXPECT_EQ(WiFiWatch::shared().ssid(), QString("Home"));
    const auto entries = platform::UnifiedLog::read(before, Clock::now(),
                                                    "com.wrenfield.tumblers");
    ASSERT_EQ(entries.size(), 1);
    EXPECT_EQ(entries.first().category, QString("WiFi"));
    // The hyphen in the watcher's own "Wi‑Fi" is the non-breaking one, U+2011, while the system's
    // reason keeps its plain hyphen.
    EXPECT_EQ(entries.first().message, QString::fromUtf8("can't watch the Wi\u2011Fi network: No Wi-Fi client"));
}

// --- Devices ---

TEST_F(WatchersTest, DevicesAreTrimmedUniqueAndInFinderOrder)
{
    sim::plugUSBDevice("IOUSBDevice", "Keyboard 10");
    sim::plugUSBDevice("IOUSBHostDevice", "Keyboard 2  \t");
    sim::plugUSBDevice("IOUSBDevice", "   ");
    sim::plugUSBDevice("IOUSBDevice", QVariant());
    sim::plugUSBDevice("IOUSBDevice", qint64(7));
    sim::plugUSBDevice("IOUSBDevice", "Hub\n");
    sim::plugUSBDevice("IOUSBDevice", "Keyboard 10");
    // Both device classes are scanned. Trailing blanks and tabs go, but a newline stays, as in
    // "Hub\n". Names that are blank, absent or not text are left out, the two "Keyboard 10" become
    // one, and 2 sorts before 10.
    EXPECT_EQ(DeviceWatch::scan(), QStringList({"Hub\n", "Keyboard 2", "Keyboard 10"}));
}

TEST_F(WatchersTest, PluggingTellsOnlyWhenTheListChanges)
{
    sim::plugUSBDevice("IOUSBDevice", "Keyboard");
    auto& watch = DeviceWatch::shared();
    countChanges(watch);
    watch.start();
    watch.start();
    // One start registers two notifications, so a second registration would show as 4.
    EXPECT_EQ(sim::usbNotificationCount(), 2) << "started twice, registered once";
    EXPECT_EQ(watch.attached(), QStringList({"Keyboard"}));
    EXPECT_EQ(changes, 0) << "the first scan tells nobody";

    int second = 0;
    // The id returned by plugging is kept, as only it tells the two identical keyboards apart when
    // one is unplugged.
    fromAnotherThread([&] { second = sim::plugUSBDevice("IOUSBDevice", "Keyboard"); });
    drain();
    EXPECT_EQ(changes, 0) << "a second identical keyboard changes nothing";

    int drive = 0;
    fromAnotherThread([&] { drive = sim::plugUSBDevice("IOUSBDevice", "Drive"); });
    drain();
    EXPECT_EQ(watch.attached(), QStringList({"Drive", "Keyboard"}));
    EXPECT_EQ(changes, 1);

    fromAnotherThread([&] { sim::unplugUSBDevice(second); });
    drain();
    // The other keyboard still accounts for the name, so the list is the same as before.
    EXPECT_EQ(changes, 1);
    fromAnotherThread([&] { sim::unplugUSBDevice(drive); });
    drain();
    EXPECT_EQ(watch.attached(), QStringList({"Keyboard"}));
    EXPECT_EQ(changes, 2);
}

TEST_F(WatchersTest, WithoutANotificationPortNothingIsWatchedUntilALaterStart)
{
    sim::plugUSBDevice("IOUSBDevice", "Keyboard");
    sim::setUSBPortFails(true);
    auto& watch = DeviceWatch::shared();
    watch.start();
    // Without a port, start gives up before it scans, so the plugged keyboard isn't listed. It
    // doesn't count as started either, which lets the later start do the work.
    EXPECT_TRUE(watch.attached().isEmpty());
    EXPECT_EQ(sim::usbNotificationCount(), 0);

    sim::setUSBPortFails(false);
    // Only this one registration fails; the other still goes through and the devices are scanned.
    sim::setUSBRegistrationFails("IOServiceTerminate", true);
    watch.start();
    EXPECT_EQ(watch.attached(), QStringList({"Keyboard"}));
    EXPECT_EQ(sim::usbNotificationCount(), 1) << "a failed registration is skipped";
}

// --- Lock ---

TEST_F(WatchersTest, LockAndSessionNotificationsSetTheStateOnce)
{
    auto& watch = LockWatch::shared();
    countChanges(watch);
    watch.start();
    watch.start();
    auto& distributed = platform::DistributedNotificationCenter::shared();

    distributed.post("com.apple.screenIsLocked");
    fromAnotherThread([] { sim::setSessionActive(false); });
    drain();
    EXPECT_TRUE(watch.isLocked());
    EXPECT_EQ(changes, 1) << "locked, then switched away: one change";

    fromAnotherThread([] { sim::setSessionActive(true); });
    drain();
    // The session's return alone clears the state, though no unlock notice has come: both sources
    // set one shared value. The unlock posted afterwards finds it already false and tells nobody.
    EXPECT_FALSE(watch.isLocked());
    EXPECT_EQ(changes, 2);

    distributed.post("com.apple.screenIsUnlocked");
    drain();
    EXPECT_EQ(changes, 2);
}

} // namespace
} // namespace tumblers
