/*
 * Edits the plan for a timed session while it is off and shows its countdown while it runs, in two
 * sibling views of which setRunning shows one. The owner's plan lives behind setup_.timer; plan_
 * is the copy last read, and mode_, hours_, minutes_, clockHour_, clockMinute_ and isPM_ are that
 * plan broken into what the tabs show. An edit goes through a setter to showState and write, which
 * rebuilds an OffTimer and stores it if it differs, and then refresh and read bring the stored
 * plan back into the fields. That loop ends because refresh stops when plan_ already equals the
 * stored plan and write stops when the rebuilt plan does. While the session runs, write does
 * nothing, and a repeater calls tick to redraw the face from deadline_ and started_.
 */
#include "views/pages/kit/session_timer.h"

#include "platform/screens/system_symbols.h"
#include "support/clock.h"
#include "support/localization.h"
#include "views/kit/buttons.h"
#include "views/kit/digit_roll.h"
#include "views/kit/shapes.h"
#include "views/kit/text_view.h"
#include "views/kit/theme.h"
#include "views/pages/kit/figure.h"
#include "views/pages/kit/mode_tabs.h"
#include "views/pages/kit/quick_picks.h"
#include "views/pages/kit/ring_face.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <type_traits>
#include <variant>

namespace tumblers {

namespace session_timer {

// The time left in large digits that roll as they change, over the "until" line.
class Countdown : public QWidget {
public:
    Countdown(const QColor& tint, qreal size, qreal spacing, qreal subSize, DigitRoll::Direction direction,
              QWidget* parent)
        : QWidget(parent), tint_(tint), size_(size), spacing_(spacing), subSize_(subSize), direction_(direction)
    {
        setAttribute(Qt::WA_TranslucentBackground);
        // The digits are painted in paintEvent, so the callback handed to the roll just asks for a
        // repaint.
        roll_ = new DigitRoll(QString(), [this] { update(); }, this);
    }

    // Takes the new text, its "until" line and the digit size. The digits roll when the size is
    // unchanged and a text is already there; the first text and a text at a new size are set
    // outright.
    void display(const QString& text, const QString& until, qreal size)
    {
        // A size change replaces the text without rolling, so old and new digits are not mixed at
        // two sizes. For the ringed countdown this happens when the time left crosses 3600 seconds
        // and tick passes 34 instead of 27.
        if (size != size_) {
            size_ = size;
            roll_->set(text);
            updateGeometry();
        } else if (roll_->text().isEmpty()) {
            roll_->set(text);
        } else {
            roll_->roll(text, direction_, Spring{0.3, 0.85});
        }
        if (until != until_) {
            until_ = until;
            updateGeometry();
        }
        // Has to come after size_, until_ and the roll are updated, because sizeHint measures from
        // all three. The widget then stays exactly as large as its two lines need.
        setFixedSize(sizeHint());
        update();
    }
    QString text() const { return roll_->text(); }
    qreal size() const { return size_; }

    // As wide as the wider of the two lines, rounded up, plus 4 points of slack; as high as both
    // lines and the spacing between them.
    QSize sizeHint() const override
    {
        const QFontMetricsF big(bigFont());
        const QFontMetricsF small(subFont());
        const qreal width = std::max(DigitRoll::width(roll_->text(), bigFont()), small.horizontalAdvance(until_));
        return {int(std::ceil(width)) + 4, int(std::ceil(big.height() + spacing_ + small.height()))};
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QFontMetricsF big(bigFont());
        roll_->paint(painter, QRectF(0, 0, width(), big.height()), bigFont(), tint_);
        painter.setFont(subFont());
        painter.setPen(Theme::secondary(true));
        // The second line gets whatever height is left under the digits and the spacing, the same
        // split that sizeHint adds up.
        painter.drawText(QRectF(0, big.height() + spacing_, width(), height() - big.height() - spacing_),
                         Qt::AlignHCenter | Qt::AlignTop, until_);
    }

private:
    QFont bigFont() const { return Theme::font(size_, QFont::Bold); }
    QFont subFont() const { return Theme::font(subSize_, QFont::Medium, Theme::Design::standard); }

