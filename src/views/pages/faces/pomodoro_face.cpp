/*
 * Shows the focus cycle as phase pills, a minute ruler and a row with start or stop, skip, round
 * dots and the time. While a phase runs, Clocks says which one is shown; otherwise it is the one
 * picked with a pill, and the ruler edits that phase's length. Signals, a pick and a timer that
 * ticks each second while the face is shown all lead to refresh(). It calls rebuild() to replace
 * the widgets when the phase, the run or the rounds have changed, then sets time, ruler and button
 * on whatever widgets exist. Start, stop and skip only call the store or Clocks, and the face
 * follows from their signals.
 */
#include "views/pages/faces/pomodoro_face.h"

#include "model/store/tumbler_store.h"
#include "support/clock.h"
#include "support/localization.h"
#include "support/tasks.h"
#include "views/kit/accessibility.h"
#include "views/kit/buttons.h"
#include "views/kit/discard.h"
#include "views/kit/glyphs.h"
#include "views/kit/shapes.h"
#include "views/kit/text_view.h"
#include "views/kit/theme.h"
#include "views/pages/kit/minute_ruler.h"
#include "views/pages/kit/stage.h"

#include <QHBoxLayout>
#include <QPainter>

#include <cmath>

namespace tumblers {

namespace {
// The toggle and the busy check both use this, so the button is disabled for the same tumbler it
// switches.
const TumblerID& focusID()
{
    return TumblerID::focusSessions;
}

// The round button that ends the phase early.
class PomodoroFaceSkipButton : public KitButton {
public:
    explicit PomodoroFaceSkipButton(QWidget* parent) : KitButton(parent)
    {
        setFixedSize(44, 44);
        setToolTip(L("Skip"));
        setAccessibleName(L("Skip"));
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        // The alpha grows with the hover from 25 to 40 out of 255.
        painter.setBrush(QColor(255, 255, 255, int(255 * (0.10 + 0.06 * hoverFraction()))));
        painter.drawEllipse(QRectF(rect()));
        Glyphs::paint(painter, QRectF(14, 14, 16, 16), QStringLiteral("forward.end.fill"), QColor(255, 255, 255, 191), 0.4);
    }
};

// The round dots of the cycle, painted in one piece.
class PomodoroFaceDots : public QWidget {
public:
    PomodoroFaceDots(QList<PomodoroFace::Dot> dots, const QColor& tint, QWidget* parent) : QWidget(parent), dots_(std::move(dots)), tint_(tint)
    {
        // The sum has to match the steps in paintEvent(): 4 in front, then 7 or 16 for each dot
        // and a gap of 5. Four dots with one current give 4 + 3 * 12 + 21 = 61.
        qreal width = 4;
        for (const auto& dot : dots_)
            width += (dot.current ? 16 : 7) + 5;
        setFixedSize(int(std::ceil(width)), 7);
        Accessibility::describe(this, QAccessible::StaticText);
        Accessibility::combine(this);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        qreal x = 4;
        for (const auto& dot : dots_) {
            const qreal w = dot.current ? 16 : 7;
            QColor color = tint_;
            if (!dot.filled)
                color.setAlphaF(0.25f);
            painter.fillPath(capsule(QRectF(x, 0, w, 7)), color);
            x += w + 5;
        }
    }

private:
    QList<PomodoroFace::Dot> dots_;
    QColor tint_;
};
} // namespace

// Maps a round counted from 1 onto the n dots of a cycle. With n = 4 and round 6, r is 1: during
// focus dot 1 is filled and dot 2 is current, and during a break dots 1 and 2 are filled. Without
// a phase no dot is filled.
QList<PomodoroFace::Dot> PomodoroFace::dots(int n, int round, std::optional<Clocks::Phase> phase)
{
    // An empty list makes rebuild() leave the dots out, and it keeps n from being a zero divisor
    // below.
    if (n < 1)
        return {};
    const int r = (round - 1) % std::max(n, 1);
    const int position = r + 1;
    const int done = !phase ? 0 : *phase == Clocks::Phase::focus ? r : r + 1;
    QList<Dot> all;
    for (int i = 1; i <= n; ++i) {
        // An empty optional equals no phase, so nothing is current while the cycle is stopped.
        const bool current = phase == Clocks::Phase::focus && i == position;
        all.append({done >= i || current, current});
    }
    return all;
}

PomodoroFace::PomodoroFace(const QColor& tint, QWidget* parent) : QWidget(parent), tint_(tint)
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    stage_ = new Stage(22, 20, this);
    layout->addWidget(stage_);
    connect(&Clocks::shared(), &Clocks::changed, this, &PomodoroFace::refresh);
    // The busy set decides whether the start button is enabled, so it needs a refresh of its own.
    connect(&TumblerStore::shared(), &TumblerStore::busyChanged, this, &PomodoroFace::refresh);
    refresh();
}

