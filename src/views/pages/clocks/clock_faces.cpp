/*
 * Builds the live cards for the stopwatch, the break reminder and the hourly chime, and the two
 * rows for the corner clock and the full-screen clock. The faces hold no running time themselves:
 * a timer and the changed signal of the shared Clocks object make them read it again. The
 * stopwatch and break faces do this in tick(), which works out a text and a fraction and hands
 * them to the ring and to the figure in its middle. The chime face only asks its dial to repaint,
 * and the dial works out hours, colours and text while painting. Choices made here are written to
 * Clocks, while the on state of the break and chime faces is handed in through setOn().
 */
#include "views/pages/clocks/clock_faces.h"

#include "model/catalog/off_timer.h"
#include "model/clocks/clocks.h"
#include "support/localization.h"
#include "support/raw_value.h"
#include "views/kit/accessibility.h"
#include "views/kit/buttons.h"
#include "views/kit/digit_roll.h"
#include "views/kit/theme.h"
#include "views/menubar/anchored_panel.h"
#include "views/menubar/status_item_controller.h"
#include "views/pages/kit/menu_pill.h"
#include "views/pages/kit/ring_face.h"
#include "views/pages/kit/row_card.h"

#include <QFontMetricsF>
#include <QLabel>
#include <QPainter>

#include <cmath>

namespace tumblers {

namespace {
const Spring figureSpring{0.35, 0.85};

// Measuring and painting both take the font from here, so the width in sizeHint() matches what is
// drawn.
QFont figureFont(qreal points)
{
    return Theme::font(points, QFont::Bold, Theme::Design::rounded);
}

QFont clockFacesCaptionFont()
{
    return Theme::font(11, QFont::Medium, Theme::Design::standard);
}
} // namespace

FaceCard::FaceCard(QWidget* parent) : Stage(12, 16, parent) {}

// FaceFigure

FaceFigure::FaceFigure(const QString& caption, const QColor& tint, QWidget* parent)
    : QWidget(parent), caption_(caption), tint_(tint), roll_(new DigitRoll(QString(), [this] { update(); }, this))
{
    // The figure lies over the ring, so the mouse has to reach what is beneath it.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    Accessibility::describe(this, QAccessible::StaticText);
}

void FaceFigure::setTime(const QString& text, qreal points, bool countsUp)
{
    points_ = points;
    // The first text is set without motion, since an empty figure has nothing to roll from. Later
    // ones roll up for a stopwatch and down for a countdown.
    if (roll_->text().isEmpty())
        roll_->set(text);
    else
        roll_->roll(text, countsUp ? DigitRoll::Direction::up : DigitRoll::Direction::down, figureSpring);
    setAccessibleName(text + QLatin1Char(' ') + caption_);
    // The width hint depends on both the text and its size, so the layout has to ask for it again.
    updateGeometry();
    update();
}

QString FaceFigure::text() const
{
    return roll_->text();
}

// The width is that of the wider line, figure or caption, plus 4. The height is measured at 34
// points even when the figure is drawn at 27, so the layout keeps its height when the stopwatch
// changes size.
QSize FaceFigure::sizeHint() const
{
    const qreal width = std::max(DigitRoll::width(roll_->text(), figureFont(points_)),
                                 QFontMetricsF(clockFacesCaptionFont()).horizontalAdvance(caption_));
    return {int(std::ceil(width)) + 4, int(std::ceil(QFontMetricsF(figureFont(34)).height() +
                                                     QFontMetricsF(clockFacesCaptionFont()).height()))};
}

void FaceFigure::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const qreal figureHeight = QFontMetricsF(figureFont(34)).height();
    const qreal captionHeight = QFontMetricsF(clockFacesCaptionFont()).height();
    // Figure and caption are centred as one block. The figure's band is also 34 points high
    // whatever points_ says, which keeps the caption from moving when the figure shrinks.
    const qreal top = (height() - figureHeight - captionHeight) / 2;
    roll_->paint(p, QRectF(0, top, width(), figureHeight), figureFont(points_), tint_);
    p.setFont(clockFacesCaptionFont());
    p.setPen(Theme::secondary(true));
    p.drawText(QRectF(0, top + figureHeight, width(), captionHeight), Qt::AlignCenter, caption_);
}

