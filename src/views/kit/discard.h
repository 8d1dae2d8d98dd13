#pragma once

class QLayout;
class QWidget;

namespace tumblers {

// Takes `widget` out of view and out of its parent now, and deletes it once control is back in the
// event loop. A control may so replace the view it sits in from one of its own events (a click, a
// menu's item, a key): the event then returns into a widget that is still whole.
void discard(QWidget* widget);

// Empties `layout`: its widgets are discarded, its inner layouts emptied and deleted.
void discardItems(QLayout* layout);

} // namespace tumblers
