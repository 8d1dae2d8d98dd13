/*
 * Describes the app's actions, entity types and ready-made shortcuts to the Intents runtime and
 * supplies the callbacks behind them. A call arrives as named values, which the small readers turn
 * into an action struct; outcome then performs it through onMain and packs the result or the
 * failure sentence. Entity queries take a similar path through asked, which answers with an empty
 * value instead of an error. The strings tie it together: parameter, action and entity type names
 * must match wherever they are repeated.
 */
#include "model/hotkeys/tumblers_shortcuts.h"

#include "model/hotkeys/on_main.h"
#include "model/hotkeys/shortcuts_actions.h"
#include "model/hotkeys/shortcuts_entities.h"
#include "model/modes/modes.h"
#include "platform/runtime/intents.h"

#include <atomic>

namespace tumblers {

namespace {

using platform::Intents;
using Parameter = Intents::Parameter;

// Atomic, so that requests and reads may come from different threads. It counts calls to
// updateAppShortcutParameters below and nothing else.
std::atomic<int> count{0};

// The first string is the key that tumblerOf reads and the {tumbler} in the summaries; the last
// one is the entity type's name in registerEntities.
const Parameter tumblerParameter{QStringLiteral("tumbler"), QStringLiteral("Switch"), Parameter::Kind::entity,
                                 QStringLiteral("Switch")};
// The name is also what action() looks for when it fills underSummary, so renaming it means
// changing it there and in minutesOf.
const Parameter minutesParameter{QStringLiteral("minutes"), QStringLiteral("For (minutes)"),
                                 Parameter::Kind::integer,  {}, true, true};
// Tied in the same way to modeOf, to {mode} in the summaries and phrases, and to the second entity
// type.
const Parameter modeParameter{QStringLiteral("mode"), QStringLiteral("Mode"), Parameter::Kind::entity,
                              QStringLiteral("Mode")};
const Parameter nameParameter{QStringLiteral("name"), QStringLiteral("Browser"), Parameter::Kind::text};

// The tumbler the system resolved; one that does not read is a user-defined tumbler that is gone.
TumblerID tumblerOf(const Intents::Values& values)
{
    // Some tumbler always comes out, so nothing fails at this point; refusing one that cannot
    // switch is left to SwitchActions::set.
    return TumblerID::fromRaw(values.value(QStringLiteral("tumbler")).toString()).value_or(TumblerID::custom(QUuid()));
}

std::optional<qint64> minutesOf(const Intents::Values& values)
{
    const QVariant minutes = values.value(QStringLiteral("minutes"));
    // Minutes left out stay apart from a zero: the first gives none, the second 0. A value that
    // does not convert also becomes 0, and the actions take anything below 1 as no timer.
    return minutes.isValid() ? std::optional(minutes.toLongLong()) : std::nullopt;
}

ModeEntity modeOf(const Intents::Values& values)
{
    // Name and symbol stay blank because the mode actions use the identifier alone. Text that is
    // no UUID gives the null one.
    return ModeEntity{QUuid::fromString(values.value(QStringLiteral("mode")).toString()), {}, {}};
}

// Runs an action on the main actor and turns its failure into the sentence Shortcuts shows.
template <class F>
Intents::Outcome outcome(F perform)
{
    try {
        // The task's type picks the branch at compile time: an action that answers yes or no hands
        // its answer on, and the others report only that they finished.
        if constexpr (std::is_same_v<decltype(perform()), QCoro::Task<bool>>) {
            return {onMain<bool>(std::move(perform)), std::nullopt};
        } else {
            // onMain is asked for a bool here too, so the action is wrapped in a coroutine that
            // returns a dummy false. That value is discarded and the outcome stays empty, so it
            // cannot be mistaken for the answer "no".
            onMain<bool>([perform = std::move(perform)]() -> QCoro::Task<bool> {
                co_await perform();
                co_return false;
            });
            return {};
        }
    } catch (const SwitchFailure& failure) {
        // This handler must stand before the one for std::exception, its base, or it would never
        // be reached. The message is taken as the QString it already is.
        return {std::nullopt, failure.message};
    } catch (const std::exception& error) {
        // For other exceptions what() is all there is, read as UTF-8.
        return {std::nullopt, QString::fromUtf8(error.what())};
    }
}

// Builds one action's description. The boolean flag has to agree with the action's task: outcome
// fills in an answer only for a Task<bool>, so the three question actions pass true and the rest
// keep the default.
Intents::Action action(QString name, QString title, QList<Parameter> parameters, std::optional<QString> summary,
                       std::function<Intents::Outcome(const Intents::Values&)> perform, bool returnsBoolean = false)
{
    Intents::Action action;
    action.name = std::move(name);
    action.title = std::move(title);
    action.parameters = std::move(parameters);
    action.summary = std::move(summary);
    // No summary sentence mentions the minutes, so they are listed beneath it. For TurnSwitchOn,
    // with tumbler and minutes, underSummary becomes just "minutes".
    for (const Parameter& parameter : action.parameters) {
        if (parameter.name == QLatin1String("minutes"))
            action.underSummary.append(parameter.name);
    }
    action.returnsBoolean = returnsBoolean;
    action.perform = std::move(perform);
    return action;
}

QList<Intents::Entity> switches(const QList<TumblerID>& ids)
{
    QList<Intents::Entity> entities;
    // The raw value is the identifier Shortcuts hands back later, and fromRaw reads it in
    // tumblerOf and in SwitchQuery. The blank is the symbol, which tumblers go without here.
    for (const TumblerID& id : ids)
        entities.append({id.rawValue(), id.menuName(), {}});
    return entities;
}

Intents::Entity modeEntity(const ModeEntity& mode)
{
    // Upper case without braces is the form given out as the identifier. QUuid::fromString accepts
    // it, so the same text finds its way back through modeOf and entitiesFor.
    return {mode.id.toString(QUuid::WithoutBraces).toUpper(), mode.name, mode.symbol};
}

QList<Intents::Entity> modes(const QList<ModeEntity>& list)
{
    QList<Intents::Entity> entities;
    for (const ModeEntity& mode : list)
        entities.append(modeEntity(mode));
    return entities;
}

// A query's answer, read on the main actor; none when the app is ending.
template <class T, class F>
T asked(F query)
{
    try {
        // The query and the conversion to entities both run inside this call, so the callbacks
        // themselves touch neither the store nor the modes.
        return onMain<T>(std::move(query));
    } catch (const std::exception&) {
        // An empty list or an empty optional, according to T; the caller cannot tell this from a
        // query that found nothing.
        return T{};
    }
}

// Each callback wraps a query coroutine in asked, which gives the runtime a plain value. Switch
// can also be searched by text, while Mode offers a default instead.
void registerEntities()
{
    Intents::EntityType switchType;
    switchType.name = QStringLiteral("Switch");
    // The identifiers are copied into the lambda, so the coroutine does not lean on the caller's
    // reference.
    switchType.entitiesFor = [](const QStringList& ids) {
        return asked<QList<Intents::Entity>>([ids]() -> QCoro::Task<QList<Intents::Entity>> {
            co_return switches(co_await SwitchQuery::entities(ids));
        });
    };
    switchType.entitiesMatching = [](const QString& text) {
        return asked<QList<Intents::Entity>>([text]() -> QCoro::Task<QList<Intents::Entity>> {
            co_return switches(co_await SwitchQuery::entities(text));
        });
    };
    switchType.suggested = [] {
        return asked<QList<Intents::Entity>>([]() -> QCoro::Task<QList<Intents::Entity>> {
            co_return switches(co_await SwitchQuery::suggestedEntities());
        });
    };
    Intents::registerEntity(std::move(switchType));

    Intents::EntityType modeType;
    modeType.name = QStringLiteral("Mode");
    modeType.entitiesFor = [](const QStringList& ids) {
        // Text that does not parse gives a null UUID and is dropped before the lookup: of three
        // identifiers with one unreadable, two are asked for. Modes that no longer exist fall out
        // later, in ModeQuery.
        QList<QUuid> uuids;
        for (const QString& id : ids) {
            const QUuid uuid = QUuid::fromString(id);
            if (!uuid.isNull())
                uuids.append(uuid);
        }
        return asked<QList<Intents::Entity>>([uuids]() -> QCoro::Task<QList<Intents::Entity>> {
            co_return modes(co_await ModeQuery::entities(uuids));
        });
    };
    modeType.suggested = [] {
        return asked<QList<Intents::Entity>>([]() -> QCoro::Task<QList<Intents::Entity>> {
            co_return modes(co_await ModeQuery::suggestedEntities());
        });
    };
    modeType.defaultResult = [] {
        return asked<std::optional<Intents::Entity>>([]() -> QCoro::Task<std::optional<Intents::Entity>> {
            const auto first = co_await ModeQuery::defaultResult();
            // Without modes the optional stays empty, and no entity with blank fields is made up.
            co_return first ? std::optional(modeEntity(*first)) : std::nullopt;
        });
    };
    Intents::registerEntity(std::move(modeType));
}

// In each callback the values are read into the action struct first, on the calling thread; only
// perform() goes to the main actor. The struct travels in the lambda's capture, so it no longer
// depends on the values passed in.
void registerActions()
{
    using V = Intents::Values;
    Intents::registerAction(action(QStringLiteral("TurnSwitchOn"), QStringLiteral("Turn a Switch On"),
                                   {tumblerParameter, minutesParameter}, QStringLiteral("Turn {tumbler} on"),
                                   [](const V& v) {
                                       return outcome([a = TurnSwitchOn{tumblerOf(v), minutesOf(v)}] { return a.perform(); });
                                   }));
    // There are no minutes here, because an off-time has a meaning only for a tumbler that is
    // turned on.
    Intents::registerAction(action(QStringLiteral("TurnSwitchOff"), QStringLiteral("Turn a Switch Off"),
                                   {tumblerParameter}, QStringLiteral("Turn {tumbler} off"), [](const V& v) {
                                       return outcome([a = TurnSwitchOff{tumblerOf(v)}] { return a.perform(); });
                                   }));
    Intents::registerAction(action(QStringLiteral("ToggleSwitch"), QStringLiteral("Toggle a Switch"),
                                   {tumblerParameter}, QStringLiteral("Toggle {tumbler}"), [](const V& v) {
                                       return outcome([a = ToggleSwitch{tumblerOf(v)}] { return a.perform(); });
                                   }));
    // The closing true marks an action with an answer; the same holds for ModeIsOn and
    // RecordingModeIsOn.
    Intents::registerAction(action(
        QStringLiteral("SwitchIsOn"), QStringLiteral("Is a Switch On"), {tumblerParameter},
        QStringLiteral("Is {tumbler} on"),
        [](const V& v) { return outcome([a = SwitchIsOn{tumblerOf(v)}] { return a.perform(); }); }, true));
    // The browser is free text and no entity, so a name that fits none is noticed only when the
    // action runs.
    Intents::registerAction(action(QStringLiteral("SetDefaultBrowser"), QStringLiteral("Set Default Browser"),
                                   {nameParameter}, QStringLiteral("Make {name} the default browser"), [](const V& v) {
                                       return outcome([a = SetDefaultBrowser{v.value(QStringLiteral("name")).toString()}] {
                                           return a.perform();
                                       });
                                   }));
    Intents::registerAction(action(QStringLiteral("StartMode"), QStringLiteral("Start a Mode"),
                                   {modeParameter, minutesParameter}, QStringLiteral("Start {mode}"), [](const V& v) {
                                       return outcome([a = StartMode{modeOf(v), minutesOf(v)}] { return a.perform(); });
                                   }));
    Intents::registerAction(action(QStringLiteral("StopMode"), QStringLiteral("Stop a Mode"), {modeParameter},
                                   QStringLiteral("Stop {mode}"), [](const V& v) {
                                       return outcome([a = StopMode{modeOf(v)}] { return a.perform(); });
                                   }));
    Intents::registerAction(action(
        QStringLiteral("ModeIsOn"), QStringLiteral("Is a Mode On"), {modeParameter}, QStringLiteral("Is {mode} on"),
        [](const V& v) { return outcome([a = ModeIsOn{modeOf(v)}] { return a.perform(); }); }, true));
    Intents::registerAction(action(QStringLiteral("StartRecordingMode"), QStringLiteral("Start Recording Mode"),
                                   {minutesParameter}, QStringLiteral("Start Recording Mode"), [](const V& v) {
                                       return outcome([a = StartRecordingMode{minutesOf(v)}] { return a.perform(); });
                                   }));
    // The mode is fixed, so there is nothing to ask for and no summary to fill in.
    Intents::registerAction(action(QStringLiteral("StopRecordingMode"), QStringLiteral("Stop Recording Mode"), {},
                                   std::nullopt, [](const V&) {
                                       return outcome([] { return StopRecordingMode{}.perform(); });
                                   }));
    Intents::registerAction(action(
        QStringLiteral("RecordingModeIsOn"), QStringLiteral("Is Recording Mode On"), {}, std::nullopt,
        [](const V&) { return outcome([] { return RecordingModeIsOn{}.perform(); }); }, true));
}

} // namespace

// The first string of each entry must be the name of an action from registerActions. The phrases
// with {mode} depend on the current modes, so the system's copy of them ages when modes are added,
// renamed or removed.
QList<TumblersShortcuts::Entry> TumblersShortcuts::appShortcuts()
{
    return {
        {QStringLiteral("StartMode"),
         {QStringLiteral("Start {mode} in {app}"), QStringLiteral("Start {mode} mode in {app}")},
         QStringLiteral("Start a Mode"),
         QStringLiteral("square.stack.3d.up.fill")},
        {QStringLiteral("StopMode"),
         {QStringLiteral("Stop {mode} in {app}"), QStringLiteral("Stop {mode} mode in {app}")},
         QStringLiteral("Stop a Mode"),
         QStringLiteral("stop.circle")},
        {QStringLiteral("StartRecordingMode"),
         {QStringLiteral("Start Recording Mode in {app}"), QStringLiteral("Start recording with {app}")},
         QStringLiteral("Start Recording Mode"),
         QStringLiteral("record.circle")},
        {QStringLiteral("StopRecordingMode"),
         {QStringLiteral("Stop Recording Mode in {app}"), QStringLiteral("Stop recording with {app}")},
         QStringLiteral("Stop Recording Mode"),
         QStringLiteral("stop.circle")},
        {QStringLiteral("ToggleSwitch"),
         {QStringLiteral("Toggle a switch in {app}"), QStringLiteral("Flip a {app} switch")},
         QStringLiteral("Toggle a Switch"),
         QStringLiteral("switch.2")},
    };
}

// The order follows the references: actions name entity types, shortcuts name actions, and the
// parameters belong to the shortcuts.
void TumblersShortcuts::registerAll()
{
    registerEntities();
    registerActions();
    QList<Intents::AppShortcut> shortcuts;
    for (const Entry& entry : appShortcuts())
        shortcuts.append({entry.action, entry.phrases, entry.shortTitle, entry.symbol});
    Intents::setAppShortcuts(std::move(shortcuts));
    // Calls Intents directly and not the method below, so the launch itself does not count and
    // refreshes() still gives 0 afterwards.
    Intents::updateAppShortcutParameters();
}

void TumblersShortcuts::updateAppShortcutParameters()
{
    // Counts the request, not its success; it goes up before Intents is called.
    ++count;
    Intents::updateAppShortcutParameters();
}

int TumblersShortcuts::refreshes()
{
    return count;
}

} // namespace tumblers
