#pragma once

#include "platform/input/event_taps.h"

#include <QKeySequence>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

class QMenu;

namespace tumblers::platform::sim {

// One item of a menu as it was when the menu popped up.
struct ShownMenuItem {
    QString title;
    bool separator = false;
    bool section = false; // a section header
    bool enabled = true;
    bool checkable = false;
    bool checked = false;
    bool hasIcon = false;
    QString data;
    QKeySequence shortcut;
    QList<ShownMenuItem> submenu;
};

// Offscreen a status item's menu is not drawn: while it is up, `respond` is called with it and may
// pick an item; the menu closes when it returns. Without a responder it closes at once.
void setMenuResponder(std::function<void(QMenu*)> respond);
// The items of the last menu that popped up, as they were then.
QList<ShownMenuItem> lastShownMenu();
// A mouse button's press or release that passed the session's taps reaches the menu bar (main
// thread). A press on another app's item or a system extra opens its menu; a press anywhere else
// closes an open one; this app's items send their action when the button goes up over the item it
// went down on. A strip on a display sends its presses and releases through the taps first.
void deliverMouse(const InputEvent& event);

// Chooses the enabled item at the path of titles ("Switches", "Dark Mode"), opening submenus on the
// way; false when there is none or it is disabled.
bool pickMenuItem(QMenu* menu, const QStringList& path);

} // namespace tumblers::platform::sim