    QColor tint_;
    qreal size_;
    qreal spacing_;
    qreal subSize_;
    DigitRoll::Direction direction_;
    DigitRoll* roll_;
    QString until_;
};

} // namespace session_timer

namespace {
// The one answer shared by the whole process. It is empty until uses24Hours() first needs it or
// workOutUses24Hours sets it.
std::optional<bool>& pinned24Hours()
{
    static std::optional<bool> value;
    return value;
}

// A symbol of the system in a fixed frame.
class SymbolView : public QWidget {
public:
    SymbolView(const QString& name, qreal points, platform::SymbolWeight weight, QColor color, QSize frame,
               QWidget* parent)
        : QWidget(parent), name_(name), points_(points), weight_(weight), color_(color)
    {
        setFixedSize(frame);
        setAttribute(Qt::WA_TranslucentBackground);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        platform::drawSystemSymbol(painter, name_, QRectF(rect()), points_ * 1.2, weight_, color_);
    }

private:
    QString name_;
    qreal points_;
    platform::SymbolWeight weight_;
    QColor color_;
};

// "AM" or "PM": a small capsule, in the tint while it is the half of the day shown.
class HalfButton : public KitButton {
public:
    HalfButton(const QString& title, const QColor& tint, QWidget* parent) : KitButton(parent, false), tint_(tint)
    {
        setText(title);
        setAccessibleName(title);
        setCheckable(true);
        setFixedSize(34, 22);
    }

protected:
    // Left empty so that a click does not flip the checked state. The click reaches setIsPM, and
    // showState then checks the button that matches isPM_; clicking the lit half therefore leaves
    // it lit.
    void nextCheckState() override {}
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QColor ink = Theme::tertiary(true);
        if (isChecked()) {
            QColor fill = tint_;
            fill.setAlphaF(0.14f);
            painter.fillPath(capsule(rect()), fill);
            ink = tint_;
        }
        painter.setFont(Theme::font(11, QFont::DemiBold, Theme::Design::standard));
        painter.setPen(ink);
        painter.drawText(rect(), Qt::AlignCenter, text());
    }

private:
    QColor tint_;
};

QWidget* colon(QWidget* parent)
{
    auto* box = new QWidget(parent);
    auto* column = new QVBoxLayout(box);
    // The top margin lowers the colon, because the row aligns it and the figures by their tops.
    column->setContentsMargins(0, 14, 0, 0);
    column->setSpacing(0);
    column->addWidget(new TextView(QStringLiteral(":"), Theme::font(40, QFont::Medium), TextView::Style::tertiary,
                                   false, box));
    column->addStretch();
    return box;
}

QString minutesAt(qint64 minutes)
{
    return OffTimer::shortText(minutes);
}
} // namespace

// Scans the locale's short time pattern for an "a" or "A" outside quotes, which in Qt's patterns
// stands for the AM/PM field. "h:mm AP" gives false and "HH:mm" gives true; an empty pattern
// counts as 24-hour.
bool SessionTimer::uses24Hours(const QLocale& locale)
{
    const QString pattern = locale.timeFormat(QLocale::ShortFormat);
    if (pattern.isEmpty())
        return true;
    bool quoted = false;
    for (QChar c : pattern) {
        // Quoted text is literal, so a letter "a" inside it must not count. A doubled quote flips
        // the flag twice and leaves it as it was.
        if (c == u'\'') {
            quoted = !quoted;
            continue;
        }
        if (!quoted && (c == u'a' || c == u'A'))
            return false;
    }
    return true;
}

// Works the answer out from the default locale on the first call and keeps it. A later change of
// the default locale has no effect until workOutUses24Hours is called.
bool SessionTimer::uses24Hours()
{
    std::optional<bool>& value = pinned24Hours();
    if (!value)
        value = uses24Hours(QLocale());
    return *value;
}

// Call it before building a SessionTimer: the hour figure's range and the AM/PM buttons are chosen
// once during construction, whereas read and clockHour24 ask for the answer each time.
void SessionTimer::workOutUses24Hours(const QLocale& locale)
{
    pinned24Hours() = uses24Hours(locale);
}

