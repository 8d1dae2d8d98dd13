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
    Rule rule;
    rule.id = json::uuid(json::required(object, QStringLiteral("id")));
    rule.isOn = json::boolean(object, QStringLiteral("isOn"));
    rule.when = Trigger::fromJson(json::required(object, QStringLiteral("when")));
    rule.steps.clear();
    for (const QJsonValue& step : json::array(json::required(object, QStringLiteral("steps"))))
        rule.steps.append(RuleStep::fromJson(step));
    rule.putsBack = json::boolean(object, QStringLiteral("putsBack"));
    return rule;
}

} // namespace tumblers
