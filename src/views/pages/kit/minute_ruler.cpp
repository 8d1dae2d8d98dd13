/*
 * Shows a value as a sliding tape of minutes and lets the pointer, the wheel or assistive
 * technology change it. The tape's target comes from position(): the countdown if one runs, else
 * the drag, else the bound value. Every change ends in follow(), which moves shown_ to that target
 * at once or by animation, and paintEvent draws only shown_. Pointer events become a total
 * translation for dragChanged, which writes whole minutes to the binding while the tape keeps the
 * fraction. A countdown drops the drag in progress and blocks input until it ends.
 */
#include "views/pages/kit/minute_ruler.h"

#include "platform/input/haptics.h"
#include "platform/screens/system_symbols.h"
#include "support/localization.h"
#include "views/kit/accessibility.h"
#include "views/kit/digit_roll.h"
#include "views/kit/motion.h"
#include "views/kit/shapes.h"
#include "views/kit/theme.h"
#include "views/pages/kit/figure.h"

#include <QHash>
#include <QMouseEvent>
#include <QLineF>
#include <QPainter>
#include <QPixmap>
#include <QVariantAnimation>

#include <algorithm>
#include <cmath>
#include <utility>

namespace tumblers {

namespace {
constexpr qreal tapeHeight = 60;
constexpr qreal markerGap = 4;
constexpr qreal markerSide = 8 * 1.2;
constexpr qreal tickWidth = 2.5;
constexpr Spring restSpring{0.28, 0.85};

// Rounded to the nearest whole, halves away from zero.
qint64 nearest(double value)
{
    return qint64(std::round(value));
}

QFont labelFont()
{
    return Theme::font(14, QFont::Bold);
}

// One width for every digit, so that numbers stay put as they glide.
qreal digitWidth()
{
    static const qreal width = figureWidth(QFontMetricsF(labelFont()));
    return width;
}
} // namespace

namespace RulerTape {

// With a width of 240, a gap of 10 and position 25 in the range 0 to 60, the reach is 14 and the
// result is 11 to 39. The extra 2 covers the truncated division and a position up to half a tick
// off the centre tick. A position far outside the range leaves last below first, so nothing is
// returned. The gap must be above zero.
std::optional<std::pair<qint64, qint64>> visibleTicks(qreal width, double position, Range range, qreal gap)
{
    const qreal middle = width / 2;
    const qint64 reach = qint64(middle / gap) + 2;
    const qint64 centre = nearest(position);
    const qint64 first = std::max(range.lower, centre - reach);
    const qint64 last = std::min(centre + reach, range.upper);
    if (last < first)
        return std::nullopt;
    return std::make_pair(first, last);
}

namespace {
// How much of the tint a tick or number keeps at `x` on a tape whose middle is `middle`: all of it at the
// middle, `least` at the edges.
qreal minuteRulerFade(qreal x, qreal middle, qreal least)
{
    // Ticks are also laid out just past the edges, so the distance is capped at 1: a negative base
    // would make pow return NaN. A middle of 0 counts as the edge, which avoids a division by
    // zero. Halfway out with a least of 0.1, about 0.47 of the tint is left.
    const qreal distance = middle > 0 ? std::min(std::abs(x - middle) / middle, 1.0) : 1.0;
    return std::pow(1 - distance, 1.3) * (1 - least) + least;
}

// A tick `length` points tall in `color`, drawn once per length, colour and pixel ratio and kept:
// copying it costs far less than filling its rounded shape.
QPixmap tickPicture(qreal length, const QColor& color, qreal ratio)
{
    static QHash<QString, QPixmap> made;
    // Opacity is not part of the key: the caller fades ticks through the painter, so one picture
    // serves every place on the tape.
    const QString key = QString::number(length) + QLatin1Char('|') + QString::number(color.rgba(), 16) +
                        QLatin1Char('|') + QString::number(ratio);
    if (const auto found = made.constFind(key); found != made.constEnd())
        return *found;
    if (made.size() > 64) // a bound for runs with many tints
        made.clear();
    // Rounded up so the last part of a pixel isn't cut off: a width of 2.5 takes 3 pixels at ratio
    // 1 and 5 at ratio 2.
    QPixmap picture(QSize(int(std::ceil(tickWidth * ratio)), int(std::ceil(length * ratio))));
    picture.setDevicePixelRatio(ratio);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillPath(continuousRect(QRectF(0, 0, tickWidth, length), tickWidth / 2), color);
    // Painting has to end before the pixmap is copied into the cache and returned.
    painter.end();
    made.insert(key, picture);
    return picture;
}
} // namespace

void paint(QPainter& painter, const QRectF& box, double position, Range range, const QColor& tint, qreal gap)
{
    const auto ticks = visibleTicks(box.width(), position, range, gap);
    if (!ticks)
        return;
    const qreal middle = box.width() / 2;
    const qint64 centre = nearest(position);
    const qreal ratio = painter.device() ? painter.device()->devicePixelRatioF() : 1.0;
    // The tick pictures use the tint without its alpha, because the alpha is multiplied into the
    // painter's opacity below and would otherwise count twice.
    const QColor opaque(tint.red(), tint.green(), tint.blue());
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.translate(box.topLeft());
    const QFont font = labelFont();
    painter.setFont(font);
    const QFontMetricsF metrics(font);
    const qreal h = box.height();
    const qreal baseline = 9 + (metrics.ascent() - metrics.descent()) / 2;
    // The caller's opacity is kept as a factor, so a tape painted at partial opacity stays that
    // way.
    const qreal opacity = painter.opacity();
    for (qint64 i = ticks->first; i <= ticks->second; ++i) {
        // At position 25.3 on a tape 240 wide with a gap of 10, tick 25 lands at 117 and tick 26
        // at 127.
        const qreal x = (double(i) - position) * gap + middle;
        const bool isCentre = i == centre;
        const bool isFifth = i % 5 == 0;
        const qreal length = isCentre ? 32 : isFifth ? 26 : 16;
        painter.setOpacity(opacity * (isCentre ? 1.0 : tint.alphaF() * minuteRulerFade(x, middle, 0.1)));
        painter.drawPixmap(QPointF(x - tickWidth / 2, h - length), tickPicture(length, isCentre ? QColor(Qt::white) : opaque, ratio));
        if (isFifth) {
            // A number carries its fade in the ink's alpha, so the tick's opacity must be undone
            // first or the fade would apply twice.
            painter.setOpacity(opacity);
            QColor ink = isCentre ? QColor(Qt::white) : tint;
            if (!isCentre)
                ink.setAlphaF(float(tint.alphaF() * minuteRulerFade(x, middle, 0.08)));
            painter.setPen(ink);
            const QString digits = QString::number(i);
            const qreal width = digits.size() * digitWidth();
            qreal at = x - width / 2;
            for (QChar c : digits) {
                // Each character is centred in a cell of equal width, so narrow digits don't shift
                // their neighbours.
                painter.drawText(QPointF(at + (digitWidth() - metrics.horizontalAdvance(c)) / 2, baseline), QString(c));
                at += digitWidth();
            }
        }
    }
    painter.restore();
}

} // namespace RulerTape

MinuteRuler::MinuteRuler(Binding<qint64> value, RulerTape::Range range, const QColor& tint, QWidget* parent)
    : QWidget(parent), value_(std::move(value)), range_(range), tint_(tint)
{
    setAttribute(Qt::WA_TranslucentBackground);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setFixedHeight(int(std::ceil(tapeHeight + markerGap + markerSide)));
    // Starts the tape at the bound value, so the first paint has nothing to animate.
    shown_ = double(value_.get());
    scroll_ = ScrollSteps::install(this, [this](int delta) { step(delta); });
    setAccessibleName(L("Minutes"));
    Accessibility::describe(this, QAccessible::Slider, QString::number(value_.get()));
    Accessibility::combine(this);
    Accessibility::adjustable(this, [this] { step(1); }, [this] { step(-1); });
    showCursor();
}

QSize MinuteRuler::sizeHint() const
{
    return {240, int(std::ceil(tapeHeight + markerGap + markerSide))};
}

double MinuteRuler::position() const
{
    if (running_)
        return *running_;
    if (dragged_)
        return *dragged_;
    return double(value_.get());
}

RulerTape::Range MinuteRuler::tapeRange() const
{
    // The remaining time may run below the range's lower limit, so the tape reaches down to 0
    // while counting. It also stretches up to a value above the range, so that the countdown has
    // ticks from its start.
    if (running_)
        return {0, std::max(range_.upper, value_.get())};
    return range_;
}

void MinuteRuler::showCursor()
{
    if (running_)
        unsetCursor();
    else
        setCursor(Qt::SizeHorCursor);
}

void MinuteRuler::setRunning(std::optional<double> minutesLeft)
{
    // Only a start or an end changes the cursor; a new reading during a countdown leaves it alone.
    const bool changes = running_.has_value() != minutesLeft.has_value();
    running_ = minutesLeft;
    if (running_) {
        // Forgetting the press as well keeps a button still held down from resuming the drag when
        // the countdown ends.
        dragged_.reset();
        grabbed_.reset();
        pressAt_.reset();
    }
    if (changes)
        showCursor();
    follow(true);
}

void MinuteRuler::refresh()
{
    Accessibility::setValue(this, QString::number(value_.get()));
    follow(!dragged_);
}

void MinuteRuler::follow(bool animate)
{
    const double target = position();
    // A ruler not on screen shows the new position at once.
    if (!animate || dragged_ || !isVisible()) {
        // An animation still running would overwrite shown_ at its next step, so it is stopped
        // before the position is set.
        Motion::stop(this, "tape");
        shown_ = target;
        update();
        return;
    }
    if (target == shown_)
        return;
    const auto apply = [this](const QVariant& value) {
        shown_ = value.toDouble();
        update();
    };
    if (running_) {
        if (Motion::reduced()) {
            apply(target);
            return;
        }
        auto* glide = Motion::easeOut(this, "tape", 1.0, shown_, target, apply);
        // A linear curve moves the tape evenly through the whole second, where the ease-out would
        // slow down before each next reading.
        if (glide)
            glide->setEasingCurve(QEasingCurve::Linear);
        return;
    }
    Motion::spring(this, "tape", restSpring, shown_, target, apply);
}

// Takes the whole distance since the press, not the last movement. With a start of 25 and a
// translation of -34, the tape goes to 28.4 and the value to 28: dragging left raises it.
void MinuteRuler::dragChanged(qreal translation)
{
    if (running_)
        return;
    // The start is held for the whole drag, because the bound value changes on the way and
    // measuring from it would add the distance again.
    const double start = grabbed_ ? *grabbed_ : double(value_.get());
    grabbed_ = start;
    const double raw = start - translation / gap;
    // Clamped before rounding; the limits are whole numbers, so the rounded value can't leave the
    // range either.
    const double clamped = std::clamp(raw, double(range_.lower), double(range_.upper));
    dragged_ = clamped;
    const qint64 n = nearest(clamped);
    if (n != value_.get()) {
        value_.set(n);
        platform::Haptics::performAlignment();
        Accessibility::setValue(this, QString::number(n));
    }
    follow(false);
}

void MinuteRuler::dragEnded()
{
    // Both must be cleared before follow, which jumps while a drag is set. After it the tape
    // springs from a fraction such as 28.4 to the whole value.
    grabbed_.reset();
    dragged_.reset();
    follow(true);
}

void MinuteRuler::step(int delta)
{
    if (running_)
        return;
    // At a limit the clamped result equals the value and nothing is written. The refresh below
    // still runs, so the tape and the spoken value match what the binding holds.
    const qint64 next = std::clamp(value_.get() + delta, range_.lower, range_.upper);
    if (next != value_.get())
        value_.set(next);
    refresh();
}

void MinuteRuler::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton && !running_) {
        pressAt_ = event->position();
        dragStarted_ = false;
    }
    event->accept();
}

