// Automatic modes: starting and stopping modes by their start triggers, and the settling of
// screen-sharing changes before the modes and the rules react.

#include "model/modes/modes.h"

#include "model/rules/rules.h"

#include "platform/apps/workspace.h"
#include "support/clock.h"
#include "support/tasks.h"
#include "system/display/screen_share_watch.h"

#include <QPointer>

namespace tumblers {

// Hands the question to the rules, so evaluate and stop judge a trigger by the same test.
bool Modes::triggerHolds(const Trigger& trigger) const
{
    return Rules::holds(trigger);
}

// Walks the modes that have triggers: one holding trigger is enough to start a mode, and a mode is
// stopped only when none holds and it was started automatically.
QCoro::Task<> Modes::evaluate()
{
    // Both start and stop can suspend, so a call may arrive in the middle of a pass; it returns at
    // once and queues no second one.
    if (isEvaluating_)
        co_return;
    isEvaluating_ = true;
    Q_EMIT isEvaluatingChanged();
    QPointer<Modes> weak = this;
    // Walks a copy, since modes_ may change while a start or stop is awaited.
    const QList<Mode> list = modes_;
    for (const Mode& mode : list) {
        if (!weak)
            co_return;
        if (mode.startsWith.isEmpty())
            continue;
        const bool holding = std::any_of(mode.startsWith.begin(), mode.startsWith.end(),
                                         [&](const Trigger& trigger) { return triggerHolds(trigger); });
        if (holding) {
            // held_ names modes stopped by hand while a trigger held; without this test the next
            // pass would start them straight away again.
            if (!session(mode.id) && !held_.contains(mode.id))
                co_await start(mode, true);
            continue;
        }
        // With no trigger holding, the mode leaves held_, so it may start again the next time one
        // holds.
        held_.remove(mode.id);
        Q_EMIT heldChanged();
        const std::optional<Session> running = session(mode.id);
        if (running && running->automatic.value_or(false))
            co_await stop(mode.id, true);
    }
    if (!weak)
        co_return;
    isEvaluating_ = false;
    Q_EMIT isEvaluatingChanged();
}

void Modes::watchSharing()
{
    const bool needed = std::any_of(modes_.begin(), modes_.end(),
                                    [](const Mode& mode) {
                                        return std::any_of(mode.startsWith.begin(), mode.startsWith.end(),
                                                           [](const Trigger& t) {
                                                               return t.kind() == Trigger::Kind::sharing;
                                                           });
                                    })
        || Rules::shared().usesSharing();
    ScreenShareWatch& watch = ScreenShareWatch::shared();
    if (!needed) {
        watch.onChange = nullptr;
        return;
    }
    watch.start();
    QPointer<Modes> weak = this;
    watch.onChange = [weak](bool sharing) {
        if (weak)
            weak->sharingChanged(sharing);
    };
}

void Modes::sharingChanged(bool sharing)
{
    // Only the latest change counts: if sharing begins and ends 300 ms later, the first wait of
    // 500 ms is cancelled and a new one of 1500 ms starts.
    if (shareChange_)
        shareChange_->cancel();
    auto token = std::make_shared<CancelToken>();
    shareChange_ = token;
    QPointer<Modes> weak = this;
    startTask([weak, token, sharing]() -> QCoro::Task<> {
        const CancelToken waiting = *token;
        co_await Clock::sleep(sharing ? 500ms : 1500ms, waiting);
        if (token->isCancelled() || !weak)
            co_return;
        if (ScreenShareWatch::shared().isSharing() != sharing)
            co_return;
        weak->setIsSharing(sharing);
        co_await weak->evaluate();
        if (weak)
            co_await Rules::shared().evaluate();
    });
}

} // namespace tumblers
