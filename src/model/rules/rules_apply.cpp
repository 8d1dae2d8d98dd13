// Applying a rule's steps and putting back what they changed. Every change is in "rulesRunning" from
// just before it is made until it has been put back, so a quit or crash in between loses none: a
// change recorded for a step that never took effect finds nothing to undo when it is put back.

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
    const auto saved = [&] {
        if (record && self && running_.contains(rule.id))
            setRunning(rule.id, changes);
    };
    // Recorded before the change is awaited; dropped again when it did not take.
    const auto expect = [&](const Change& change) {
        changes.append(change);
        saved();
    };
    const auto dropLast = [&] {
        changes.removeLast();
        saved();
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
            Change change;
            change.tumbler = id;
            change.on = tumbler->on;
            expect(change);
            try {
                co_await store.set(id, tumbler->on);
            } catch (...) {
                if (self)
                    dropLast();
            }
        } else if (const auto* browser = step.as<RuleStep::Browser>()) {
            const auto wanted = DefaultBrowser::browser(browser->bundleID);
            if (!wanted)
                continue;
            const auto current = store.browser();
            if (current && current->id == browser->bundleID)
                continue;
            Change change;
            change.browserBefore = current ? std::optional(current->id) : std::nullopt;
            expect(change);
            const DefaultBrowser::Browser chosen = *wanted;
            co_await store.choose(chosen);
            if (!self)
                co_return changes;
            const auto now = store.browser();
            if (!now || now->id != browser->bundleID)
                dropLast();
        } else if (const auto* mode = step.as<RuleStep::Mode>()) {
            auto& modes = Modes::shared();
            if (modes.session(mode->id))
                continue;
            const auto found = modes.mode(mode->id);
            if (!found)
                continue;
            Change change;
            change.mode = mode->id;
            expect(change);
            const Mode toStart = *found;
            co_await modes.start(toStart, false);
            if (!self)
                co_return changes;
            if (!modes.session(mode->id))
                dropLast();
        } else if (const auto* icon = step.as<RuleStep::Icon>()) {
            if (!MenuBarHiding::isAvailable())
                continue;
            Change change;
            change.icon = icon->id;
            change.iconName = icon->name;
            change.section = icon->section;
            expect(change);
            store.menuBarIcons().place(icon->id, icon->name, icon->section, owner(rule.id));
        }
    }
    co_return changes;
}

QCoro::Task<> Rules::putBack(QList<Change> changes, QUuid rule)
{
    QPointer<Rules> self(this);
    auto& store = TumblerStore::shared();
    // A user-defined tumbler's state is known only from its state command, which a refresh runs;
    // after a relaunch nothing may have run it yet.
    const bool custom = std::any_of(changes.cbegin(), changes.cend(),
                                    [](const Change& change) { return change.tumbler && change.tumbler->isCustom(); });
    if (custom) {
        co_await store.refresh();
        if (!self)
            co_return;
    }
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
