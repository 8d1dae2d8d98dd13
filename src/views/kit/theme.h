#pragma once

#include <QColor>
#include <QFont>
#include <QGradientStops>
#include <QLinearGradient>
#include <QPalette>

#include <functional>
#include <optional>

class QWidget;

namespace tumblers {

// A spring given as the period of its undamped oscillation (response, seconds) and the fraction of
// critical damping.
struct Spring {
    double response = 0.5;
    double damping = 0.825;

    // Progress from 0 towards 1 at `seconds` after the start; may overshoot 1 while underdamped.
    double value(double seconds) const;
    // How long until the motion has settled to within a thousandth of its distance.
    int durationMs() const;
};

// The kind of surface a tile or card is drawn on: the dark panel, or a light or window-coloured one.
enum class PanelContext { black, window };

// A colour for each appearance.
struct DynamicColor {
    QColor light;
    QColor dark;
    QColor resolved(bool isDark) const { return isDark ? dark : light; }
};

// The fixed colours and springs the app shares.
namespace Theme {
QColor recordRed();
QColor warning();
QColor good();
QColor ground();
// The platform's accent colour.
QColor accent();
DynamicColor windowGround();
DynamicColor link();
Spring openSpring();
Spring pageSlide();

// The hierarchical foreground styles of text and symbols in the dark or light appearance.
QColor primary(bool isDark, qreal opacity = 1.0);
QColor secondary(bool isDark, qreal opacity = 1.0);
QColor tertiary(bool isDark, qreal opacity = 1.0);
QColor quaternary(bool isDark, qreal opacity = 1.0);

enum class Design { standard, rounded, monospaced };
// The system font at a size in points and a weight, in a design.
QFont font(qreal points, QFont::Weight weight, Design design = Design::rounded);
} // namespace Theme

// A colour from two 24-bit RGB values, one per appearance.
DynamicColor dynamicColor(quint32 light, quint32 dark);
// The colour with its hue turned by `turn` (a fraction of the circle); greys are left as they are.
QColor shifted(const QColor& color, double turn);
// The colour moved towards the grey `grey` (0 black, 1 white) by `fraction`, made opaque.
QColor mixed(const QColor& color, qreal grey, double fraction);
// The three stops of an icon badge of this colour, made once per colour.
QGradientStops badgeStops(const QColor& color);
// The badge's gradient over `rect`, top-left to bottom-right.
QLinearGradient badgeGradient(const QColor& color, const QRectF& rect);

// What hosts hand down to the widgets inside them; a widget reads the nearest setting among itself
// and its ancestors.
namespace Environment {
// The colour scheme: set by hosts, else the app's appearance. A host that sets one also hands the
// stock widgets inside it that scheme's palette; nothing clears the setting of the app's.
bool isDark(const QWidget* widget);
void setDark(QWidget* host, std::optional<bool> dark);
// Runs `apply` with the scheme that reaches `widget`, now and again whenever that scheme changes (the
// app's appearance, a host's setting, a move under another host): for colours a widget is given
// rather than reads when it paints. Ends with the widget.
void follow(QWidget* widget, std::function<void(bool isDark)> apply);
// Gives `role` of the widget's palette the colour `color` makes for the scheme that reaches it, now
// and on every change; a later call for the same role takes its place. The widget draws its text in
// the window-text ink wherever it sits, also inside a button.
void setInk(QWidget* widget, std::function<QColor(bool isDark)> color, QPalette::ColorRole role = QPalette::WindowText);
// The surface kind; black where no host sets it.
PanelContext panelContext(const QWidget* widget);
void setPanelContext(QWidget* host, PanelContext context);
// The tint of the controls inside a host (a settings section, an editor sheet); none where no host
// sets one.
std::optional<QColor> tint(const QWidget* widget);
void setTint(QWidget* host, std::optional<QColor> tint);
} // namespace Environment

} // namespace tumblers