// clockHour_ is held in the units of the clock in use. It starts at 18, or at 6 with isPM_ true,
// which clockHour24 turns into the same 18.
SessionTimer::SessionTimer(Setup setup, QWidget* parent)
    : Stage(14, 16, parent), setup_(std::move(setup)), clockHour_(uses24Hours() ? 18 : 6)
{
    // The parts must exist before read, which ends in showState and refreshes them.
    build();
    plan_ = setup_.timer.get();
    read();
    // isOn_ is already false, so this counts as no switch and does not read the plan again; it
    // just shows the planning view and hides the running one.
    setRunning(false, std::nullopt, std::nullopt);
}

void SessionTimer::build()
{
    running_ = buildRunning();
    planning_ = buildPlanning();
    add(running_, {});
    add(planning_, {});
}

QWidget* SessionTimer::buildRunning()
{
    auto* view = new QWidget(this);
    auto* column = new QVBoxLayout(view);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(10);
    const QColor tint = setup_.tint;

    auto* face = new QWidget(view);
    auto* faceColumn = new QVBoxLayout(face);
    faceColumn->setContentsMargins(0, 0, 0, 0);
    faceColumn->setSpacing(2);

    auto* endless = new QWidget;
    auto* endlessColumn = new QVBoxLayout(endless);
    endlessColumn->setContentsMargins(0, 0, 0, 0);
    endlessColumn->setSpacing(2);
    endlessColumn->addWidget(new SymbolView(QStringLiteral("infinity"), 34, platform::SymbolWeight::bold, tint,
                                            QSize(48, 40), endless),
                             0, Qt::AlignHCenter);
    endlessColumn->addWidget(new TextView(L("No end"), Theme::font(11, QFont::Medium, Theme::Design::standard),
                                          TextView::Style::secondary, false, endless),
                             0, Qt::AlignHCenter);
    // The endless ring is built full, with fraction 1, and tick never changes it.
    endlessRing_ = new RingFace(1, tint, true, 148, 9, endless, face);

    // The ringed digits start at 34 points and roll down, the plain ones below start at 40 and
    // roll up. tick passes the size on every display, so these are starting values.
    ringed_ = new session_timer::Countdown(tint, 34, 0, 11, DigitRoll::Direction::down, nullptr);
    ring_ = new RingFace(0, tint, true, 148, 9, ringed_, face);
    plain_ = new session_timer::Countdown(tint, 40, 2, 11.5, DigitRoll::Direction::up, face);

    // The rings stand on 6 points of room.
    for (QWidget* ring : {static_cast<QWidget*>(endlessRing_), static_cast<QWidget*>(ring_)}) {
        // The holder carries the 6 points of room under its ring. tick hides the holder rather
        // than the ring, otherwise that margin would still take up space in the column.
        auto* holder = new QWidget(face);
        auto* box = new QVBoxLayout(holder);
        box->setContentsMargins(0, 0, 0, 6);
        box->addWidget(ring, 0, Qt::AlignHCenter);
        faceColumn->addWidget(holder, 0, Qt::AlignHCenter);
        // Stored as a QObject pointer because tick reads the property back as that type and then
        // casts it to a widget.
        ring->setProperty("holder", QVariant::fromValue(static_cast<QObject*>(holder)));
    }
    faceColumn->addWidget(plain_, 0, Qt::AlignHCenter);
    column->addWidget(face, 0, Qt::AlignHCenter);

    // Starts without picks; showRunningPicks fills them in whenever setRunning turns the session
    // on or updates it, since they depend on whether there is a deadline.
    runningPicks_ = new QuickPicks<int>({}, std::nullopt, tint, true, false, [this](const int& minutes) {
        pickRunning(minutes);
    }, view);
    column->addWidget(runningPicks_);
    return view;
}

