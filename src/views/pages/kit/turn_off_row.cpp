/*
 * Lets the user plan when a tumbler turns off and shows either the planning pills or, once the
 * store holds a deadline, the running controls. Clicks write to the TumblerStore; its signals and
 * the HomeWatch tick lead back to refresh(), which copies the plan and deadline into the row and
 * calls redraw(). Whether the further choices are open and the custom minutes live in the row
 * alone until a choice is stored. Two animations run beside this, one fading the status line when
 * the plan changes and one opening or closing the further choices.
 */
#include "views/pages/kit/turn_off_row.h"

#include "model/store/tumbler_store.h"
#include "support/clock.h"
#include "support/localization.h"
#include "views/kit/binding.h"
#include "views/kit/buttons.h"
#include "views/kit/motion.h"
#include "views/kit/text_view.h"
#include "views/kit/theme.h"
#include "views/pages/kit/quick_picks.h"
#include "views/pages/kit/step_pill.h"
#include "views/panel/home/home_watch.h"
#include "views/panel/home/tumbler_subtitle.h"

#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace tumblers {

namespace {
// Bounds of the custom entry in minutes. The stepper's range and the clamp in tapped() share them,
// so the entry opens at a value the stepper can hold.
constexpr qint64 customLower = 5;
constexpr qint64 customUpper = 720;
// The further choices open and close with this spring; a change of plan eases out over 0.2 s.
constexpr Spring moreSpring{0.3, 0.85};
constexpr double planSeconds = 0.2;

// The picture of the status line as it was, fading out over the new one; it takes no pointer and
// says nothing to assistive technology.
class FadingPicture : public QWidget {
public:
    FadingPicture(const QPixmap& picture, QWidget* parent) : QWidget(parent), picture_(picture)
    {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setAttribute(Qt::WA_TranslucentBackground);
    }
    qreal opacity = 1;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setOpacity(opacity);
        painter.drawPixmap(0, 0, picture_);
    }

private:
    QPixmap picture_;
};

// A widget owns its one graphics effect, and setGraphicsEffect(nullptr) deletes it. The animation
// steps therefore look the effect up afresh and keep no pointer to it.
QGraphicsOpacityEffect* opacityOf(QWidget* widget)
{
    auto* effect = qobject_cast<QGraphicsOpacityEffect*>(widget->graphicsEffect());
    if (!effect) {
        effect = new QGraphicsOpacityEffect(widget);
        widget->setGraphicsEffect(effect);
    }
    return effect;
}

// The step above a value. StepPill passes value - 1 when going down, so 180 goes up by 30 to 210
// but down by 15 to 165.
qint64 customStep(qint64 value)
{
    return value < 60 ? 5 : value < 180 ? 15 : 30;
}

bool isPreset(qint64 minutes)
{
    return OffTimer::presets().contains(int(minutes));
}

OffTimer storedPlan(const TumblerID& id)
{
    // A tumbler with no entry in the store counts as having no off-timer.
    return TumblerStore::shared().offTimers().value(id, OffTimer::never());
}
} // namespace

QList<TurnOffRow::PickEntry> TurnOffRow::picks(const OffTimer& plan)
{
    QList<PickEntry> entries;
    for (int minutes : OffTimer::presets())
        entries.append({Pick::span(minutes), OffTimer::shortText(minutes)});
    // The last pill also names a plan that has no preset pill: 6:00 reads as the morning, another
    // time as its clock text, a span outside the presets as its short text. A preset span or no
    // timer leaves the dots.
    QString more = QStringLiteral("⋯");
    if (const auto* at = std::get_if<OffTimer::At>(&plan.value()))
        more = at->hour == 6 && at->minute == 0 ? L("Morning") : OffTimer::clock(at->hour, at->minute);
    else if (const auto* after = std::get_if<OffTimer::After>(&plan.value()); after && !isPreset(after->minutes))
        more = OffTimer::shortText(after->minutes);
    entries.append({Pick::more(), more});
    return entries;
}

