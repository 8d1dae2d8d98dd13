#include "model/modes/modes.h"

#include "support/shared.h"

namespace tumblers {

Modes& Modes::shared()
{
    return Shared::instance<Modes>();
}

void Modes::setDeadlines(QHash<QUuid, QDateTime> deadlines)
{
    if (deadlines_ == deadlines)
        return;
    deadlines_ = std::move(deadlines);
    Q_EMIT deadlinesChanged();
}

QCoro::Task<> Modes::stop(QUuid id, bool byItself)
{
    if (!deadlines_.contains(id))
        co_return;
    deadlines_.remove(id);
    Q_EMIT deadlinesChanged();
    Q_EMIT stopped(id, byItself);
}

} // namespace tumblers
