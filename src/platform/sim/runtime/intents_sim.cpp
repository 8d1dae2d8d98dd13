// The Shortcuts side of the simulated Mac: the app's registry, and the requests that the system would
// make of it (list, run an action, speak a phrase), each worked on a thread of the registry's pool.

#include "platform/runtime/intents.h"

#include "support/bundle_identity.h"
#include "platform/sim/fresh_state.h"
#include "platform/sim/runtime/intents_control.h"

#include <QCoreApplication>
#include <QMutex>
#include <QPointer>
#include <QThreadPool>

#include <atomic>

namespace tumblers::platform {

namespace {

// Kept outside IntentsState because the state's destructor raises it while jobs are still running.
// They see it through Intents::abandoned().
std::atomic<bool> giveUp{false};

// Everything the registry holds, shared by the main thread and the pool. Jobs keep a plain
// reference to it, so it must outlive each of them; the destructor sees to that.
struct IntentsState {
    // Written on the main thread before any request; read on the pool.
    QList<Intents::Action> actions;
    QList<Intents::EntityType> entities;
    QList<Intents::AppShortcut> shortcuts;
    QThreadPool pool;
    // Receives the answers on the main thread.
    QObject context;
    // Guards `expanded`, which a pool job replaces while the main thread or other jobs may be
    // reading it.
    mutable QMutex mutex;
    // Per shortcut, its phrases as last expanded with the entity's (id, title) for a {parameter}.
    QList<QList<QPair<QString, Intents::Entity>>> expanded;
    // Counts calls whose answer has not reached the main thread yet, not just busy threads:
    // onPool() raises it before the start and the queued answer lowers it.
    std::atomic<int> running{0};

