/*
 * Converts a mode to its stored JSON object and back, and derives from its app start triggers the
 * names and identifiers other code asks for. Writing puts in all fields but an absent size.
 * Reading needs id, name, symbol, tint and steps; the other fields keep their defaults when their
 * keys are missing.
 */
#include "model/modes/mode.h"

#include "support/decoding_error.h"
#include "support/json_coding.h"
#include "support/raw_value.h"

namespace tumblers {

// Triggers of other kinds are skipped, and an app named by two triggers is listed twice.
QStringList Mode::appNames() const
{
    QStringList names;
    for (const Trigger& trigger : startsWith) {
        if (const auto* app = trigger.as<Trigger::AppOpen>())
            names.append(app->name);
    }
    return names;
}

// An app whose opening starts the mode counts as kept even when `kept` does not list it, so the
// mode's own quit and hide actions spare it. An identifier found in both places appears once.
QSet<QString> Mode::keptIDs() const
{
    QSet<QString> ids(kept.begin(), kept.end());
    for (const Trigger& trigger : startsWith) {
        if (const auto* app = trigger.as<Trigger::AppOpen>())
            ids.insert(app->bundleID);
    }
    return ids;
}

// This value must not change: ideas() looks for it to decide whether to offer Recording Mode, and
// a session read from the old journal is given it.
QUuid Mode::recordingID()
{
    static const QUuid id(QStringLiteral("0E6B1D62-7C1A-4B8D-9F23-5A7E3C2D1B01"));
    return id;
}

QJsonObject Mode::toJson() const
{
    QJsonArray stepArray;
    for (const RuleStep& step : steps)
        stepArray.append(step.toJson());
    QJsonArray triggerArray;
    for (const Trigger& trigger : startsWith)
        triggerArray.append(trigger.toJson());
    QJsonObject object{{QStringLiteral("id"), json::uuidValue(id)},
                       {QStringLiteral("name"), name},
                       {QStringLiteral("symbol"), symbol},
                       {QStringLiteral("tint"), rawValue(tint)},
                       {QStringLiteral("steps"), stepArray},
                       {QStringLiteral("startsWith"), triggerArray},
                       {QStringLiteral("countsDown"), countsDown},
                       {QStringLiteral("timer"), timer.stored()},
                       {QStringLiteral("kept"), QJsonArray::fromStringList(kept)}};
    // Without a size the key is left out, and fromJson() then leaves the field empty.
    if (size)
        object.insert(QStringLiteral("size"), size->toJson());
    return object;
}

Mode Mode::fromJson(const QJsonValue& value)
{
    const QJsonObject object = json::object(value);
    Mode mode;
    const QJsonValue id = json::required(object, QStringLiteral("id"));
    mode.id = json::underKey(QStringLiteral("id"), [&] { return json::uuid(id); });
    mode.name = json::string(object, QStringLiteral("name"));
    mode.symbol = json::string(object, QStringLiteral("symbol"));
    const QString tint = json::string(object, QStringLiteral("tint"));
    // An unknown tint is an error, not a fallback to the default blue, and it fails the whole
    // mode.
    const auto parsed = fromRaw<ModeTint>(tint);
    if (!parsed)
        throw DecodingError::dataCorrupted(QStringLiteral("Cannot initialize ModeTint from invalid String value ") + tint)
            .underKey(QStringLiteral("tint"));
    mode.tint = *parsed;
    const QJsonValue stepsValue = json::required(object, QStringLiteral("steps"));
    json::underKey(QStringLiteral("steps"), [&] {
        const QJsonArray steps = json::array(stepsValue);
        for (qsizetype i = 0; i < steps.size(); ++i)
            mode.steps.append(json::atIndex(i, [&] { return RuleStep::fromJson(steps[i]); }));
    });
    if (json::present(object, QStringLiteral("startsWith"))) {
        json::underKey(QStringLiteral("startsWith"), [&] {
            const QJsonArray triggers = json::array(object.value(QStringLiteral("startsWith")));
            for (qsizetype i = 0; i < triggers.size(); ++i)
                mode.startsWith.append(json::atIndex(i, [&] { return Trigger::fromJson(triggers[i]); }));
        });
    }
    if (json::present(object, QStringLiteral("size")))
        mode.size = json::underKey(QStringLiteral("size"),
                                   [&] { return RecordingSize::fromJson(object.value(QStringLiteral("size"))); });
    if (json::present(object, QStringLiteral("countsDown")))
        mode.countsDown = json::boolean(object, QStringLiteral("countsDown"));
    // More lenient than the tint: a timer text that cannot be parsed becomes `never`, so one bad
    // timer does not cost the user the mode.
    if (json::present(object, QStringLiteral("timer")))
        mode.timer = OffTimer::fromStored(json::string(object, QStringLiteral("timer"))).value_or(OffTimer::never());
    if (json::present(object, QStringLiteral("kept"))) {
        json::underKey(QStringLiteral("kept"), [&] {
            const QJsonArray kept = json::array(object.value(QStringLiteral("kept")));
            for (qsizetype i = 0; i < kept.size(); ++i)
                mode.kept.append(json::atIndex(i, [&] { return json::string(kept[i]); }));
        });
    }
    return mode;
}

} // namespace tumblers
