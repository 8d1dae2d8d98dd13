#pragma once

#include "platform/screens/status_bar.h"

#include <QString>
#include <QStringList>

#include <optional>

namespace tumblers::platform::sim {

// The system's menu-bar agent ("com.apple.MenuBarAgent", an accessory app) starts running. Its
// accessibility tree follows the menu bar: an "AXMenuBar" child whose grandchildren are the system
// extras (owners beginning "com.apple.menuextra."), then one "AXWindow" child per other status item
// whose grandchild is the item, owned by its app's process. Frames are in Qt's global space.
void startMenuBarAgent();
// The agent's process; 0 when it is not running.
qint32 menuBarAgentPid();

// A system extra drawn as a symbol, with the description Accessibility reads ("Battery, 80 percent").
StatusItem* addMenuExtra(const QString& identifier, const QString& symbol, const QString& description);
// An app's status item: a symbol image (none: no image), a title, and the texts Accessibility reads
// as "AXDescription" and "AXHelp".
StatusItem* addAppStatusItem(const QString& bundleID, const QString& symbol, const QString& title,
                             const QString& description = {}, const QString& help = {});

// The menu of another app's item or of a system extra opens: a window of the pop-up menu layer (101)
// owned by the item's process (the agent's for an extra), drawn under the item. A press of the item's
// button or "AXPress" on its element opens it (a press of the button while it is open closes it); one
// menu is open at a time. While open it holds the keyboard and the mouse (`holdInput`): Escape closes
// it, and a press outside it closes it and reaches nothing else of the app's; one on another item of
// the bar opens that item at once.
void openItemMenu(StatusItem* item);
// A press somewhere on the screen (the Mac's coordinates): an open menu closes unless the press is in it.
void pressedAt(const QPointF& location);
// The owner of the item whose menu is open, and its window's number; none while no menu is open.
std::optional<QString> openMenuOwner();
StatusItem* openMenuItem();
std::optional<qint64> openMenuWindow();
void closeMenu();

// A Mac's menu bar: the agent, the clock (date and time), the system extras, three running apps of
// our own invention (one with two items, one titled with its name, one with a blank title and a
// description) and the text input menu (the app "com.apple.TextInputMenuAgent").
void installMenuBar();

// The private framework that hides menu-bar icons: its library at the Mac's path and its
// configuration and assertion classes. The agent applies the newest active assertion: an icon
// allowed neither by its system item code (0 to 8) nor by its app's bundle identifier leaves the
// bar and the tree, the rest close up; invalidating the last brings them all back.
void installMenuBarHiding();
// Takes the framework's library away again.
void removeMenuBarHiding();

enum class MenuBarHidingFault {
    none,
    allocFails,      // the configuration class's "alloc" answers nil
    initFails,       // its initialiser answers nil
    newFails,        // the assertion class's "new" answers nil
    completionError, // activation calls the completion later, from another thread, with an error
};
void setMenuBarHidingFault(MenuBarHidingFault fault);
// The sentence that completionError hands over.
inline constexpr const char* menuBarHidingError = "The menu bar agent refused the assertion.";
// Waits until every completion sent from another thread has run.
void finishMenuBarCompletions();

// What the agent was asked, oldest first: "activate <n> [0,1,…] [com.a,…]" and "invalidate <n>",
// where n numbers the assertions from 1.
QStringList menuBarAssertions();

} // namespace tumblers::platform::sim
