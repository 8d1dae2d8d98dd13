// Applying a rule's steps and putting back what they changed. Every change is in "rulesRunning" from
// the moment it is made until the moment it is put back, so a quit or crash in between loses none.

#include "model/rules/rules.h"

#include "model/modes/modes.h"
#include "model/store/tumbler_store.h"
#include "system/apps/default_browser.h"

#include <QPointer>

namespace tumblers {

QCoro::Task<QList<Rules::Change>> Rules::apply(Rule rule, bool record)
{
    QPointer<Rules> self(this);
    auto& store = TumblerStore::shared();
    co_await store.refresh();
    QList<Change> changes;
    const auto made = [&](const Change& change) {
        changes.append(change);
        if (record && self && running_.contains(rule.id))
            setRunning(rule.id, changes);
    };

    for (const RuleStep& step : std::as_const(rule.steps)) {
        if (!self)
            co_return changes;
        if (const auto* tumbler = step.as<RuleStep::Tumbler>()) {
            const TumblerID id = tumbler->id;
            if (!store.isAvailable(id) || store.needsSetup(id))
                continue;
            if (id.isAction()) {
                // An action runs whatever the step says and has nothing to put back.
                try {
                    co_await store.set(id, true);
                } catch (...) {
                }
                continue;
            }
            if (store.read(id) == tumbler->on)
                continue;
            try {
                co_await store.set(id, tumbler->on);
            } catch (...) {
                continue;
            }
            Change change;
            change.tumbler = id;
            change.on = tumbler->on;
            made(change);
        } else if (const auto* browser = step.as<RuleStep::Browser>()) {
            const auto wanted = DefaultBrowser::browser(browser->bundleID);
            if (!wanted)
                continue;
            const auto current = store.browser();
            if (current && current->id == browser->bundleID)
                continue;
            const std::optional<QString> before = current ? std::optional(current->id) : std::nullopt;
            const DefaultBrowser::Browser chosen = *wanted;
            co_await store.choose(chosen);
            const auto now = store.browser();
            if (now && now->id == browser->bundleID) {
                Change change;
                change.browserBefore = before;
                made(change);
            }
        } else if (const auto* mode = step.as<RuleStep::Mode>()) {
            auto& modes = Modes::shared();
            if (modes.session(mode->id))
                continue;
            const auto found = modes.mode(mode->id);
            if (!found)
                continue;
            const Mode toStart = *found;
            co_await modes.start(toStart, false);
            if (modes.session(mode->id)) {
                Change change;
                change.mode = mode->id;
                made(change);
            }
        } else if (const auto* icon = step.as<RuleStep::Icon>()) {
            if (!MenuBarHiding::isAvailable())
                continue;
            store.menuBarIcons().place(icon->id, icon->name, icon->section, owner(rule.id));
            Change change;
            change.icon = icon->id;
            change.iconName = icon->name;
            change.section = icon->section;
            made(change);
        }
    }
    co_return changes;
}

QCoro::Task<> Rules::putBack(QList<Change> changes, QUuid rule)
{
    QPointer<Rules> self(this);
    auto& store = TumblerStore::shared();
    while (!changes.isEmpty()) {
        const Change change = changes.last();
        if (change.icon) {
            store.menuBarIcons().unplace(*change.icon, owner(rule));
        } else if (change.tumbler) {
            // Left alone when something changed it since.
            if (store.read(*change.tumbler) == change.on) {
                try {
                    co_await store.set(*change.tumbler, !change.on);
                } catch (...) {
                }
            }
        } else if (change.mode) {
            co_await Modes::shared().stop(*change.mode, false);
        } else if (change.recording) {
            co_await Modes::shared().stop(Mode::recordingID(), false);
        } else if (change.browserBefore) {
            if (const auto before = DefaultBrowser::browser(*change.browserBefore)) {
                const DefaultBrowser::Browser chosen = *before;
                co_await store.choose(chosen);
            }
        }
        if (!self)
            co_return;
        changes.removeLast();
        if (running_.contains(rule))
            setRunning(rule, changes);
    }
    if (running_.contains(rule))
        removeRunning(rule);
}

} // namespace tumblers