QColor PomodoroFace::phaseColor(Clocks::Phase phase) const
{
    switch (phase) {
    case Clocks::Phase::focus:
        return tint_;
    case Clocks::Phase::shortBreak:
        return Theme::good();
    case Clocks::Phase::longBreak:
        return longBreakColor();
    }
    return tint_;
}

// The running phase goes before the picked one. editing_ is kept during a run, so the face returns
// to that pick when the run ends.
Clocks::Phase PomodoroFace::shownPhase() const
{
    return Clocks::shared().phase().value_or(editing_);
}

void PomodoroFace::setEditing(Clocks::Phase phase)
{
    // During a run the phase belongs to Clocks, and a pick would only come to light after the run.
    if (Clocks::shared().phase())
        return;
    editing_ = phase;
    refresh();
}

namespace {
// Together with setLength() this makes up the ruler's binding, so both have to map a phase to the
// same setting.
int lengthOf(Clocks::Phase phase)
{
    Clocks& clocks = Clocks::shared();
    switch (phase) {
    case Clocks::Phase::focus:
        return clocks.focusMinutes();
    case Clocks::Phase::shortBreak:
        return clocks.breakMinutes();
    case Clocks::Phase::longBreak:
        return clocks.longBreakMinutes();
    }
    return clocks.focusMinutes();
}

void setLength(Clocks::Phase phase, int minutes)
{
    Clocks& clocks = Clocks::shared();
    switch (phase) {
    case Clocks::Phase::focus:
        clocks.setFocusMinutes(minutes);
        break;
    case Clocks::Phase::shortBreak:
        clocks.setBreakMinutes(minutes);
        break;
    case Clocks::Phase::longBreak:
        clocks.setLongBreakMinutes(minutes);
        break;
    }
}

// The shortest and longest length in minutes that the ruler offers for a phase. setLength() does
// not check them.
RulerTape::Range rangeOf(Clocks::Phase phase)
{
    switch (phase) {
    case Clocks::Phase::focus:
        return {5, 120};
    case Clocks::Phase::shortBreak:
        return {1, 30};
    case Clocks::Phase::longBreak:
        return {5, 60};
    }
    return {5, 120};
}
} // namespace

// Stopped, this is the whole length of the phase shown, so 25 minutes give 1500. Running, it is
// the time to the phase's end, held at 0 once that has passed; a run without an end falls back to
// the whole length.
double PomodoroFace::seconds(const QDateTime& now) const
{
    Clocks& clocks = Clocks::shared();
    double seconds = lengthOf(shownPhase()) * 60.0;
    if (clocks.phase() && clocks.phaseEnds())
        seconds = std::max(0.0, now.msecsTo(*clocks.phaseEnds()) / 1000.0);
    return seconds;
}

QString PomodoroFace::timeText() const
{
    // Read as the menu bar and the corner clock read it.
    return Clock::span(seconds(Clock::nowToTheSecond()));
}

QString PomodoroFace::shownTime() const
{
    return time_ ? time_->text() : QString();
}

QColor PomodoroFace::timeColor() const
{
    return phaseColor(shownPhase());
}

QAbstractButton* PomodoroFace::startStop() const
{
    return startStop_;
}

QAbstractButton* PomodoroFace::skip() const
{
    return skip_;
}

// The phase's number is the index, so rebuild() has to append the pills in the order of the enum.
// An index outside the list gives null.
QAbstractButton* PomodoroFace::pill(Clocks::Phase phase) const
{
    return pillButtons_.value(int(phase));
}

// Read back from the dots' accessible name; none when the cycle has no dots.
std::optional<QString> PomodoroFace::roundsLabel() const
{
    if (!dots_)
        return std::nullopt;
    return dots_->accessibleName();
}

