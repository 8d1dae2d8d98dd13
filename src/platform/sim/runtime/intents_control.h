#pragma once

#include <QStringList>

namespace tumblers::platform::sim {

// The app shortcuts' phrases as last expanded, in order.
QStringList expandedPhrases();
// Handles events until every call the system made has ended.
void waitForIntents();

} // namespace tumblers::platform::sim