// StopwatchFace

StopwatchFace::StopwatchFace(const QColor& tint, QWidget* parent) : FaceCard(parent)
{
    figure_ = new FaceFigure(L("so far"), tint);
    ring_ = new RingFace(0, tint, false, 148, 9, figure_);
    add(ring_);
    // Fills the face at once instead of a second later. It writes to ring_ and figure_, so it has
    // to come after both are made.
    tick();
    Clock::everySecond(this, [this] { tick(); });
    connect(&Clocks::shared(), &Clocks::changed, this, &StopwatchFace::tick);
}

// Works out the arc and the text from the same start but from two readings of now. At 90 seconds
// the arc stands at fmod(90, 60) / 60 = 0.5. Without a start the text is that of 0 seconds, and
// the ring is empty and unlit.
void StopwatchFace::tick()
{
    const auto& start = Clocks::shared().stopwatchStart();
    // A start later than now, as after the system clock is set back, would give a negative time,
    // so it is held at 0.
    const double elapsed = start ? std::max(0.0, start->msecsTo(Clock::now()) / 1000.0) : 0;
    // The text as the menu bar and the corner clock read it.
    const double shown = start ? std::max(0.0, start->msecsTo(Clock::nowToTheSecond()) / 1000.0) : 0;
    // Rounded to the nearest second for choosing the size: 3599.4 gives 3599 and 34 points, 3599.5
    // gives 3600 and 27 points.
    const double whole = std::floor(shown + 0.5);
    // The arc follows the exact time within the minute; the text and its size the rounded seconds.
    ring_->setFraction(start ? std::fmod(elapsed, 60.0) / 60.0 : 0);
    ring_->setLit(start.has_value());
    figure_->setTime(Clock::span(shown), whole < 3600 ? 34 : 27, true);
}

// BreakFace

BreakFace::BreakFace(const QColor& tint, bool isOn, QWidget* parent) : FaceCard(parent), on_(isOn)
{
    figure_ = new FaceFigure(L("to the next break"), tint);
    ring_ = new RingFace(0, tint, isOn, 148, 9, figure_);
    add(ring_);
    QList<QuickPicks<int>::Pick> picks;
    for (int minutes : {20, 30, 45, 60})
        picks.append({minutes, OffTimer::span(minutes)});
    // A pick goes straight to Clocks and leaves the face alone; the chosen pick is set in tick()
    // from what Clocks then holds.
    picks_ = new QuickPicks<int>(picks, Clocks::shared().breakEvery(), tint, false, false,
                                 [](const int& minutes) { Clocks::shared().setBreakEvery(minutes); });
    add(picks_);
    caption_ = new QLabel;
    caption_->setFont(Theme::font(11.5, QFont::Medium, Theme::Design::standard));
    caption_->setAlignment(Qt::AlignCenter);
    caption_->setWordWrap(true);
    QPalette palette = caption_->palette();
    palette.setColor(QPalette::WindowText, Theme::secondary(true));
    caption_->setPalette(palette);
    add(caption_, {});
    tick();
    Clock::everySecond(this, [this] { tick(); });
    connect(&Clocks::shared(), &Clocks::changed, this, &BreakFace::tick);
}

void BreakFace::setOn(bool on)
{
    on_ = on;
    tick();
}

QString BreakFace::caption() const
{
    return caption_->text();
}

