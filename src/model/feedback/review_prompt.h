#pragma once

#include <QDateTime>
#include <QObject>

namespace tumblers {

// When the panel asks for a review: a week after the clock started, unless the user wrote one or
// dismissed the ask for this major version. Main actor.
class ReviewPrompt : public QObject {
    Q_OBJECT
public:
    static ReviewPrompt& shared();

    bool isDue(const QDateTime& now) const;
    // Stores `now` under "reviewClockStart" unless a date is stored there already.
    void startClock(const QDateTime& now);
};

} // namespace tumblers
