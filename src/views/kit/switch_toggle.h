#pragma once

#include "views/kit/binding.h"
#include "views/kit/buttons.h"
#include "views/kit/glow_halo.h"

#include <QColor>
#include <QPointer>

#include <optional>

namespace tumblers {

// The app's switch as a control: drawn by MacSwitch::paint, `width` wide, in a tint (the accent
// colour without one); the glow of a tinted switch that is on, which reaches past it, is drawn by a
// GlowHalo. It shows the bound value; a click (or Space) writes the flipped value, and the
// knob springs to whatever the binding then holds. Disabled, it is drawn faded and takes no clicks.
class SwitchToggle : public KitButton {
    Q_OBJECT
public:
    SwitchToggle(Binding<bool> isOn, qreal width, std::optional<QColor> tint = std::nullopt,
                 QWidget* parent = nullptr);
    ~SwitchToggle() override;

    // Reads the bound value again; a changed value moves the knob with the switch spring.
    void refresh();
    bool isOn() const { return isOn_.get(); }
    // 0 (off) to 1 (on) while the knob moves.
    qreal knob() const { return knob_; }

    QSize sizeHint() const override;
    GlowHalo* halo() const { return halo_; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void nextCheckState() override;

private:
    Binding<bool> isOn_;
    qreal width_;
    void setKnob(qreal knob);
    // The track in the widget, centred down it.
    QRectF track() const;

    std::optional<QColor> tint_;
    qreal knob_;
    QPointer<GlowHalo> halo_;
};

} // namespace tumblers