// While on, counts down from the start of work to one interval later. With 20 minutes the total is
// 1200 seconds, so 15 minutes in, 300 are left and the ring stands at 1 - 300 / 1200 = 0.75. While
// off, the whole interval is shown over an empty, unlit ring.
void BreakFace::tick()
{
    const Clocks& clocks = Clocks::shared();
    // At least one minute, because total is a divisor below and the upper end of a clamp that
    // starts at 0.
    const int every = std::max(1, clocks.breakEvery());
    const double total = every * 60.0;
    double left = total;
    double fraction = 0;
    if (on_) {
        const QDateTime end = clocks.workStart().addSecs(qint64(total));
        // Once the end has passed this stays at 0 with a full ring, and a work start in the future
        // shows no more than the whole interval.
        left = std::clamp(Clock::nowToTheSecond().msecsTo(end) / 1000.0, 0.0, total);
        fraction = 1 - left / total;
    }
    ring_->setFraction(fraction);
    ring_->setLit(on_);
    figure_->setTime(Clock::span(left), 34, false);
    picks_->setChosen(clocks.breakEvery());
    // The short intervals ask for a rest of the eyes, the longer ones for a walk: 20 gets the
    // first text, 30 the second.
    caption_->setText(clocks.breakEvery() <= 20 ? L("Every 20 minutes, look at something far away for 20 seconds.")
                                                : L("A reminder to stand up and move."));
}

// ChimeFace

namespace {

// Draws the 24 ticks and the next chime in the middle. It asks the face for its state during each
// paint and stores none of it, so an update() is enough to show a change.
class ChimeDial : public QWidget {
public:
    explicit ChimeDial(ChimeFace& face) : QWidget(&face), face_(face)
    {
        setFixedSize(164, 164);
        Accessibility::describe(this, QAccessible::StaticText);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QPointF centre = QRectF(rect()).center();
        // Half of 164 less 8 leaves a radius of 74, with room outside it for the round pen caps.
        const qreal r = std::min(width(), height()) / 2.0 - 8;
        const int hour = Clock::now().toLocalTime().time().hour();
        for (int i = 0; i < 24; ++i) {
            // The quarter turn taken off puts hour 0 at the top. As y grows downwards the hours
            // run clockwise, with 6 on the right and 12 at the bottom.
            const double angle = i / 24.0 * 2 * M_PI - M_PI / 2;
            const ChimeFace::Tick kind = ChimeFace::tickOf(i, hour);
            const qreal length = kind == ChimeFace::Tick::current ? 16 : 11;
            QColor colour;
            qreal width = 3.5;
            switch (kind) {
            case ChimeFace::Tick::current:
                colour = Qt::white;
                width = 4.5;
                break;
            case ChimeFace::Tick::quiet:
                colour = ChimeFace::night();
                colour.setAlphaF(0.45f);
                break;
            case ChimeFace::Tick::normal:
                colour = face_.tint();
                // Switching the chime off dims the normal hours only; the quiet hours and the
                // current one keep their look.
                colour.setAlphaF(face_.isOn() ? 1.0f : 0.4f);
                break;
            }
            QPen pen(colour, width, Qt::SolidLine, Qt::RoundCap, Qt::MiterJoin);
            pen.setMiterLimit(10);
            p.setPen(pen);
            const QPointF direction(std::cos(angle), std::sin(angle));
            p.drawLine(centre + direction * (r - length), centre + direction * r);
        }
        const QString next = face_.nextText();
        const QFont timeFont = Theme::font(26, QFont::Bold, Theme::Design::rounded);
        const QFont captionFont = Theme::font(11, QFont::Medium, Theme::Design::standard);
        const qreal captionHeight = QFontMetricsF(captionFont).height();
        qreal timeHeight = 0;
        QFont fitted = timeFont;
        if (!next.isEmpty()) {
            // One line at most 104 points wide, shrinking to 0.7 of its size when needed.
            const qreal natural = QFontMetricsF(timeFont).horizontalAdvance(next);
            // A text 130 wide is drawn at 104 / 130 = 0.8 of the size. The height is measured
            // afterwards from the fitted font, so the block stays centred.
            if (natural > 104)
                fitted.setPointSizeF(timeFont.pointSizeF() * std::max(0.7, 104 / natural));
            timeHeight = QFontMetricsF(fitted).height();
        }
        // Without a next chime timeHeight is 0 and the caption alone sits in the centre.
        const qreal top = centre.y() - (timeHeight + captionHeight) / 2;
        if (!next.isEmpty()) {
            p.setFont(fitted);
            p.setPen(face_.isOn() ? face_.tint() : Theme::secondary(true));
            p.drawText(QRectF(centre.x() - 52, top, 104, timeHeight), Qt::AlignCenter, next);
        }
        p.setFont(captionFont);
        p.setPen(Theme::secondary(true));
        p.drawText(QRectF(0, top + timeHeight, width(), captionHeight), Qt::AlignCenter, L("Next chime"));
        // Set here because the next chime is worked out only during painting, so the spoken name
        // and the drawn text agree.
        setAccessibleName(next.isEmpty() ? L("Next chime") : L("Next chime") + QLatin1Char(' ') + next);
    }

private:
    ChimeFace& face_;
};

} // namespace

