#include "views/pages/tumbler_page.h"

#include "model/modes/modes.h"
#include "model/store/tumbler_store.h"
#include "views/effects/look_picker.h"
#include "system/helper/helper.h"
#include "views/kit/badges/icon_badge.h"
#include "views/kit/buttons.h"
#include "views/kit/switch_toggle.h"
#include "views/kit/text_view.h"
#include "views/kit/theme.h"
#include "views/pages/clocks/clock_faces.h"
#include "views/pages/kit/row_card.h"
#include "views/pages/kit/session_timer.h"
#include "views/pages/kit/turn_off_row.h"
#include "views/pages/choice_lists.h"
#include "views/pages/focus_setup.h"
#include "views/pages/in_modes_row.h"
#include "views/pages/page_header.h"
#include "views/pages/tumbler_cards.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace tumblers {

namespace {
QVBoxLayout* column(QWidget* page, std::function<void()> back, bool hasHeader, int spacing)
{
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(spacing);
    if (hasHeader)
        layout->addWidget(new PageHeader(std::move(back), page));
    return layout;
}

bool isOn(const TumblerID& id)
{
    return TumblerStore::shared().states().value(id, false);
}

std::optional<QDateTime> entry(const QHash<TumblerID, QDateTime>& table, const TumblerID& id)
{
    const auto found = table.constFind(id);
    return found == table.constEnd() ? std::nullopt : std::optional<QDateTime>(*found);
}
} // namespace

bool TumblerPage::hasTurnOffRow(const TumblerID& id)
{
    if (id.isAction() || id.isChoice())
        return false;
    return id != TumblerID::keepAwake && id != TumblerID::timer && id != TumblerID::stopwatch &&
           id != TumblerID::focusSessions;
}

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
        for (auto signal : {&TumblerStore::backdropLookChanged, &TumblerStore::desktopLookChanged})
            QObject::connect(&store, signal, picker, &LookPicker::refresh);
    }
    return picker;
}

