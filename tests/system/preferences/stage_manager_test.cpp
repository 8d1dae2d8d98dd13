/*
 * Checks three switches against a simulated platform. Stage Manager stores a Boolean and leaves
 * the running apps alone, hidden files change a key and restart the Finder, and the function keys
 * live in two places, the HID system and a preference, with a notification after a change. The
 * simulation can refuse connections or writes and counts open HID connections, so the failure
 * paths are checked for leftovers too.
 */
#include "platform/sim/control.h"
#include "platform/apps/workspace.h"
#include "kit/fixture.h"
#include "kit/clocked_task.h"
#include "system/preferences/function_keys.h"
#include "system/preferences/hidden_files.h"
#include "system/preferences/prefs.h"
#include "system/preferences/stage_manager.h"
#include "support/tumbler_error.h"
#include "kit/tumbler_errors.h"

namespace tumblers {
namespace {

namespace sim = platform::sim;

// Gives the process ID of the first running app with this bundle ID. Comparing it before and after
// a change is how the tests notice a restart.
qint32 stageManagerPidOf(const QString& bundleID)
{
    return platform::Workspace::shared().runningApps(bundleID).value(0).pid;
}

class SystemSwitchesTest : public testing::TumblersTest {};

TEST_F(SystemSwitchesTest, StageManagerWritesItsSettingAndRestartsNothing)
{
    const qint32 dock = stageManagerPidOf("com.apple.dock");
    const qint32 finder = stageManagerPidOf("com.apple.finder");
    EXPECT_FALSE(StageManager::isOn());
    StageManager::set(true);
    EXPECT_EQ(Prefs::get("GloballyEnabled", "com.apple.WindowManager"), QVariant(true));
    EXPECT_TRUE(StageManager::isOn());
    StageManager::set(false);
    EXPECT_EQ(Prefs::get("GloballyEnabled", "com.apple.WindowManager"), QVariant(false));
    EXPECT_FALSE(StageManager::isOn());
    Prefs::set("GloballyEnabled", qint64(1), "com.apple.WindowManager");
    EXPECT_FALSE(StageManager::isOn());
    // A restart would wait on the test clock, so time has to pass before unchanged process IDs
    // prove anything.
    advance(5s);
    EXPECT_EQ(stageManagerPidOf("com.apple.dock"), dock);
    EXPECT_EQ(stageManagerPidOf("com.apple.finder"), finder);
}

TEST_F(SystemSwitchesTest, HiddenFilesWritesTrueOrRemovesTheKeyAndRestartsFinderBothWays)
{
    // The second false turns off what is already off: the key is gone by then, and the Finder
    // still has to restart.
    for (const bool on : {true, false, false}) {
        const qint32 before = stageManagerPidOf("com.apple.finder");
        auto running = testing::startClocked(HiddenFiles::set(on));
        advance(5s);
        ASSERT_TRUE(running.done());
        EXPECT_NE(stageManagerPidOf("com.apple.finder"), before) << "on " << on;
        EXPECT_EQ(Prefs::get("AppleShowAllFiles", "com.apple.finder"), on ? QVariant(true) : QVariant()) << on;
        EXPECT_EQ(HiddenFiles::isOn(), on);
    }
    Prefs::set("AppleShowAllFiles", "YES", "com.apple.finder");
    EXPECT_FALSE(HiddenFiles::isOn());
}

TEST_F(SystemSwitchesTest, FunctionKeysPreferAStoredBooleanOverTheHIDSystem)
{
    const QVariant none;
    // A stored Boolean wins over the HID mode, even where the two disagree. Without one, mode 1
    // alone means standard keys; modes 0 and 2, no mode, a missing service and a refused
    // connection read as false.
    const struct {
        QVariant preference;
        sim::HIDService service;
        std::optional<quint32> mode;
        bool standard;
    } cases[] = {
        {true, sim::HIDService::present, 0u, true},
        {false, sim::HIDService::present, 1u, false},
        {true, sim::HIDService::missing, std::nullopt, true},
        {none, sim::HIDService::present, 1u, true},
        {none, sim::HIDService::present, 0u, false},
        {none, sim::HIDService::present, 2u, false},
        {none, sim::HIDService::present, std::nullopt, false},
        {none, sim::HIDService::missing, 1u, false},
        {none, sim::HIDService::refusesConnection, 1u, false},
        {qint64(1), sim::HIDService::present, 0u, false},  // no Boolean: the HID system decides
        {"true", sim::HIDService::present, 1u, true},
    };
    for (const auto& c : cases) {
        // Preference, service and mode are all set again for each row, so no row inherits anything
        // from the one before.
        Prefs::set("com.apple.keyboard.fnState", c.preference, Prefs::global);
        sim::setHIDService(c.service);
        sim::setHIDParameter("HIDFKeyMode", c.mode);
        EXPECT_EQ(FunctionKeys::isStandard(), c.standard)
            << c.preference.toString().toStdString() << " service " << int(c.service) << " mode "
            << (c.mode ? int(*c.mode) : -1);
        EXPECT_EQ(sim::openHIDConnections(), 0);
    }
}

TEST_F(SystemSwitchesTest, FunctionKeysSetTheHIDSystemThenThePreferenceThenTellTheSystem)
{
    FunctionKeys::set(true);
    // True is written as mode 1 and false as mode 0, matching how isStandard() reads the mode.
    EXPECT_EQ(sim::hidParameter("HIDFKeyMode"), 1u);
    EXPECT_EQ(Prefs::get("com.apple.keyboard.fnState", Prefs::global), QVariant(true));
    FunctionKeys::set(false);
    EXPECT_EQ(sim::hidParameter("HIDFKeyMode"), 0u);
    EXPECT_EQ(Prefs::get("com.apple.keyboard.fnState", Prefs::global), QVariant(false));
    const auto posts = sim::distributedPosts();
    // Two calls to set() give two posts. They carry no object or user info, so a listener has to
    // read the new state for itself.
    ASSERT_EQ(posts.size(), 2);
    for (const auto& post : posts) {
        EXPECT_EQ(post.name, QString("com.apple.keyboard.fnstatedidchange"));
        EXPECT_TRUE(post.object.isEmpty());
        EXPECT_TRUE(post.userInfo.isEmpty());
    }
    EXPECT_EQ(sim::openHIDConnections(), 0);
}

TEST_F(SystemSwitchesTest, AHIDSystemThatRefusesLeavesThePreferenceAndSaysSo)
{
    // The rows fail at successive steps: finding the service, connecting to it and writing the
    // parameter. None may leave a stored preference or a post behind, or the preference would
    // claim a mode the keyboard doesn't have.
    const struct {
        const char* name;
        sim::HIDService service;
        bool writesFail;
    } cases[] = {
        {"no service", sim::HIDService::missing, false},
        {"connection refused", sim::HIDService::refusesConnection, false},
        {"parameter refused", sim::HIDService::present, true},
    };
    for (const auto& c : cases) {
        sim::setHIDService(c.service);
        sim::setHIDParameterWritesFail(c.writesFail);
        const std::optional<TumblerError> error = testing::tumblerErrorOf([&] { FunctionKeys::set(true); });
        ASSERT_TRUE(error) << c.name << ": no error";
        EXPECT_EQ(error->kind(), TumblerError::Kind::failed) << c.name;
        EXPECT_EQ(error->errorDescription(), QString("macOS didn't accept the change.")) << c.name;
        EXPECT_EQ(sim::hidParameter("HIDFKeyMode"), 0u) << c.name;
        EXPECT_FALSE(Prefs::get("com.apple.keyboard.fnState", Prefs::global).isValid()) << c.name;
        EXPECT_TRUE(sim::distributedPosts().isEmpty()) << c.name;
        // In the last row the connection was open when the write failed, so the error path has to
        // close it as well.
        EXPECT_EQ(sim::openHIDConnections(), 0) << c.name;
    }
}

} // namespace
} // namespace tumblers
