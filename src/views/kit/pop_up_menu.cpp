/*
 * Flags the menu for deletion on closing, then shows it without blocking.
 */
#include "views/kit/pop_up_menu.h"

#include <QMenu>

namespace tumblers {

void popUpMenu(QMenu* menu, const QPoint& at)
{
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(at);
}

} // namespace tumblers
