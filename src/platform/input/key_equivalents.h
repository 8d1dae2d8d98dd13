#pragma once

#include <QKeySequence>
#include <qnamespace.h>

namespace tumblers::platform {

// A menu's or a button's key equivalent with the Command key, as the keyboard delivers it.
QKeySequence commandKey(Qt::Key key);

} // namespace tumblers::platform
