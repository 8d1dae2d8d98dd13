/*
 * Checks the simulated System Settings: how an address is turned into a pane, how its window
 * looks, and how its switch changes the permissions the app reads. The tests open addresses
 * through the shared Workspace, the same entry that web and mail addresses take, and then read the
 * window from SystemSettingsWindow::current(). Permissions are read back through the platform's
 * own queries, so the switch and the state behind it are compared independently. Closing the
 * window is seen from the app's side, as a notification that it became active.
 */
#include "kit/fixture.h"

#include "platform/apps/application.h"
#include "platform/apps/system_settings.h"
#include "platform/apps/workspace.h"
#include "platform/devices/location.h"
#include "platform/devices/radios.h"
#include "platform/input/accessibility.h"
#include "platform/sim/apps/workspace_control.h"
#include "support/notification_center.h"
#include "views/kit/theme.h"
#include "views/kit/switch_toggle.h"
#include "views/system_settings/system_settings_window.h"

#include <QGuiApplication>
#include <QScreen>
#include <QTest>

#include <cstdlib>

namespace tumblers {
namespace {

using platform::Privacy;
using platform::SystemSettings::isGranted;

class SystemSettingsTest : public testing::TumblersTest {
protected:
    // Opens the address as a button of the app does; the window it showed.
    static SystemSettingsWindow* open(const QString& address)
    {
        // A fatal assertion can't be used in a function that returns a value, so a failed opening
        // is recorded here and the callers test the pointer before they use it.
        EXPECT_TRUE(platform::Workspace::shared().openURL(QUrl(address)));
        return SystemSettingsWindow::current();
    }
};

// Every address the app links to names its pane; the privacy panes grant their permission.
TEST_F(SystemSettingsTest, AddressesNameTheirPanes)
{
    // Stands alone as a case too: without an anchor it names the Privacy & Security pane itself,
    // with no section above it and no permission.
    const QString security = QStringLiteral("x-apple.systempreferences:com.apple.preference.security");
    struct Case {
        QString address;
        const char* title;
        const char* section;
        std::optional<Privacy> privacy;
    };
    // The last case is an identifier with no known pane; it still opens, with the identifier as
    // its title.
    const Case cases[] = {
        {security + "?Privacy_Accessibility", "Accessibility", "Privacy & Security", Privacy::accessibility},
        {security + "?Privacy_Automation", "Automation", "Privacy & Security", Privacy::automation},
        {security + "?Privacy_Bluetooth", "Bluetooth", "Privacy & Security", Privacy::bluetooth},
        {security + "?Privacy_AllFiles", "Full Disk Access", "Privacy & Security", Privacy::fullDiskAccess},
        {security + "?Privacy_LocationServices", "Location Services", "Privacy & Security", Privacy::locationServices},
        {security, "Privacy & Security", "", std::nullopt},
        {"x-apple.systempreferences:com.apple.preferences.softwareupdate", "Software Update", "", std::nullopt},
        {"x-apple.systempreferences:com.apple.LoginItems-Settings.extension", "Login Items", "", std::nullopt},
        {"x-apple.systempreferences:com.example.unknown", "com.example.unknown", "", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.address.toStdString());
        // Resolves the address without opening anything; the window opened next is held against
        // the same row, so the two can't drift apart.
        const auto pane = platform::SystemSettings::pane(QUrl(c.address));
        ASSERT_TRUE(pane);
        EXPECT_EQ(pane->title, c.title);
        EXPECT_EQ(pane->section, c.section);
        EXPECT_EQ(pane->privacy, c.privacy);

        SystemSettingsWindow* window = open(c.address);
        ASSERT_TRUE(window);
        EXPECT_TRUE(window->isVisible());
        EXPECT_EQ(window->windowTitle(), "System Settings");
        EXPECT_EQ(window->paneTitle(), c.title);
        // The switch exists exactly where the pane stands for a permission, so appSwitch() is null
        // for the others.
        EXPECT_EQ(window->appSwitch() != nullptr, c.privacy.has_value());
    }
    // The scheme decides, not the query: a web address with a known anchor gives no pane.
    EXPECT_FALSE(platform::SystemSettings::pane(QUrl("https://example.com/?Privacy_Accessibility")));
}

// The window opens in the middle of the screen, clear of the menu bar.
TEST_F(SystemSettingsTest, OpensInTheMiddleOfTheScreen)
{
    SystemSettingsWindow* window = open("x-apple.systempreferences:com.apple.preference.security?Privacy_Accessibility");
    ASSERT_TRUE(window);
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    EXPECT_TRUE(screen.contains(window->geometry()));
    // The distance adds the horizontal and the vertical offset: 10 across and 6 down make 16 and
    // pass, 10 and 7 do not.
    EXPECT_LE((window->geometry().center() - screen.center()).manhattanLength(), 16)
        << window->geometry().x() << "," << window->geometry().y() << " on " << screen.width() << "x" << screen.height();
}

// A hairline marks the window's edge, in dark and in light: over Settings, whose ground it shares, it
// reads as a window of its own.
TEST_F(SystemSettingsTest, AHairlineMarksTheWindowsEdge)
{
    SystemSettingsWindow* window = open("x-apple.systempreferences:com.apple.preference.security?Privacy_Accessibility");
    ASSERT_TRUE(window);
    for (const bool dark : {true, false}) {
        SCOPED_TRACE(dark);
        // Set on the window itself, so both appearances are drawn without changing the app's
        // preference.
        Environment::setDark(window, dark);
        // Grabbing renders the widget alone, so the line has to be drawn by the window and can't
        // come from a desktop frame.
        const QImage image = window->grab().toImage();
        const int middle = image.width() / 2;
        for (const QPoint& edge : {QPoint(middle, 0), QPoint(middle, image.height() - 1), QPoint(0, image.height() / 2),
                                   QPoint(image.width() - 1, image.height() / 2)}) {
            // Moves four pixels inward from whichever side the point lies on: the top point
            // (middle, 0) is compared with (middle, 4), the right one at width - 1 with width - 5.
            const QPoint inside = edge + QPoint(edge.x() == 0 ? 4 : edge.x() == image.width() - 1 ? -4 : 0,
                                                edge.y() == 0 ? 4 : edge.y() == image.height() - 1 ? -4 : 0);
            // Gray values run from 0 to 255. The absolute difference lets the line be lighter or
            // darker than the ground, as long as it stands out by 12.
            EXPECT_GE(std::abs(qGray(image.pixel(edge)) - qGray(image.pixel(inside))), 12)
                << edge.x() << "," << edge.y();
        }
    }
}

// The switch beside Tumblers grants the permission in the Mac and withdraws it.
TEST_F(SystemSettingsTest, TheSwitchGrantsAndWithdraws)
{
    // Asks the platform query of each area where there is one, so a switch that changed just its
    // own record would fail. Automation and full disk access leave the switch and are answered by
    // isGranted().
    const auto granted = [](Privacy privacy) {
        switch (privacy) {
        case Privacy::accessibility:
            return platform::Accessibility::isTrusted(false);
        case Privacy::bluetooth:
            // Any other authorization, an undecided one included, counts as not granted.
            return platform::BluetoothDevices::authorization() == platform::BluetoothAuthorization::allowedAlways;
        case Privacy::locationServices:
            return platform::locationAllowsNetworkName();
        case Privacy::automation:
        case Privacy::fullDiskAccess:
            break;
        }
        return isGranted(privacy);
    };
    const std::pair<const char*, Privacy> panes[] = {
        {"Privacy_Accessibility", Privacy::accessibility}, {"Privacy_Bluetooth", Privacy::bluetooth},
        {"Privacy_LocationServices", Privacy::locationServices}, {"Privacy_AllFiles", Privacy::fullDiskAccess},
        {"Privacy_Automation", Privacy::automation}};
    for (const auto& [anchor, privacy] : panes) {
        SCOPED_TRACE(anchor);
        SystemSettingsWindow* window =
            open(QStringLiteral("x-apple.systempreferences:com.apple.preference.security?") + anchor);
        ASSERT_TRUE(window && window->appSwitch());
        // The starting state is read, not assumed, so the test holds from either side: from false
        // the clicks lead to true and back to false. The second click also leaves the permission
        // as it was found.
        const bool before = granted(privacy);
        EXPECT_EQ(window->appSwitch()->isOn(), before);
        window->appSwitch()->click();
        EXPECT_EQ(granted(privacy), !before);
        EXPECT_EQ(window->appSwitch()->isOn(), !before);
        window->appSwitch()->click();
        EXPECT_EQ(granted(privacy), before);
    }
}

// Leaving System Settings brings the app back, which then reads its trust again.
TEST_F(SystemSettingsTest, ClosingItBringsTheAppBack)
{
    int back = 0;
    QObject receiver;
    // Observed before the window opens, so an activation sent at the wrong moment, on opening,
    // would raise the count above the one expected.
    NotificationCenter::defaultCenter().observe(platform::Application::didBecomeActiveNotification(), &receiver,
                                                [&](const Notification&) { ++back; });
    SystemSettingsWindow* window =
        open(QStringLiteral("x-apple.systempreferences:com.apple.preference.security?Privacy_Accessibility"));
    ASSERT_TRUE(window);
    QTest::keyClick(window, Qt::Key_Escape);
    // Runs the queued work of closing before the count and current() are read.
    drain();
    EXPECT_EQ(back, 1);
    EXPECT_FALSE(SystemSettingsWindow::current());
}

// A web or mail address goes to the desktop's handler; where there is none, opening it fails.
TEST_F(SystemSettingsTest, WebAddressesNeedAHandler)
{
    // Plays a desktop without a handler. The refused addresses must not be recorded as opened
    // either.
    platform::sim::setHostOpens(false);
    EXPECT_FALSE(platform::Workspace::shared().openURL(QUrl("https://example.com/changelog")));
    EXPECT_FALSE(platform::Workspace::shared().openURL(QUrl("mailto:help@example.com")));
    EXPECT_TRUE(platform::sim::openedURLs().isEmpty());
    platform::sim::setHostOpens(true);
    EXPECT_TRUE(platform::Workspace::shared().openURL(QUrl("https://example.com/changelog")));
    // One entry, not three: the two refused addresses were not kept to be opened later.
    EXPECT_EQ(platform::sim::openedURLs().size(), 1);
}

} // namespace
} // namespace tumblers
