// Hiding menu-bar icons through the menu-bar agent's assertion, and the one decision point that
// holds or releases it.

#include "system/apps/menu_bar_icons.h"

#include "platform/apps/workspace.h"
#include "platform/input/accessibility.h"
#include "platform/runtime/frameworks.h"
#include "support/localization.h"
#include "support/shared.h"
#include "support/tasks.h"
#include "support/tumbler_error.h"
#include "system/apps/clock_relay.h"
#include "support/logging.h"

#include <QCoreApplication>
#include <QPointer>

#include <algorithm>
#include <utility>

namespace tumblers {

namespace {

const QString frameworkPath =
    QStringLiteral("/System/Library/PrivateFrameworks/MenuBarClientCore.framework/MenuBarClientCore");
const QString configurationName = QStringLiteral("MBAssessmentModeConfiguration");
const QString assertionName = QStringLiteral("MBAssessmentModeAssertion");
const QString initSelector = QStringLiteral("initWithAllowedSystemItems:allowedBundleIdentifiers:");
const QString activateSelector = QStringLiteral("activateWithConfiguration:completionHandler:");
const QString invalidateSelector = QStringLiteral("invalidate");
// Codes run from 0 to 8; apply() walks this range to list the system items that stay.
constexpr int systemItemCount = 9;

// The two classes are usable only while available is true, which takes both of them and all three
// selectors.
struct Facility {
    bool available = false;
    platform::SystemObject configurationClass;
    platform::SystemObject assertionClass;
};

// Looked up once per Mac (tests start a new one).
const Facility& facility()
{
    // An empty optional means not looked up yet. A failed lookup is stored as well, so an
    // unavailable framework isn't opened again on every call.
    static std::optional<Facility> found;
    // Initialised once, so the reset hook is registered a single time however often facility()
    // runs.
    static const bool registered = [] {
        Shared::onReset([] { found.reset(); });
        return true;
    }();
    Q_UNUSED(registered);
    if (found)
        return *found;
    Facility f;
    if (platform::frameworks::open(frameworkPath)) {
        f.configurationClass = platform::ObjectRuntime::lookUpClass(configurationName);
        f.assertionClass = platform::ObjectRuntime::lookUpClass(assertionName);
        f.available = f.configurationClass && f.assertionClass && f.configurationClass.instancesRespondTo(initSelector)
            && f.assertionClass.instancesRespondTo(activateSelector)
            && f.assertionClass.instancesRespondTo(invalidateSelector);
    }
    found = f;
    return *found;
}

// Turns an answer of any other type into a null object, so callers need just one test after each
// send.
platform::SystemObject objectOf(const QVariant& answer)
{
    return answer.metaType() == QMetaType::fromType<platform::SystemObject>() ? answer.value<platform::SystemObject>()
                                                                               : platform::SystemObject();
}

} // namespace

bool MenuBarHiding::isAvailable()
{
    return facility().available;
}

// Builds the configuration from what may stay visible, then activates a new assertion with it. An
// empty result means a step before the activation failed. A filled one means the request was sent,
// not that the agent accepted it: its answer comes later and goes to the log alone. The caller
// owns the assertion and ends it by sending invalidate.
platform::SystemObject MenuBarHiding::activate(const QList<int>& systemItems, const QStringList& bundles)
{
    const Facility& f = facility();
    if (!f.available)
        return {};
    const platform::SystemObject allocated = objectOf(f.configurationClass.send(QStringLiteral("alloc")));
    if (!allocated)
        return {};
    QVariantList codes;
    for (int code : systemItems)
        codes.append(code);
    QVariantList initArguments{codes, bundles};
    const platform::SystemObject configuration = objectOf(allocated.send(initSelector, initArguments));
    if (!configuration)
        return {};
    const platform::SystemObject assertion = objectOf(f.assertionClass.send(QStringLiteral("new")));
    if (!assertion)
        return {};
    // The agent may answer on any thread: the block only logs.
    platform::CompletionBlock completion{[](const std::optional<QString>& error) {
        if (error)
            qCWarning(logMenuBar).noquote() << QStringLiteral("menu bar assertion: ") + *error;
    }};
    QVariantList activateArguments{QVariant::fromValue(configuration), QVariant::fromValue(completion)};
    assertion.send(activateSelector, activateArguments);
    return assertion;
}

void MenuBarIcons::show()
{
    if (!MenuBarHiding::isAvailable())
        throw TumblerError::failed(L("This macOS doesn't offer it."));
    if (!platform::Accessibility::isTrusted(false))
        throw TumblerError::needsAccessibility(L("Allow Tumblers under System Settings › Privacy & Security › "
                                                 "Accessibility, so it can see the menu bar's icons."));
    if (items_.isEmpty())
        scan();
    setActive(true);
    fold();
    // settle() is what takes the assertion, so assertion_ tells whether that worked. If it is
    // empty, the lines below withdraw the active state and settle again before throwing, so a
    // failed call doesn't leave hiding switched on.
    settle();
    if (assertion_)
        return;
    setActive(false);
    settle();
    throw TumblerError::notAccepted();
}

void MenuBarIcons::hide()
{
    setActive(false);
    fold();
    // Ends through settle() rather than release(), which leaves it to engaged() whether hiding is
    // still wanted.
    settle();
}

void MenuBarIcons::place(const QString& id, const QString& name, Section section, const QString& owner)
{
    // Keeps one placement per owner and identifier. When one owner moves an icon from hidden to
    // alwaysHidden, the old entry goes and the new one is appended, while another owner's entry
    // for the same icon stays.
    placements_.removeIf([&](const Placement& p) { return p.owner == owner && p.id == id; });
    placements_.append({owner, id, section});
    Q_EMIT placementsChanged();
    // A name already known is not overwritten. The entry matters beyond display, because staying()
    // also reads the keys of names_.
    if (!names_.contains(id) && !name.isEmpty()) {
        QHash<QString, QString> names = names_;
        names.insert(id, name);
        setNames(names);
    }
    settle();
}

void MenuBarIcons::unplace(const std::optional<QString>& id, const QString& owner)
{
    const auto removed =
        placements_.removeIf([&](const Placement& p) { return p.owner == owner && (!id || p.id == *id); });
    // Nothing matched, so no signal is sent and the assertion isn't rebuilt.
    if (removed == 0)
        return;
    Q_EMIT placementsChanged();
    settle();
}

// Brings the held state in line with engaged(), and may be called after any change. The first
// engaged call sets up the watchers and the relay; later ones only rebuild the assertion. If that
// fails, release() takes everything down again and clears held_, so the next call starts from the
// beginning.
void MenuBarIcons::settle()
{
    if (engaged() && MenuBarHiding::isAvailable()) {
        if (!held_) {
            // Set before the calls below, so a settle() reached from one of them would not do the
            // setup twice.
            held_ = true;
            fold();
            if (items_.isEmpty() && platform::Accessibility::isTrusted(false))
                scan();
            watch();
            startClockRelay();
        }
        apply();
        if (!assertion_)
            release();
        updateMark();
        return;
    }
    if (held_)
        release();
    updateMark();
}

void MenuBarIcons::apply()
{
    if (!held_)
        return;
    QStringList gone;
    const QHash<QString, Section> away = this->away();
    for (auto it = away.begin(); it != away.end(); ++it) {
        // Revealing brings back the hidden section; the alwaysHidden one needs revealedAll_ as
        // well. With revealed_ true and revealedAll_ false, only alwaysHidden icons stay away.
        const bool hidden = it.value() == Section::hidden && !revealed_;
        const bool alwaysHidden = it.value() == Section::alwaysHidden && !(revealed_ && revealedAll_);
        if (hidden || alwaysHidden)
            gone.append(it.key());
    }
    QSet<int> hiddenCodes;
    for (const QString& id : std::as_const(gone)) {
        if (const auto code = MenuBarScan::systemItem(id))
            hiddenCodes.insert(*code);
    }
    // The agent is told what stays, so the hidden codes are inverted: hiding 2 and 5 allows 0, 1,
    // 3, 4, 6, 7 and 8.
    QList<int> allowed;
    for (int code = 0; code < systemItemCount; ++code) {
        if (!hiddenCodes.contains(code))
            allowed.append(code);
    }
    const QSet<QString> staying = this->staying(gone);
    QStringList bundles(staying.begin(), staying.end());
    // A QSet has no fixed order; sorting gives the same list for the same set.
    std::sort(bundles.begin(), bundles.end());

    // The new assertion is requested before the old one is invalidated, so hidden icons aren't let
    // go in between. The old one ends even when the new one can't be made, which leaves assertion_
    // and listed_ empty.
    const platform::SystemObject previous = assertion_;
    assertion_ = MenuBarHiding::activate(allowed, bundles);
    listed_ = assertion_ ? staying : QSet<QString>();
    if (previous)
        previous.send(invalidateSelector);
}

QSet<QString> MenuBarIcons::staying(const QStringList& gone) const
{
    QSet<QString> staying;
    for (const platform::RunningApp& app : platform::Workspace::shared().runningApps()) {
        if (!app.bundleID.isEmpty())
            staying.insert(app.bundleID);
    }
    // Known icons are listed even when their app isn't running, so one that starts later is
    // already allowed. Identifiers with the menuextra prefix are left out here.
    for (auto it = names_.begin(); it != names_.end(); ++it) {
        if (!it.key().startsWith(QLatin1String("com.apple.menuextra.")))
            staying.insert(it.key());
    }
    for (const QString& id : gone)
        staying.remove(id);
    // Added after the removals, so this app's own icon stays even if it was placed in a hidden
    // section.
    const QString own = platform::Workspace::shared().currentApp().bundleID;
    if (!own.isEmpty())
        staying.insert(own);
    return staying;
}

// Undoes what settle() set up, and also copes with a half-finished setup because each part is
// tested first. Members are emptied before their old value is cancelled, removed or invalidated,
// so a call that comes back here finds nothing left to end twice.
void MenuBarIcons::release()
{
    if (pending_)
        std::exchange(pending_, std::nullopt)->cancel();
    if (opening_)
        std::exchange(opening_, std::nullopt)->cancel();
    for (const platform::EventMonitors::Token token : std::exchange(monitors_, {}))
        platform::EventMonitors::remove(token);
    for (const QMetaObject::Connection& connection : std::exchange(runningWatch_, {}))
        disconnect(connection);
    listed_.clear();
    if (clockRelay_) {
        clockRelay_->stop();
        clockRelay_.reset();
    }
    if (assertion_) {
        const platform::SystemObject ended = assertion_;
        assertion_ = {};
        ended.send(invalidateSelector);
    }
    // Cleared before fold() signals, so a listener that reaches apply() from there returns at
    // once.
    held_ = false;
    pointerInBar_ = false;
    fold();
}

// Resets the reveal state without touching the assertion; show() and hide() follow it with
// settle() to make the change visible. The signal goes out only if something was revealed.
void MenuBarIcons::fold()
{
    pinned_ = false;
    revealedAll_ = false;
    if (revealed_) {
        revealed_ = false;
        Q_EMIT revealedChanged();
    }
}

void MenuBarIcons::runningChanged()
{
    if (!held_ || !assertion_)
        return;
    const QHash<QString, Section> away = this->away();
    for (const platform::RunningApp& app : platform::Workspace::shared().runningApps()) {
        if (app.bundleID.isEmpty() || away.contains(app.bundleID))
            continue;
        // An app that started after the last apply() isn't on the allowed list and would lose its
        // icon. One apply() lists all running apps afresh, so the loop can stop at the first one
        // found. Apps placed away are skipped above because they may be unlisted on purpose.
        if (!listed_.contains(app.bundleID)) {
            apply();
            return;
        }
    }
}

void MenuBarIcons::startClockRelay()
{
    QPointer<MenuBarIcons> self = this;
    // On the relay's thread: only a call queued to the main thread.
    clockRelay_ = std::make_unique<ClockRelay>([self](QPointF location) {
        // The application object is the receiver, so the relay's thread doesn't touch this object;
        // the weak pointer is tested once the call runs on the main thread.
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [self, location] {
                if (self)
                    self->clockClicked(location);
            },
            Qt::QueuedConnection);
    });
    clockRelay_->setFrames(clockFrames_);
    clockRelay_->start();
}

