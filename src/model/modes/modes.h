#pragma once

#include <QCoro/QCoroTask>
#include <QDateTime>
#include <QHash>
#include <QObject>
#include <QUuid>

namespace tumblers {

// The modes and their running sessions. So far only what the tumbler store's timed loop uses: the
// sessions' end times and stopping one; the modes themselves come later.
class Modes : public QObject {
    Q_OBJECT
public:
    static Modes& shared();

    // When each running mode is to stop by itself.
    const QHash<QUuid, QDateTime>& deadlines() const { return deadlines_; }
    void setDeadlines(QHash<QUuid, QDateTime> deadlines);

    // Ends the mode's running session; nothing when none runs.
    QCoro::Task<> stop(QUuid id, bool byItself);

Q_SIGNALS:
    void deadlinesChanged();
    void stopped(const QUuid& id, bool byItself);

private:
    QHash<QUuid, QDateTime> deadlines_;
};

} // namespace tumblers
