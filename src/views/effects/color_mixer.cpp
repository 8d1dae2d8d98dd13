/*
 * Edits a bound RGB colour through hue, saturation and brightness that the mixer holds as three
 * numbers. The pad and the strip keep no values of their own: a drag goes through a binding to a
 * setter of the mixer, which stores the number, repaints and calls write() to convert the three to
 * RGB. In the other direction read() splits the bound colour into the numbers and the hex text,
 * for changes that come from outside, from typing or from the screen sampler. syncing_ is set
 * around the mixer's own writes, so a refresh() that the binding's owner sends back meanwhile does
 * nothing.
 */
#include "views/effects/color_mixer.h"

#include "platform/apps/open_panel.h"
#include "support/localization.h"
#include "support/tasks.h"
#include "views/kit/buttons.h"
#include "views/kit/shapes.h"
#include "views/kit/theme.h"
#include "views/menubar/anchored_panel.h"
#include "views/menubar/status_item_controller.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace tumblers {

namespace {

// Out-of-range parts are clamped, and hue 1 is passed on as 0, the same red: 1.2 clamps to 1 and
// so becomes 0, while 0.5 stays 0.5.
QColor hsb(double hue, double saturation, double brightness)
{
    return QColor::fromHsvF(float(std::clamp(hue, 0.0, 1.0) >= 1 ? 0.0 : std::clamp(hue, 0.0, 1.0)),
                            float(std::clamp(saturation, 0.0, 1.0)), float(std::clamp(brightness, 0.0, 1.0)));
}

// The fill is drawn over a white disc and inset by 2 on every side, which leaves a white ring: a
// knob of diameter 14 shows a colour disc of 10. The painter's pen and brush are left changed.
void paintKnob(QPainter& painter, const QPointF& centre, double diameter, const QColor& fill)
{
    const QRectF box(centre - QPointF(diameter / 2, diameter / 2), QSizeF(diameter, diameter));
    paintGlow(painter, box, diameter / 2, QColor(0, 0, 0, 89), 1.5, QPointF());
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::white);
    painter.drawEllipse(box);
    painter.setBrush(fill);
    painter.drawEllipse(box.adjusted(2, 2, -2, -2));
}

} // namespace

// Saturation field

SaturationField::SaturationField(std::function<double()> hue, Binding<double> saturation, Binding<double> brightness,
                                 QWidget* parent)
    : QWidget(parent), hue_(std::move(hue)), saturation_(std::move(saturation)), brightness_(std::move(brightness))
{
    setFixedHeight(104);
    setCursor(Qt::CrossCursor);
    setAccessibleName(QStringLiteral("Saturation and brightness"));
}

// The divisors are at least 1, so a pad without size divides by no zero. On a 200 by 104 pad the
// point (50, 26) gives saturation 0.25 and brightness 0.75; a point beyond an edge counts as on
// that edge.
std::pair<double, double> SaturationField::valuesAt(const QPointF& point, const QSizeF& size)
{
    const double across = point.x() / std::max(1.0, size.width());
    const double down = point.y() / std::max(1.0, size.height());
    return {std::clamp(across, 0.0, 1.0), down <= 0 ? 1.0 : 1 - std::min(down, 1.0)};
}

// The two values are set one after the other, so in the mixer one drag step can write the bound
// colour twice, first with the new saturation and the old brightness.
void SaturationField::drag(const QPointF& point)
{
    const auto [saturation, brightness] = valuesAt(point, size());
    saturation_.set(saturation);
    brightness_.set(brightness);
    update();
}

void SaturationField::mousePressEvent(QMouseEvent* event)
{
    drag(event->position());
}

// Qt keeps sending moves to the pressed widget when the pointer leaves it, so a drag can go on
// outside; valuesAt() clamps those points.
void SaturationField::mouseMoveEvent(QMouseEvent* event)
{
    if (event->buttons() & Qt::LeftButton)
        drag(event->position());
}

void SaturationField::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF box(rect());
    const QPainterPath shape = continuousRect(box, 8);
    painter.save();
    painter.setClipPath(shape);
    // Three layers make the field: the pure hue, white fading out to the right, then black fading
    // in downwards. Together they give brightness × (saturation × hue + (1 − saturation) × white),
    // which is the colour hsb() computes for that place. The black must come last, as it darkens
    // the white too.
    painter.fillRect(box, hsb(hue_(), 1, 1));
    QLinearGradient white(box.topLeft(), box.topRight());
    white.setColorAt(0, Qt::white);
    white.setColorAt(1, QColor(255, 255, 255, 0));
    painter.fillRect(box, white);
    QLinearGradient black(box.topLeft(), box.bottomLeft());
    black.setColorAt(0, QColor(0, 0, 0, 0));
    black.setColorAt(1, Qt::black);
    painter.fillRect(box, black);
    // The inverse of valuesAt(). The clip is still set here, so a knob near an edge is cut off at
    // the pad's outline.
    const QPointF knob(saturation_.get() * box.width(), (1 - brightness_.get()) * box.height());
    paintKnob(painter, knob, 14, hsb(hue_(), saturation_.get(), brightness_.get()));
    painter.restore();
    painter.setPen(QPen(Theme::primary(Environment::isDark(this), 0.1), 1));
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(continuousRect(box.adjusted(0.5, 0.5, -0.5, -0.5), 7.5));
}