void MenuBarIcons::clockClicked(const QPointF& point)
{
    if (!held_)
        return;
    // The assertion goes, so that the clock's own menu can open; hiding stays held.
    if (assertion_) {
        const platform::SystemObject ended = assertion_;
        assertion_ = {};
        ended.send(invalidateSelector);
    }
    QPointer<MenuBarIcons> self = this;
    // Replays the click after 350 ms without the assertion, then waits another 700 ms before
    // hiding again, about 1050 ms in all. Meanwhile runningChanged() does nothing, because it
    // needs an assertion. Everything is tested again after each sleep, since hiding may have been
    // released or the object destroyed.
    startTask([self, point]() -> QCoro::Task<> {
        co_await Clock::sleep(350ms);
        if (self && self->clockRelay_) {
            using namespace platform;
            for (const quint32 type : {eventType::leftMouseDown, eventType::leftMouseUp}) {
                if (std::optional<MouseEvent> event = EventPosting::mouseEvent(type, point)) {
                    // The marker allows the replayed events to be told from the user's own clicks.
                    event->userData = ClockRelay::ownEventMarker;
                    EventPosting::postAtHIDTap(*event);
                }
            }
        }
        co_await Clock::sleep(700ms);
        // If settle() has already taken a new assertion during the wait, this leaves it alone.
        if (self && self->held_ && !self->assertion_)
            self->apply();
    });
}

} // namespace tumblers
