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

void Modes::setModes(QList<Mode> modes)
{
    if (modes_ == modes)
        return;
    modes_ = std::move(modes);
    Q_EMIT modesChanged();
}

std::optional<Mode> Modes::mode(const QUuid& id) const
{
    for (const Mode& mode : modes_) {
        if (mode.id == id)
            return mode;
    }
    return std::nullopt;
}

void Modes::setSessions(QList<ModeSession> sessions)
{
    if (sessions_ == sessions)
        return;
    sessions_ = std::move(sessions);
    Q_EMIT sessionsChanged();
}

std::optional<Mode> Modes::current() const
{
    return sessions_.isEmpty() ? std::nullopt : mode(sessions_.last().id);
}

void Modes::setRecoveredNotice(bool shown)
{
    if (recoveredNotice_ == shown)
        return;
    recoveredNotice_ = shown;
    Q_EMIT recoveredNoticeChanged();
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