QWidget* SessionTimer::buildPlanning()
{
    auto* view = new QWidget(this);
    auto* column = new QVBoxLayout(view);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(14);
    const QColor tint = setup_.tint;

    QList<ModeTabs<Mode>::Tab> tabs{{Mode::span, QStringLiteral("timer"), L("Timer")},
                                    {Mode::clock, QStringLiteral("clock"), L("Until")}};
    if (setup_.endless)
        tabs.append({Mode::none, QStringLiteral("infinity"), L("No end")});
    tabs_ = new ModeTabs<Mode>({[this] { return mode_; }, [this](const Mode& mode) { setMode(mode); }}, tabs, view);
    column->addWidget(tabs_);

    // A span of hours and minutes.
    spanBody_ = new QWidget(view);
    {
        auto* body = new QVBoxLayout(spanBody_);
        body->setContentsMargins(0, 0, 0, 0);
        body->setSpacing(14);
        auto* figures = new QHBoxLayout;
        figures->setSpacing(6);
        figures->addStretch();
        // The figure reads hours_ through the first closure and edits it through the second.
        // setHours calls showState, which refreshes the figure in turn; the other figures are
        // wired the same way.
        hoursFigure_ = new Figure(L("hours"), {[this] { return hours_; }, [this](const qint64& v) { setHours(v); }},
                                  {0, 23}, 1, tint, spanBody_);
        minutesFigure_ = new Figure(L("min"), {[this] { return minutes_; }, [this](const qint64& v) { setMinutes(v); }},
                                    {0, 59}, setup_.minuteStep, tint, spanBody_);
        figures->addWidget(hoursFigure_, 0, Qt::AlignTop);
        figures->addWidget(colon(spanBody_), 0, Qt::AlignTop);
        figures->addWidget(minutesFigure_, 0, Qt::AlignTop);
        figures->addStretch();
        body->addLayout(figures);
        QList<QuickPicks<int>::Pick> picks;
        for (int minutes : setup_.presets)
            picks.append({minutes, minutesAt(minutes)});
        spanPicks_ = new QuickPicks<int>(picks, std::nullopt, tint, false, false,
                                         [this](const int& minutes) { pickPreset(minutes); }, spanBody_);
        body->addWidget(spanPicks_);
    }
    column->addWidget(spanBody_);

    // A time of day.
    clockBody_ = new QWidget(view);
    {
        auto* body = new QVBoxLayout(clockBody_);
        body->setContentsMargins(0, 0, 0, 0);
        body->setSpacing(14);
        auto* figures = new QHBoxLayout;
        figures->setSpacing(6);
        figures->addStretch();
        const bool h24 = uses24Hours();
        clockHourFigure_ = new Figure(L("hour"),
                                      {[this] { return clockHour_; }, [this](const qint64& v) { setClockHour(v); }},
                                      h24 ? Figure::Range{0, 23} : Figure::Range{1, 12}, 1, tint, clockBody_);
        clockMinuteFigure_ = new Figure(
            L("min"), {[this] { return clockMinute_; }, [this](const qint64& v) { setClockMinute(v); }}, {0, 59}, 5,
            tint, clockBody_);
        figures->addWidget(clockHourFigure_, 0, Qt::AlignTop);
        figures->addWidget(colon(clockBody_), 0, Qt::AlignTop);
        figures->addWidget(clockMinuteFigure_, 0, Qt::AlignTop);
        // With a 24-hour clock, am_ and pm_ stay null, and showState relies on that to skip them.
        if (!h24) {
            auto* halves = new QWidget(clockBody_);
            auto* stack = new QVBoxLayout(halves);
            stack->setContentsMargins(6, 20, 0, 0);
            stack->setSpacing(4);
            am_ = new HalfButton(QStringLiteral("AM"), tint, halves);
            pm_ = new HalfButton(QStringLiteral("PM"), tint, halves);
            connect(am_, &QAbstractButton::clicked, this, [this] { setIsPM(false); });
            connect(pm_, &QAbstractButton::clicked, this, [this] { setIsPM(true); });
            stack->addWidget(am_);
            stack->addWidget(pm_);
            stack->addStretch();
            figures->addWidget(halves, 0, Qt::AlignTop);
        }
        figures->addStretch();
        body->addLayout(figures);
        // These picks are whole plans rather than minutes, so showState can mark the chosen one by
        // handing over plan_ itself.
        clockPicks_ = new QuickPicks<OffTimer>(
            {{OffTimer::at(6, 0), L("Tomorrow morning")}, {OffTimer::at(0, 0), L("Midnight")}}, std::nullopt, tint,
            false, false, [this](const OffTimer& plan) { pickClock(plan); }, clockBody_);
        body->addWidget(clockPicks_);
    }
    column->addWidget(clockBody_);

    // No end.
    noneBody_ = new QWidget(view);
    {
        auto* body = new QVBoxLayout(noneBody_);
        body->setContentsMargins(0, 0, 0, 6);
        body->setSpacing(2);
        body->addWidget(new SymbolView(QStringLiteral("infinity"), 34, platform::SymbolWeight::medium,
                                       Theme::tertiary(true), QSize(56, 48), noneBody_),
                        0, Qt::AlignHCenter);
        body->addWidget(new TextView(L("until you turn it off"), Theme::font(11.5, QFont::Normal, Theme::Design::standard),
                                     TextView::Style::tertiary, false, noneBody_),
                        0, Qt::AlignHCenter);
    }
    column->addWidget(noneBody_);
    return view;
}

