/*
 * Lays out one tumbler's page and keeps it in step with the shared store, clocks, modes and
 * helper. The constructor adds the parts from top to bottom and makes just those its id calls for,
 * so the pointers to the other parts stay null and are tested before use. Empty slots hold the
 * places of cards that come and go later. User actions go to the store, and its signals lead back
 * to the follow methods, which read the current state afresh and can be called repeatedly.
 * followTrust and follow both include followUsable.
 */
#include "views/pages/tumbler_page.h"

#include "model/clocks/clocks.h"
#include "model/modes/modes.h"
#include "model/store/tumbler_store.h"
#include "platform/apps/workspace.h"
#include "platform/input/accessibility.h"
#include "support/localization.h"
#include "system/apps/menu_bar_icons.h"
#include "system/helper/helper.h"
#include "views/effects/look_picker.h"
#include "views/kit/badges/icon_badge.h"
#include "views/kit/buttons.h"
#include "views/kit/discard.h"
#include "views/kit/glyphs.h"
#include "views/kit/switch_toggle.h"
#include "views/kit/text_view.h"
#include "views/kit/theme.h"
#include "views/pages/choice_lists.h"
#include "views/pages/clocks/clock_faces.h"
#include "views/pages/faces/mic_face.h"
#include "views/pages/faces/pomodoro_face.h"
#include "views/pages/faces/sound_picker.h"
#include "views/pages/faces/spotlight_face.h"
#include "views/pages/focus_setup.h"
#include "views/pages/in_modes_row.h"
#include "views/pages/kit/row_card.h"
#include "views/pages/kit/session_timer.h"
#include "views/pages/kit/turn_off_row.h"
#include "views/pages/page_header.h"
#include "views/pages/tumbler_cards.h"
#include "views/pages/tumbler_options.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QUrl>
#include <QVBoxLayout>

