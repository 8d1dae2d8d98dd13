#pragma once

class QMenu;
class QPoint;

namespace tumblers {

// Shows `menu` at `at` (global) and returns at once; the menu deletes itself once it has closed. No
// loop of the menu's own runs, so a chosen item's work runs from the menu's event after the menu has
// closed and after the event that opened it has returned: the item may replace the widget the menu
// was opened from (`discard`), which then goes once control is back in the event loop.
void popUpMenu(QMenu* menu, const QPoint& at);

} // namespace tumblers
