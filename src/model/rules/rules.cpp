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

const QString rulesKey = QStringLiteral("rules");
const QString runningKey = QStringLiteral("rulesRunning");

// The stored data of a key as a JSON document; throws DecodingError when it is no data or no JSON.
QJsonValue storedJson(const QVariant& stored)
{
    if (stored.typeId() != QMetaType::QByteArray)
        throw DecodingError::typeMismatch(QStringLiteral("Expected to decode Data but found another value."));
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(stored.toByteArray(), &error);
    if (error.error != QJsonParseError::NoError)
        throw DecodingError::dataCorrupted(QStringLiteral("The given data was not valid JSON."));
    return document.isArray() ? QJsonValue(document.array()) : QJsonValue(document.object());
}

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
Stored decodeRules(const QVariant& stored)
{
    Stored decoded;
    QSet<QUuid> seen;
    for (const QJsonValue& value : json::array(storedJson(stored))) {
        Rule rule = Rule::fromJson(value);
        if (seen.contains(rule.id)) {
            decoded.repeated.append(value);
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
// that does not read leaves the others to be put back; `partly` tells that one did not.
Rules::Running decodeRunning(const QVariant& stored, bool& partly)
{
    Rules::Running running;
    const QJsonObject object = json::object(storedJson(stored));
    for (auto it = object.begin(); it != object.end(); ++it) {
        try {
            const QUuid rule = json::uuid(QJsonValue(it.key()));
            QList<Rules::Change> changes;
            for (const QJsonValue& change : json::array(it.value()))
                changes.append(Rules::Change::fromJson(change));
            running.insert(rule, changes);
        } catch (const DecodingError& error) {
            partly = true;
            noteRulesProblem(QStringLiteral("The changes of the running rule %1 could not be read (%2); they are not put back.")
                         .arg(it.key(), error.description()));
        }
    }
    return running;
}

// Reads a stored value, all or nothing; `unreadable` tells whether a stored value did not read.
template <class T>
T load(const QString& key, const std::function<T(const QVariant&)>& decode, bool& unreadable)
{
    const QVariant stored = Prefs::get(key, platform::appDomain());
    if (!stored.isValid())
        return {};
    try {
        return decode(stored);
    } catch (const DecodingError&) {
        unreadable = true;
        return {};
    }
}

} // namespace

// What did not read when the store was made is set aside before the first write replaces it.
struct RulesUnreadable {
    bool rules = false;
    bool running = false;
};

namespace {
RulesUnreadable& unreadable()
{
    return Shared::instance<RulesUnreadable>();
}
} // namespace

Rules::Rules()
{
    Stored stored = load<Stored>(rulesKey, decodeRules, unreadable().rules);
    rules_ = std::move(stored.rules);
    repeated_ = std::move(stored.repeated);
    // What did read is put back; the whole stored record is kept aside before the first write.
    bool partly = false;
    running_ = load<Running>(
        runningKey, [&](const QVariant& value) { return decodeRunning(value, partly); }, unreadable().running);
    unreadable().running = unreadable().running || partly;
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

void Rules::rulesFollowUp()
{
    save();
    if (!started_)
        return;
    Modes::shared().watchSharing();
    changed();
}

void Rules::save()
{
    const QString domain = platform::appDomain();
    if (std::exchange(unreadable().rules, false))
        Prefs::setAside(rulesKey, domain);
    QJsonArray array;
    for (const Rule& rule : std::as_const(rules_))
        array.append(rule.toJson());
    for (const QJsonValue& rule : std::as_const(repeated_))
        array.append(rule);
    Prefs::set(rulesKey, json::compact(array), domain);
}

void Rules::saveRunning()
{
    const QString domain = platform::appDomain();
    if (std::exchange(unreadable().running, false))
        Prefs::setAside(runningKey, domain);
    QJsonObject object;
    for (auto it = running_.cbegin(); it != running_.cend(); ++it) {
        QJsonArray changes;
        for (const Change& change : it.value())
            changes.append(change.toJson());
        object.insert(owner(it.key()), changes);
    }
    Prefs::set(runningKey, json::compact(object), domain);
    // On disk before the change it records is made: a crash must not lose it.
    platform::preferences::flush();
}

void Rules::setRunning(const QUuid& rule, const QList<Change>& changes)
{
    running_.insert(rule, changes);
    Q_EMIT runningChanged();
    saveRunning();
}

void Rules::removeRunning(const QUuid& rule)
{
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
    return std::any_of(rules_.cbegin(), rules_.cend(),
                       [&](const Rule& mine) { return mine.when == rule.when && mine.steps == rule.steps; });
}

bool Rules::usesSharing() const
{
    return std::any_of(rules_.cbegin(), rules_.cend(),
                       [](const Rule& rule) { return rule.when.kind() == Trigger::Kind::sharing; });
}

QString Rules::owner(const QUuid& rule)
{
    return rule.toString(QUuid::WithoutBraces).toUpper();
}

void Rules::changed()
{
    startTask([]() -> QCoro::Task<> { co_await Rules::shared().evaluate(); });
}

// --- Changes ------------------------------------------------------------------------------------

QJsonObject Rules::Change::toJson() const
{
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
    const auto optionalString = [&](const QString& key) -> std::optional<QString> {
        if (!json::present(object, key))
            return std::nullopt;
        return json::string(object, key);
    };
    if (const auto tumbler = optionalString(QStringLiteral("tumbler"))) {
        const auto id = TumblerID::fromRaw(*tumbler);
        if (!id)
            throw DecodingError::dataCorrupted(QStringLiteral("No switch called %1").arg(*tumbler));
        change.tumbler = *id;
    }
    change.browserBefore = optionalString(QStringLiteral("browserBefore"));
    if (json::present(object, QStringLiteral("mode")))
        change.mode = json::uuid(object.value(QStringLiteral("mode")));
    change.icon = optionalString(QStringLiteral("icon"));
    change.iconName = optionalString(QStringLiteral("iconName"));
    if (const auto section = optionalString(QStringLiteral("section"))) {
        const auto known = fromRaw<MenuBarIcons::Section>(*section);
        if (!known)
            throw DecodingError::dataCorrupted(QStringLiteral("Cannot initialize Section from invalid String value %1").arg(*section));
        change.section = *known;
    }
    return change;
}

} // namespace tumblers