// Hue line

HueLine::HueLine(Binding<double> hue, QWidget* parent) : QWidget(parent), hue_(std::move(hue))
{
    // A 14-point strip, and room for the knob to overhang it by a point above and below.
    setFixedHeight(16);
    setCursor(Qt::PointingHandCursor);
    setAccessibleName(QStringLiteral("Hue"));
}

// `size` is the strip without the knob's overhang, so the knob's diameter is h + 2 and its centre
// travels from half of that to the same distance from the right end. With a width of 216 and a
// height of 14 the span is 200, and x = 108 gives (108 − 8) / 200 = 0.5. A strip no wider than its
// knob gives 0.
double HueLine::hueAt(double x, const QSizeF& size)
{
    const double h = size.height();
    const double span = size.width() - h - 2;
    if (span <= 0)
        return 0;
    return std::clamp((x - (h + 2) / 2) / span, 0.0, 1.0);
}

void HueLine::mousePressEvent(QMouseEvent* event)
{
    // The 2 taken off the height is the overhang that hueAt() adds back; both must agree with the
    // strip and knob sizes in paintEvent().
    hue_.set(hueAt(event->position().x(), QSizeF(width(), height() - 2)));
    update();
}

void HueLine::mouseMoveEvent(QMouseEvent* event)
{
    if (!(event->buttons() & Qt::LeftButton))
        return;
    hue_.set(hueAt(event->position().x(), QSizeF(width(), height() - 2)));
    update();
}

void HueLine::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const double w = width();
    const double h = height();
    // The knob overhangs the strip by a point above and below: the strip is inset to leave room.
    const QRectF strip(0, 1, w, h - 2);
    QLinearGradient hues(strip.topLeft(), strip.topRight());
    // Between neighbouring sixths of the hue circle RGB changes linearly, so seven stops draw it
    // exactly. The last stop is red again, written as hue 0.
    for (int i = 0; i <= 6; ++i)
        hues.setColorAt(i / 6.0, QColor::fromHsvF(float(i == 6 ? 0.0 : i * (1.0 / 6)), 1, 1));
    painter.setPen(Qt::NoPen);
    painter.setBrush(hues);
    painter.drawPath(continuousRect(strip, strip.height() / 2));
    const double diameter = h;
    // The inverse of hueAt(): at width 216 and diameter 16, hue 0.5 puts the centre at 8 + 200 ×
    // 0.5 = 108, where a press gives 0.5 back.
    const double x = diameter / 2 + (w - diameter) * hue_.get();
    paintKnob(painter, QPointF(x, h / 2), diameter, hsb(hue_.get(), 1, 1));
}

// Mixer

ColorMixer::ColorMixer(Binding<RGB> rgb, QWidget* parent) : QWidget(parent), rgb_(std::move(rgb))
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(10);
    // The hue is handed over as a getter alone, because the pad shows it but cannot change it.
    pad_ = new SaturationField([this] { return hue_; },
                               {[this] { return saturation_; }, [this](const double& value) { setSaturation(value); }},
                               {[this] { return brightness_; }, [this](const double& value) { setBrightness(value); }},
                               this);
    column->addWidget(pad_);
    strip_ = new HueLine({[this] { return hue_; }, [this](const double& value) { setHue(value); }}, this);
    column->addWidget(strip_);

    auto* row = new QHBoxLayout;
    row->setSpacing(8);
    class Swatch : public QWidget {
    public:
        Swatch(ColorMixer* mixer) : QWidget(mixer), mixer_(mixer) { setFixedSize(24, 24); }

    protected:
        void paintEvent(QPaintEvent*) override
        {
            QPainter painter(this);
            painter.setRenderHint(QPainter::Antialiasing);
            const QRectF box(rect());
            // Paints the bound colour and not the mixer's three numbers; being local to a member
            // function, the class may reach the private rgb_.
            painter.fillPath(continuousRect(box, 6), mixer_->rgb_.get().color());
            painter.setPen(QPen(Theme::primary(Environment::isDark(this), 0.12), 1));
            painter.drawPath(continuousRect(box.adjusted(0.5, 0.5, -0.5, -0.5), 5.5));
        }

    private:
        ColorMixer* mixer_;
    };
    swatch_ = new Swatch(this);
    row->addWidget(swatch_);
    field_ = new QLineEdit(this);
    field_->setPlaceholderText(QStringLiteral("#1F2126"));
    field_->setFrame(false);
    field_->setFixedHeight(24);
    field_->setAccessibleName(QStringLiteral("Hex"));
    QFont mono = Theme::font(12, QFont::Medium, Theme::Design::rounded);
    field_->setFont(mono);
    field_->setTextMargins(9, 0, 9, 0);
    const bool dark = Environment::isDark(parent);
    field_->setStyleSheet(QStringLiteral("QLineEdit { background: %1; border-radius: 12px; color: %2; }")
                              .arg(Theme::primary(dark, 0.06).name(QColor::HexArgb), Theme::primary(dark).name()));
    connect(field_, &QLineEdit::returnPressed, this, &ColorMixer::submit);
    row->addWidget(field_, 1);
    sampler_ = new GlyphButton(QStringLiteral("eyedropper"), QStringLiteral("Pick a color from the screen"), this);
    connect(sampler_, &QAbstractButton::clicked, this, &ColorMixer::sample);
    row->addWidget(sampler_);
    column->addLayout(row);
    // Has to come last: it fills the hex field and repaints the pad, the strip and the swatch,
    // which must all exist by now.
    read();
}

