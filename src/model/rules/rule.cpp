/*
 * Turns a rule into its stored JSON object and back. Both directions must use the same five keys,
 * and reading stops at the first value that does not decode, so a half-read rule is never
 * returned.
 */
#include "model/rules/rule.h"

#include "support/json_coding.h"

#include <QJsonArray>

namespace tumblers {

QJsonObject Rule::toJson() const
{
    QJsonArray stepArray;
    for (const RuleStep& step : steps)
        stepArray.append(step.toJson());
    return QJsonObject{
        {QStringLiteral("id"), json::uuidValue(id)},
        {QStringLiteral("isOn"), isOn},
        {QStringLiteral("when"), when.toJson()},
        {QStringLiteral("steps"), stepArray},
        {QStringLiteral("putsBack"), putsBack},
    };
}

Rule Rule::fromJson(const QJsonValue& value)
{
    const QJsonObject object = json::object(value);
    // The defaults, with their fresh random identifier, are only placeholders: each field is
    // replaced below.
    Rule rule;
    const QJsonValue id = json::required(object, QStringLiteral("id"));
    rule.id = json::underKey(QStringLiteral("id"), [&] { return json::uuid(id); });
    rule.isOn = json::boolean(object, QStringLiteral("isOn"));
    const QJsonValue when = json::required(object, QStringLiteral("when"));
    rule.when = json::underKey(QStringLiteral("when"), [&] { return Trigger::fromJson(when); });
    rule.steps.clear();
    const QJsonValue stepsValue = json::required(object, QStringLiteral("steps"));
    json::underKey(QStringLiteral("steps"), [&] {
        const QJsonArray steps = json::array(stepsValue);
        // Each step is read under its index, so that a failure in the third one can be placed at
        // "steps", index 2.
        for (qsizetype i = 0; i < steps.size(); ++i)
            rule.steps.append(json::atIndex(i, [&] { return RuleStep::fromJson(steps[i]); }));
    });
    rule.putsBack = json::boolean(object, QStringLiteral("putsBack"));
    return rule;
}

} // namespace tumblers