namespace tumblers {

namespace {
// Adds an empty nested layout that marks a place on the page. A card put into it later appears
// there and not at the bottom, where adding it to the page's own layout would put it. The outer
// layout owns the slot, so the returned pointer is good for as long as that layout is.
QVBoxLayout* slotIn(QVBoxLayout* layout)
{
    auto* slot = new QVBoxLayout;
    slot->setContentsMargins(0, 0, 0, 0);
    layout->addLayout(slot);
    return slot;
}

// A tumbler without an entry in the states table counts as off.
bool tumblerPageIsOn(const TumblerID& id)
{
    return TumblerStore::shared().states().value(id, false);
}

// Turns a missing key into nullopt, so "no time known" differs from a stored time. The value is
// copied out, so the result does not depend on the table afterwards.
std::optional<QDateTime> entry(const QHash<TumblerID, QDateTime>& table, const TumblerID& id)
{
    const auto found = table.constFind(id);
    return found == table.constEnd() ? std::nullopt : std::optional<QDateTime>(*found);
}

// The macOS settings address that the access card's button opens.
const char* const accessibilityPane = "x-apple.systempreferences:com.apple.preference.security?Privacy_Accessibility";
} // namespace

// Actions and choices have no on state to end here. Keep-awake and the timer get a SessionTimer on
// their page instead, and the stopwatch and focus sessions are left out by name as well.
bool TumblerPage::hasTurnOffRow(const TumblerID& id)
{
    if (id.isAction() || id.isChoice())
        return false;
    return id != TumblerID::keepAwake && id != TumblerID::timer && id != TumblerID::stopwatch &&
           id != TumblerID::focusSessions;
}

// Gives the sentence for the access card, or nullopt when the tumbler has no need of the
// permission. For the menu bar and Caps Lock the answer depends on a setting, and the constructor
// connects the signals of exactly those two to followTrust. A further setting read here needs its
// signal added there, or the card would lag behind.
std::optional<QString> TumblerPage::accessibilityNeed(const TumblerID& id)
{
    TumblerStore& store = TumblerStore::shared();
    if (id == TumblerID::menuBar)
        return store.menuBarMethod() == MenuBarMethod::icons
                   ? std::optional<QString>(L("Tumblers needs Accessibility to see the menu bar's icons."))
                   : std::nullopt;
    if (id == TumblerID::keyboardLock || id == TumblerID::cleaning)
        return L("Tumblers needs Accessibility to hold the keys back.");
    if (id == TumblerID::askBeforeQuit)
        return L("Tumblers needs Accessibility to hold ⌘Q back.");
    if (id == TumblerID::quitOnLastWindow)
        return L("Tumblers needs Accessibility to count an app's windows.");
    if (id == TumblerID::capsLockEscape)
        return store.capsLockRole() == CapsLock::Role::hyper
                   ? std::optional<QString>(L("Tumblers needs Accessibility for the Hyper key."))
                   : std::nullopt;
    if (id == TumblerID::pastePlain)
        return L("Tumblers needs Accessibility to paste for you. Without it, it strips the formatting and you paste.");
    if (id == TumblerID::copyWindowTitle)
        return L("Tumblers needs Accessibility to read the window's title.");
    return std::nullopt;
}

// Returns null for a tumbler without a look of its own, and for the desktop icons while another
// method than the cover is stored. Both callers ask just when a picker is due: the constructor for
// the backdrop, and followCover after it has seen the cover method.
LookPicker* TumblerPage::lookPicker(const TumblerID& id, QWidget* page)
{
    TumblerStore& store = TumblerStore::shared();
    LookPicker* picker = nullptr;
    if (id == TumblerID::backdrop) {
        picker = new LookPicker({[] { return TumblerStore::shared().backdropLook(); },
                                 [](const Look& look) { TumblerStore::shared().setBackdropLook(look); }},
                                id.tint(), std::nullopt, page);
    } else if (id == TumblerID::desktopIcons && store.desktopIconsMethod() == DesktopIconsMethod::cover) {
        // The desktop cover's own look, or the backdrop's while it has none; the switch drops it or
        // gives the cover a copy of the backdrop's.
        picker = new LookPicker(
            {[] {
                 TumblerStore& s = TumblerStore::shared();
                 return s.desktopLook().value_or(s.backdropLook());
             },
             [](const Look& look) { TumblerStore::shared().setDesktopLook(look); }},
            id.tint(),
            Binding<bool>{[] { return !TumblerStore::shared().desktopLook().has_value(); },
                          [](const bool& same) {
                              TumblerStore& s = TumblerStore::shared();
                              s.setDesktopLook(same ? std::nullopt : std::optional(s.backdropLook()));
                          }},
            page);
    }
    if (picker) {
        // Both signals are needed for the desktop cover, because its picker shows the backdrop's
        // look while the cover has none.
        for (auto signal : {&TumblerStore::backdropLookChanged, &TumblerStore::desktopLookChanged})
            QObject::connect(&store, signal, picker, &LookPicker::refresh);
    }
    return picker;
}

// The order of the blocks is the order on the page. Where a follow method or lambda is called
// right after its connections, that first call fills the part in, since no signal announces the
// state that already holds. `back` is used just when the page has a header.
TumblerPage::TumblerPage(const TumblerID& id, std::function<void()> back, bool hasHeader, QWidget* parent)
    : QWidget(parent), id_(id)
{
    TumblerStore& store = TumblerStore::shared();
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(18);
    if (hasHeader)
        layout->addWidget(new PageHeader(std::move(back), this));

    // The title row: badge, title, then the action button, nothing (a choice) or the switch.
    auto* title = new QHBoxLayout;
    title->setSpacing(12);
    // Read once for the first look of the badge and the faces; follow() at the end reads the state
    // again.
    const bool on = tumblerPageIsOn(id_);
    badge_ = new IconBadge(id_.symbol(on), id_.tint(), 40, on, store.badgeLook(id_), this);
    title->addWidget(badge_);
    title->addWidget(new TextView(id_.title(), Theme::font(19, QFont::Bold, Theme::Design::standard),
                                  TextView::Style::primary, false, this));
    title->addStretch(1);
    title->addSpacing(4);
    // An action gets a button, a choice gets neither, and the rest get the switch. The switch's
    // setter ignores the value it is handed and calls toggle, as the button does, so the stored
    // state decides what shows.
    if (id_.isAction()) {
        auto* action = new PillButton(id_.actionVerb(), QString(), false, this);
        connect(action, &QAbstractButton::clicked, this, [this] { TumblerStore::shared().toggle(id_); });
        title->addWidget(action);
        action_ = action;
    } else if (!id_.isChoice()) {
        // Turning the switch asks the store; the switch follows the store's state.
        switch_ = new SwitchToggle({[this] { return tumblerPageIsOn(id_); }, [this](const bool&) { TumblerStore::shared().toggle(id_); }},
                                   34, id_.tint(), this);
        switch_->setAccessibleName(id_.title());
        title->addWidget(switch_);
    }
    layout->addLayout(title);
    layout->addWidget(new TextView(id_.summary(), Theme::font(12.5, QFont::Medium, Theme::Design::standard),
                                   TextView::Style::secondary, true, this));

    // The note, above the error card.
    note_ = new QWidget(this);
    auto* noteRow = new QHBoxLayout(note_);
    noteRow->setContentsMargins(0, 0, 0, 0);
    noteRow->setSpacing(5);
    noteRow->addWidget(new GlyphView(QStringLiteral("checkmark.circle.fill"), 13, Theme::good(), 0.4, note_));
    noteText_ = new TextView(QString(), Theme::font(12, QFont::Medium, Theme::Design::standard), TextView::Style::primary,
                             true, note_);
    noteText_->setColor(Theme::good());
    noteRow->addWidget(noteText_, 1);
    layout->addWidget(note_);
    connect(&store, &TumblerStore::notesChanged, this, &TumblerPage::followNote);
    followNote();

    errorSlot_ = slotIn(layout);
    connect(&store, &TumblerStore::errorsChanged, this, &TumblerPage::followError);
    followError();
    // The card is made for the two tumblers named here. It stays in the layout and is hidden while
    // the helper is enabled, so a change of the helper's state needs no rebuilding.
    if (id_ == TumblerID::lowPower || id_ == TumblerID::flushDNS) {
        helperCard_ = new HelperCard(this);
        layout->addWidget(helperCard_);
        const auto followHelper = [this] {
            helperCard_->setVisible(Helper::shared().state().kind() != Helper::State::Kind::enabled);
        };
        connect(&Helper::shared(), &Helper::stateChanged, this, followHelper);
        followHelper();
    }
    if (id_ == TumblerID::browser)
        layout->addWidget(new BrowserList(this));
    if (id_ == TumblerID::dockPosition)
        layout->addWidget(new DockEdgeList(this));
    if (id_ == TumblerID::doNotDisturb)
        layout->addWidget(new FocusSetup(this));

    // The Accessibility card: trust is not observed, so it is checked on each change of what the
    // sentence depends on, when the page shows and when the app becomes active.
    accessSlot_ = slotIn(layout);
    // These are the two settings that accessibilityNeed reads.
    for (auto signal : {&TumblerStore::menuBarMethodChanged, &TumblerStore::capsLockRoleChanged})
        connect(&store, signal, this, &TumblerPage::followTrust);
    // Coming back from System Settings makes the app active again, which is when a newly granted
    // permission can be noticed without reopening the page. Other application states are ignored.
    connect(qGuiApp, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState state) {
        if (state == Qt::ApplicationActive)
            followTrust();
    });
    followTrust();