qint64 SessionTimer::clockHour24() const
{
    if (uses24Hours())
        return clockHour_;
    // The remainder turns 12 into 0 before the half is added: 12 AM gives 0, 12 PM gives 12 and 6
    // PM gives 18.
    return clockHour_ % 12 + (isPM_ ? 12 : 0);
}

// Breaks plan_ into the fields of its mode and shows them. Fields of the other modes keep their
// values, so going back to another tab finds what was last set there. Callers set plan_ first.
void SessionTimer::read()
{
    reading_ = true;
    const Mode before = mode_;
    // Kept so that the end of the method can tell which of the shown values moved.
    const qint64 hoursBefore = hours_, minutesBefore = minutes_, clockHourBefore = clockHour_,
                 clockMinuteBefore = clockMinute_;
    const bool pmBefore = isPM_;
    std::visit(
        [this](const auto& value) {
            using T = std::decay_t<decltype(value)>;
            if constexpr (std::is_same_v<T, OffTimer::After>) {
                mode_ = Mode::span;
                // 90 minutes become 1 hour and 30 minutes.
                hours_ = value.minutes / 60;
                minutes_ = value.minutes % 60;
            } else if constexpr (std::is_same_v<T, OffTimer::At>) {
                mode_ = Mode::clock;
                clockMinute_ = value.minute;
                if (uses24Hours()) {
                    clockHour_ = value.hour;
                } else {
                    // On a 12-hour clock, 0:15 becomes 12:15 AM and 13:00 becomes 1:00 PM. Hours 0
                    // and 12 both leave a remainder of 0 and are shown as 12.
                    isPM_ = value.hour > 11;
                    clockHour_ = value.hour % 12 == 0 ? 12 : value.hour % 12;
                }
            } else {
                mode_ = Mode::none;
            }
        },
        plan_.value());
    reading_ = false;
    showState();
    // The changes that read made run the same follow-up as any other: a plan rebuilt from them is
    // written only when it differs.
    const bool modeChanged = mode_ != before;
    const bool spanChanged = hours_ != hoursBefore || minutes_ != minutesBefore;
    const bool clockChanged = clockHour_ != clockHourBefore || clockMinute_ != clockMinuteBefore || isPM_ != pmBefore;
    // Changes to fields outside the current mode do not count, because write builds the plan from
    // the current mode's fields alone.
    if (modeChanged || (mode_ == Mode::span && spanChanged) || (mode_ == Mode::clock && clockChanged))
        write();
}

// Builds a plan from the shown fields and hands it to the owner if it differs from the stored one.
// It does nothing during a read, when the fields may be half changed, or while the session runs;
// setRunning reads the plan again once the session stops.
void SessionTimer::write()
{
    if (reading_ || isOn_)
        return;
    OffTimer next;
    switch (mode_) {
    case Mode::span: {
        const qint64 total = hours_ * 60 + minutes_;
        // A span of 0 hours and 0 minutes cannot be a length, so any total under one minute is
        // written as never().
        next = total < 1 ? OffTimer::never() : OffTimer::after(total);
        break;
    }
    case Mode::clock:
        next = OffTimer::at(clockHour24(), clockMinute_);
        break;
    case Mode::none:
        next = OffTimer::never();
        break;
    }
    if (next == setup_.timer.get())
        return;
    setup_.timer.set(next);
    // Takes the stored value back rather than assuming it equals next, so the fields follow what
    // the binding now returns.
    refresh();
}

