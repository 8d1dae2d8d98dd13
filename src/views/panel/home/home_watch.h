#pragma once

#include <QObject>
#include <QTimer>

namespace tumblers {

// One listener for everything a tumbler's tile or row shows, so that each cell connects once: it
// says `changed` whenever the store changes something a cell may show, and every 15 s while some
// tumbler has an off-time (its relative time moves on).
class HomeWatch : public QObject {
    Q_OBJECT
public:
    static HomeWatch& shared();
    HomeWatch();

Q_SIGNALS:
    void changed();

private:
    void followDeadlines();

    QTimer tick_;
};

} // namespace tumblers