std::optional<TurnOffRow::Pick> TurnOffRow::chosen(const OffTimer& plan, bool more)
{
    if (const auto* after = std::get_if<OffTimer::After>(&plan.value())) {
        if (isPreset(after->minutes))
            return Pick::span(after->minutes);
        // Closed, the `more` pill carries this span as its label and lights for it. Open, no pill
        // lights, since the custom entry stands for such a span.
        return more ? std::nullopt : std::optional<Pick>(Pick::more());
    }
    if (const auto* at = std::get_if<OffTimer::At>(&plan.value())) {
        if (!more)
            return Pick::more();
        if (at->hour == 6 && at->minute == 0)
            return Pick::morning();
        if (at->hour == 0 && at->minute == 0)
            return Pick::midnight();
        return Pick::more();
    }
    // No timer lights "Never", which is among the further choices, so with those closed nothing is
    // lit.
    return more ? std::optional<Pick>(Pick::never()) : std::nullopt;
}

TurnOffRow::TurnOffRow(const TumblerID& id, QWidget* parent) : QWidget(parent), id_(id)
{
    setAttribute(Qt::WA_TranslucentBackground);
    const QColor tint = id_.tint();
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(12, 12, 12, 12);
    column->setSpacing(10);

    auto* header = new QVBoxLayout;
    header->setSpacing(3);
    header->addWidget(new TextView(L("Turn off"), Theme::font(13.5, QFont::DemiBold, Theme::Design::standard),
                                   TextView::Style::primary, false, this));
    status_ = new TextView(QString(), Theme::font(11.5, QFont::Medium, Theme::Design::standard),
                           TextView::Style::secondary, true, this);
    header->addWidget(status_);
    column->addLayout(header);

    planning_ = new QWidget(this);
    auto* planning = new QVBoxLayout(planning_);
    planning->setContentsMargins(0, 0, 0, 0);
    planning->setSpacing(10);
    // Starts without pills; the refresh() at the end of the constructor fills them in. The
    // callback reads plan_ at the time of the click, not the plan at construction.
    planPicks_ = new QuickPicks<Pick>({}, std::nullopt, tint, false, true,
                                      [this](const Pick& pick) { tapped(pick, plan_); }, planning_);
    planning->addWidget(planPicks_);

    moreRows_ = new QWidget(planning_);
    auto* more = new QVBoxLayout(moreRows_);
    more->setContentsMargins(0, 0, 0, 0);
    more->setSpacing(10);
    auto* customLine = new QHBoxLayout;
    customLine->setSpacing(8);
    // Stepping changes custom_ and nothing in the store; the span is stored when "Set" is clicked.
    customPill_ = new StepPill({[this] { return custom_; }, [this](const qint64& value) { custom_ = value; }},
                               {customLower, customUpper}, customStep, [](qint64 value) { return OffTimer::shortText(value); },
                               moreRows_);
    setButton_ = new PillButton(L("Set"), QString(), false, moreRows_);
    connect(setButton_, &QAbstractButton::clicked, this, &TurnOffRow::setCustom);
    customLine->addWidget(customPill_);
    customLine->addWidget(setButton_);
    customLine->addStretch();
    more->addLayout(customLine);
    morePicks_ = new QuickPicks<Pick>(
        {{Pick::morning(), L("Tomorrow morning")}, {Pick::midnight(), L("Midnight")}, {Pick::never(), L("Never")}},
        std::nullopt, tint, false, true, [this](const Pick& pick) { tapped(pick, plan_); }, moreRows_);
    more->addWidget(morePicks_);
    moreRows_->hide();
    planning->addWidget(moreRows_);
    column->addWidget(planning_);

    running_ = new QWidget(this);
    auto* runningLine = new QHBoxLayout(running_);
    runningLine->setContentsMargins(0, 0, 0, 0);
    runningLine->setSpacing(6);
    runningPicks_ = new QuickPicks<int>({{15, QStringLiteral("+15m")}, {60, QStringLiteral("+1h")}}, std::nullopt, tint,
                                        true, false,
                                        [this](const int& minutes) { TumblerStore::shared().extend(id_, minutes); },
                                        running_);
    runningPicks_->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    runningPicks_->setFixedWidth(runningPicks_->sizeHint().width());
    keepOn_ = new PillButton(L("Keep it on"), QString(), false, running_);
    connect(keepOn_, &QAbstractButton::clicked, this, [this] { TumblerStore::shared().keepOn(id_); });
    runningLine->addWidget(runningPicks_);
    runningLine->addStretch(1);
    runningLine->addSpacing(8);
    runningLine->addWidget(keepOn_);
    column->addWidget(running_);

    TumblerStore& store = TumblerStore::shared();
    connect(&store, &TumblerStore::offTimersChanged, this, &TurnOffRow::refresh);
    connect(&store, &TumblerStore::deadlinesChanged, this, &TurnOffRow::refresh);
    // The relative off-time moves on with the panel's tick.
    connect(&HomeWatch::shared(), &HomeWatch::changed, this, &TurnOffRow::refresh);
    // Has to come last, because redraw() touches the status line, both pill groups, the custom
    // entry and the two containers made above.
    refresh();
}

