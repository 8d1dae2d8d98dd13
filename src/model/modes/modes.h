#pragma once

#include "model/modes/mode.h"
#include "platform/apps/app_windows.h"
#include "platform/apps/workspace.h"
#include "system/display/display_size.h"
#include "system/overlays/countdown.h"
#include "system/preferences/stored_json.h"

#include <QCoro/QCoroTask>
#include <QDateTime>
#include <QHash>
#include <QJsonObject>
#include <QList>
#include <QObject>
#include <QSet>
#include <QStringList>
#include <QUuid>

#include <functional>
#include <memory>
#include <optional>

namespace tumblers {

class CancelToken;
class TumblerStore;

// The user's modes and their running sessions: loading and saving "modes", starting and stopping
// sessions, the crash-safe journal and its recovery at launch, automatic starts by trigger and the
// screen-sharing debounce. One shared instance on the GUI thread.
class Modes : public QObject {
    Q_OBJECT
public:
    // One applied step of a session and what undoes it.
    struct Step {
        enum class Outcome { pending, changed, alreadySo, failed };

        RuleStep step;
        Outcome outcome = Outcome::pending;
        std::optional<QStringList> undo;   // a switched tumbler's undo record
        std::optional<QString> before;     // a browser step: the earlier default browser
        std::optional<QString> error;      // a failed step: the sentence

        QJsonObject toJson() const;
        static Step fromJson(const QJsonValue& value);
        bool operator==(const Step&) const = default;
    };

    // A running mode as the journal keeps it.
    struct Session {
        qint64 version = 2;
        QUuid id;
        QDateTime startedAt;
        QList<Step> steps;
        std::optional<DisplayChange> display;
        std::optional<bool> automatic; // true when a start trigger started it; never false

        QJsonObject toJson() const;
        static Session fromJson(const QJsonValue& value);
        bool operator==(const Session&) const = default;
    };

    // The single-session journal of earlier versions ("recording-journal.json"); read only.
    struct OldJournal {
        struct Step {
            TumblerID tumbler;
            bool target = false;
            Modes::Step::Outcome outcome = Modes::Step::Outcome::pending;
            std::optional<QStringList> undo;
        };
        QDateTime startedAt;
        QList<Step> steps;
        std::optional<DisplayChange> display;

        static OldJournal fromJson(const QJsonValue& value);
        Session session() const;
    };

    static Modes& shared();
    Modes();
    ~Modes() override;

    // --- Observed fields ---------------------------------------------------------------------------

    const QList<Mode>& modes() const { return modes_; }
    // Every assignment saves, reconnects the sharing watch, refreshes Shortcuts and evaluates.
    void setModes(QList<Mode> value);
    const QList<Session>& sessions() const { return sessions_; }
    const QSet<QUuid>& working() const { return working_; }
    const std::optional<QUuid>& countingDown() const { return countingDown_; }
    const QHash<QUuid, QDateTime>& deadlines() const { return deadlines_; }
    void setDeadlines(QHash<QUuid, QDateTime> deadlines);
    bool recoveredNotice() const { return recoveredNotice_; }
    void setRecoveredNotice(bool value);
    bool isSharing() const { return isSharing_; }
    const QSet<QUuid>& held() const { return held_; }
    const QHash<QUuid, QList<platform::AppWindow>>& setAside() const { return setAside_; }
    const QHash<QUuid, platform::RunningApp>& shown() const { return shown_; }
    bool isEvaluating() const { return isEvaluating_; }

    Countdown& countdown() { return countdown_; }

    // --- Queries and edits -------------------------------------------------------------------------

    std::optional<Mode> mode(const QUuid& id) const;
    // The mode of the most recent session; none when none runs or it was deleted.
    std::optional<Mode> current() const;
    // The steps a start applies on this Mac now (never a mode step).
    QList<RuleStep> plannedSteps(const Mode& mode);
    void update(const Mode& mode);
    void remove(const QUuid& id);
    // Moves the modes at the `source` offsets to before the one at `destination`, as a list view does,
    // with the follow-ups of every change of the list. Running sessions are left as they are.
    void move(const QList<int>& source, int destination);
    void set(const TumblerID& tumbler, const QUuid& mode, bool included);
    static bool includes(const TumblerID& tumbler, const Mode& mode);
    void toggle(const QUuid& id);
    QCoro::Task<> stopAll();
    void extend(const QUuid& id, int minutes);
    void keepOn(const QUuid& id);
    // Ready-made modes the user has nothing like yet.
    QList<Mode> ideas() const;

    // The first Recording Mode, from the settings of the former recording feature in `domain`.
    static Mode recordingMode(const QString& domain);

    // --- Sessions ----------------------------------------------------------------------------------

    std::optional<Session> session(const QUuid& id) const;
    QCoro::Task<> start(Mode mode, bool automatically);
    QCoro::Task<> stop(QUuid id, bool byItself);
    // Puts back what sessions left open by an earlier run recorded in the journal.
    QCoro::Task<> recoverIfNeeded();

    // --- Automatic modes ---------------------------------------------------------------------------

    QCoro::Task<> evaluate();
    void watchSharing();

    // --- Files -------------------------------------------------------------------------------------

    static QString folder();
    static QString journalURL();
    static QString oldJournalURL();

    // --- Links to later parts of the app -----------------------------------------------------------

    // Closes the status item's panel when it has been built (the app shell sets it).
    static inline std::function<void()> closePanel;

Q_SIGNALS:
    void modesChanged();
    void sessionsChanged();
    void workingChanged();
    void countingDownChanged();
    void deadlinesChanged();
    void recoveredNoticeChanged();
    void isSharingChanged();
    void heldChanged();
    void setAsideChanged();
    void shownChanged();
    void isEvaluatingChanged();
    // A session ended (after its steps were put back).
    void stopped(const QUuid& id, bool byItself);

private:
    void load();
    void save();
    void modesDidChange();
    bool triggerHolds(const Trigger& trigger) const;
    // Applies one planned step of a starting session.
    QCoro::Task<> applyStep(QUuid id, RuleStep step);
    QCoro::Task<> restore(Session session);
    void write();
    // Writes the journal when a step's outcome has not reached it yet.
    void writeOwed();
    // Moves a journal that did not read whole aside, and logs why.
    static void setJournalAside(const QStringList& problems);
    void edit(const QUuid& id, const std::function<void(Session&)>& change);
    void sharingChanged(bool sharing);
    void setIsSharing(bool value);

    QList<Mode> modes_;
    QList<Session> sessions_;
    // Sessions of an earlier run that the recovery has not yet put back, oldest first.
    QList<Session> recovering_;
    QSet<QUuid> working_;
    std::optional<QUuid> countingDown_;
    QHash<QUuid, QDateTime> deadlines_;
    // A step's outcome is in memory but not in the journal yet: it goes there with the next write, which
    // comes before anything can suspend the start (the next step's, or the one at its end).
    bool journalOwed_ = false;
    bool recoveredNotice_ = false;
    bool isSharing_ = false;
    QSet<QUuid> held_;
    QHash<QUuid, QList<platform::AppWindow>> setAside_;
    QHash<QUuid, platform::RunningApp> shown_;
    std::shared_ptr<CancelToken> shareChange_;
    bool isEvaluating_ = false;
    // "modes": what did not read at load is kept aside before the first save.
    StoredJson stored_;

    TumblerStore* store_ = nullptr;
    Countdown countdown_;
};

} // namespace tumblers