    if (id_ == TumblerID::microphone) {
        // For the microphone, on means muted, so the state is passed to the face as it is.
        micFace_ = new MicFace(on, this);
        layout->addWidget(micFace_);
    }
    if (id_ == TumblerID::spotlight) {
        spotlightFace_ = new SpotlightFace(store.spotlightShape(), store.spotlightSize(), store.spotlightDim(), id_.tint(),
                                           148, this);
        layout->addWidget(spotlightFace_);
        const auto followSpotlight = [this] {
            TumblerStore& s = TumblerStore::shared();
            spotlightFace_->set(s.spotlightShape(), s.spotlightSize(), s.spotlightDim());
        };
        for (auto signal : {&TumblerStore::spotlightShapeChanged, &TumblerStore::spotlightSizeChanged,
                            &TumblerStore::spotlightDimChanged})
            connect(&store, signal, this, followSpotlight);
    }

    // The session timers of keep-awake and the countdown timer.
    if (id_ == TumblerID::keepAwake || id_ == TumblerID::timer) {
        // The id is copied so that the setup's functions can work without a pointer to the page.
        const TumblerID keep = id_;
        const bool awake = id_ == TumblerID::keepAwake;
        SessionTimer::Setup setup;
        // Used while the store has no off timer for this tumbler: keep-awake then has no end, and
        // the countdown is set to 25 minutes.
        const OffTimer fallback = awake ? OffTimer::never() : OffTimer::after(25);
        setup.timer = {[keep, fallback] { return TumblerStore::shared().offTimers().value(keep, fallback); },
                       [keep](const OffTimer& timer) { TumblerStore::shared().setOffTimer(timer, keep); }};
        setup.tint = id_.tint();
        setup.extend = [keep](int minutes) { TumblerStore::shared().extend(keep, minutes); };
        // The timer gets a function that does nothing, not an empty one, because calling an empty
        // std::function throws.
        setup.keepOn = awake ? std::function<void()>([keep] { TumblerStore::shared().keepOn(keep); })
                             : std::function<void()>([] {});
        setup.endless = awake;
        setup.presets = awake ? OffTimer::presets() : QList<int>{5, 10, 15, 25, 45, 60};
        setup.minuteStep = awake ? 5 : 1;
        sessionTimer_ = new SessionTimer(std::move(setup), this);
        layout->addWidget(sessionTimer_);
        // A change of the chosen length refreshes the SessionTimer's own reading, while the state,
        // deadline and start signals go through followSession.
        connect(&store, &TumblerStore::offTimersChanged, this, [this] { sessionTimer_->refresh(); });
        for (auto signal : {&TumblerStore::statesChanged, &TumblerStore::deadlinesChanged, &TumblerStore::onSinceChanged})
            connect(&store, signal, this, &TumblerPage::followSession);
        // The countdown's start comes from Clocks and not from the store's onSince, so it needs
        // this extra signal; keep-awake does not.
        if (!awake)
            connect(&Clocks::shared(), &Clocks::changed, this, &TumblerPage::followSession);
        followSession();
    }

