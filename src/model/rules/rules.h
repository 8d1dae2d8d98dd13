#pragma once

#include "model/catalog/tumbler_id.h"
#include "model/rules/rule.h"
#include "system/apps/menu_bar_icons.h"
#include "system/preferences/stored_json.h"

#include <QCoro/QCoroTask>
#include <QDateTime>
#include <QHash>
#include <QJsonObject>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QUuid>

#include <optional>

namespace tumblers {

class Repeater;

// The user's rules and the engine that runs them: loading and saving "rules", the record of running
// rules ("rulesRunning"), the passes that apply steps while a trigger holds and put them back when it
// stops, and the events that ask for passes. Main actor.
class Rules : public QObject {
    Q_OBJECT
public:
    // One change a running rule made, kept to put it back. Its kind follows from its fields: icon,
    // tumbler, mode, Recording Mode, browser — or nothing to undo.
    struct Change {
        std::optional<TumblerID> tumbler;
        bool on = true;
        std::optional<QString> browserBefore;
        bool recording = false;
        std::optional<QUuid> mode;
        std::optional<QString> icon;
        std::optional<QString> iconName;
        std::optional<MenuBarIcons::Section> section;

        QJsonObject toJson() const;
        // Throws DecodingError; "on" and "recording" are required.
        static Change fromJson(const QJsonValue& value);
        bool operator==(const Change&) const = default;
    };
    using Running = QHash<QUuid, QList<Change>>;

    Rules();
    ~Rules() override;
    static Rules& shared();

    const QList<Rule>& rules() const { return rules_; }
    // Every assignment saves and, once started, asks for a pass; observers hear only a real change.
    void setRules(const QList<Rule>& rules);

    const Running& running() const { return running_; }
    const QHash<QUuid, QDateTime>& lastRun() const { return lastRun_; }
    const QHash<QUuid, QDateTime>& firedAt() const { return firedAt_; }
    bool isStarted() const { return started_; }
    bool isEvaluating() const { return isEvaluating_; }

    // Whether some rule's trigger is screen sharing, so that the sharing watch must run.
    bool usesSharing() const;
    // Whether some rule has the same trigger and the same steps (id, isOn and putsBack aside).
    bool has(const Rule& rule) const;
    // Ready-made rules fitted to this Mac; fresh identifiers at each call.
    static QList<Rule> ideas();

    // Connects the event sources once and asks for the first pass.
    void start();
    // One engine pass; dropped while one runs or before start.
    QCoro::Task<> evaluate();

    static bool holds(const Trigger& trigger);
    // Whether the date lies in the window from `from` to `to` (minutes after midnight) on the
    // weekdays (Sunday = 1; empty: every day). A window across midnight belongs to its first day.
    static bool within(qint64 from, qint64 to, const QList<qint64>& weekdays, const QDateTime& at);
    static bool hasSecondDisplay();
    // The owner text of a rule's menu-bar icon placements: the identifier in upper case.
    static QString owner(const QUuid& rule);

Q_SIGNALS:
    void rulesChanged();
    void runningChanged();
    void lastRunChanged();
    void firedAtChanged();
    void isEvaluatingChanged();

private:
    void rulesFollowUp();
    void save();
    void saveRunning();
    void setRunning(const QUuid& rule, const QList<Change>& changes);
    void removeRunning(const QUuid& rule);
    void setIsEvaluating(bool value);
    // Asks for a pass without waiting for it.
    void changed();

    // Applies a rule's steps; every change that took effect is recorded (and saved) as it is made.
    QCoro::Task<QList<Change>> apply(Rule rule, bool record);
    // Undoes the changes last first, each dropped from the record once it is put back.
    QCoro::Task<> putBack(QList<Change> changes, QUuid rule);

    // "rules" and "rulesRunning": what did not read at load is kept aside before the first write.
    StoredJson storedRules_;
    StoredJson storedRunning_;
    QList<Rule> rules_;
    // Later rules of an identifier that an earlier one has, kept as they were stored; they never run.
    QList<QJsonValue> repeated_;
    Running running_;
    QHash<QUuid, QDateTime> lastRun_;
    QHash<QUuid, QDateTime> firedAt_;
    bool started_ = false;
    bool isEvaluating_ = false;
    QPointer<Repeater> tick_;
};

} // namespace tumblers