// Replaces the pills, the ruler and the controls together and adds them in that order. The new
// time label is empty and the ruler has no running time yet, so refresh() has to go on and set
// them.
void PomodoroFace::rebuild()
{
    const Clocks::Phase shown = shownPhase();
    const bool running = Clocks::shared().phase().has_value();
    const QColor color = phaseColor(shown);
    discard(pills_);
    discard(ruler_);
    discard(controls_);
    pillButtons_.clear();
    // The old dots went with the old controls, and new ones are not made in every case, so the
    // pointer must not stay.
    dots_ = nullptr;

    pills_ = new QWidget(stage_);
    auto* pillRow = new QHBoxLayout(pills_);
    pillRow->setContentsMargins(0, 0, 0, 0);
    pillRow->setSpacing(8);
    const std::pair<Clocks::Phase, QString> phases[] = {{Clocks::Phase::focus, L("Focus")},
                                                        {Clocks::Phase::shortBreak, L("Break")},
                                                        {Clocks::Phase::longBreak, L("Long break")}};
    for (const auto& entry : phases) {
        const Clocks::Phase phase = entry.first;
        const QString& title = entry.second;
        std::function<void()> action;
        // During a run the action stays empty, and the pills only mark the phase.
        if (!running)
            action = [this, phase] { setEditing(phase); };
        auto* pill = new TintPill(title, std::nullopt, phaseColor(phase), phase == shown, 13, 32, action, pills_);
        pillButtons_.append(pill);
        pillRow->addWidget(pill);
        // The stretch after the first pill moves the two break pills to the right end.
        if (phase == Clocks::Phase::focus) {
            pillRow->addStretch(1);
            pillRow->addSpacing(4);
        }
    }
    stage_->add(pills_, {});

    // The phase is captured by value, so this ruler keeps editing the phase it was built for. A
    // change of the phase shown brings a new ruler with its own range.
    ruler_ = new MinuteRuler({[shown] { return qint64(lengthOf(shown)); }, [shown](const qint64& v) { setLength(shown, int(v)); }},
                             rangeOf(shown), color, stage_);
    stage_->add(ruler_, {});

    controls_ = new QWidget(stage_);
    auto* row = new QHBoxLayout(controls_);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(10);
    startStop_ = new TintPill(running ? L("Stop") : L("Start"),
                              running ? QStringLiteral("stop.fill") : QStringLiteral("play.fill"), color, true, 15, 44,
                              [] { TumblerStore::shared().toggle(focusID()); }, controls_);
    row->addWidget(startStop_);
    // There is nothing to skip while stopped, so skip() then gives null.
    skip_ = nullptr;
    if (running) {
        auto* skip = new PomodoroFaceSkipButton(controls_);
        connect(skip, &QAbstractButton::clicked, this,
                [] { startTask([]() -> QCoro::Task<> { co_await Clocks::shared().advance(); }); });
        row->addWidget(skip);
        skip_ = skip;
    }
    Clocks& clocks = Clocks::shared();
    const QList<Dot> dots = PomodoroFace::dots(clocks.roundsBeforeLong(), clocks.round(), clocks.phase());
    if (!dots.isEmpty()) {
        dots_ = new PomodoroFaceDots(dots, tint_, controls_);
        // The placeholder is part of the text that is looked up and is filled in afterwards. The
        // number is not wrapped as the dots are: round 6 of 4 reads as 6 while the second dot is
        // marked.
        dots_->setAccessibleName(L("Round %lld").replace(QStringLiteral("%lld"), QString::number(clocks.round())));
        row->addWidget(dots_);
    }
    row->addStretch(1);
    row->addSpacing(4);
    time_ = new TextView(QString(), Theme::font(46, QFont::Bold), TextView::Style::primary, false, controls_);
    row->addWidget(time_);
    stage_->add(controls_, {});
}

void PomodoroFace::refresh()
{
    Clocks& clocks = Clocks::shared();
    const bool running = clocks.phase().has_value();
    // Rebuilt when the phase shown, the run or the round dots change; otherwise only the figures move.
    const std::tuple<Clocks::Phase, bool, int, int> now{shownPhase(), running, clocks.round(), clocks.roundsBeforeLong()};
    // This has to come before the lines below, as it makes the time label, the ruler and the
    // button they write to. built_ is set first, so the same state does not build twice.
    if (built_ != now) {
        built_ = now;
        rebuild();
    }
    time_->setText(timeText());
    time_->setColor(timeColor());
    // The ruler takes minutes from the exact time, so 90 seconds left give 1.5, while the text
    // uses the time to the second. Without a run it gets no value.
    ruler_->setRunning(running ? std::optional<double>(seconds(Clock::now()) / 60) : std::nullopt);
    ruler_->refresh();
    // Disabled while the store is still busy with the last switch, so a second click cannot start
    // another.
    startStop_->setEnabled(!TumblerStore::shared().busy().contains(focusID()));
}

void PomodoroFace::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    refresh();
    // A show that comes while the timer runs must not start a second one.
    if (!isTicking())
        timeline_ = Clock::everySecond(this, [this] { refresh(); });
}

void PomodoroFace::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    if (timeline_)
        timeline_->stop(), timeline_->deleteLater();
    timeline_ = nullptr;
}

} // namespace tumblers