// Does nothing while the stored plan equals plan_, which keeps write, refresh and read from
// calling each other endlessly.
void SessionTimer::refresh()
{
    const OffTimer now = setup_.timer.get();
    if (now == plan_)
        return;
    plan_ = now;
    read();
}

void SessionTimer::setMode(Mode mode)
{
    if (mode == mode_)
        return;
    // showState runs before write, so the picks are first marked from the old plan_; once write
    // has stored a new plan, refresh and read show them again.
    mode_ = mode;
    showState();
    write();
}

void SessionTimer::setHours(qint64 hours)
{
    if (hours == hours_)
        return;
    // The field and its figure change in every mode, but the plan is written just when the span
    // tab is current. The other setters follow the same pattern with their own mode.
    hours_ = hours;
    showState();
    if (mode_ == Mode::span)
        write();
}

void SessionTimer::setMinutes(qint64 minutes)
{
    if (minutes == minutes_)
        return;
    minutes_ = minutes;
    showState();
    if (mode_ == Mode::span)
        write();
}

void SessionTimer::setClockHour(qint64 hour)
{
    if (hour == clockHour_)
        return;
    clockHour_ = hour;
    showState();
    if (mode_ == Mode::clock)
        write();
}

void SessionTimer::setClockMinute(qint64 minute)
{
    if (minute == clockMinute_)
        return;
    clockMinute_ = minute;
    showState();
    if (mode_ == Mode::clock)
        write();
}

void SessionTimer::setIsPM(bool pm)
{
    if (pm == isPM_)
        return;
    isPM_ = pm;
    showState();
    if (mode_ == Mode::clock)
        write();
}

void SessionTimer::pickPreset(int minutes)
{
    // Both figures change before the one write.
    reading_ = true;
    // 120 minutes give 2 and 0. Starting from 0:30, calling setHours and then setMinutes would
    // first write a plan of 150 minutes and then one of 120.
    hours_ = minutes / 60;
    minutes_ = minutes % 60;
    reading_ = false;
    showState();
    if (mode_ == Mode::span)
        write();
}

// Stores the picked plan directly instead of building it from the fields, then reads it back so
// the mode and figures follow. Unlike refresh, it reads even when the plan is unchanged.
void SessionTimer::pickClock(const OffTimer& plan)
{
    if (plan != setup_.timer.get())
        setup_.timer.set(plan);
    plan_ = setup_.timer.get();
    read();
}

// Zero is the value of the "No end" pick and asks the owner to drop the deadline; other values are
// minutes to add. A callback that is not set is skipped. deadline_ is not touched here, so the
// face changes when the owner calls setRunning again.
void SessionTimer::pickRunning(int minutes)
{
    if (minutes == 0) {
        if (setup_.keepOn)
            setup_.keepOn();
    } else if (setup_.extend) {
        setup_.extend(minutes);
    }
}

// Pushes the fields and plan_ into the planning parts. It does not write, so setters can call it
// ahead of write.
void SessionTimer::showState()
{
    if (!tabs_)
        return;
    tabs_->refresh();
    hoursFigure_->refresh();
    minutesFigure_->refresh();
    clockHourFigure_->refresh();
    clockMinuteFigure_->refresh();
    if (am_) {
        am_->setChecked(!isPM_);
        pm_->setChecked(isPM_);
        am_->update();
        pm_->update();
    }
    const auto* after = std::get_if<OffTimer::After>(&plan_.value());
    // The marked preset comes from plan_, not from hours_ and minutes_. A plan that is not a span
    // clears the mark.
    spanPicks_->setChosen(after ? std::optional<int>(int(after->minutes)) : std::nullopt);
    clockPicks_->setChosen(plan_);
    showBody();
}

void SessionTimer::showBody()
{
    spanBody_->setVisible(mode_ == Mode::span);
    clockBody_->setVisible(mode_ == Mode::clock);
    noneBody_->setVisible(mode_ == Mode::none);
}