void TurnOffRow::refresh()
{
    TumblerStore& store = TumblerStore::shared();
    const OffTimer plan = storedPlan(id_);
    // A new plan fades the status line over from the old one.
    QPixmap before;
    const QString shown = status_->text();
    // The old line must be pictured before redraw() replaces its text. A tick that leaves the plan
    // alone changes the text without a fade.
    if (plan != plan_ && status_->isVisible() && !Motion::reduced()) {
        // Ends a fade still under way before its effect and picture are removed, so that the grab
        // catches the line at full opacity. Deleting a null fading_ does nothing.
        Motion::stop(this, "status");
        status_->setGraphicsEffect(nullptr);
        delete fading_;
        before = status_->grab();
    }
    plan_ = plan;
    const auto deadline = store.deadlines().constFind(id_);
    deadline_ = deadline == store.deadlines().constEnd() ? std::nullopt : std::optional<QDateTime>(*deadline);
    redraw();
    // A new plan can leave the wording as it was, for instance while a deadline sets the text;
    // then there is nothing to fade.
    if (!before.isNull() && status_->text() != shown)
        fadeStatus(before);
}

void TurnOffRow::fadeStatus(const QPixmap& before)
{
    auto* fading = new FadingPicture(before, this);
    // The picture is a child of the row, so the line's position is mapped into the row. The size
    // is in device-independent units: at a ratio of 2, a pixmap 400 pixels wide covers 200.
    fading->setGeometry(QRect(status_->mapTo(this, QPoint(0, 0)), before.deviceIndependentSize().toSize()));
    fading->show();
    fading_ = fading;
    // Hides the new line before the first step, so it does not show in full under the old picture.
    opacityOf(status_)->setOpacity(0);
    // refresh() may delete the picture while this run's callback still exists; the guarded pointer
    // then reads as null and the steps skip it.
    const QPointer<QWidget> guarded = fading;
    Motion::easeOut(this, "status", planSeconds, 0.0, 1.0, [this, guarded](const QVariant& value) {
        const qreal shown = value.toReal();
        if (shown >= 1) {
            status_->setGraphicsEffect(nullptr);
            if (guarded)
                guarded->deleteLater();
            return;
        }
        if (auto* effect = qobject_cast<QGraphicsOpacityEffect*>(status_->graphicsEffect()))
            effect->setOpacity(shown);
        if (guarded) {
            // The two opacities add up to 1: at 0.3 the new line has 0.3 and the old picture 0.7.
            static_cast<FadingPicture*>(guarded.data())->opacity = 1 - shown;
            guarded->update();
        }
    });
}

void TurnOffRow::showMore()
{
    // The further choices grow from nothing and shrink back with the spring.
    const bool open = more_;
    const int full = moreRows_->sizeHint().height();
    // Jumps to the end state when the row is not on screen or when rows already hidden are to
    // close. The spring is stopped first so that a later step cannot undo the state set here.
    if (!isVisible() || (!open && moreRows_->isHidden())) {
        Motion::stop(this, "more");
        moreRows_->setGraphicsEffect(nullptr);
        moreRows_->setMaximumHeight(QWIDGETSIZE_MAX);
        moreRows_->setVisible(open);
        moreShown_ = open ? 1 : 0;
        return;
    }
    moreRows_->show();
    // Starts from moreShown_, so a click during the movement turns it round from the height
    // reached.
    Motion::spring(this, "more", moreSpring, moreShown_, open ? 1.0 : 0.0, [this, open, full](const QVariant& value) {
        moreShown_ = value.toReal();
        // Reaching or passing the target counts as done. The height cap and the effect then go,
        // and the layout decides the height again.
        const bool done = open ? moreShown_ >= 1 : moreShown_ <= 0;
        if (done) {
            moreRows_->setGraphicsEffect(nullptr);
            moreRows_->setMaximumHeight(QWIDGETSIZE_MAX);
            moreRows_->setVisible(open);
            return;
        }
        opacityOf(moreRows_)->setOpacity(std::clamp(moreShown_, 0.0, 1.0));
        // With a full height of 80, a moreShown_ of 0.25 caps the rows at 20 and gives them an
        // opacity of 0.25.
        moreRows_->setMaximumHeight(int(std::round(full * std::max(moreShown_, 0.0))));
    });
}

