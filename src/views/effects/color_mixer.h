#pragma once

#include "support/look.h"
#include "views/kit/binding.h"

#include <QWidget>

#include <functional>

class QLineEdit;

namespace tumblers {

class GlyphButton;

// Saturation across, brightness up, for one hue; a drag sets both, clamped to the pad.
class SaturationField : public QWidget {
    Q_OBJECT
public:
    SaturationField(std::function<double()> hue, Binding<double> saturation, Binding<double> brightness,
                    QWidget* parent = nullptr);
    // Where a press at `point` puts the knob, for a pad of `size`: saturation then brightness.
    static std::pair<double, double> valuesAt(const QPointF& point, const QSizeF& size);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    void drag(const QPointF& point);
    std::function<double()> hue_;
    Binding<double> saturation_;
    Binding<double> brightness_;
};

// The hues from red to red; a drag sets the hue, clamped to the strip.
class HueLine : public QWidget {
    Q_OBJECT
public:
    HueLine(Binding<double> hue, QWidget* parent = nullptr);
    static double hueAt(double x, const QSizeF& size);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    Binding<double> hue_;
};

// Edits one colour: a saturation and brightness pad, a hue strip, a swatch, the hex form (applied
// on Return) and a sampler of the screen. Every change is written to the binding at once.
class ColorMixer : public QWidget {
    Q_OBJECT
public:
    explicit ColorMixer(Binding<RGB> rgb, QWidget* parent = nullptr);

    double hue() const { return hue_; }
    double saturation() const { return saturation_; }
    double brightness() const { return brightness_; }
    QLineEdit* hexField() const { return field_; }
    GlyphButton* samplerButton() const { return sampler_; }
    SaturationField* field() const { return pad_; }
    HueLine* strip() const { return strip_; }

    // The bound colour changed elsewhere: shows it, unless it is the mixer's own write.
    void refresh();
    // The user moved the pad or the strip.
    void setHue(double hue);
    void setSaturation(double saturation);
    void setBrightness(double brightness);
    // Return in the hex field.
    void submit();
    // Picks a colour from the screen; the panel stays open meanwhile.
    void sample();
    // Raises the drop-down's hold while system interface outside it shows (a click there must not
    // close it); the call returned lowers it again, never below 0.
    static std::function<void()> holdDropDown();

private:
    void read();
    void write();

    Binding<RGB> rgb_;
    double hue_ = 0;
    double saturation_ = 0;
    double brightness_ = 0;
    bool syncing_ = false;
    SaturationField* pad_ = nullptr;
    HueLine* strip_ = nullptr;
    QWidget* swatch_ = nullptr;
    QLineEdit* field_ = nullptr;
    GlyphButton* sampler_ = nullptr;
};

} // namespace tumblers
