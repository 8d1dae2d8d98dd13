// Starting a mode: clearing the stage, the countdown, the new session, the display size and each
// step applied through the tumbler store and journaled before its change is awaited.

#include "model/modes/modes.h"

#include "model/store/tumbler_store.h"
#include "support/clock.h"
#include "support/json_coding.h"
#include "system/apps/default_browser.h"
#include "system/apps/kept_apps.h"
#include "system/apps/menu_bar_icons.h"

#include <QPointer>

namespace tumblers {

std::optional<Modes::Session> Modes::session(const QUuid& id) const
{
    for (const Session& session : sessions_) {
        if (session.id == id)
            return session;
    }
    return std::nullopt;
}

QCoro::Task<> Modes::start(Mode mode, bool automatically)
{
    if (session(mode.id) || working_.contains(mode.id))
        co_return;
    const QUuid id = mode.id;
    // Entered before the first suspension: until it is removed at the end, a second start and a
    // stop for this mode return at once.
    working_.insert(id);
    Q_EMIT workingChanged();
    QPointer<Modes> weak = this;

    if (closePanel)
        closePanel();

    // The app's own ordinary windows step aside; floating windows and panels stay.
    QList<platform::AppWindow> aside;
    for (const platform::AppWindow& window : platform::AppWindows::list()) {
        if (window.isVisible() && window.level() == platform::AppWindow::normalLevel && !window.isPanel())
            aside.append(window);
    }
    for (const platform::AppWindow& window : aside)
        window.orderOut();
    setAside_.insert(id, aside);
    Q_EMIT setAsideChanged();

    if (const std::optional<platform::RunningApp> subject = KeptApps::shared().subject())
        shown_.insert(id, *subject);
    else
        shown_.remove(id);
    Q_EMIT shownChanged();

    // The whole map is read, given this mode's entry and set back, so the entries of other running
    // modes survive.
    QHash<QUuid, QSet<QString>> inModes = KeptApps::shared().inModes();
    inModes.insert(id, mode.keptIDs());
    KeptApps::shared().setInModes(inModes);

    // An automatic start skips the countdown. During it the mode is in working_ but has no session
    // yet, so session(id) still gives nullopt.
    if (mode.countsDown && !automatically) {
        countingDown_ = id;
        Q_EMIT countingDownChanged();
        co_await countdown_.run();
        if (!weak)
            co_return;
        countingDown_.reset();
        Q_EMIT countingDownChanged();
    }

    Session opened;
    opened.id = id;
    opened.startedAt = Clock::now();
    if (automatically)
        opened.automatic = true;
    sessions_.append(opened);
    Q_EMIT sessionsChanged();

    QHash<QUuid, QDateTime> deadlines = deadlines_;
    // Only a start by hand can get a deadline from the timer; otherwise an older one for this mode
    // is dropped.
    const std::optional<QDateTime> deadline = automatically ? std::nullopt : mode.timer.deadline(Clock::now());
    if (deadline)
        deadlines.insert(id, *deadline);
    else
        deadlines.remove(id);
    setDeadlines(std::move(deadlines));

    if (mode.size) {
        const auto current = platform::Displays::currentMode(platform::Displays::mainDisplayID());
        // If the main display already has the wanted width and height, nothing is set and the
        // session's display stays empty, so stop has no size to restore.
        if (!current || current->width != mode.size->width || current->height != mode.size->height) {
            write();
            try {
                if (const std::optional<DisplayChange> change = DisplaySize::set(*mode.size)) {
                    edit(id, [&](Session& s) { s.display = change; });
                    write();
                }
            } catch (...) {
                // The session runs without the size.
            }
        }
    }

    for (const RuleStep& step : plannedSteps(mode)) {
        co_await applyStep(id, step);
        if (!weak)
            co_return;
    }
    writeOwed();

    working_.remove(id);
    Q_EMIT workingChanged();
}

// Applies one step and leaves a record that restore later judges by its outcome: alreadySo and
// failed are passed over, changed is put back. A browser that is not found and a mode step leave
// no record.
QCoro::Task<> Modes::applyStep(QUuid id, RuleStep step)
{
    QPointer<Modes> weak = this;
    // Starts as pending, which restore does not skip: a step cut short before its outcome is known
    // is still put back if its change is found in place.
    Step record{step, Step::Outcome::pending, {}, {}, {}};
    const auto append = [&](const Step& s) { edit(id, [&](Session& session) { session.steps.append(s); }); };
    // Swaps the last record for its final form. This relies on start awaiting each step before the
    // next, so that the last record is this step's own.
    const auto replaceLast = [&](const Step& s) {
        edit(id, [&](Session& session) {
            if (!session.steps.isEmpty())
                session.steps.last() = s;
        });
    };

    if (const auto* tumbler = step.as<RuleStep::Tumbler>()) {
        const TumblerID tumblerID = tumbler->id;
        const bool action = tumblerID.isAction();
        // An action is set to true whatever the step says, and its current state is not compared.
        const bool target = action ? true : tumbler->on;
        // Example: a step wants a tumbler on and read gives on. It is recorded as alreadySo, so
        // stopping the mode leaves it on.
        if (!action && store_->read(tumblerID) == tumbler->on) {
            record.outcome = Step::Outcome::alreadySo;
            append(record);
            co_return;
        }
        append(record);
        write();
        try {
            co_await store_->set(tumblerID, target);
            if (!weak)
                co_return;
            record.outcome = Step::Outcome::changed;
            // The store's undo record is copied into the session, so restore can hand it back to
            // the store before it reverses the step.
            if (!action && store_->undo().contains(tumblerID))
                record.undo = store_->undo().value(tumblerID);
        } catch (const TumblerError& error) {
            record.outcome = Step::Outcome::failed;
            record.error = error.errorDescription();
        } catch (const std::exception& error) {
            record.outcome = Step::Outcome::failed;
            record.error = QString::fromUtf8(error.what());
        }
        if (!weak)
            co_return;
        replaceLast(record);
        // Written with the next step's record, or at the end of the start, before anything can wait.
        journalOwed_ = true;
        co_return;
    }

    if (const auto* browser = step.as<RuleStep::Browser>()) {
        const std::optional<DefaultBrowser::Browser> found = DefaultBrowser::browser(browser->bundleID);
        if (!found)
            co_return;
        if (store_->browser() && store_->browser()->id == browser->bundleID) {
            record.outcome = Step::Outcome::alreadySo;
            append(record);
            co_return;
        }
        if (store_->browser())
            record.before = store_->browser()->id;
        append(record);
        write();
        const DefaultBrowser::Browser chosen = *found;
        co_await store_->choose(chosen);
        if (!weak)
            co_return;
        // The store's own state decides the outcome: if it does not report the wanted browser, the
        // step counts as failed and takes its error from the store.
        if (store_->browser() && store_->browser()->id == browser->bundleID) {
            record.outcome = Step::Outcome::changed;
        } else {
            record.outcome = Step::Outcome::failed;
            const auto error = store_->errors().find(TumblerID::browser);
            if (error != store_->errors().end())
                record.error = error->errorDescription();
        }
        replaceLast(record);
        journalOwed_ = true;
        co_return;
    }

    if (const auto* icon = step.as<RuleStep::Icon>()) {
        // The mode's id as text marks who placed the icon; restore passes the same text to
        // unplace.
        store_->menuBarIcons().place(icon->id, icon->name, icon->section, json::uuidValue(id).toString());
        record.outcome = Step::Outcome::changed;
        append(record);
    }
    // A mode step does nothing: a mode never runs another.
}

} // namespace tumblers
