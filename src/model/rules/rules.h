#pragma once

#include <QObject>

namespace tumblers {

// The user's rules. So far only their start at launch; the rules themselves come later.
class Rules : public QObject {
    Q_OBJECT
public:
    static Rules& shared();

    // Starts the watchers, observers and the 15 s timer that re-evaluate the rules.
    void start();
    bool isStarted() const { return started_; }

private:
    bool started_ = false;
};

} // namespace tumblers
