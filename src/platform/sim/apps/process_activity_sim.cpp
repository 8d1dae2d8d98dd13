// Process activities of the simulated Mac: kept while they last.

#include "platform/sim/apps/process_activity_control.h"

#include "platform/sim/fresh_state.h"

#include <map>

namespace tumblers::platform {

namespace {
struct ProcessActivityState {
    // The last token given out. begin() raises it before use, so the first activity gets 1 and a
    // token still at 0 matches none.
    ProcessActivity::Token next = 0;
    // Ordered by token, and tokens grow with each begin(), so walking the map yields the oldest
    // activity first.
    std::map<ProcessActivity::Token, sim::ActivityRecord> active;
};
ProcessActivityState& processActivityState()
{
    return sim::freshState<ProcessActivityState>();
}
} // namespace

ProcessActivity::Token ProcessActivity::begin(quint64 options, const QString& reason)
{
    const Token token = ++processActivityState().next;
    processActivityState().active.emplace(token, sim::ActivityRecord{options, reason});
    return token;
}

void ProcessActivity::end(Token token)
{
    // Erasing by key does nothing for an unknown token or one that has already ended.
    processActivityState().active.erase(token);
}

QList<sim::ActivityRecord> sim::activeProcessActivities()
{
    QList<ActivityRecord> records;
    for (const auto& [token, record] : processActivityState().active)
        records.append(record);
    return records;
}

} // namespace tumblers::platform
