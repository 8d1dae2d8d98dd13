// Process activities of the simulated Mac: kept while they last.

#include "platform/sim/apps/process_activity_control.h"

#include "platform/sim/fresh_state.h"

#include <map>

namespace tumblers::platform {

namespace {
struct State {
    ProcessActivity::Token next = 0;
    std::map<ProcessActivity::Token, sim::ActivityRecord> active;
};
State& state()
{
    return sim::freshState<State>();
}
} // namespace

ProcessActivity::Token ProcessActivity::begin(quint64 options, const QString& reason)
{
    const Token token = ++state().next;
    state().active.emplace(token, sim::ActivityRecord{options, reason});
    return token;
}

void ProcessActivity::end(Token token)
{
    state().active.erase(token);
}

QList<sim::ActivityRecord> sim::activeProcessActivities()
{
    QList<ActivityRecord> records;
    for (const auto& [token, record] : state().active)
        records.append(record);
    return records;
}

} // namespace tumblers::platform