QString TurnOffRow::statusText() const
{
    // A deadline comes before the plan: once the tumbler is running towards an off-time, the line
    // tells the time left, not the rule that set it.
    if (deadline_)
        return L("Off %1").arg(TumblerSubtitle::relative(*deadline_, Clock::now()));
    if (const auto* after = std::get_if<OffTimer::After>(&plan_.value()))
        return L("Turns off after %1.").arg(OffTimer::span(after->minutes));
    if (const auto* at = std::get_if<OffTimer::At>(&plan_.value()))
        return L("Turns off at %1.").arg(OffTimer::clock(at->hour, at->minute));
    return L("Stays on until you turn it off.");
}

bool TurnOffRow::showsRunning() const
{
    return deadline_.has_value();
}

void TurnOffRow::redraw()
{
    status_->setText(statusText());
    status_->setColor(deadline_ ? std::optional<QColor>(id_.tint()) : std::nullopt);
    // Planning and running controls exclude each other; the deadline alone decides between them.
    planning_->setVisible(!deadline_);
    running_->setVisible(deadline_.has_value());
    // The pills are set anew on each redraw because the last one's label depends on the plan. Both
    // groups get the same chosen pick.
    planPicks_->setPicks(picks(plan_), chosen(plan_));
    morePicks_->setChosen(chosen(plan_));
    // tapped() can change custom_ without going through the stepper, so the stepper has to read it
    // again.
    customPill_->refresh();
}

void TurnOffRow::setMore(bool more)
{
    if (more == more_)
        return;
    // Must be set before the two calls below, as the lit pill and the direction of the spring both
    // depend on it.
    more_ = more;
    redraw();
    showMore();
}

void TurnOffRow::tapped(const Pick& pick, const OffTimer& plan)
{
    TumblerStore& store = TumblerStore::shared();
    switch (pick.kind) {
    case Pick::Kind::span:
        // Choosing the span that is already planned clears the timer: with a plan of 30 minutes, a
        // click on 30 stores "never". The other picks do not toggle.
        store.setOffTimer(plan == OffTimer::after(pick.minutes) ? OffTimer::never() : OffTimer::after(pick.minutes), id_);
        setMore(false);
        break;
    case Pick::Kind::morning:
        store.setOffTimer(OffTimer::at(6, 0), id_);
        setMore(false);
        break;
    case Pick::Kind::midnight:
        store.setOffTimer(OffTimer::at(0, 0), id_);
        setMore(false);
        break;
    case Pick::Kind::never:
        store.setOffTimer(OffTimer::never(), id_);
        setMore(false);
        break;
    case Pick::Kind::more:
        if (!more_) {
            // Opening the choices starts the custom entry from the planned span, held within its
            // bounds: 1000 minutes becomes 720. With a clock time or no timer, the last custom
            // value stays. This precedes setMore(), whose redraw shows the value.
            if (const auto* after = std::get_if<OffTimer::After>(&plan.value()))
                custom_ = std::clamp(after->minutes, customLower, customUpper);
        }
        setMore(!more_);
        break;
    }
    // Picks up the stored plan here too. If a store signal has already done so, the plan equals
    // plan_ and no second fade starts.
    refresh();
}

void TurnOffRow::setCustom()
{
    // custom_ is within 5 to 720 here: it starts at 45 and changes through the stepper or the
    // clamp in tapped().
    TumblerStore::shared().setOffTimer(OffTimer::after(custom_), id_);
    setMore(false);
    refresh();
}

} // namespace tumblers