void MinuteRuler::mouseMoveEvent(QMouseEvent* event)
{
    if (!pressAt_ || running_)
        return;
    const qreal dx = event->position().x() - pressAt_->x();
    // A press must move 1 point, in any direction, before it counts as a drag, so a plain click
    // changes nothing. Once begun, the drag goes on even if the pointer returns to where it
    // started.
    if (!dragStarted_ && QLineF(*pressAt_, event->position()).length() < 1)
        return;
    dragStarted_ = true;
    dragChanged(dx);
}

void MinuteRuler::mouseReleaseEvent(QMouseEvent* event)
{
    // After a plain click, or when a countdown has cleared the press, there is no drag to end.
    if (pressAt_ && dragStarted_)
        dragEnded();
    pressAt_.reset();
    dragStarted_ = false;
    event->accept();
}

void MinuteRuler::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    RulerTape::paint(painter, QRectF(0, 0, width(), tapeHeight), shown_, tapeRange(), tint_, gap);
    const QRectF marker(width() / 2.0 - markerSide / 2, tapeHeight + markerGap, markerSide, markerSide);
    platform::drawSystemSymbol(painter, QStringLiteral("arrowtriangle.up.fill"), marker, markerSide,
                               platform::SymbolWeight::bold, tint_);
}

} // namespace tumblers