// May be called repeatedly while the session runs, for instance with a moved deadline: the picks
// and face are brought up to date and the running repeater is kept.
void SessionTimer::setRunning(bool isOn, std::optional<QDateTime> deadline, std::optional<QDateTime> started)
{
    const bool switched = isOn != isOn_;
    // Set before tick and read are called below: tick returns at once when this is false, and
    // write, which read may call, returns at once when it is true.
    isOn_ = isOn;
    deadline_ = deadline;
    started_ = started;
    running_->setVisible(isOn_);
    planning_->setVisible(!isOn_);
    if (isOn_) {
        showRunningPicks();
        tick();
        // The countdown changes with every other running time the app shows, at each whole second.
        if (!timeline_)
            timeline_ = Clock::everySecond(this, [this] { tick(); });
    } else {
        if (timeline_) {
            timeline_->stop();
            timeline_->deleteLater();
        }
        // deleteLater leaves the object alive until the event loop runs again. Cleared here, the
        // pointer makes a start before then create a new repeater instead of keeping the stopped
        // one.
        timeline_ = nullptr;
        // When the session has just stopped, the plan is read again, because it may have changed
        // meanwhile and edits to the fields were not written. Further calls with the session off
        // skip this.
        if (switched) {
            plan_ = setup_.timer.get();
            read();
        }
    }
}

// The number in each pick is the minutes passed to pickRunning, so "+4h" is 240. "No end" is
// offered just while there is a deadline to remove.
void SessionTimer::showRunningPicks()
{
    QList<QuickPicks<int>::Pick> picks;
    if (setup_.endless) {
        if (deadline_)
            picks.append({0, L("No end")});
        picks.append({15, QStringLiteral("+15m")});
        picks.append({60, QStringLiteral("+1h")});
        picks.append({240, QStringLiteral("+4h")});
    } else {
        picks.append({1, QStringLiteral("+1m")});
        picks.append({5, QStringLiteral("+5m")});
        picks.append({15, QStringLiteral("+15m")});
    }
    runningPicks_->setPicks(picks, std::nullopt);
}

void SessionTimer::tick()
{
    if (!isOn_)
        return;
    const auto holder = [](RingFace* ring) { return qobject_cast<QWidget*>(ring->property("holder").value<QObject*>()); };
    // One of three faces shows: the infinity ring without a deadline, the ringed countdown with a
    // deadline and a start, the plain countdown with a deadline alone.
    holder(endlessRing_)->setVisible(!deadline_);
    holder(ring_)->setVisible(deadline_ && started_);
    plain_->setVisible(deadline_ && !started_);
    if (!deadline_)
        return;
    // Negative once the deadline has passed, so it is held at zero below for both the text and the
    // ring.
    const double left = Clock::nowToTheSecond().msecsTo(*deadline_) / 1000.0;
    const QString text = Clock::span(std::max(left, 0.0));
    // Converted to local time so that the "until" line shows the user's own time of day whatever
    // zone the deadline is held in.
    const QTime end = deadline_->toLocalTime().time();
    const QString until = L("until %1").arg(OffTimer::clock(end.hour(), end.minute()));
    if (started_) {
        // At least one second, so a deadline at or before the start cannot lead to a division by
        // zero or a negative fraction.
        const double total = std::max(started_->msecsTo(*deadline_) / 1000.0, 1.0);
        // With 900 of 3600 seconds left, the ring stands at 0.25. If the deadline moves back an
        // hour with 1800 left, it goes from 0.5 to 5400 / 7200 = 0.75. The cap at 1 covers a start
        // later than the present moment.
        ring_->setFraction(std::min(std::max(left, 0.0) / total, 1.0));
        ringed_->display(text, until, left < 3600 ? 34 : 27);
    } else {
        plain_->display(text, until, 40);
    }
}

// Picks the countdown by started_ alone and returns its last displayed text, so it describes the
// visible face just while the session runs with a deadline. countdownSize follows the same rule.
QString SessionTimer::countdownText() const
{
    return started_ ? ringed_->text() : plain_->text();
}

qreal SessionTimer::countdownSize() const
{
    return started_ ? ringed_->size() : plain_->size();
}

// Null while the session is off and while the countdown is plain; without a deadline the endless
// ring is returned whether or not a start is known.
RingFace* SessionTimer::shownRing() const
{
    if (!isOn_)
        return nullptr;
    if (!deadline_)
        return endlessRing_;
    return started_ ? ring_ : nullptr;
}

bool SessionTimer::showsEndless() const
{
    return isOn_ && !deadline_;
}

} // namespace tumblers