TumblerPage::TumblerPage(const TumblerID& id, std::function<void()> back, bool hasHeader, QWidget* parent)
    : QWidget(parent), id_(id)
{
    TumblerStore& store = TumblerStore::shared();
    QVBoxLayout* layout = column(this, std::move(back), hasHeader, 18);

    auto* title = new QHBoxLayout;
    title->setSpacing(12);
    const bool on = isOn(id_);
    badge_ = new IconBadge(id_.symbol(on), id_.tint(), 40, on, std::nullopt, this);
    title->addWidget(badge_);
    title->addWidget(new TextView(id_.title(), Theme::font(19, QFont::Bold, Theme::Design::standard),
                                  TextView::Style::primary, false, this));
    title->addStretch(1);
    title->addSpacing(4);
    if (id_.isAction()) {
        auto* action = new PillButton(id_.actionVerb(), QString(), false, this);
        connect(action, &QAbstractButton::clicked, this, [this] { TumblerStore::shared().toggle(id_); });
        title->addWidget(action);
    } else if (!id_.isChoice()) {
        // Turning the switch asks the store; the switch follows the store's state.
        switch_ = new SwitchToggle({[this] { return isOn(id_); }, [this](const bool&) { TumblerStore::shared().toggle(id_); }},
                                   34, id_.tint(), this);
        switch_->setAccessibleName(id_.title());
        title->addWidget(switch_);
    }
    layout->addLayout(title);
    layout->addWidget(new TextView(id_.summary(), Theme::font(12.5, QFont::Medium, Theme::Design::standard),
                                   TextView::Style::secondary, true, this));

    // The cards of what stands between the tumbler and its work, and the choice lists.
    errorSlot_ = new QVBoxLayout;
    errorSlot_->setContentsMargins(0, 0, 0, 0);
    layout->addLayout(errorSlot_);
    connect(&store, &TumblerStore::errorsChanged, this, &TumblerPage::followError);
    followError();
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

    if (id_ == TumblerID::keepAwake) {
        SessionTimer::Setup setup;
        const TumblerID keep = id_;
        setup.timer = {[keep] { return TumblerStore::shared().offTimers().value(keep, OffTimer::never()); },
                       [keep](const OffTimer& timer) { TumblerStore::shared().setOffTimer(timer, keep); }};
        setup.tint = id_.tint();
        setup.extend = [keep](int minutes) { TumblerStore::shared().extend(keep, minutes); };
        setup.keepOn = [keep] { TumblerStore::shared().keepOn(keep); };
        setup.endless = true;
        setup.presets = OffTimer::presets();
        setup.minuteStep = 5;
        sessionTimer_ = new SessionTimer(std::move(setup), this);
        layout->addWidget(sessionTimer_);
        connect(&store, &TumblerStore::offTimersChanged, this, [this] { sessionTimer_->refresh(); });
        for (auto signal : {&TumblerStore::statesChanged, &TumblerStore::deadlinesChanged, &TumblerStore::onSinceChanged})
            connect(&store, signal, this, &TumblerPage::followSession);
        followSession();
    }

    addClockRows(layout);
    if (LookPicker* picker = lookPicker(id_, this))
        layout->addWidget(picker);

    if (!id_.isAction() && !id_.isChoice()) {
        auto* card = new RowCard(std::nullopt, this);
        if (hasTurnOffRow(id_)) {
            turnOffRow_ = new TurnOffRow(id_, card);
            card->add(turnOffRow_);
        }
        // "In modes" while there is a mode; the card shows while it holds a row.
        inModesRow_ = InModesRow::make(id_, card);
        card->add(inModesRow_);
        const auto followModes = [this, card] {
            inModesRow_->setVisible(!Modes::shared().modes().isEmpty());
            card->setVisible(!card->shownRows().isEmpty());
        };
        connect(&Modes::shared(), &Modes::modesChanged, this, followModes);
        followModes();
        layout->addWidget(card);
    }

    for (auto signal : {&TumblerStore::statesChanged, &TumblerStore::busyChanged})
        connect(&store, signal, this, &TumblerPage::follow);
    follow();
}

void TumblerPage::addClockRows(QVBoxLayout* layout)
{
    if (id_ == TumblerID::stopwatch)
        layout->addWidget(new StopwatchFace(id_.tint(), this));
    else if (id_ == TumblerID::breakReminder)
        layout->addWidget(breakFace_ = new BreakFace(id_.tint(), isOn(id_), this));
    else if (id_ == TumblerID::hourlyChime)
        layout->addWidget(chimeFace_ = new ChimeFace(id_.tint(), isOn(id_), this));
    if (id_ == TumblerID::timer || id_ == TumblerID::stopwatch || id_ == TumblerID::focusSessions) {
        auto* card = new RowCard(std::nullopt, this);
        cornerRow_ = new CornerRow(card);
        card->add(cornerRow_->rows());
        layout->addWidget(card);
    }
}

void TumblerPage::followError()
{
    const auto& errors = TumblerStore::shared().errors();
    const auto found = errors.constFind(id_);
    delete errorCard_;
    errorCard_ = nullptr;
    if (found == errors.constEnd())
        return;
    errorCard_ = new ErrorCard(*found, this);
    errorSlot_->addWidget(errorCard_);
}

void TumblerPage::follow()
{
    TumblerStore& store = TumblerStore::shared();
    const bool on = isOn(id_);
    badge_->setOn(on);
    badge_->setSymbol(id_.symbol(on));
    if (breakFace_)
        breakFace_->setOn(on);
    if (chimeFace_)
        chimeFace_->setOn(on);
    if (switch_) {
        switch_->refresh();
        switch_->setEnabled(!store.busy().contains(id_) && !store.needsSetup(id_));
    }
}

void TumblerPage::followSession()
{
    TumblerStore& store = TumblerStore::shared();
    sessionTimer_->setRunning(isOn(id_), entry(store.deadlines(), id_), entry(store.onSince(), id_));
}

} // namespace tumblers
