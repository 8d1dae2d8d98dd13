#pragma once

#include <QCoro/QCoroTask>

namespace tumblers {

// The 3-2-1 countdown shown before a mode starts. So far it only keeps the time: the window itself
// comes with the screen effects.
class Countdown {
public:
    // Counts 3, 2, 1 one second apart, then returns; at once when there is no main screen.
    QCoro::Task<> run();
    // The number on screen now; 0 while no countdown runs.
    int showing() const { return showing_; }

private:
    int showing_ = 0;
};

} // namespace tumblers