ChimeFace::ChimeFace(const QColor& tint, bool isOn, QWidget* parent) : FaceCard(parent), on_(isOn), tint_(tint)
{
    dial_ = new ChimeDial(*this);
    add(dial_);
    // The current hour's tick and the next chime change with the time alone, without a signal; at
    // this pace they lag by about half a minute at most.
    Clock::every(30s, this, [this] { dial_->update(); });
    connect(&Clocks::shared(), &Clocks::changed, dial_, qOverload<>(&QWidget::update));
}

void ChimeFace::setOn(bool on)
{
    on_ = on;
    dial_->update();
}

// The current hour comes first: if it is also a quiet hour, it is still drawn as current.
ChimeFace::Tick ChimeFace::tickOf(int index, int hour)
{
    if (index == hour)
        return Tick::current;
    return Clocks::shared().isQuiet(index) ? Tick::quiet : Tick::normal;
}

QString ChimeFace::nextText() const
{
    const auto next = Clocks::shared().nextChime(Clock::now());
    return next ? OffTimer::clock(next->toLocalTime().time().hour(), 0) : QString();
}

// CornerRow

QList<std::pair<QString, QString>> CornerRow::options()
{
    // The first of each pair is what the picker's binding reads and writes. The entry for Off has
    // to stay the null string, since that is what the binding reads when no corner is set.
    return {{QString(), L("Off")},
            {QStringLiteral("topRight"), L("Top right")},
            {QStringLiteral("topLeft"), L("Top left")},
            {QStringLiteral("bottomRight"), L("Bottom right")},
            {QStringLiteral("bottomLeft"), L("Bottom left")}};
}

CornerRow::CornerRow(QWidget* parent) : QObject(parent)
{
    Binding<QString> selection{[] {
                                   const auto& corner = Clocks::shared().corner();
                                   return corner ? rawValue(*corner) : QString();
                               },
                               [](const QString& raw) { Clocks::shared().setCorner(fromRaw<ScreenCorner>(raw)); }};
    auto* pick = new MenuPick<QString>(selection, options(), parent);
    pick->setAccessibleName(L("On screen"));
    // The corner can change elsewhere too, so the picker reads it again. With pick as the context
    // the connection ends when the picker is destroyed.
    connect(&Clocks::shared(), &Clocks::changed, pick, [pick] { pick->refresh(); });
    picker_ = pick;
    rows_.append(new OptionRow(L("On screen"),
                               L("The time in large figures in a corner, left out of shares and recordings."), pick, parent));

    auto* show = new PillButton(L("Show"), QString(), false, parent);
    // The connection is tied to this object, so the button works only as long as the CornerRow
    // lives.
    connect(show, &QAbstractButton::clicked, this, [] {
        // The panel is closed before the clock opens, so that it does not stay behind; there may
        // be no panel at all.
        if (AnchoredPanel* panel = StatusItemController::shared().panel())
            panel->close();
        Clocks::shared().fullScreen().show();
    });
    show_ = show;
    rows_.append(new OptionRow(L("Full screen"), L("The time across the whole screen, for a room to see. Esc closes it."),
                               show, parent));
}

} // namespace tumblers
