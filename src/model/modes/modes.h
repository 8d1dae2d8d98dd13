#pragma once

#include "model/modes/mode.h"

#include <QCoro/QCoroTask>
#include <QDateTime>
#include <QHash>
#include <QObject>
#include <QList>
#include <QSet>
#include <QUuid>

#include <optional>

namespace tumblers {

// The modes and their running sessions. So far only what the tumbler store's timed loop uses: the
// sessions' end times and stopping one; the modes themselves come later.
class Modes : public QObject {
    Q_OBJECT
public:
    static Modes& shared();

    // The user's modes in the user's order.
    const QList<Mode>& modes() const { return modes_; }
    void setModes(QList<Mode> modes);
    std::optional<Mode> mode(const QUuid& id) const;

    // The running modes, most recent last.
    const QList<ModeSession>& sessions() const { return sessions_; }
    void setSessions(QList<ModeSession> sessions);
    // The mode of the most recent session; nothing when none runs.
    std::optional<Mode> current() const;
    // The running session of the mode, if any.
    std::optional<ModeSession> session(const QUuid& id) const;
    // The modes being started or stopped right now.
    const QSet<QUuid>& working() const { return working_; }

    // Set at launch when sessions left open by an earlier run were put back; the panel's notice
    // clears it.
    bool recoveredNotice() const { return recoveredNotice_; }
    void setRecoveredNotice(bool shown);

    // When each running mode is to stop by itself.
    const QHash<QUuid, QDateTime>& deadlines() const { return deadlines_; }
    void setDeadlines(QHash<QUuid, QDateTime> deadlines);

    // Stops the mode's session, or starts the mode when it has none; returns at once.
    void toggle(const QUuid& id);
    // Starts a mode with its timer as given; nothing when it runs already.
    QCoro::Task<> start(Mode mode, bool automatically);
    // Ends the mode's running session; nothing when none runs.
    QCoro::Task<> stop(QUuid id, bool byItself);
    // Stops every running session, the most recent first.
    QCoro::Task<> stopAll();
    // At launch: puts back what a session left open by an earlier run recorded.
    QCoro::Task<> recoverIfNeeded();
    // Starts the screen-sharing watch only while a mode or a rule needs it.
    void watchSharing();

Q_SIGNALS:
    void deadlinesChanged();
    void modesChanged();
    void sessionsChanged();
    void recoveredNoticeChanged();
    void stopped(const QUuid& id, bool byItself);

private:
    QHash<QUuid, QDateTime> deadlines_;
    QList<Mode> modes_;
    QList<ModeSession> sessions_;
    bool recoveredNotice_ = false;
    QSet<QUuid> working_;
};

} // namespace tumblers
