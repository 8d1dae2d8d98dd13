// Ready-made rules fitted to this Mac.

#include "model/rules/rules.h"

#include "system/display/brightness.h"
#include "system/power/low_power.h"
#include "system/power/power_source.h"

namespace tumblers {

// Assembled afresh on each call, so the result follows the battery and display state read at that
// moment.
QList<Rule> Rules::ideas()
{
    QList<Rule> ideas;
    const auto idea = [](Trigger when, QList<RuleStep> steps) {
        Rule rule;
        rule.when = std::move(when);
        rule.steps = std::move(steps);
        return rule;
    };
    // Needs both a battery reading and a low power setting; otherwise the list begins with the
    // evening rule.
    if (PowerSource::batteryPercent() && LowPower::setting())
        ideas.append(idea(Trigger::batteryBelow(20), {RuleStep::tumbler(TumblerID::lowPower, true)}));

    // Dark mode goes in unconditionally, so the evening rule has a step even where Night Shift is
    // unavailable.
    QList<RuleStep> evening{RuleStep::tumbler(TumblerID::darkMode, true)};
    const auto nightShift = Brightness::nightShiftStatus();
    if (nightShift && nightShift->available())
        evening.append(RuleStep::tumbler(TumblerID::nightShift, true));
    ideas.append(idea(Trigger::time(20, 0, {}, 420), evening));

    ideas.append(idea(Trigger::display(),
                      {RuleStep::tumbler(TumblerID::keepAwake, true), RuleStep::tumbler(TumblerID::doNotDisturb, true)}));
    return ideas;
}

} // namespace tumblers
