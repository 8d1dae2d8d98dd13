/*
 * Draws and drives a horizontal level slider, and wraps it in a padded row for percentages.
 * Pointer input goes through press() and valueAt(), keys and assistive technology through
 * stepBy(), and both end in write(), the one place that sets the bound value. The value itself
 * lives in the binding, so after a change from elsewhere refresh() must be called to update the
 * drawing and the accessible value. Painting uses fillWidth(), the counterpart of valueAt(), so
 * the fill ends where a press for that value would be.
 */
#include "views/pages/kit/capsule_level.h"

#include "support/localization.h"
#include "views/kit/accessibility.h"
#include "views/kit/glyphs.h"
#include "views/kit/shapes.h"
#include "views/kit/theme.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

#include <cmath>
#include <limits>

namespace tumblers {

namespace {
// Brings a value into the range, which must have its lower bound first. NaN becomes the lower
// bound, and an infinite value becomes the bound on its side.
double clamped(double value, CapsuleLevel::Range range)
{
    if (std::isnan(value))
        return range.first;
    return std::min(range.second, std::max(range.first, value));
}
} // namespace

CapsuleLevel::CapsuleLevel(const QString& title, const std::optional<QString>& symbol, Binding<double> value,
                           Range range, double step, const QColor& tint, std::function<QString(double)> reading,
                           qreal height, QWidget* parent)
    : QWidget(parent), title_(title), symbol_(symbol), value_(std::move(value)), range_(range), step_(step),
      tint_(tint), reading_(std::move(reading)), height_(height)
{
    setFixedHeight(int(std::ceil(height_)));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // Without tracking, moves arrive only while a button is down, and mouseMoveEvent() could not
    // notice a hover.
    setMouseTracking(true);
    setFocusPolicy(Qt::TabFocus);
    setAccessibleName(title_);
    // `this->` is needed: the parameter of the same name hides the method and has already been
    // moved into reading_.
    Accessibility::describe(this, QAccessible::Slider, this->reading());
    Accessibility::adjustable(this, [this] { stepBy(1); }, [this] { stepBy(-1); });
}

// The usable track is shorter than the capsule by one height, half at each end. With width 300,
// height 34, range 0 to 100 and step 5, x = 100 gives 83 / 266 = 0.312, so 31.2, which rounds to
// 30. Steps count from 0, and the final clamp brings a rounded value back inside: with an upper
// bound of 98, a press at the far end rounds to 100 and gives 98. A step of 0 or less means no
// rounding.
double CapsuleLevel::valueAt(qreal x, qreal width, qreal height, Range range, double step)
{
    const qreal track = width - height;
    double f = track > 0 ? (x - height / 2) / track : 0;
    f = std::min(1.0, std::max(0.0, f));
    const double raw = range.first + (range.second - range.first) * f;
    const double stepped = step > 0 ? std::round(raw / step) * step : raw;
    return clamped(stepped, range);
}

// The fill is never narrower than the height, so its rounded ends keep their shape. In a capsule
// 300 by 34, the value 50 of 0 to 100 fills 266 * 0.5 + 34 = 167. An empty range has nothing to
// divide by, so it draws either full or at the lowest.
qreal CapsuleLevel::fillWidth(double value, qreal width, qreal height, Range range)
{
    const double span = range.second - range.first;
    double f;
    if (std::isnan(value))
        f = 0;
    else if (span <= 0)
        f = value >= range.second ? 1 : 0;
    else
        f = std::min(1.0, std::max(0.0, (value - range.first) / span));
    return (width - height) * f + height;
}

void CapsuleLevel::refresh()
{
    Accessibility::setValue(this, reading());
    update();
}

void CapsuleLevel::setTint(const QColor& tint)
{
    tint_ = tint;
    update();
}

// Adds to the present value without rounding to the step grid: 32 with a step of 5 becomes 37, not
// 35. The clamp stops it at the ends.
void CapsuleLevel::stepBy(int steps)
{
    write(clamped(value_.get() + steps * step_, range_));
}

// An unchanged value is neither set nor signalled, so a drag within one step stays silent.
// Listeners to valueWritten run after the binding holds the new value; refresh() alone never emits
// it.
void CapsuleLevel::write(double next)
{
    if (next == value_.get())
        return;
    value_.set(next);
    emit valueWritten(next);
    refresh();
}

void CapsuleLevel::press(qreal x)
{
    dragging_ = true;
    write(valueAt(x, width(), height_, range_, step_));
    // write() returns early when the value stays the same, but dragging_ also changes the look, so
    // a repaint is asked for here in any case.
    update();
}

QSize CapsuleLevel::sizeHint() const
{
    return {300, int(std::ceil(height_))};
}

QSize CapsuleLevel::minimumSizeHint() const
{
    return {int(height_ * 3), int(std::ceil(height_))};
}

void CapsuleLevel::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        press(event->position().x());
}

void CapsuleLevel::mouseMoveEvent(QMouseEvent* event)
{
    // Qt keeps sending moves to the pressed widget even outside its bounds, and valueAt() holds
    // such positions at the nearest end. The other branch sets the hover if the pointer is inside
    // but it was not yet noted.
    if (dragging_ && (event->buttons() & Qt::LeftButton))
        press(event->position().x());
    else if (!hovering_ && rect().contains(event->position().toPoint())) {
        hovering_ = true;
        update();
    }
}

void CapsuleLevel::mouseReleaseEvent(QMouseEvent*)
{
    dragging_ = false;
    update();
}

