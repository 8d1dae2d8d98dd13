#include "model/modes/modes.h"

#include "support/clock.h"
#include "support/shared.h"
#include "support/tasks.h"

namespace tumblers {

const QUuid Mode::recordingID = QUuid(QStringLiteral("{6f1c3a52-7a1e-4d0b-9a7e-5e2f0c4b7d11}"));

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

std::optional<ModeSession> Modes::session(const QUuid& id) const
{
    for (const ModeSession& running : sessions_) {
        if (running.id == id)
            return running;
    }
    return std::nullopt;
}

void Modes::toggle(const QUuid& id)
{
    startTask([this, id]() -> QCoro::Task<> {
        if (session(id)) {
            co_await stop(id, false);
        } else if (const auto found = mode(id)) {
            co_await start(*found, false);
        }
    });
}

QCoro::Task<> Modes::start(Mode mode, bool automatically)
{
    Q_UNUSED(automatically);
    if (session(mode.id) || working_.contains(mode.id))
        co_return;
    const QDateTime now = Clock::now();
    QList<ModeSession> running = sessions_;
    running.append({mode.id, now});
    setSessions(running);
    if (const auto deadline = mode.timer.deadline(now)) {
        QHash<QUuid, QDateTime> ends = deadlines_;
        ends.insert(mode.id, *deadline);
        setDeadlines(ends);
    }
}

QCoro::Task<> Modes::stop(QUuid id, bool byItself)
{
    if (!session(id) && !deadlines_.contains(id))
        co_return;
    QList<ModeSession> rest = sessions_;
    rest.removeIf([&](const ModeSession& s) { return s.id == id; });
    setSessions(rest);
    if (deadlines_.remove(id))
        Q_EMIT deadlinesChanged();
    Q_EMIT stopped(id, byItself);
}

QCoro::Task<> Modes::stopAll()
{
    while (!sessions_.isEmpty()) {
        const QUuid id = sessions_.last().id;
        co_await stop(id, false);
    }
}

QCoro::Task<> Modes::recoverIfNeeded()
{
    co_return;
}

void Modes::watchSharing() {}

} // namespace tumblers
