#pragma once

class QAction;
class QMenu;
class QWidget;

namespace tumblers {

class StatusItemController;

// The menu of a right click on the status item, built afresh from the state at the click: the app's
// name and version, a start or stop item per mode, the "Switches" submenu of every available tumbler by
// group, and the app's commands. Items carry their subject as a string in `data()`; their enabled flags
// are set here and nowhere else.
namespace StatusMenu {
QMenu* make(StatusItemController& controller, QWidget* parent = nullptr);
// The "Switches" submenu alone.
QMenu* makeSwitches(StatusItemController& controller, QWidget* parent);
} // namespace StatusMenu

} // namespace tumblers
