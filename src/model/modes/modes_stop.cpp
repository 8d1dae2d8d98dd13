// Stopping a mode: its steps put back last first as far as the Mac is still as the mode left it, the
// display size last, then the app's windows and the application the user worked in.

#include "model/modes/modes.h"

#include "model/store/tumbler_store.h"
#include "support/json_coding.h"
#include "system/apps/default_browser.h"
#include "system/apps/kept_apps.h"
#include "system/apps/menu_bar_icons.h"

#include <QPointer>

namespace tumblers {

QCoro::Task<> Modes::stop(QUuid id, bool byItself)
{
    const std::optional<Session> running = session(id);
    if (!running || working_.contains(id))
        co_return;
    // A stop by hand while a trigger still holds puts the mode in held_. Example: sharing, its
    // only trigger, started the mode and goes on after the user stops it; evaluate leaves it
    // stopped until sharing has ended and begun again.
    if (!byItself) {
        if (const std::optional<Mode> found = mode(id)) {
            for (const Trigger& trigger : found->startsWith) {
                if (triggerHolds(trigger)) {
                    held_.insert(id);
                    Q_EMIT heldChanged();
                    break;
                }
            }
        }
    }
    working_.insert(id);
    Q_EMIT workingChanged();
    if (closePanel)
        closePanel();

    QPointer<Modes> weak = this;
    // The session stays in sessions_ until its steps are put back; only then is it removed and the
    // change written.
    co_await restore(*running);
    if (!weak)
        co_return;

    QHash<QUuid, QSet<QString>> inModes = KeptApps::shared().inModes();
    inModes.remove(id);
    KeptApps::shared().setInModes(inModes);

    for (const platform::AppWindow& window : setAside_.value(id))
        window.orderFrontRegardless();
    setAside_.remove(id);
    Q_EMIT setAsideChanged();

    if (const auto app = shown_.find(id); app != shown_.end()) {
        // The application may have quit meanwhile, so it is activated only if the workspace still
        // finds its pid.
        if (platform::Workspace::shared().app(app->pid))
            platform::Workspace::shared().activate(app->pid);
        shown_.erase(app);
    }
    Q_EMIT shownChanged();

    sessions_.removeIf([&](const Session& s) { return s.id == id; });
    Q_EMIT sessionsChanged();
    QHash<QUuid, QDateTime> deadlines = deadlines_;
    deadlines.remove(id);
    setDeadlines(std::move(deadlines));
    write();

    working_.remove(id);
    Q_EMIT workingChanged();
    // Sent last, when the session is gone and working_ is cleared, so a receiver can start the
    // mode again.
    Q_EMIT stopped(id, byItself);
}

// Takes the session by value, so the walk over its steps is not disturbed by changes to sessions_
// while a step is awaited.
QCoro::Task<> Modes::restore(Session session)
{
    QPointer<Modes> weak = this;
    TumblerStore* store = store_;
    const QString owner = json::uuidValue(session.id).toString();
    for (auto it = session.steps.crbegin(); it != session.steps.crend(); ++it) {
        if (!weak)
            co_return;
        const Step& step = *it;
        if (step.outcome == Step::Outcome::alreadySo || step.outcome == Step::Outcome::failed)
            continue;
        if (const auto* tumbler = step.step.as<RuleStep::Tumbler>()) {
            if (tumbler->id.isAction())
                continue;
            store->adoptUndoRecord(step.undo, tumbler->id);
            // Reversed only if the tumbler is still as the step left it: a step turned it on and
            // it reads on, so it is set off; if the user has turned it off since, nothing is set.
            if (store->read(tumbler->id) == tumbler->on) {
                try {
                    co_await store->set(tumbler->id, !tumbler->on);
                } catch (...) {
                    // The store shows the error under the tumbler; the walk goes on.
                }
            }
        } else if (const auto* browser = step.step.as<RuleStep::Browser>()) {
            // A browser chosen since the start is kept, and without a recorded earlier one there
            // is nothing to go back to.
            if (!store->browser() || store->browser()->id != browser->bundleID || !step.before)
                continue;
            if (const std::optional<DefaultBrowser::Browser> earlier = DefaultBrowser::browser(*step.before)) {
                const DefaultBrowser::Browser chosen = *earlier;
                co_await store->choose(chosen);
            }
        } else if (const auto* icon = step.step.as<RuleStep::Icon>()) {
            store->menuBarIcons().unplace(icon->id, owner);
        }
    }
    if (weak && session.display)
        DisplaySize::restore(*session.display);
}

} // namespace tumblers
