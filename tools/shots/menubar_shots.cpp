// The menu bar with the status item in its states, the drop-down panel and the screen with both.

#include "shots.h"

#include "backdrop.h"

#include "model/app/preferences.h"
#include "model/modes/modes.h"
#include "model/store/tumbler_store.h"
#include "platform/sim/input/accessibility_control.h"
#include "platform/apps/process_info.h"
#include "platform/apps/workspace.h"
#include "support/tumbler_error.h"
#include "platform/sim/screens/menu_bar_control.h"
#include "platform/sim/input/event_monitors_control.h"
#include "platform/sim/input/event_taps_control.h"
#include "system/apps/clock_relay.h"
#include "system/apps/menu_bar_icons.h"
#include "platform/screens/status_bar.h"
#include "support/clock.h"
#include "system/input/keyboard_lock.h"
#include "system/preferences/prefs.h"
#include "views/menubar/anchored_panel.h"
#include "views/menubar/status_item_controller.h"

#include <QApplication>
#include <cstdio>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QPainter>
#include <QScreen>
#include <QWidget>

namespace tumblers::shots {

namespace {

void systemDark(bool dark)
{
    Prefs::set(QStringLiteral("AppleInterfaceStyle"), dark ? QVariant(QStringLiteral("Dark")) : QVariant(), Prefs::global);
}

void menubarSettle(int milliseconds = 0)
{
    QElapsedTimer timer;
    timer.start();
    do
        QApplication::processEvents(QEventLoop::AllEvents, 20);
    while (timer.elapsed() < milliseconds);
}

// The desktop picture: a window under all others that fills the screen.
class Desktop : public QWidget {
public:
    explicit Desktop(QScreen* screen)
        : QWidget(nullptr, Qt::FramelessWindowHint | Qt::WindowStaysOnBottomHint | Qt::WindowDoesNotAcceptFocus)
    {
        setAttribute(Qt::WA_ShowWithoutActivating);
        setGeometry(screen->geometry());
        show();
        menubarSettle(100);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        paintSky(painter, rect(), true);
    }
};

// The right end of the menu bar, where the status items stand.
QImage menuBar()
{
    StatusItemController::shared().start();
    menubarSettle();
    QWidget* strip = platform::StatusBar::system().strip();
    constexpr int width = 320;
    return grab(strip, QRect(strip->width() - width, 0, width, strip->height()));
}

QImage runningMode()
{
    // A mode that stops by itself in 25 minutes counts down.
    Mode work{QUuid::createUuid(), QStringLiteral("Deep Work"), QStringLiteral("brain"), ModeTint::indigo};
    work.timer = OffTimer::after(25);
    Modes::shared().setModes({work});
    Modes::shared().toggle(work.id);
    menubarSettle(50);
    return menuBar();
}

// Wi-Fi and one app hidden while the menu-bar tumbler hides icons; the sections are stored before
// the app reads them.
void chooseIcons()
{
    // The Mac starts (on a real display with its full menu bar) before the app looks for its parts.
    platform::Workspace::shared().currentApp();
    Prefs::set(QStringLiteral("menuBarSections"),
               QVariantMap{{QStringLiteral("com.apple.menuextra.wifi"), QStringLiteral("hidden")},
                           {QStringLiteral("com.northpeak.Lantern"), QStringLiteral("hidden")}},
               platform::appDomain());
    platform::sim::setAccessibilityTrusted(true);
}

void hideChosenIcons()
{
    try {
        TumblerStore::shared().menuBarIcons().show();
    } catch (const TumblerError& error) {
        std::fprintf(stderr, "shots: %s\n", error.what());
    }
}

// The whole strip of a Mac's menu bar with other apps' icons, optionally with icons hidden and then
// something done to them.
QImage iconsStrip(bool hiding, const std::function<void(MenuBarIcons&)>& then = {})
{
    platform::sim::installMenuBar();
    platform::sim::installMenuBarHiding();
    chooseIcons();
    StatusItemController::shared().start();
    if (hiding)
        hideChosenIcons();
    if (then) {
        then(TumblerStore::shared().menuBarIcons());
        menubarSettle(400);
    }
    menubarSettle();
    QWidget* strip = platform::StatusBar::system().strip();
    constexpr int width = 560;
    return grab(strip, QRect(strip->width() - width, 0, width, strip->height()));
}

// The whole screen with the Mac's menu bar, optionally with icons hidden and then something done to
// them.
QImage iconsScreen(bool hiding, const std::function<void(MenuBarIcons&)>& then = {})
{
    QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen)
        return QImage();
    chooseIcons();
    Desktop desktop(screen);
    StatusItemController::shared().start();
    if (hiding)
        hideChosenIcons();
    menubarSettle(300);
    if (then) {
        then(TumblerStore::shared().menuBarIcons());
        menubarSettle(1600);
    }
    return screen->grabWindow(0).toImage();
}

// The panel as it first opens, in the appearance and surface given.
QImage panel(Preferences::Appearance appearance, bool glass)
{
    Preferences::shared().setAppearance(appearance);
    Preferences::shared().setGlass(glass);
    StatusItemController& controller = StatusItemController::shared();
    controller.start();
    // Opened as a click opens it, so that it is placed and sized as a person sees it.
    controller.open();
    menubarSettle(600);
    return grab(controller.panel()->panel());
}

const bool menubarAdded = [] {
    add({QStringLiteral("menubar-plain"), [] {
             systemDark(false);
             return menuBar();
         }});
    add({QStringLiteral("menubar-plain-dark"), [] {
             systemDark(true);
             return menuBar();
         }});
    add({QStringLiteral("menubar-keyboard-locked"), [] {
             systemDark(false);
             platform::sim::setAccessibilityTrusted(true); // the lock holds keys back through a tap
             TumblerStore::shared().keyboardLock().lock();
             return menuBar();
         }});
    add({QStringLiteral("menubar-mode-running"), [] {
             systemDark(false);
             return runningMode();
         }});
    add({QStringLiteral("menubar-mode-running-dark"), [] {
             systemDark(true);
             return runningMode();
         }});
    add({QStringLiteral("panel-first-start-dark-glass"), [] { return panel(Preferences::Appearance::dark, true); }});
    add({QStringLiteral("panel-first-start-dark-solid"), [] { return panel(Preferences::Appearance::dark, false); }});
    add({QStringLiteral("panel-first-start-light-glass"), [] { return panel(Preferences::Appearance::light, true); }});
    add({QStringLiteral("panel-first-start-light-solid"), [] { return panel(Preferences::Appearance::light, false); }});
    for (const bool dark : {false, true}) {
        const QString suffix = dark ? QStringLiteral("-dark") : QString();
        add({QStringLiteral("menubar-icons") + suffix, [dark] {
                 systemDark(dark);
                 return iconsStrip(false);
             }});
        add({QStringLiteral("menubar-icons-hiding") + suffix, [dark] {
                 systemDark(dark);
                 return iconsStrip(true);
             }});
        add({QStringLiteral("menubar-icons-revealed") + suffix, [dark] {
                 systemDark(dark);
                 return iconsStrip(true, [](MenuBarIcons& icons) { icons.toggleRevealed(false); });
             }});
    }
    add({QStringLiteral("screen-menubar-icons"), [] { return iconsScreen(false); }, true});
    add({QStringLiteral("screen-menubar-icons-hiding"), [] { return iconsScreen(true); }, true});
    // Resting on the mark: the hidden ones come back and the mark fades.
    add({QStringLiteral("screen-menubar-icons-hover"),
         [] {
             return iconsScreen(true, [](MenuBarIcons& icons) {
                 if (platform::StatusItem* mark = icons.mark())
                     platform::sim::movePointerInOtherApp(mark->windowFrame().value_or(QRectF()).center());
             });
         },
         true});
    add({QStringLiteral("screen-menubar-icons-pinned-all"), [] {
             Prefs::set(QStringLiteral("menuBarSections"),
                        QVariantMap{{QStringLiteral("com.apple.menuextra.wifi"), QStringLiteral("hidden")},
                                    {QStringLiteral("com.northpeak.Lantern"), QStringLiteral("alwaysHidden")}},
                        platform::appDomain());
             return iconsScreen(true, [](MenuBarIcons& icons) { icons.toggleRevealed(true); });
         }, true});
    // A click on the clock while icons are hidden: its menu opens through the relay, the rest stays away.
    add({QStringLiteral("screen-menubar-clock-menu"),
         [] {
             return iconsScreen(true, [](MenuBarIcons& icons) {
                 if (ClockRelay* relay = icons.clockRelay(); relay && !relay->frames().isEmpty())
                     platform::sim::inject(platform::InputEvent::mouse(platform::eventType::leftMouseDown,
                                                                       relay->frames().first().center()));
             });
         },
         true});
    // The whole screen with the strip and the open panel over a desktop picture, on a real display.
    add({QStringLiteral("screen-panel-open"),
         [] {
             QScreen* screen = QGuiApplication::primaryScreen();
             if (!screen)
                 return QImage();
             Desktop desktop(screen);
             StatusItemController& controller = StatusItemController::shared();
             controller.start();
             menubarSettle(300);
             controller.open();
             menubarSettle(600);
             return screen->grabWindow(0).toImage();
         },
         true});
    return true;
}();

} // namespace

} // namespace tumblers::shots