    // The stopwatch face is not kept in a member, as nothing on this page has to update it later.
    // The other two are kept for follow().
    if (id_ == TumblerID::stopwatch)
        layout->addWidget(new StopwatchFace(id_.tint(), this));
    else if (id_ == TumblerID::breakReminder)
        layout->addWidget(breakFace_ = new BreakFace(id_.tint(), on, this));
    else if (id_ == TumblerID::hourlyChime)
        layout->addWidget(chimeFace_ = new ChimeFace(id_.tint(), on, this));
    if (id_ == TumblerID::focusSessions) {
        pomodoroFace_ = new PomodoroFace(id_.tint(), this);
        layout->addWidget(pomodoroFace_);
    }
    if (id_ == TumblerID::backgroundSounds) {
        soundPicker_ = new SoundPicker(on, this);
        layout->addWidget(soundPicker_);
    }
    if (id_ == TumblerID::backdrop)
        layout->addWidget(lookPicker(id_, this));

    // Called before the cover's slot is made, so the cover's look picker comes below the options
    // card.
    addOptions(layout);

    // The desktop cover's look, while the icons hide under the cover.
    coverSlot_ = slotIn(layout);
    if (id_ == TumblerID::desktopIcons) {
        connect(&store, &TumblerStore::desktopIconsMethodChanged, this, &TumblerPage::followCover);
        followCover();
    }

