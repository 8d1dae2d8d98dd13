/*
 * Runs a guided tour in which a user tries switches on the real Mac and gets the earlier state
 * back. begin() notes the state of each toy in `before_`, toggle() saves those notes to disk
 * before it changes anything, and putBack() sets whatever differs from them; end() does the same
 * and then forgets the notes. If a run stops before that, recoverIfNeeded() works from the file
 * instead. runDemo() starts a recording mode for a short countdown, and putBack() waits for it
 * through `endsNow_` and the demo stage. These coroutines can outlive the tour, so they check a
 * QPointer after their waits before touching members.
 */
#include "model/onboarding/tour.h"

#include "model/modes/modes.h"
#include "platform/core/home.h"
#include "support/aside_name.h"
#include "support/logging.h"
#include "model/onboarding/welcome_keys.h"
#include "model/store/tumbler_store.h"
#include "support/clock.h"
#include "support/localization.h"
#include "support/notifying.h"
#include "support/shared.h"
#include "support/tasks.h"
#include "system/apps/menu_bar_icons.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPointer>
#include <QSaveFile>

#include <algorithm>

namespace tumblers {

namespace {
// The step of every wait here: ten make one second of the countdown, and the polling loops in
// putBack() and end() look again after each.
constexpr Duration tick = 100ms;
} // namespace

Tour& Tour::shared()
{
    return Shared::instance<Tour>();
}

Tour::Tour() : store_(TumblerStore::shared()), modes_(Modes::shared())
{
    // The lambda is no coroutine itself but hands over the store's task, so its capture is not
    // needed after the call returns.
    setToy = [this](TumblerID id, bool on) { return store_.set(std::move(id), on); };
}

Tour::~Tour() = default;

// Builds the pages anew on each call, so the texts are looked up each time. The second chapter
// offers the menu-bar tumbler only where the tour has no menu-bar page of its own, and the
// spotlight otherwise. That choice reaches toys(), and so decides whether the menu-bar tumbler is
// noted and put back.
QList<Tour::Chapter> Tour::chapters()
{
    using G = TumblerGroup;
    using T = TumblerID;
    const QString settles = L("It all goes back when you continue.");
    return {
        {0, {G::screen}, QColor(58, 141, 255), L("Tidy your screen"), L("Turn one on and watch your Mac."),
         {T::desktopIcons, T::dock, T::snow}, L("macOS asks once. Click Allow."),
         L("In Tumblers, click a name for its options.")},
        {1, {G::screen}, QColor(47, 184, 201), L("Show one app, hide the rest"), L("For calls and recordings. Try one."),
         {T::backdrop, MenuBarHiding::isAvailable() ? T::spotlight : T::menuBar, T::otherApps}, settles,
         L("Recording Mode does these at once.")},
        {2, {G::display}, QColor(175, 82, 222), L("Change the look"), L("Each one changes every app at once."),
         {T::darkMode, T::grayscale, T::nightShift}, settles, L("Any switch can have a hotkey.")},
        {3, {G::focus, G::sound}, QColor(255, 159, 67), L("For long jobs and calls"),
         L("Keep the Mac awake, lock its keys, mute the mic."), {T::keepAwake, T::keyboardLock, T::microphone},
         L("Lock Keyboard asks for Accessibility once."), L("Keep Awake stops itself after two hours.")},
        {4, {G::time, G::sound}, QColor(255, 107, 92), L("Keep time, with a sound to work to"),
         L("The time shows beside the icon in the menu bar."), {T::timer, T::focusSessions, T::backgroundSounds},
         settles, L("The Time tab has a stopwatch and break reminders too.")},
        {5, {G::finder, G::system}, QColor(142, 142, 147), L("Small fixes for Finder and keys"),
         L("Settings macOS hides, or doesn\u2019t have."), {T::hiddenFiles, T::capsLockEscape, T::askBeforeQuit},
         L("Ask Before Quit asks for Accessibility once."), L("Sixty switches in all. Hide the ones you don\u2019t use.")},
    };
}

bool Tour::hasMenuBarStep()
{
    return MenuBarHiding::isAvailable();
}

int Tour::lead()
{
    return hasMenuBarStep() ? 1 : 0;
}

int Tour::stepCount()
{
    // With the six chapters above this is 1 + 6 + 3 = 10, or 0 + 6 + 3 = 9.
    return lead() + int(chapters().size()) + 3;
}

const QList<TumblerID>& Tour::actions()
{
    static const QList<TumblerID> list{TumblerID::sleepDisplays, TumblerID::lockScreen,    TumblerID::screenSaver,
                                       TumblerID::clearClipboard, TumblerID::emptyTrash, TumblerID::ejectDisks};
    return list;
}

QList<TumblerID> Tour::toys()
{
    QList<TumblerID> all;
    for (const Chapter& chapter : chapters())
        all += chapter.tumblers;
    return all;
}

// All three are toys as well, which is why putBack() lets a demonstration finish before it
// compares their states.
const QList<TumblerID>& Tour::demoTumblers()
{
    static const QList<TumblerID> list{TumblerID::desktopIcons, TumblerID::otherApps, TumblerID::dock};
    return list;
}

QUuid Tour::demoID()
{
    // The id stays fixed because demonstrate() starts the mode, looks up its session and stops it
    // by this same value.
    static const QUuid id(QStringLiteral("0E6B1D62-7C1A-4B8D-9F23-5A7E3C2D1B02"));
    return id;
}

// The table keeps plain UTF-8 text and L() runs at lookup, so the static list does not hold on to
// one language. A tumbler without an entry gets its own text for the on state.
QString Tour::line(const TumblerID& id)
{
    using T = TumblerID;
    static const QList<std::pair<TumblerID, const char*>> lines{
        {T::desktopIcons, "Clears files off the desktop"},
        {T::backdrop, "A color behind the app in front"},
        {T::otherApps, "All but the one in front"},
        {T::dock, "Hides it until you point"},
        {T::menuBar, "A clean bar, without the icons"},
        {T::darkMode, "Light or dark, everywhere"},
        {T::nightShift, "Warmer colors"},
        {T::screenSaver, "Starts it now"},
        {T::keepAwake, "For builds and AI agents"},
        {T::microphone, "Mutes it in every app"},
        {T::keyboardLock, "Esc five times unlocks"},
        {T::spotlight, "A light around your pointer"},
        {T::grayscale, "Takes the color out"},
        {T::hiddenFiles, "Shows dotfiles in Finder"},
        {T::clearClipboard, "Nothing left to paste"},
        {T::emptyTrash, "Asks first"},
        {T::ejectDisks, "Every external drive"},
        {T::sleepDisplays, "Screens off, apps keep running"},
        {T::lockScreen, "Locks your Mac"},
        {T::askBeforeQuit, "Hold \u2318Q to quit"},
        {T::capsLockEscape, "Caps Lock becomes Escape"},
        {T::snow, "Never in a screen share"},
        {T::timer, "Counts down in the menu bar"},
        {T::focusSessions, "Focus for 25 minutes, then a break"},
        {T::backgroundSounds, "Rain, ocean or soft noise"},
    };
    for (const auto& [tumbler, text] : lines) {
        if (tumbler == id)
            return L(QString::fromUtf8(text));
    }
    return id.stateText(true);
}

void Tour::setEndsNow(bool value)
{
    setNotifying(*this, endsNow_, value, &Tour::endsNowChanged);
}

void Tour::setDemo(Demo demo)
{
    setNotifying(*this, demo_, demo, &Tour::demoChanged);
}

void Tour::setReady(bool ready)
{
    setNotifying(*this, isReady_, ready, &Tour::isReadyChanged);
}

void Tour::setPuttingBack(bool value)
{
    setNotifying(*this, isPuttingBack_, value, &Tour::isPuttingBackChanged);
}

// Empty for a tumbler that is no toy, and for every one before begin() has finished or after
// end().
std::optional<bool> Tour::noted(const TumblerID& id) const
{
    if (const auto found = before_.constFind(id); found != before_.constEnd())
        return *found;
    return std::nullopt;
}

bool Tour::storeState(const TumblerID& id) const
{
    // A tumbler the store has no state for counts as off, both when it is noted and when it is
    // compared later.
    return store_.states().value(id, false);
}

QCoro::Task<> Tour::begin()
{
    if (isReady_)
        co_return;
    const QPointer<Tour> self(this);
    co_await store_.refresh();
    if (!self)
        co_return;
    // A second page may have begun meanwhile; the first to finish notes.
    if (isReady_)
        co_return;
    // The notes are taken after the refresh, so they hold what the store has just read rather than
    // an older state.
    for (const TumblerID& toy : toys())
        before_.insert(toy, storeState(toy));
    // Set last, because toggle() saves and putBack() acts only when this is true, and both need
    // `before_` filled.
    setReady(true);
}

void Tour::toggle(const TumblerID& id)
{
    // True only when the menu-bar tumbler is about to go on and still needs setup; the tour then
    // uses the cover method so that it works at once.
    const bool coverFirst = id == TumblerID::menuBar && !storeState(id) && store_.needsSetup(id);
    // Keeps the first method seen. On a later toggle the store may already hold `cover`, and
    // noting that would lose the user's own choice.
    if (coverFirst && !menuBarMethod_)
        menuBarMethod_ = store_.menuBarMethod();
    // What goes back is on disk before anything changes.
    if (isReady_)
        writeNotes();
    // The method has to be in place before the toggle that uses it, and it changes only after the
    // old one has been noted and saved.
    if (coverFirst)
        store_.setMenuBarMethod(MenuBarMethod::cover);
    store_.toggle(id);
}

QString Tour::notesPath()
{
    return QDir(platform::appSupportFolder()).filePath(QStringLiteral("tour-notes.json"));
}

bool Tour::hasLeftNotes()
{
    return QFileInfo::exists(notesPath());
}

// Writes all noted states, not just the changed ones, since readers skip those that already match.
// QSaveFile replaces the old file only on commit, so a failed write leaves earlier notes whole. A
// failure is logged and the toggle goes on.
void Tour::writeNotes() const
{
    QJsonObject states;
    for (auto it = before_.begin(); it != before_.end(); ++it)
        states.insert(it.key().rawValue(), it.value());
    QJsonObject notes{{QStringLiteral("before"), states}};
    if (menuBarMethod_)
        notes.insert(QStringLiteral("menuBarMethod"), rawValue(*menuBarMethod_));
    QSaveFile file(notesPath());
    if (!file.open(QIODevice::WriteOnly) || file.write(QJsonDocument(notes).toJson(QJsonDocument::Indented)) < 0 ||
        !file.commit())
        qCWarning(logOnboarding).noquote() << QStringLiteral("the tour's noted states could not be written to %1").arg(notesPath());
}

QCoro::Task<> Tour::recoverIfNeeded()
{
    const QString path = notesPath();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        co_return;
    QJsonParseError error{};
    // Reads at most 1 MiB (1 << 20 bytes). A longer file is cut off, no longer parses and is moved
    // aside below.
    const QJsonDocument document = QJsonDocument::fromJson(file.read(1 << 20), &error);
    file.close();
    const QJsonValue before = document.object().value(QStringLiteral("before"));
    // A document that is no object yields an empty one above, so `before` is missing and the file
    // lands here too. Moving it away keeps its contents and stops the next launch from meeting it
    // again.
    if (error.error != QJsonParseError::NoError || !document.isObject() || !before.isObject()) {
        const QString aside = asideName(path, [](const QString& name) { return QFileInfo::exists(name); });
        QFile::rename(path, aside);
        qCWarning(logOnboarding).noquote()
            << QStringLiteral("the tour's noted states in %1 could not be read; the file was moved aside to %2").arg(path, aside);
        co_return;
    }
    QHash<TumblerID, bool> noted;
    const QJsonObject states = before.toObject();
    for (auto it = states.begin(); it != states.end(); ++it) {
        const auto id = TumblerID::fromRaw(it.key());
        // Takes an entry only if its name is a known tumbler, its value is a boolean and the
        // tumbler is still a toy. Others are skipped without rejecting the rest of the file.
        if (id && it.value().isBool() && toys().contains(*id))
            noted.insert(*id, it.value().toBool());
    }
    const std::optional<MenuBarMethod> method =
        fromRaw<MenuBarMethod>(document.object().value(QStringLiteral("menuBarMethod")).toString());

    const QPointer<Tour> self(this);
    // The comparison below needs current states: a toy that already matches its note is left
    // alone.
    co_await store_.refresh();
    if (!self)
        co_return;
    for (const TumblerID& toy : toys()) {
        const auto found = noted.constFind(toy);
        if (found == noted.constEnd() || storeState(toy) == *found)
            continue;
        try {
            co_await setToy(toy, *found);
        } catch (...) {
            // The store keeps the error for its views; the rest still go back.
        }
        if (!self)
            co_return;
    }
    // The method goes back only while the menu-bar tumbler is off, so that it does not change
    // under one in use.
    if (method && !storeState(TumblerID::menuBar))
        store_.setMenuBarMethod(*method);
    // Comes after the last wait. If the tour goes away earlier, the file stays and the next launch
    // tries again.
    QFile::remove(path);
    qCInfo(logOnboarding).noquote() << QStringLiteral("put back what an earlier tour left changed");
}

QCoro::Task<> Tour::putBack()
{
    // Without notes there is nothing to return to. A second call during a put-back returns at once
    // rather than waiting, which is why end() has its own loop.
    if (!isReady_ || isPuttingBack_)
        co_return;
    // Raised before the first wait, so that neither another putBack() nor runDemo() can start in
    // between.
    setPuttingBack(true);
    const QPointer<Tour> self(this);
    if (demo_.isRunning()) {
        // The flag only cuts the countdown short. The loop then waits until the mode has been
        // stopped and the stage is no longer a running one, so its restoring does not mix with the
        // sets below.
        setEndsNow(true);
        while (demo_.isRunning()) {
            co_await Clock::sleep(tick);
            if (!self)
                co_return;
        }
    }
    for (const TumblerID& toy : toys()) {
        const auto noted = before_.constFind(toy);
        if (noted == before_.constEnd() || storeState(toy) == *noted)
            continue;
        try {
            co_await setToy(toy, *noted);
        } catch (...) {
            // The store keeps the error for its views; the rest still go back.
        }
        if (!self)
            co_return;
    }
    // Forgotten only once it has been returned. While the menu-bar tumbler is still on, the method
    // stays noted for a later put-back.
    if (menuBarMethod_ && !storeState(TumblerID::menuBar)) {
        store_.setMenuBarMethod(*menuBarMethod_);
        menuBarMethod_.reset();
    }
    // Everything is back: nothing is left for a next launch.
    const QList<TumblerID> all = toys();
    // Asks the store again instead of trusting the loop, since a set may have failed. If one toy
    // still differs from its note, the file stays for recoverIfNeeded() at the next launch.
    const bool allBack = std::all_of(all.begin(), all.end(), [this](const TumblerID& toy) {
        const auto noted = before_.constFind(toy);
        return noted == before_.constEnd() || storeState(toy) == *noted;
    });
    if (allBack)
        QFile::remove(notesPath());
    setPuttingBack(false);
}

QCoro::Task<> Tour::end()
{
    // Recorded before any wait, so the tour counts as taken even if putting back is interrupted.
    WelcomeKeys::record(WelcomeKeys::toured);
    // A put-back under way (a page change just before) would find `before` emptied and skip the
    // toys it has not reached: wait for it, then put back in full.
    const QPointer<Tour> self(this);
    while (isPuttingBack_) {
        co_await Clock::sleep(tick);
        if (!self)
            co_return;
    }
    co_await putBack();
    if (!self)
        co_return;
    // Lowered before the notes are cleared, so no toggle can save an empty set over the file. It
    // also lets a later begin() take new notes.
    setReady(false);
    before_.clear();
    setDemo(Demo());
}

void Tour::runDemo()
{
    if (demo_.isRunning() || isPuttingBack_)
        return;
    // Clears the request a previous put-back may have left, which would otherwise skip the whole
    // countdown.
    setEndsNow(false);
    // Set here rather than in the task, so a second call sees a running demonstration straight
    // away.
    setDemo(Demo::of(Demo::Stage::starting));
    startTask([this]() -> QCoro::Task<> { co_await demonstrate(); });
}

QCoro::Task<> Tour::demonstrate()
{
    // The tour may go (the shared objects are reset) while the demonstration waits.
    const QPointer<Tour> self(this);
    Mode mode;
    mode.id = demoID();
    mode.name = L("Recording");
    mode.symbol = QStringLiteral("record.circle");
    mode.tint = ModeTint::red;
    for (const TumblerID& id : demoTumblers())
        mode.steps.append(RuleStep::tumbler(id, true));
    // The mode gets no end of its own, because the countdown below decides when it stops.
    mode.timer = OffTimer::never();

    // Asked anew at each use, since the window may close during the waits and tests leave these
    // functions empty.
    auto windowExists = [] { return window.exists && window.exists(); };
    if (windowExists() && window.setLevel)
        window.setLevel(3);
    Modes* modes = &modes_;
    co_await modes->start(mode, false);
    if (!self)
        co_return;
    // No session means the mode did not start. The window returns to its normal tier and the stage
    // to idle, with no countdown and nothing to stop.
    if (!modes_.session(demoID())) {
        if (windowExists() && window.setLevel)
            window.setLevel(0);
        setDemo(Demo());
        co_return;
    }
    // Five counts of ten 100 ms steps make five seconds. Both loops check `endsNow_`, so a request
    // during any count ends the wait after the current step, and the mode is then stopped the same
    // way as after a full count.
    for (int n = 5; n >= 1 && !endsNow_; --n) {
        setDemo(Demo::holding(n));
        for (int i = 0; i < 10 && !endsNow_; ++i) {
            co_await Clock::sleep(tick);
            if (!self)
                co_return;
        }
    }
    // Restoring still counts as running, so putBack() keeps waiting until the mode has stopped.
    setDemo(Demo::of(Demo::Stage::restoring));
    co_await modes->stop(demoID(), false);
    if (!self)
        co_return;
    if (windowExists()) {
        // Brought to the front while still floating, and only then lowered to the normal tier.
        if (window.bringForward)
            window.bringForward();
        if (window.setLevel)
            window.setLevel(0);
    }
    // Last of all, because this stage ends the wait in putBack() and allows a new runDemo().
    setDemo(Demo::of(Demo::Stage::finished));
}

} // namespace tumblers
