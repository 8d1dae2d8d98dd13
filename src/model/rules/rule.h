#pragma once

#include "model/modes/rule_step.h"
#include "model/modes/trigger.h"

#include <QJsonObject>
#include <QList>
#include <QUuid>

namespace tumblers {

// While `when` holds, apply `steps`; with `putsBack`, put them back when it stops holding.
// Stored as {"id":…,"isOn":…,"when":…,"steps":[…],"putsBack":…}, all five keys required.
struct Rule {
    QUuid id = QUuid::createUuid();
    bool isOn = true;
    Trigger when = Trigger::display();
    QList<RuleStep> steps;
    bool putsBack = true;

    QJsonObject toJson() const;
    // Throws DecodingError.
    static Rule fromJson(const QJsonValue& value);

    bool operator==(const Rule&) const = default;
};

} // namespace tumblers