    // A busy change runs the whole of follow(), which ends in followUsable; the signals after
    // these run followUsable alone, since they leave the on state as it is.
    for (auto signal : {&TumblerStore::statesChanged, &TumblerStore::busyChanged})
        connect(&store, signal, this, &TumblerPage::follow);
    // What needsSetup reads besides them; the menu bar's method and trust reach it through followTrust.
    for (auto signal : {&TumblerStore::shortcutNameChanged, &TumblerStore::airPodsDeviceChanged,
                        &TumblerStore::focusShortcutsChanged})
        connect(&store, signal, this, &TumblerPage::followUsable);
    connect(&store.menuBarIcons(), &MenuBarIcons::sectionsChanged, this, &TumblerPage::followUsable);
    connect(&Helper::shared(), &Helper::stateChanged, this, &TumblerPage::followUsable);
    // The badge's look: the backdrop's, or the desktop cover's while the icons hide under it.
    for (auto signal : {&TumblerStore::backdropLookChanged, &TumblerStore::desktopLookChanged,
                        &TumblerStore::desktopIconsMethodChanged})
        connect(&store, signal, this, &TumblerPage::followLook);
    // Runs last, when the parts it updates exist, and brings the badge, faces and controls in line
    // with the store.
    follow();
}

// Fills one card in a fixed order: the tumbler's own rows, the turn-off row where it applies, then
// the modes row. Actions and choices get no card, apart from the two named here, and those two get
// their rows alone. Another action with option rows has to be added to this condition as well as
// to TumblerOptions::rows.
void TumblerPage::addOptions(QVBoxLayout* layout)
{
    const QList<QWidget*> options = TumblerOptions::rows(id_, this);
    if (id_.isAction() || id_.isChoice()) {
        if (id_ != TumblerID::runShortcut && id_ != TumblerID::sortDesktop)
            return;
        optionsCard_ = new RowCard(std::nullopt, this);
        optionsCard_->add(options);
        layout->addWidget(optionsCard_);
        return;
    }
    optionsCard_ = new RowCard(std::nullopt, this);
    optionsCard_->add(options);
    if (hasTurnOffRow(id_)) {
        turnOffRow_ = new TurnOffRow(id_, optionsCard_);
        optionsCard_->add(turnOffRow_);
    }
    // "In modes" while there is a mode; the card shows even when that leaves it empty.
    inModesRow_ = InModesRow::make(id_, optionsCard_);
    optionsCard_->add(inModesRow_);
    // The row is made even without modes and just hidden, so adding the first mode while the page
    // is open brings it up.
    const auto followModes = [this] { inModesRow_->setVisible(!Modes::shared().modes().isEmpty()); };
    connect(&Modes::shared(), &Modes::modesChanged, this, followModes);
    followModes();
    layout->addWidget(optionsCard_);
}

// Searches the page's descendants at any depth, so it also works if the CornerRow sits inside the
// card. Null for tumblers whose options include no corner rows.
CornerRow* TumblerPage::cornerRow() const
{
    return findChild<CornerRow*>();
}

// isVisibleTo tells whether the note would show if the page did, so the answer is right even
// before the page is on screen. The text alone would not do, because followNote leaves the old
// text in place when it hides the note.
std::optional<QString> TumblerPage::note() const
{
    return note_->isVisibleTo(this) ? std::optional<QString>(noteText_->text()) : std::nullopt;
}

void TumblerPage::followNote()
{
    const auto& notes = TumblerStore::shared().notes();
    const auto found = notes.constFind(id_);
    note_->setVisible(found != notes.constEnd());
    if (found != notes.constEnd())
        noteText_->setText(*found);
}