    ~IntentsState()
    {
        // The order matters. Raising the flag first lets long work that checks abandoned() stop
        // early; the wait then keeps the members alive until the last job has let go of them;
        // lowering the flag leaves the next state with a clean start. Answers posted meanwhile are
        // dropped with `context`, so their `done` is not called.
        giveUp = true;
        pool.waitForDone();
        giveUp = false;
    }
};

IntentsState& intentsState()
{
    return sim::freshState<IntentsState>();
}

// The app's name as the system knows it: its bundle's.
QString intentsAppName()
{
    // The part after the last dot: an identifier such as "org.example.Name" would give "Name".
    return QString::fromLatin1(bundleIdentifier).section(QLatin1Char('.'), -1);
}

// The pointer leads into the state's own list, so it holds only until the list changes. Null when
// no action has that name.
const Intents::Action* actionNamed(const IntentsState& s, const QString& name)
{
    for (const Intents::Action& action : s.actions) {
        if (action.name == name)
            return &action;
    }
    return nullptr;
}

const Intents::EntityType* entityNamed(const IntentsState& s, const QString& name)
{
    for (const Intents::EntityType& type : s.entities) {
        if (type.name == name)
            return &type;
    }
    return nullptr;
}

// Runs the work on the pool and hands its answer to `done` on the main thread.
void onPool(std::function<Intents::Answer()> work, std::function<void(Intents::Answer)> done)
{
    IntentsState& s = intentsState();
    // Raised before the job starts, so that a waitForIntents() right after the call already sees
    // it.
    ++s.running;
    QPointer<QObject> context = &s.context;
    s.pool.start([work = std::move(work), done = std::move(done), context, &s] {
        Intents::Answer answer = work();
        // A queued call needs the event loop of the context's thread, so `done` runs only while
        // that thread handles events.
        QMetaObject::invokeMethod(
            context,
            [done, answer, &s] {
                // Lowered before `done` runs, so a `done` that itself waits for the other calls
                // does not wait for its own.
                --s.running;
                if (done)
                    done(answer);
            },
            Qt::QueuedConnection);
    });
}

// Expands a phrase's {app}; a phrase with a {parameter} token once per suggested value.
QList<QPair<QString, Intents::Entity>> expand(const IntentsState& s, const Intents::AppShortcut& shortcut)
{
    QList<QPair<QString, Intents::Entity>> phrases;
    const Intents::Action* action = actionNamed(s, shortcut.action);
    // Each phrase is a copy, so the shortcut keeps its tokens; say() looks for them there later.
    for (QString phrase : shortcut.phrases) {
        phrase.replace(QLatin1String("{app}"), intentsAppName());
        const Intents::Parameter* token = nullptr;
        if (action) {
            for (const Intents::Parameter& parameter : action->parameters) {
                // If a phrase names several entity parameters, the last one in the action's order
                // is expanded and the other tokens stay in the text.
                if (parameter.kind == Intents::Parameter::Kind::entity &&
                    phrase.contains(QLatin1Char('{') + parameter.name + QLatin1Char('}')))
                    token = &parameter;
            }
        }
        // The empty entity tells say() that there is no value to fill in. Phrases whose token
        // names a text or integer parameter, or whose action is not registered, also end here with
        // the token left as written.
        if (!token) {
            phrases.append({phrase, {}});
            continue;
        }
        const Intents::EntityType* type = entityNamed(s, token->entity);
        // Without a source of suggestions the phrase is left out altogether, rather than offered
        // with a bare token.
        if (!type || !type->suggested)
            continue;
        // With suggestions titled A and B, "Open {item}" becomes "Open A" and "Open B", each
        // paired with its entity so that the id can be found again from the spoken text. An empty
        // list of suggestions yields no phrase.
        for (const Intents::Entity& entity : type->suggested()) {
            QString named = phrase;
            named.replace(QLatin1Char('{') + token->name + QLatin1Char('}'), entity.title);
            phrases.append({named, entity});
        }
    }
    return phrases;
}

// For an entity the kind is the name of its type, the same name that list() prints after
// "Suggested:".
QString kindText(const Intents::Parameter& parameter)
{
    switch (parameter.kind) {
    case Intents::Parameter::Kind::entity:
        return parameter.entity;
    case Intents::Parameter::Kind::integer:
        return parameter.stepper ? QStringLiteral("integer, stepper") : QStringLiteral("integer");
    case Intents::Parameter::Kind::text:
        break;
    }
    return QStringLiteral("text");
}

// Code 2 means the request itself was wrong, so the action was not performed. perform() answers 1
// when the action ran and failed, and 0 when it succeeded.
Intents::Answer usage(const QString& text)
{
    return {2, text};
}

// Reads the arguments of an action and performs it. On the pool.
Intents::Answer perform(const IntentsState& s, const Intents::Action& action, const QMap<QString, QString>& given,
                          Intents::Values values)
{
    // `given` holds name=value texts from run(), and `values` what say() already knows from the
    // phrase. The map is sorted by name, so of several bad arguments the first by name is
    // reported, not the first typed.
    for (auto it = given.begin(); it != given.end(); ++it) {
        const Intents::Parameter* parameter = nullptr;
        for (const Intents::Parameter& p : action.parameters) {
            if (p.name == it.key())
                parameter = &p;
        }
        if (!parameter)
            return usage(QStringLiteral("%1 takes no parameter “%2”.").arg(action.name, it.key()));
        switch (parameter->kind) {
        case Intents::Parameter::Kind::integer: {
            bool read = false;
            // The whole text must be a number that fits 64 bits: "12x" and an empty value are
            // refused.
            const qint64 number = it.value().toLongLong(&read);
            if (!read)
                return usage(QStringLiteral("“%1” is no whole number for %2.").arg(it.value(), parameter->name));
            values.insert(parameter->name, number);
            break;
        }
        case Intents::Parameter::Kind::text:
            values.insert(parameter->name, it.value());
            break;
        case Intents::Parameter::Kind::entity: {
            const Intents::EntityType* type = entityNamed(s, parameter->entity);
            // The value is tried as an id first. Only when that finds nothing is it compared with
            // the titles of the suggestions, so an id wins over an equal title.
            QList<Intents::Entity> found = type && type->entitiesFor ? type->entitiesFor({it.value()})
                                                                     : QList<Intents::Entity>{};
            if (found.isEmpty() && type && type->suggested) {
                // By name, among the things offered.
                for (const Intents::Entity& entity : type->suggested()) {
                    if (entity.title.compare(it.value(), Qt::CaseInsensitive) == 0) {
                        found.append(entity);
                        break;
                    }
                }
            }
            if (found.isEmpty())
                return usage(QStringLiteral("No %1 called “%2”.").arg(parameter->entity, it.value()));
            // The action receives the id, also when the entity was found by its title.
            values.insert(parameter->name, found.first().id);
            break;
        }
        }
    }
    // Fills the gaps once all given values are read. An optional parameter stays absent even if
    // its type has a default; a required entity takes the type's default; anything else missing
    // ends the request before the action runs.
    for (const Intents::Parameter& parameter : action.parameters) {
        if (values.contains(parameter.name) || parameter.optional)
            continue;
        const Intents::EntityType* type = parameter.kind == Intents::Parameter::Kind::entity
                                              ? entityNamed(s, parameter.entity)
                                              : nullptr;
        if (type && type->defaultResult) {
            // A type may offer a default and still have none at the moment; the parameter then
            // counts as missing.
            if (const auto entity = type->defaultResult()) {
                values.insert(parameter.name, entity->id);
                continue;
            }
        }
        return usage(QStringLiteral("%1 needs %2=…").arg(action.name, parameter.name));
    }
    const Intents::Outcome outcome = action.perform ? action.perform(values) : Intents::Outcome{};
    // Checked before the value, so an outcome that carries both is reported as a failure.
    if (outcome.failure)
        return {1, *outcome.failure};
    // The first test asks whether there is a result, the second what it is: a result of false
    // still answers code 0, with the text "false".
    if (outcome.value)
        return {0, *outcome.value ? QStringLiteral("true") : QStringLiteral("false")};
    return {0, {}};
}

} // namespace

void Intents::registerAction(Action action)
{
    IntentsState& s = intentsState();
    // Registering a name again replaces the earlier action, which keeps names unique for
    // actionNamed(). The new one goes to the end, so its place in list() changes.
    s.actions.removeIf([&](const Action& a) { return a.name == action.name; });
    s.actions.append(std::move(action));
}

void Intents::registerEntity(EntityType type)
{
    IntentsState& s = intentsState();
    // Same rule as for actions: one type per name, the latest wins.
    s.entities.removeIf([&](const EntityType& t) { return t.name == type.name; });
    s.entities.append(std::move(type));
}

void Intents::setAppShortcuts(QList<AppShortcut> shortcuts)
{
    IntentsState& s = intentsState();
    s.shortcuts = std::move(shortcuts);
    QMutexLocker lock(&s.mutex);
    // The expansions match the shortcuts by index, so old ones must not stay beside a new list.
    // Until updateAppShortcutParameters() has run again, say() recognizes no phrase.
    s.expanded.clear();
}

void Intents::updateAppShortcutParameters()
{
    IntentsState& s = intentsState();
    if (s.shortcuts.isEmpty())
        return;
    // Expanding asks the types for their suggestions, so it is done off the main thread. Nobody
    // receives the answer, but the job is counted, so waitForIntents() covers it too.
    onPool(
        [&s] {
            // Built aside and put in place in one step under the lock. Readers see either the old
            // phrases or the complete new ones, and the mutex is not held while suggested() runs.
            QList<QList<QPair<QString, Entity>>> expanded;
            for (const AppShortcut& shortcut : s.shortcuts)
                expanded.append(expand(s, shortcut));
            QMutexLocker lock(&s.mutex);
            s.expanded = expanded;
            return Intents::Answer{};
        },
        {});
}

bool Intents::abandoned()
{
    // Meant to be asked during long work: it turns true while the state is being destroyed and
    // waits for its jobs.
    return giveUp;
}

// Builds one text on the pool, in three parts: the actions with their parameters, the entity types
// with their suggestions, and the shortcuts with their expanded phrases.
void Intents::list(std::function<void(Answer)> done)
{
    IntentsState& s = intentsState();
    onPool(
        [&s] {
            QStringList lines{QStringLiteral("Actions")};
            for (const Intents::Action& action : s.actions) {
                lines.append(QStringLiteral("  %1 (%2)").arg(action.title, action.name));
                for (const Intents::Parameter& p : action.parameters)
                    lines.append(QStringLiteral("    %1: “%2”, %3%4")
                                     .arg(p.name, p.title, kindText(p),
                                          p.optional ? QStringLiteral(", optional") : QString()));
                QString summary = action.summary.value_or(QStringLiteral("(default)"));
                for (const QString& under : action.underSummary)
                    summary += QStringLiteral(", + ") + under;
                lines.append(QStringLiteral("    summary: ") + summary);
                if (action.returnsBoolean)
                    lines.append(QStringLiteral("    result: Boolean"));
            }
            for (const Intents::EntityType& type : s.entities) {
                lines.append(QStringLiteral("Suggested: ") + type.name);
                // The default is asked for once per type and then matched by id, so a default that
                // is not among the suggestions does not show up in the text.
                const auto fallback = type.defaultResult ? type.defaultResult() : std::nullopt;
                const QList<Intents::Entity> suggested = type.suggested ? type.suggested() : QList<Intents::Entity>{};
                for (const Intents::Entity& entity : suggested) {
                    const bool isDefault = fallback && fallback->id == entity.id;
                    lines.append(QStringLiteral("  %1  %2%3").arg(entity.id, entity.title,
                                                                 isDefault ? QStringLiteral("  (default)") : QString()));
                }
            }
            lines.append(QStringLiteral("App shortcuts"));
            // Taken only now, after the calls to suggested() and defaultResult(), which may take
            // their time.
            QMutexLocker lock(&s.mutex);
            for (qsizetype i = 0; i < s.shortcuts.size(); ++i) {
                const Intents::AppShortcut& shortcut = s.shortcuts[i];
                lines.append(QStringLiteral("  %1 (%2, %3)").arg(shortcut.shortTitle, shortcut.symbol, shortcut.action));
                // There are fewer expansions than shortcuts before the first update; such a
                // shortcut is listed without phrases.
                if (i < s.expanded.size()) {
                    for (const auto& phrase : s.expanded[i])
                        lines.append(QStringLiteral("    “%1”").arg(phrase.first));
                }
            }
            return Intents::Answer{0, lines.join(QLatin1Char('\n'))};
        },
        std::move(done));
}

// Checks the form of the arguments here and leaves their meaning to perform(). Even an unknown
// action is answered through `done`, not at once.
void Intents::run(const QString& action, const QStringList& arguments, std::function<void(Answer)> done)
{
    IntentsState& s = intentsState();
    onPool(
        [&s, action, arguments] {
            const Intents::Action* found = actionNamed(s, action);
            if (!found)
                return usage(QStringLiteral("No action called “%1”.").arg(action));
            QMap<QString, QString> given;
            for (const QString& argument : arguments) {
                const qsizetype equals = argument.indexOf(QLatin1Char('='));
                // Refuses both a missing sign (index -1, as in "value") and an empty name (index
                // 0, as in "=5").
                if (equals <= 0)
                    return usage(QStringLiteral("“%1” is not name=value.").arg(argument));
                if (given.contains(argument.left(equals)))
                    return usage(QStringLiteral("“%1” is given twice.").arg(argument.left(equals)));
                // Split at the first sign only: "name=a=b" gives the value "a=b", and "name=" an
                // empty one.
                given.insert(argument.left(equals), argument.mid(equals + 1));
            }
            return perform(s, *found, given, {});
        },
        std::move(done));
}

void Intents::say(const QString& phrase, std::function<void(Answer)> done)
{
    IntentsState& s = intentsState();
    onPool(
        [&s, phrase] {
            // Trims the ends and reduces runs of spaces to one, so "  Open   A " is compared as
            // "Open A".
            const QString said = phrase.simplified();
            QMutexLocker lock(&s.mutex);
            // Both bounds are needed, as `expanded` is empty between setAppShortcuts() and the
            // next finished update.
            for (qsizetype i = 0; i < s.shortcuts.size() && i < s.expanded.size(); ++i) {
                for (const auto& [text, entity] : s.expanded[i]) {
                    if (text.compare(said, Qt::CaseInsensitive) != 0)
                        continue;
                    const Intents::Action* action = actionNamed(s, s.shortcuts[i].action);
                    // Leaves only this shortcut's phrases; the search goes on with the next
                    // shortcut.
                    if (!action)
                        break;
                    Intents::Values values;
                    for (const Intents::Parameter& p : action->parameters) {
                        // The expanded text no longer shows which parameter the entity replaced,
                        // so the token is looked up in the shortcut's original phrases.
                        if (!entity.id.isEmpty() && p.kind == Intents::Parameter::Kind::entity &&
                            s.shortcuts[i].phrases.join(QString()).contains(QLatin1Char('{') + p.name + QLatin1Char('}')))
                            values.insert(p.name, entity.id);
                    }
                    // Released before the action runs, as it may be slow and the main thread needs
                    // the mutex too. After this `text` and `entity` must not be used, since an
                    // update may replace the list they refer to; the id is already in `values`.
                    lock.unlock();
                    // A phrase brings no name=value arguments, so required parameters it does not
                    // fill fall back to their defaults or end in a usage answer.
                    return perform(s, *action, {}, values);
                }
            }
            return usage(QStringLiteral("No app shortcut says “%1”.").arg(said));
        },
        std::move(done));
}

namespace sim {

QStringList expandedPhrases()
{
    IntentsState& s = intentsState();
    QMutexLocker lock(&s.mutex);
    QStringList phrases;
    for (const auto& list : s.expanded) {
        for (const auto& phrase : list)
            phrases.append(phrase.first);
    }
    return phrases;
}

void waitForIntents()
{
    IntentsState& s = intentsState();
    // Events must be handled here, because the count falls only when a queued answer is delivered;
    // merely blocking this thread would never end. If a `done` starts another call, the count
    // rises again before the next check, so that call is awaited as well.
    while (s.running > 0)
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 20);
}

} // namespace sim

} // namespace tumblers::platform