void CapsuleLevel::keyPressEvent(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_Left:
    case Qt::Key_Down:
        stepBy(-1);
        break;
    case Qt::Key_Right:
    case Qt::Key_Up:
        stepBy(1);
        break;
    default:
        // Keys not handled here go to the base class, which lets them travel on to the parent.
        QWidget::keyPressEvent(event);
    }
}

void CapsuleLevel::enterEvent(QEnterEvent*)
{
    hovering_ = true;
    update();
}

void CapsuleLevel::leaveEvent(QEvent*)
{
    hovering_ = false;
    update();
}

void CapsuleLevel::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const bool dark = Environment::isDark(this);
    const qreal w = width();
    const qreal h = height_;
    const QRectF whole(0, 0, w, h);
    const QPainterPath shape = capsule(whole);

    const qreal fill = fillWidth(value_.get(), w, h, range_);
    const QRectF fillRect(0, 0, fill, h);
    // The glow goes outside the capsule; everything else is clipped to it.
    QColor glow = tint_;
    glow.setAlphaF(dragging_ ? 0.6 : 0.3);
    paintGlow(painter, fillRect, h / 2, glow, dragging_ ? 8 : 5);

    painter.save();
    painter.setClipPath(shape);
    painter.fillPath(shape, Theme::primary(dark, 0.08));
    QLinearGradient gradient(fillRect.topLeft(), fillRect.topRight());
    QColor from = tint_, to = tint_;
    from.setAlphaF(0.42);
    to.setAlphaF(dragging_ ? 0.78 : 0.62);
    gradient.setColorAt(0, from);
    gradient.setColorAt(1, to);
    painter.fillPath(capsule(fillRect), gradient);

    // The thumb mark shows only while at least 96 remain to the right of the fill. At width 300
    // that is a fill up to 204; a fill of 167 puts the mark at 158 to 161.
    if (fill <= w - 96) {
        const QRectF thumb(fill - 9, 8, 3, h - 16);
        painter.fillPath(capsule(thumb), QColor(255, 255, 255, int(255 * (dragging_ ? 1.0 : hovering_ ? 0.9 : 0.7))));
    }

    // Symbol, title, then the reading at the trailing end.
    const QColor ink = Theme::primary(dark);
    qreal x = 12;
    if (symbol_) {
        const QFont symbolFont = Theme::font(11.5, QFont::Bold, Theme::Design::standard);
        const qreal side = QFontMetricsF(symbolFont).height() * 0.9;
        Glyphs::paint(painter, QRectF(x + (16 - side) / 2, (h - side) / 2, side, side), *symbol_, ink, 0.45);
        x += 16 + 7;
    }
    const QFont readingFont = Theme::font(12.5, QFont::Bold);
    const QString shown = reading();
    const qreal readingWidth = QFontMetricsF(readingFont).horizontalAdvance(shown);
    painter.setPen(ink);
    painter.setFont(Theme::font(12.5, QFont::DemiBold));
    // The title gets what the reading leaves over: at width 300, with a symbol (x = 35) and a
    // reading 30 wide, that is 300 - 13 - 30 - 6 - 35 = 216. A longer title is cut with an
    // ellipsis.
    const qreal titleRoom = std::max<qreal>(0, w - 13 - readingWidth - 6 - x);
    painter.drawText(QRectF(x, 0, titleRoom, h), Qt::AlignLeft | Qt::AlignVCenter,
                     QFontMetricsF(painter.font()).elidedText(title_, Qt::ElideRight, titleRoom));
    painter.setFont(readingFont);
    painter.drawText(QRectF(0, 0, w - 13, h), Qt::AlignRight | Qt::AlignVCenter, shown);
    // Drops the clip before the rim is drawn. The rim's path is inset by half its pen width, so
    // the whole line falls inside the widget.
    painter.restore();

    QPen rim(Theme::primary(dark, hovering_ || dragging_ ? 0.16 : 0.07), 1);
    painter.setPen(rim);
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(capsule(whole.adjusted(0.5, 0.5, -0.5, -0.5)));
}

// --- LevelRow -----------------------------------------------------------------------------------------

QString LevelRow::reading(double value, const std::optional<QString>& zero)
{
    // Only an exact 0 takes the zero text. A value of 0.4 is cut to 0 further down and reads "0%".
    if (value == 0 && zero)
        return L(*zero);
    double whole = std::trunc(value);
    if (std::isnan(whole))
        whole = 0;
    // Converting a double outside the integer's range is undefined in C++, so the bounds are
    // tested first. The largest long long rounds up to 2^63 as a double, which is why the upper
    // test uses >= before the cast.
    constexpr double lowest = double(std::numeric_limits<long long>::min());
    constexpr double highest = double(std::numeric_limits<long long>::max());
    const long long shown = whole <= lowest ? std::numeric_limits<long long>::min()
                            : whole >= highest ? std::numeric_limits<long long>::max()
                                               : (long long)whole;
    return QStringLiteral("%1%").arg(shown);
}

LevelRow::LevelRow(const QString& label, Binding<double> value, CapsuleLevel::Range range, double step,
                   const QColor& tint, std::pair<QString, QString> symbols, const std::optional<QString>& zero,
                   QWidget* parent)
    : QWidget(parent)
{
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(6, 5, 6, 5);
    // The label and the zero text are translated inside this class, so callers pass the
    // untranslated strings. Of the two symbols only the second is used.
    capsule_ = new CapsuleLevel(L(label), symbols.second, std::move(value), range, step, tint,
                                [zero](double v) { return reading(v, zero); }, 34, this);
    layout->addWidget(capsule_);
}

void LevelRow::refresh()
{
    capsule_->refresh();
}

} // namespace tumblers
