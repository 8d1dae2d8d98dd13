// The modes store: the list of modes, its loading and saving, the follow-ups of every change, the
// queries and edits, and the small session controls.

#include "model/modes/modes.h"

#include "model/hotkeys/tumblers_shortcuts.h"
#include "model/store/tumbler_store.h"
#include "platform/core/home.h"
#include "platform/apps/process_info.h"
#include "support/clock.h"
#include "support/decoding_error.h"
#include "support/json_coding.h"
#include "support/list_move.h"
#include "support/logging.h"
#include "support/localization.h"
#include "support/shared.h"
#include "support/tasks.h"
#include "system/apps/kept_apps.h"
#include "system/apps/menu_bar_icons.h"
#include "system/preferences/prefs.h"
#include "support/notifying.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QPointer>
#include <QSet>

namespace tumblers {

namespace {

// The stored list; throws DecodingError when any part does not read.
QList<Mode> decodeModes(const QJsonValue& stored)
{
    const QJsonArray array = json::array(stored);
    QList<Mode> modes;
    // One mode that does not read ends the loop with its exception, so the result is the whole
    // list or nothing, never a shortened list that a later save would make permanent.
    for (qsizetype i = 0; i < array.size(); ++i)
        modes.append(json::atIndex(i, [&] { return Mode::fromJson(array[i]); }));
    return modes;
}

// Gives each mode after the first with an identifier a new one; says which changed ("Focus" from … to …).
QStringList separateRepeatedIdentifiers(QList<Mode>& modes)
{
    QStringList changed;
    QSet<QUuid> seen;
    for (Mode& mode : modes) {
        // The first mode with an identifier keeps it, so whatever refers to that identifier still
        // finds a mode. With identifiers A, B, A the third mode gets a new one, and the order of
        // the list stays the same.
        if (seen.contains(mode.id)) {
            const QUuid repeated = mode.id;
            // The new identifier is checked against those seen so far, and the insert below
            // records it, so the modes that follow are compared with it too.
            do
                mode.id = QUuid::createUuid();
            while (seen.contains(mode.id));
            changed.append(QStringLiteral("\"%1\" from %2 to %3")
                               .arg(mode.name, repeated.toString(QUuid::WithoutBraces).toUpper(),
                                    mode.id.toString(QUuid::WithoutBraces).toUpper()));
        }
        seen.insert(mode.id);
    }
    return changed;
}

} // namespace

Modes& Modes::shared()
{
    return Shared::instance<Modes>();
}

Modes::Modes() : stored_(QStringLiteral("modes"), QStringLiteral("list of modes"), logModes()), store_(&TumblerStore::shared())
{
    load();
}

Modes::~Modes() = default;

// --- Loading and saving --------------------------------------------------------------------------

void Modes::load()
{
    if (auto stored = stored_.read(decodeModes, QStringLiteral("Only Recording Mode is offered."))) {
        modes_ = std::move(*stored);
        // Two modes with one identifier would both answer to it: the later one gets a new identifier,
        // and the mended list is stored.
        const QStringList changed = separateRepeatedIdentifiers(modes_);
        if (!changed.isEmpty()) {
            qCWarning(logModes).noquote() << QStringLiteral("The stored modes repeat identifiers; the later modes "
                                                            "have new ones: %1.").arg(changed.join(QStringLiteral(", ")));
            // Only the storing is done here. setModes() would also announce the change and
            // evaluate the triggers, while this runs inside the constructor.
            save();
        }
        return;
    }
    // Reached when no list could be taken from the store. The mode built here is not saved at this
    // point; it is stored with the first change made through setModes().
    modes_ = {recordingMode(platform::appDomain())};
}

void Modes::save()
{
    QJsonArray array;
    for (const Mode& mode : modes_)
        array.append(mode.toJson());
    stored_.write(array);
}

// The edits below all end here with a complete new list. The follow-ups run on every call, so an
// edit that finds nothing to do should return before calling this.
void Modes::setModes(QList<Mode> value)
{
    setNotifying(*this, modes_, std::move(value), &Modes::modesChanged);
    modesDidChange();
}

void Modes::modesDidChange()
{
    save();
    watchSharing();
    TumblersShortcuts::updateAppShortcutParameters();
    // The task may outlive this object, so it holds a QPointer, which becomes null on destruction,
    // instead of `this`.
    QPointer<Modes> weak = this;
    startTask([weak]() -> QCoro::Task<> {
        if (weak)
            co_await weak->evaluate();
    });
}

// --- Observed fields -----------------------------------------------------------------------------

void Modes::setDeadlines(QHash<QUuid, QDateTime> deadlines)
{
    setNotifying(*this, deadlines_, std::move(deadlines), &Modes::deadlinesChanged);
}

void Modes::setRecoveredNotice(bool value)
{
    setNotifying(*this, recoveredNotice_, value, &Modes::recoveredNoticeChanged);
}

void Modes::setIsSharing(bool value)
{
    setNotifying(*this, isSharing_, value, &Modes::isSharingChanged);
}

// --- Queries -------------------------------------------------------------------------------------

std::optional<Mode> Modes::mode(const QUuid& id) const
{
    for (const Mode& mode : modes_) {
        if (mode.id == id)
            return mode;
    }
    return std::nullopt;
}

std::optional<Mode> Modes::current() const
{
    if (sessions_.isEmpty())
        return std::nullopt;
    return mode(sessions_.last().id);
}

// Keeps the mode's order and drops what this Mac does not offer at the moment. A step kind without
// a branch here is dropped too, so a new kind needs its own branch before a start will apply it.
QList<RuleStep> Modes::plannedSteps(const Mode& mode)
{
    QList<RuleStep> planned;
    for (const RuleStep& step : mode.steps) {
        if (const auto* tumbler = step.as<RuleStep::Tumbler>()) {
            if (store_->isAvailable(tumbler->id))
                planned.append(step);
        } else if (step.as<RuleStep::Browser>()) {
            // A browser step carries no tumbler identifier of its own here, so its availability is
            // that of the browser tumbler.
            if (store_->isAvailable(TumblerID::browser))
                planned.append(step);
        } else if (step.as<RuleStep::Icon>()) {
            if (MenuBarHiding::isAvailable())
                planned.append(step);
        }
    }
    return planned;
}

// Looks only at which tumbler a step switches, not at the direction: a step that switches it off
// counts as included.
bool Modes::includes(const TumblerID& tumbler, const Mode& mode)
{
    return std::any_of(mode.steps.begin(), mode.steps.end(), [&](const RuleStep& step) {
        const auto* s = step.as<RuleStep::Tumbler>();
        return s && s->id.rawValue() == tumbler.rawValue();
    });
}

// --- Edits ---------------------------------------------------------------------------------------

void Modes::update(const Mode& mode)
{
    // The edit is made on a copy, as modes_ may only change through setModes() for the signal and
    // the follow-ups to happen. An unknown identifier adds the mode at the end.
    QList<Mode> list = modes_;
    const auto found = std::find_if(list.begin(), list.end(), [&](const Mode& m) { return m.id == mode.id; });
    if (found != list.end())
        *found = mode;
    else
        list.append(mode);
    setModes(std::move(list));
    // For a running mode the set of spared apps is replaced at once, so an app just added to
    // `kept` is covered without a restart. Other modes' entries stay as they were.
    if (session(mode.id)) {
        QHash<QUuid, QSet<QString>> inModes = KeptApps::shared().inModes();
        inModes.insert(mode.id, mode.keptIDs());
        KeptApps::shared().setInModes(inModes);
    }
}

void Modes::move(const QList<int>& source, int destination)
{
    setModes(movedItems(modes_, source, destination));
}

void Modes::remove(const QUuid& id)
{
    // Stopping puts the session's steps back. The task gets only the identifier and may still be
    // waiting when the mode has left the list, so a session can briefly outlast its mode;
    // current() returns none for it then.
    if (session(id)) {
        QPointer<Modes> weak = this;
        startTask([weak, id]() -> QCoro::Task<> {
            if (weak)
                co_await weak->stop(id, false);
        });
    }
    QList<Mode> list = modes_;
    list.removeIf([&](const Mode& m) { return m.id == id; });
    setModes(std::move(list));
}

void Modes::set(const TumblerID& tumbler, const QUuid& id, bool included)
{
    QList<Mode> list = modes_;
    const auto found = std::find_if(list.begin(), list.end(), [&](const Mode& m) { return m.id == id; });
    if (found == list.end())
        return;
    if (included) {
        // Returning here avoids a second step for the same tumbler, and a save and evaluation for
        // nothing.
        if (includes(tumbler, *found))
            return;
        // Night Shift and True Tone alter the screen's colours, so their steps switch them off; a
        // step for any other tumbler switches it on.
        const bool on = !(tumbler == TumblerID::nightShift || tumbler == TumblerID::trueTone);
        found->steps.append(RuleStep::tumbler(tumbler, on));
    } else {
        // Removes every step for this tumbler, whichever way it switches, so includes() is false
        // afterwards.
        found->steps.removeIf([&](const RuleStep& step) {
            const auto* s = step.as<RuleStep::Tumbler>();
            return s && s->id.rawValue() == tumbler.rawValue();
        });
    }
    setModes(std::move(list));
}

// --- Session controls ----------------------------------------------------------------------------

void Modes::toggle(const QUuid& id)
{
    QPointer<Modes> weak = this;
    startTask([weak, id]() -> QCoro::Task<> {
        if (!weak)
            co_return;
        // The session is looked up inside the task, so the choice rests on the state when the task
        // runs. A mode that neither runs nor exists is ignored. Both calls pass false because a
        // person asked, not a trigger or timer.
        if (weak->session(id)) {
            co_await weak->stop(id, false);
        } else if (const std::optional<Mode> found = weak->mode(id)) {
            co_await weak->start(*found, false);
        }
    });
}

QCoro::Task<> Modes::stopAll()
{
    // A copy, because stopping a session changes sessions_ while this loop waits.
    const QList<Session> running = sessions_;
    QPointer<Modes> weak = this;
    // The newest session goes first: A, B, C are stopped as C, B, A, so later changes are undone
    // before the earlier ones they were made on top of.
    for (auto it = running.rbegin(); it != running.rend(); ++it) {
        if (!weak)
            co_return;
        co_await weak->stop(it->id, false);
    }
}

void Modes::extend(const QUuid& id, int minutes)
{
    if (!session(id))
        return;
    const QDateTime now = Clock::now();
    // Time is added to whichever is later, the deadline or now. At 14:00, 30 more minutes turn a
    // deadline of 14:10 into 14:40; a missing deadline, or one already past at 13:55, becomes
    // 14:30.
    const QDateTime base = std::max(deadlines_.value(id, now), now);
    QHash<QUuid, QDateTime> deadlines = deadlines_;
    deadlines.insert(id, base.addSecs(qint64(minutes) * 60));
    setDeadlines(std::move(deadlines));
}

// Without a deadline the session has no set end. Only this run is affected; the timer stored in
// the mode stays.
void Modes::keepOn(const QUuid& id)
{
    QHash<QUuid, QDateTime> deadlines = deadlines_;
    deadlines.remove(id);
    setDeadlines(std::move(deadlines));
}

// --- The first Recording Mode --------------------------------------------------------------------

Mode Modes::recordingMode(const QString& domain)
{
    QSet<TumblerID> chosen = TumblerID::recordingDefaults();
    const QVariant tasks = Prefs::get(QStringLiteral("recordingTasks"), domain);
    if (tasks.typeId() == QMetaType::QVariantList) {
        const QVariantList entries = tasks.toList();
        const bool allStrings = std::all_of(entries.begin(), entries.end(),
                                            [](const QVariant& v) { return v.typeId() == QMetaType::QString; });
        // The stored choice replaces the defaults only when every entry is a string; one entry of
        // another type leaves the defaults in force. An empty list passes the test and gives a
        // mode without steps.
        if (allStrings) {
            chosen.clear();
            for (const QVariant& entry : entries) {
                // Names that match no tumbler are skipped, and the others still count.
                if (const auto id = TumblerID::fromRaw(entry.toString()))
                    chosen.insert(*id);
            }
        }
    }

    Mode mode;
    mode.id = Mode::recordingID();
    // The name of the first mode, Recording Mode.
    mode.name = L("Recording Mode");
    mode.symbol = QStringLiteral("record.circle");
    mode.tint = ModeTint::red;
    // The steps follow the order of the catalog, not that of the stored list, since `chosen` is an
    // unordered set. A chosen tumbler outside the catalog gets no step.
    for (const TumblerID& id : TumblerID::recordingCatalog()) {
        if (chosen.contains(id))
            mode.steps.append(RuleStep::tumbler(id, !(id == TumblerID::nightShift || id == TumblerID::trueTone)));
    }
    const QVariant sharing = Prefs::get(QStringLiteral("recordingStartsWithSharing"), domain);
    // Starting with screen sharing is the default: only a stored false turns it off, and a missing
    // value or one of another type leaves it on.
    if (sharing.typeId() != QMetaType::Bool || sharing.toBool())
        mode.startsWith = {Trigger::sharing()};
    const QVariant size = Prefs::get(QStringLiteral("recordingSize"), domain);
    if (size.typeId() == QMetaType::QString)
        mode.size = RecordingSize::fromStored(size.toString());
    const QVariant countdown = Prefs::get(QStringLiteral("recordingCountdown"), domain);
    // The countdown has the opposite default: only a stored true turns it on.
    mode.countsDown = countdown.typeId() == QMetaType::Bool && countdown.toBool();
    const QVariant timer = Prefs::get(QStringLiteral("recordingTimer"), domain);
    mode.timer = OffTimer::fromStored(timer.typeId() == QMetaType::QString ? timer.toString() : QString())
                     .value_or(OffTimer::never());
    return mode;
}

// --- Files ---------------------------------------------------------------------------------------

QString Modes::folder()
{
    // Made once per simulated Mac (tests give each case a Mac of its own).
    static QString home;
    static QString made;
    if (home != platform::home()) {
        home = platform::home();
        made = platform::appSupportFolder();
    }
    return made;
}

QString Modes::journalURL()
{
    return QDir(folder()).filePath(QStringLiteral("modes-journal.json"));
}

// recoverIfNeeded() reads this file, carries its session over into the new journal, and removes it
// after that write.
QString Modes::oldJournalURL()
{
    return QDir(folder()).filePath(QStringLiteral("recording-journal.json"));
}

} // namespace tumblers
