/*
 * Loads and saves the rules and the record of what running rules have changed, and tells observers
 * about both. The constructor fills the lists from the two stored records; after that, a new list
 * of rules goes through setRules(), which saves it and, once the engine has started, asks for a
 * pass. The engine reports its progress through setRunning() and removeRunning(), which write the
 * record to disk at once, so that a later launch can still undo the changes. Change converts
 * itself to and from the JSON of that record.
 */
#include "model/rules/rules.h"

#include "model/modes/modes.h"
#include "platform/preferences/preferences.h"
#include "platform/apps/process_info.h"
#include "support/decoding_error.h"
#include "support/json_coding.h"
#include "support/raw_value.h"
#include "support/shared.h"
#include "support/tasks.h"
#include "system/preferences/prefs.h"
#include "support/notifying.h"
#include "support/logging.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QSet>

#include <functional>

namespace tumblers {

namespace {

void noteRulesProblem(const QString& message)
{
    qCWarning(logRules).noquote() << message;
}

// The stored list as read: the rules, and the later rules of an identifier that an earlier one already
// has, as they were stored.
struct Stored {
    QList<Rule> rules;
    QList<QJsonValue> repeated;
};

// "rules", all or nothing. Rules are one per identifier: a later rule with the identifier of an earlier
// one is kept as it was stored, and does not run.
Stored decodeRules(const QJsonValue& stored)
{
    Stored decoded;
    QSet<QUuid> seen;
    const QJsonArray array = json::array(stored);
    decoded.rules.reserve(array.size());
    seen.reserve(array.size());
    for (qsizetype i = 0; i < array.size(); ++i) {
        // An error here leaves the whole function, so one unreadable rule makes the entire list
        // unread.
        Rule rule = json::atIndex(i, [&] { return Rule::fromJson(array[i]); });
        if (seen.contains(rule.id)) {
            // The raw JSON is kept, not the decoded rule, so save() can write it back unaltered.
            // For the identifiers A, B, A, the first two become rules and the third lands here.
            decoded.repeated.append(array[i]);
            continue;
        }
        seen.insert(rule.id);
        decoded.rules.append(std::move(rule));
    }
    if (!decoded.repeated.isEmpty())
        noteRulesProblem(QStringLiteral("The stored rules repeat an identifier %1 times; only the first rule of an "
                                "identifier runs, the others are kept as they are.").arg(decoded.repeated.size()));
    return decoded;
}

// "rulesRunning": an object keyed by the rule's identifier, each holding its changes in order. An entry
// that does not read is logged and leaves the others to be put back; the whole is then kept aside.
Rules::Running decodeRunning(const QJsonValue& stored, StoredJson& record)
{
    Rules::Running running;
    const QJsonObject object = json::object(stored);
    for (auto it = object.begin(); it != object.end(); ++it) {
        // The try block sits inside the loop so that one bad entry costs only itself.
        try {
            json::underKey(it.key(), [&] {
                const QUuid rule = json::uuid(QJsonValue(it.key()));
                const QJsonArray array = json::array(it.value());
                QList<Rules::Change> changes;
                for (qsizetype i = 0; i < array.size(); ++i)
                    changes.append(json::atIndex(i, [&] { return Rules::Change::fromJson(array[i]); }));
                // Reached only when all the changes have been read. If the second of three fails,
                // the rule gets no entry at all, not one with a single change.
                running.insert(rule, changes);
            });
        } catch (const DecodingError& error) {
            record.didNotRead(error, QStringLiteral("The changes of that rule are not put back."));
        }
    }
    return running;
}

} // namespace

Rules::Rules()
    : storedRules_(QStringLiteral("rules"), QStringLiteral("list of rules"), logRules()),
      storedRunning_(QStringLiteral("rulesRunning"), QStringLiteral("record of running rules"), logRules())
{
    // When the list cannot be read, the engine begins with no rules and no repeats.
    Stored stored = storedRules_.read(decodeRules, QStringLiteral("No rules are offered.")).value_or(Stored());
    rules_ = std::move(stored.rules);
    repeated_ = std::move(stored.repeated);
    // What did read is put back; the whole stored record is kept aside before the first write.
    running_ = storedRunning_
                   .read([this](const QJsonValue& value) { return decodeRunning(value, storedRunning_); },
                         QStringLiteral("No rule's changes are put back."))
                   .value_or(Running());
}

Rules::~Rules() = default;

Rules& Rules::shared()
{
    return Shared::instance<Rules>();
}

void Rules::setRules(const QList<Rule>& rules)
{
    setNotifying(*this, rules_, rules, &Rules::rulesChanged);
    rulesFollowUp();
}

// Before start() a new list is only saved; no pass is asked for and the sharing watch is left
// alone.
void Rules::rulesFollowUp()
{
    save();
    if (!started_)
        return;
    // The new list may have gained or lost a sharing trigger, which decides whether the watch is
    // needed.
    Modes::shared().watchSharing();
    changed();
}

void Rules::save()
{
    QJsonArray array;
    for (const Rule& rule : std::as_const(rules_))
        array.append(rule.toJson());
    // Repeats are written after the live rules, so a live rule stays ahead of its own repeats at
    // the next load. A stored list A, B, A, C comes back as A, B, C, A, and the same A runs.
    for (const QJsonValue& rule : std::as_const(repeated_))
        array.append(rule);
    storedRules_.write(array);
}

void Rules::saveRunning()
{
    QJsonObject object;
    for (auto it = running_.cbegin(); it != running_.cend(); ++it) {
        QJsonArray changes;
        for (const Change& change : it.value())
            changes.append(change.toJson());
        // The key must stay readable as an identifier, because decodeRunning() parses it back.
        object.insert(owner(it.key()), changes);
    }
    storedRunning_.write(object);
    // On disk before the change it records is made: a crash must not lose it.
    platform::preferences::flush();
}

// Replaces the rule's whole list, so callers pass all the changes still to be undone, not just the
// newest. An empty list is a valid entry: it marks the rule as running with nothing to undo so
// far.
void Rules::setRunning(const QUuid& rule, const QList<Change>& changes)
{
    running_.insert(rule, changes);
    // Observers are told before the write, so they see the new record in memory while the disk may
    // still hold the old one.
    Q_EMIT runningChanged();
    saveRunning();
}

void Rules::removeRunning(const QUuid& rule)
{
    // Without an entry the rule counts as not running, and the next pass in which its trigger
    // holds applies its steps again.
    running_.remove(rule);
    Q_EMIT runningChanged();
    saveRunning();
}

void Rules::setIsEvaluating(bool value)
{
    setNotifying(*this, isEvaluating_, value, &Rules::isEvaluatingChanged);
}

bool Rules::has(const Rule& rule) const
{
    // The steps must match in order too: the same two steps swapped make a different rule.
    return std::any_of(rules_.cbegin(), rules_.cend(),
                       [&](const Rule& mine) { return mine.when == rule.when && mine.steps == rule.steps; });
}

bool Rules::usesSharing() const
{
    // A rule that is switched off counts as well, since isOn is not looked at.
    return std::any_of(rules_.cbegin(), rules_.cend(),
                       [](const Rule& rule) { return rule.when.kind() == Trigger::Kind::sharing; });
}

QString Rules::owner(const QUuid& rule)
{
    // Placing an icon, removing it and the keys of "rulesRunning" all use this text, so its format
    // has to stay the same between launches.
    return rule.toString(QUuid::WithoutBraces).toUpper();
}

void Rules::changed()
{
    // The task captures nothing and looks up the shared instance when it runs. A request that
    // arrives during a pass is dropped by evaluate(), not queued.
    startTask([]() -> QCoro::Task<> { co_await Rules::shared().evaluate(); });
}

// --- Changes ------------------------------------------------------------------------------------

QJsonObject Rules::Change::toJson() const
{
    // These two are always written because fromJson() requires them; the other fields appear only
    // when they have a value.
    QJsonObject object{{QStringLiteral("on"), on}, {QStringLiteral("recording"), recording}};
    if (tumbler)
        object.insert(QStringLiteral("tumbler"), tumbler->rawValue());
    if (browserBefore)
        object.insert(QStringLiteral("browserBefore"), *browserBefore);
    if (mode)
        object.insert(QStringLiteral("mode"), json::uuidValue(*mode));
    if (icon)
        object.insert(QStringLiteral("icon"), *icon);
    if (iconName)
        object.insert(QStringLiteral("iconName"), *iconName);
    if (section)
        object.insert(QStringLiteral("section"), rawValue(*section));
    return object;
}

Rules::Change Rules::Change::fromJson(const QJsonValue& value)
{
    const QJsonObject object = json::object(value);
    Change change;
    change.on = json::boolean(object, QStringLiteral("on"));
    change.recording = json::boolean(object, QStringLiteral("recording"));
    // A missing key gives no value, which is how toJson() leaves out an unset field.
    const auto optionalString = [&](const QString& key) -> std::optional<QString> {
        if (!json::present(object, key))
            return std::nullopt;
        return json::string(object, key);
    };
    if (const auto tumbler = optionalString(QStringLiteral("tumbler"))) {
        const auto id = TumblerID::fromRaw(*tumbler);
        // A switch that is no longer known cannot be put back. Throwing makes decodeRunning()
        // leave out that rule's entry and log it.
        if (!id)
            throw DecodingError::dataCorrupted(QStringLiteral("No switch called %1").arg(*tumbler))
                .underKey(QStringLiteral("tumbler"));
        change.tumbler = *id;
    }
    change.browserBefore = optionalString(QStringLiteral("browserBefore"));
    if (json::present(object, QStringLiteral("mode")))
        change.mode = json::underKey(QStringLiteral("mode"), [&] { return json::uuid(object.value(QStringLiteral("mode"))); });
    change.icon = optionalString(QStringLiteral("icon"));
    change.iconName = optionalString(QStringLiteral("iconName"));
    if (const auto section = optionalString(QStringLiteral("section"))) {
        // An unknown section is refused like an unknown switch, instead of falling back to some
        // default place in the menu bar.
        const auto known = fromRaw<MenuBarIcons::Section>(*section);
        if (!known)
            throw DecodingError::dataCorrupted(QStringLiteral("Cannot initialize Section from invalid String value %1").arg(*section))
                .underKey(QStringLiteral("section"));
        change.section = *known;
    }
    return change;
}

} // namespace tumblers
