#include "views/kit/discard.h"

#include <QLayout>
#include <QWidget>

namespace tumblers {

void discard(QWidget* widget)
{
    if (!widget)
        return;
    widget->hide();
    // Out of the tree at once, so that neither its parent's layout nor a search of the parent's
    // children meets it again.
    widget->setParent(nullptr);
    widget->deleteLater();
}

void discardItems(QLayout* layout)
{
    if (!layout)
        return;
    while (QLayoutItem* item = layout->takeAt(0)) {
        if (QWidget* widget = item->widget()) {
            discard(widget);
        } else if (QLayout* inner = item->layout()) {
            discardItems(inner);
        }
        delete item;
    }
}

} // namespace tumblers
