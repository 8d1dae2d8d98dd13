#pragma once

#include "model/catalog/tumbler_id.h"

#include <functional>

class QAction;
class QMenu;
class QWidget;

namespace tumblers {

// The context menu of a tumbler's tile or row: turn it on or off (or run it, or choose), a turn-off
// time, its options, and the shelf it sits on.
namespace TumblerMenuItems {
// Adds the items to `menu`, reading the tumbler's state now.
void fill(QMenu* menu, const TumblerID& id, const std::function<void()>& open);
// A new menu with the items, drawn by the kit's style in the appearance of `parent`.
QMenu* make(const TumblerID& id, const std::function<void()>& open, QWidget* parent);
// Whether the submenu of `action` in `menu` opens (or will open) to the menu's left, where its item's
// arrow points (`KitStyle::submenuOpensLeft`).
bool opensLeft(const QMenu* menu, const QAction* action);
} // namespace TumblerMenuItems

// The buttons that move a tumbler to each shelf but its own: "Pin to Overview", "Take Off the
// Overview", "Hide from the Dropdown".
namespace ShelfButtons {
void add(QMenu* menu, const TumblerID& id);
} // namespace ShelfButtons

} // namespace tumblers
