#pragma once

#include <QDateTime>
#include <QObject>
#include <QString>

#include <optional>

namespace tumblers {

// When the panel asks for a review: seven whole days after the clock started, unless a review was
// sent from this Mac or the user chose "Not now" in this major version. Its lasting state lives in the
// app's defaults; `formRequested` and `revision` live for the run. Main actor.
class ReviewPrompt : public QObject {
    Q_OBJECT
public:
    static ReviewPrompt& shared();

    // Starts the review clock at `now` unless a value (of any type) is stored under "reviewClockStart".
    void startClock(const QDateTime& now);
    bool isDue(const QDateTime& now) const;
    // "Not now": hides the ask until a version with a higher major number.
    void dismiss();
    // A review was sent: the ask never returns.
    void markSent();

    // The first non-empty piece of `version` split at ".", read as a decimal integer; 0 otherwise.
    static int major(const QString& version);
    // Whether seven or more whole days of the local calendar lie between `since` and `now`.
    static bool weekHasPassed(const std::optional<QDateTime>& since, const QDateTime& now);

    // The row's request that the review section open the form; that section clears it.
    bool formRequested() const { return formRequested_; }
    void setFormRequested(bool requested);
    // Raised by every dismiss() and markSent(), so that views showing the row read isDue again.
    int revision() const { return revision_; }

Q_SIGNALS:
    void formRequestedChanged();
    void revisionChanged();

private:
    void raiseRevision();

    bool formRequested_ = false;
    int revision_ = 0;
};

} // namespace tumblers
