#include "support/tasks.h"

#include <QtGlobal>

namespace tumblers::detail {

void reportTaskError(const char* what)
{
    qWarning("task ended with an error: %s", what);
}

} // namespace tumblers::detail
