/*
 * Keeps a switch in step with a bound value and animates its knob between off and on. A click
 * writes the binding and then refreshes from it, and a refresh springs the knob to the value read
 * back. Every knob position passes through setKnob, which creates and updates the glow as needed
 * and repaints the switch.
 */
#include "views/kit/switch_toggle.h"

#include "views/kit/badges/mac_switch.h"
#include "views/kit/glow_halo.h"
#include "views/kit/motion.h"

#include <QPainter>

#include <algorithm>

#include <cmath>

namespace tumblers {

namespace {
constexpr Spring switchSpring{0.22, 0.85};
}

SwitchToggle::SwitchToggle(Binding<bool> isOn, qreal width, std::optional<QColor> tint, QWidget* parent)
    : KitButton(parent, false), isOn_(std::move(isOn)), width_(width), tint_(tint)
{
    setCheckable(true);
    const bool on = isOn_.get();
    setChecked(on);
    knob_ = on ? 1 : 0;
    setFixedSize(sizeHint());
    setKnob(knob_);
}

SwitchToggle::~SwitchToggle()
{
    delete halo_.data();
}

QSize SwitchToggle::sizeHint() const
{
    return {int(std::ceil(width_)), int(std::ceil(MacSwitch::trackHeight(width_)))};
}

void SwitchToggle::nextCheckState()
{
    // Replaces the button's own toggling: the checked state follows what the binding holds after
    // the write, so a binding that keeps its old value leaves the switch where it was.
    isOn_.set(!isOn_.get());
    refresh();
}

void SwitchToggle::refresh()
{
    const bool on = isOn_.get();
    if (isChecked() != on)
        setChecked(on);
    const qreal target = on ? 1 : 0;
    if (knob_ == target)
        return;
    // Starts from the knob's present position, so a switch flipped halfway turns back without a
    // jump.
    Motion::spring(this, "knob", switchSpring, knob_, target, [this](const QVariant& value) { setKnob(value.toReal()); });
}

void SwitchToggle::setKnob(qreal knob)
{
    // Stored unclamped: the spring is underdamped and can pass 1 or fall below 0, so painting
    // clamps it.
    knob_ = knob;
    // A tinted switch glows while it is on, or on its way.
    if (tint_ && knob_ > 0 && !halo_) {
        halo_ = new GlowHalo(this, MacSwitch::glowBlur, QPointF(),
                             [this](QPainter& painter, const QRectF& target, qreal blur, const QPointF&) {
                                 MacSwitch::paintGlow(painter, track().translated(target.topLeft()),
                                                      std::clamp(knob_, 0.0, 1.0), tint_, isEnabled(), blur);
                             });
    }
    if (halo_) {
        halo_->setLit(knob_ > 0);
        halo_->repaint();
    }
    update();
}

QRectF SwitchToggle::track() const
{
    // The widget's height is rounded up to whole pixels; half the remainder goes above the track.
    return {0, (height() - MacSwitch::trackHeight(width_)) / 2, width_, MacSwitch::trackHeight(width_)};
}

void SwitchToggle::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    if (halo_)
        halo_->paintBeneath(painter);
    MacSwitch::paint(painter, track(), std::clamp(knob_, 0.0, 1.0), tint_, isEnabled(), isDark(), false);
}

} // namespace tumblers
