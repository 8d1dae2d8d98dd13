/*
 * Hashes a page from its kind first, then its id, so home, which has no id, needs only the kind.
 */
#include "views/panel/panel_page.h"

#include <QHash>

namespace tumblers {

size_t PanelPage::hash(size_t seed) const
{
    seed = ::qHash(quint64(value_.index()), seed);
    if (const TumblerID* id = tumblerID())
        return ::qHash(id->rawValue(), seed);
    if (const QUuid* id = modeID())
        return ::qHash(*id, seed);
    return seed;
}

} // namespace tumblers