// Replaces the card on each change and does not edit it, since an ErrorCard takes its error at
// construction. The pointer is cleared before the early return, so it does not go on pointing at a
// discarded card. `found` refers into the store's table, so the errors must not change before it
// is used.
void TumblerPage::followError()
{
    const auto& errors = TumblerStore::shared().errors();
    const auto found = errors.constFind(id_);
    discard(errorCard_);
    errorCard_ = nullptr;
    if (found == errors.constEnd())
        return;
    errorCard_ = new ErrorCard(*found, this);
    errorSlot_->addWidget(errorCard_);
}

void TumblerPage::followTrust()
{
    // Runs before the early return below, so the switch and the button are brought up to date even
    // when the card stays as it is.
    followUsable();
    const std::optional<QString> need = accessibilityNeed(id_);
    // Trust is asked about just when there is a sentence to show, so pages of tumblers without the
    // need skip the check.
    const bool shows = need && !platform::Accessibility::isTrusted(false);
    if (accessCard_ && (!shows || accessCard_->text() != L(*need))) {
        discard(accessCard_);
        accessCard_ = nullptr;
    }
    // Showing the page and activating the app call this again and again; a card that is still in
    // place ends the call here, so a second one is not stacked under it.
    if (!shows || accessCard_)
        return;
    accessCard_ = new AccessCard(*need, [] {
        platform::Accessibility::isTrusted(true);
        platform::Workspace::shared().openURL(QUrl(QString::fromLatin1(accessibilityPane)));
    }, this);
    accessSlot_->addWidget(accessCard_);
}

// Compares what is wanted with what is there and acts on a difference alone. Going from one method
// without the cover to another changes nothing, and a picker that is already shown is not rebuilt.
void TumblerPage::followCover()
{
    const bool covers = TumblerStore::shared().desktopIconsMethod() == DesktopIconsMethod::cover;
    if (covers == (coverPicker_ != nullptr))
        return;
    discard(coverPicker_);
    coverPicker_ = nullptr;
    if (covers) {
        coverPicker_ = lookPicker(id_, this);
        coverSlot_->addWidget(coverPicker_);
    }
}

// The permission may have changed while the page was hidden, and no signal would have told it.
void TumblerPage::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    followTrust();
}

// Brings the parts that show the on state up to date. The tests for null are needed because a page
// has just the parts of its own tumbler. The microphone face and the sound picker are set when
// their state differs, so a busy change does not set them to the value they already have.
void TumblerPage::follow()
{
    const bool on = tumblerPageIsOn(id_);
    badge_->setOn(on);
    badge_->setSymbol(id_.symbol(on));
    if (breakFace_)
        breakFace_->setOn(on);
    if (chimeFace_)
        chimeFace_->setOn(on);
    if (micFace_ && micFace_->isMuted() != on)
        micFace_->setMuted(on);
    if (soundPicker_ && soundPicker_->isOn() != on)
        soundPicker_->setOn(on);
    if (switch_)
        switch_->refresh();
    followUsable();
}

// The switch or button can be used when the tumbler is not busy and needs no setup. A choice has
// neither control, so nothing happens for it.
void TumblerPage::followUsable()
{
    TumblerStore& store = TumblerStore::shared();
    const bool usable = !store.busy().contains(id_) && !store.needsSetup(id_);
    if (switch_)
        switch_->setEnabled(usable);
    if (action_)
        action_->setEnabled(usable);
}

void TumblerPage::followLook()
{
    badge_->setLook(TumblerStore::shared().badgeLook(id_));
}

// Passes on the running state, the deadline and the start time, the last two as nullopt when the
// store has no entry for them. It uses sessionTimer_ without a test, so it must be connected and
// called just where that is made, for keep-awake and the timer.
void TumblerPage::followSession()
{
    TumblerStore& store = TumblerStore::shared();
    const std::optional<QDateTime> started =
        id_ == TumblerID::timer ? Clocks::shared().timerStart() : entry(store.onSince(), id_);
    sessionTimer_->setRunning(tumblerPageIsOn(id_), entry(store.deadlines(), id_), started);
}

} // namespace tumblers
