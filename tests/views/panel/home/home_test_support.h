#pragma once

#include "model/catalog/tumbler_id.h"
#include "model/store/tumbler_store.h"

#include <QApplication>
#include <QList>
#include <QSet>

namespace tumblers::testing {

// Hides every tumbler but these, so that a test decides what the home page lists.
inline void showOnly(const QList<TumblerID>& shown)
{
    QSet<TumblerID> hidden;
    for (const TumblerID& id : TumblerID::allCases()) {
        if (!shown.contains(id))
            hidden.insert(id);
    }
    TumblerStore::shared().setHidden(hidden);
    TumblerStore::shared().setFolded({});
}

inline void settle()
{
    for (int i = 0; i < 3; ++i)
        QApplication::processEvents();
}

} // namespace tumblers::testing