// Holds are counted, so several can overlap. Run the returned call once for each hold, since every
// run takes one off. The panel is held weakly: if there was none, or it has gone since, the call
// does nothing.
std::function<void()> ColorMixer::holdDropDown()
{
    QPointer<AnchoredPanel> panel = StatusItemController::shared().panel();
    if (panel)
        panel->setHolds(panel->holds() + 1);
    return [panel] {
        if (panel)
            panel->setHolds(std::max(panel->holds() - 1, 0));
    };
}

// Reading back during the mixer's own write would lose what RGB cannot carry. At brightness 0 the
// colour is black, which reads as saturation 0, and the knob would jump to the left edge in the
// middle of a drag.
void ColorMixer::refresh()
{
    if (!syncing_)
        read();
}

// Qt reports hue −1 for a colour without saturation, which must not reach hue_; hence the
// threshold below.
void ColorMixer::read()
{
    const QColor color = rgb_.get().color();
    syncing_ = true;
    // Greys keep the hue, so the strip stays where it was.
    if (color.hsvSaturationF() > 0.001f)
        hue_ = color.hsvHueF();
    saturation_ = color.hsvSaturationF();
    brightness_ = color.valueF();
    field_->setText(rgb_.get().hex());
    syncing_ = false;
    pad_->update();
    strip_->update();
    swatch_->update();
}

// Converts the three numbers and writes them if the colour differs from the bound one. A new hue
// at saturation 0 can give the same grey: the strip moves, and nothing is written. The numbers are
// not read back from the result, so a drag keeps its exact position.
void ColorMixer::write()
{
    if (syncing_)
        return;
    const QColor color = hsb(hue_, saturation_, brightness_);
    const RGB next{color.redF(), color.greenF(), color.blueF()};
    const RGB bound = rgb_.get();
    if (next == bound)
        return;
    syncing_ = true;
    rgb_.set(next);
    field_->setText(next.hex());
    syncing_ = false;
    swatch_->update();
}

// The number is stored before write() uses it. The pad is repainted as well, since its base colour
// is the hue.
void ColorMixer::setHue(double hue)
{
    if (hue == hue_)
        return;
    hue_ = hue;
    pad_->update();
    strip_->update();
    write();
}

void ColorMixer::setSaturation(double saturation)
{
    if (saturation == saturation_)
        return;
    saturation_ = saturation;
    pad_->update();
    write();
}

void ColorMixer::setBrightness(double brightness)
{
    if (brightness == brightness_)
        return;
    brightness_ = brightness;
    pad_->update();
    write();
}

// Text that does not parse is replaced by the bound colour's hex form. After a valid entry read()
// runs once syncing_ is down again and moves both knobs to the new colour.
void ColorMixer::submit()
{
    if (const std::optional<RGB> parsed = RGB::fromHex(field_->text())) {
        syncing_ = true;
        rgb_.set(*parsed);
        syncing_ = false;
        read();
    } else {
        field_->setText(rgb_.get().hex());
    }
}

void ColorMixer::sample()
{
    // The hold is taken before the sampler shows and given back first in the callback, whether or
    // not a colour was picked and even if the mixer has been destroyed meanwhile.
    std::function<void()> release = holdDropDown();
    QPointer<ColorMixer> self(this);
    platform::ColorSampler::show([self, release](std::optional<QColor> color) {
        // Waits for the next turn of the event loop. The application is the timer's context
        // because the mixer may be gone by then, and the hold must still be released.
        QTimer::singleShot(0, QCoreApplication::instance(), [self, release, color] {
            release();
            if (!color || !self)
                return;
            const QColor srgb = color->toRgb();
            self->syncing_ = true;
            self->rgb_.set(RGB{srgb.redF(), srgb.greenF(), srgb.blueF()});
            self->syncing_ = false;
            self->read();
        });
    });
}

} // namespace tumblers
