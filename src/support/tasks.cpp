/*
 * Reaches the text of a held exception by rethrowing it and catching it here; `error` must not be
 * null.
 */
#include "support/tasks.h"
#include "support/logging.h"

#include <QtGlobal>

namespace tumblers {

void logTaskError(std::exception_ptr error)
{
    try {
        std::rethrow_exception(std::move(error));
    } catch (const std::exception& e) {
        qCWarning(logTasks, "task ended with an error: %s", e.what());
    } catch (...) {
        qCWarning(logTasks, "task ended with an error: unknown error");
    }
}

} // namespace tumblers
