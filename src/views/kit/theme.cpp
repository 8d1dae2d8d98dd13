/*
 * Supplies the shared colours, fonts and spring curves, and passes scheme, surface kind and tint
 * down the widget tree. Hosts store these settings as dynamic properties, and readers walk up the
 * parents to the nearest one set. Widgets that are given colours instead of reading them while
 * painting own a follower object, which runs their function again when the scheme reaching them
 * changes. Setting a scheme on a host rechecks every follower beneath it and repaints the widgets
 * there.
 */
#include "views/kit/theme.h"

#include "views/kit/fonts/fonts.h"

#include "platform/screens/appearance.h"

#include <QEvent>
#include <QHash>
#include <QPointer>
#include <QWidget>

#include <cmath>

namespace tumblers {

namespace {
const char* const darkProperty = "tumblers.dark";
const char* const contextProperty = "tumblers.panelContext";
const char* const tintProperty = "tumblers.settingsTint";

QColor rgb(quint32 value)
{
    // Takes red from the top byte: 0xFF5A5F gives 255, 90, 95.
    return QColor::fromRgb((value >> 16) & 0xFF, (value >> 8) & 0xFF, value & 0xFF);
}

QColor themeInk(bool isDark, qreal alpha)
{
    QColor color = isDark ? QColor(Qt::white) : QColor(Qt::black);
    color.setAlphaF(std::clamp(alpha, 0.0, 1.0));
    return color;
}

// The property that the nearest of the widget and its ancestors sets.
QVariant inherited(const QWidget* widget, const char* name)
{
    // A null widget skips the loop and yields an invalid value, which callers read as no setting.
    for (const QWidget* at = widget; at; at = at->parentWidget()) {
        const QVariant value = at->property(name);
        if (value.isValid())
            return value;
    }
    return {};
}
} // namespace

double Spring::value(double seconds) const
{
    if (seconds <= 0)
        return 0;
    // The floor on the response keeps a zero period from dividing by zero.
    const double omega = 2 * M_PI / std::max(response, 0.001);
    const double zeta = std::max(damping, 0.0);
    if (zeta >= 1) {
        // Critically damped (or more, treated alike): no overshoot.
        return 1 - (1 + omega * seconds) * std::exp(-omega * seconds);
    }
    const double decay = zeta * omega;
    // The damped frequency is above zero here because damping of 1 or more has already returned;
    // the division by it below relies on that.
    const double damped = omega * std::sqrt(1 - zeta * zeta);
    return 1 - std::exp(-decay * seconds) *
                   (std::cos(damped * seconds) + decay / damped * std::sin(damped * seconds));
}

int Spring::durationMs() const
{
    // The oscillation's envelope shrinks as exp(-decay * t), so it reaches a thousandth at
    // ln(1000) / decay. For response 0.38 and damping 0.78, decay is about 12.9 and the result is
    // 536 ms. The lower clamp on damping keeps the duration finite for a spring that would never
    // settle.
    const double omega = 2 * M_PI / std::max(response, 0.001);
    const double decay = std::clamp(damping, 0.05, 1.0) * omega;
    return int(std::ceil(std::log(1000.0) / decay * 1000));
}

namespace Theme {

QColor recordRed()
{
    return rgb(0xFF5A5F);
}

QColor warning()
{
    return rgb(0xFF9F43);
}

QColor good()
{
    return rgb(0x5BD68A);
}

QColor ground()
{
    return rgb(0x060B07);
}

QColor accent()
{
    return rgb(0x0A84FF);
}

DynamicColor windowGround()
{
    return {platform::windowBackgroundColor(false), ground()};
}

DynamicColor link()
{
    return dynamicColor(0xE0353B, 0xFF5A5F);
}

Spring openSpring()
{
    return {0.38, 0.78};
}

Spring pageSlide()
{
    return {0.24, 0.85};
}

QColor primary(bool isDark, qreal opacity)
{
    return themeInk(isDark, 0.88 * opacity);
}

QColor secondary(bool isDark, qreal opacity)
{
    return themeInk(isDark, (isDark ? 0.55 : 0.5) * opacity);
}

QColor tertiary(bool isDark, qreal opacity)
{
    return themeInk(isDark, 0.26 * opacity);
}

QColor quaternary(bool isDark, qreal opacity)
{
    return themeInk(isDark, 0.1 * opacity);
}

QFont font(qreal points, QFont::Weight weight, Design design)
{
    QFont font;
    switch (design) {
    case Design::standard:
        font.setFamilies({Fonts::family(Fonts::Face::plain, weight)});
        break;
    case Design::rounded:
        // The rounded face has no semibold: it takes the bold cut from semibold on.
        if (weight >= QFont::DemiBold)
            weight = QFont::Bold;
        // The plain face comes second as the fallback for characters the rounded one lacks. The
        // raised weight also holds for setWeight below.
        font.setFamilies({Fonts::family(Fonts::Face::rounded, weight), Fonts::family(Fonts::Face::plain, weight)});
        break;
    case Design::monospaced:
        font.setFamilies({Fonts::family(Fonts::Face::monospaced, weight)});
        font.setStyleHint(QFont::Monospace);
        break;
    }
    Fonts::setPoints(font, points);
    font.setWeight(weight);
    font.setHintingPreference(QFont::PreferNoHinting);
    return font;
}

} // namespace Theme

DynamicColor dynamicColor(quint32 light, quint32 dark)
{
    return {rgb(light), rgb(dark)};
}

QColor shifted(const QColor& color, double turn)
{
    const QColor srgb = color.toRgb();
    if (!srgb.isValid())
        return color;
    float hue = 0, saturation = 0, brightness = 0, alpha = 0;
    srgb.getHsvF(&hue, &saturation, &brightness, &alpha);
    // Near-greys come back untouched, since turning their hue would hardly show.
    if (saturation <= 0.08f)
        return color;
    if (hue < 0) // achromatic colours report no hue
        hue = 0;
    // fmod keeps the sign, so hue 0.01 turned by -0.03 gives -0.02, which the next step brings
    // round to 0.98.
    double turned = std::fmod(double(hue) + turn, 1.0);
    if (turned < 0)
        turned += 1;
    return QColor::fromHsvF(float(turned), saturation, brightness, alpha).toRgb();
}

QColor mixed(const QColor& color, qreal grey, double fraction)
{
    const QColor srgb = color.toRgb();
    if (!srgb.isValid())
        return color;
    // Moves a channel part of the way: 0.2 towards 1 by 0.2 becomes 0.36.
    const auto toward = [&](float c) { return float(c + (grey - c) * fraction); };
    return QColor::fromRgbF(toward(srgb.redF()), toward(srgb.greenF()), toward(srgb.blueF()), 1.0f);
}

QGradientStops badgeStops(const QColor& color)
{
    static QHash<QRgb, QGradientStops> made; // never trimmed: one entry per distinct colour
    // The key holds 8 bits a channel, alpha included, so colours that differ by less share one
    // entry.
    const QRgb key = color.rgba();
    if (const auto found = made.constFind(key); found != made.constEnd())
        return *found;
    const QGradientStops stops{{0.0, mixed(shifted(color, -0.03), 1, 0.2)},
                               {0.5, color},
                               {1.0, mixed(shifted(color, 0.04), 0, 0.24)}};
    made.insert(key, stops);
    return stops;
}

QLinearGradient badgeGradient(const QColor& color, const QRectF& rect)
{
    QLinearGradient gradient(rect.topLeft(), rect.bottomRight());
    gradient.setStops(badgeStops(color));
    return gradient;
}

namespace Environment {

namespace {
// Keeps one widget's given colours in step with the scheme that reaches it.
class SchemeFollower : public QObject {
public:
    // The follower is a child of its widget and is destroyed with it. The check at the end applies
    // the colours at once, before any change arrives.
    SchemeFollower(QWidget* widget, std::function<void(bool)> apply, int role)
        : QObject(widget), widget_(widget), apply_(std::move(apply)), role_(role)
    {
        widget->installEventFilter(this);
        connect(&platform::Appearance::shared(), &platform::Appearance::changed, this, [this] { check(); });
        check();
    }

    int role() const { return role_; }
    void replace(std::function<void(bool)> apply)
    {
        apply_ = std::move(apply);
        // Forgetting the last scheme makes the check run the new function even though the scheme
        // is the same.
        shown_.reset();
        check();
    }

    void check()
    {
        const bool dark = isDark(widget_);
        // An empty shown_ equals neither true nor false, so the first check always applies.
        if (shown_ == dark)
            return;
        // Recorded before the call, so a check set off from within apply_ returns at once.
        shown_ = dark;
        apply_(dark);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // A widget learns its host when it or an ancestor moves under it, at the latest when shown.
        if (watched == widget_ && (event->type() == QEvent::ParentChange || event->type() == QEvent::Show))
            check();
        return false;
    }

private:
    QWidget* widget_;
    std::function<void(bool)> apply_;
    int role_;
    std::optional<bool> shown_;
};

// Palette roles are not negative, so setInk never replaces a follower made by follow.
constexpr int anyRole = -1;

// The followers among `owner`'s children (all descendants, or only its own).
QList<SchemeFollower*> followers(QObject* owner, Qt::FindChildOptions options)
{
    QList<SchemeFollower*> found;
    // The class has no Q_OBJECT, so findChildren cannot look for it by type; the cast picks the
    // followers out.
    for (QObject* child : owner->findChildren<QObject*>(QString(), options)) {
        if (auto* follower = dynamic_cast<SchemeFollower*>(child))
            found.append(follower);
    }
    return found;
}

// Every widget at and under `host` that was given colours looks at its scheme again.
void recheck(QWidget* host)
{
    for (SchemeFollower* follower : followers(host, Qt::FindChildrenRecursively))
        follower->check();
    host->update();
    for (QWidget* child : host->findChildren<QWidget*>())
        child->update();
}
} // namespace

bool isDark(const QWidget* widget)
{
    const QVariant set = inherited(widget, darkProperty);
    return set.isValid() ? set.toBool() : platform::Appearance::shared().isDark();
}

void setDark(QWidget* host, std::optional<bool> dark)
{
    // An empty choice becomes an invalid value, which removes the property and lets the host
    // inherit again.
    const QVariant value = dark ? QVariant(*dark) : QVariant();
    if (host->property(darkProperty) == value)
        return;
    host->setProperty(darkProperty, value);
    // The palette is set before the recheck, so inks given through setInk are written on top of
    // the stock colours.
    host->setPalette(dark ? platform::stockPalette(*dark) : QPalette());
    recheck(host);
}

void follow(QWidget* widget, std::function<void(bool)> apply)
{
    new SchemeFollower(widget, std::move(apply), anyRole);
}

void setInk(QWidget* widget, std::function<QColor(bool)> color, QPalette::ColorRole role)
{
    auto apply = [widget, color = std::move(color), role](bool dark) {
        // Starts from the palette as it is now, so inks given for other roles survive.
        QPalette colors = widget->palette();
        colors.setColor(role, color(dark));
        widget->setPalette(colors);
    };
    // A label inside a button would otherwise draw its text in the button's text colour.
    if (role == QPalette::WindowText)
        widget->setForegroundRole(role);
    // Direct children only: deeper followers belong to other widgets and must keep their own inks.
    for (SchemeFollower* follower : followers(widget, Qt::FindDirectChildrenOnly)) {
        if (follower->role() == int(role)) {
            follower->replace(std::move(apply));
            return;
        }
    }
    new SchemeFollower(widget, std::move(apply), int(role));
}

PanelContext panelContext(const QWidget* widget)
{
    const QVariant set = inherited(widget, contextProperty);
    return set.isValid() ? PanelContext(set.toInt()) : PanelContext::black;
}

void setPanelContext(QWidget* host, PanelContext context)
{
    host->setProperty(contextProperty, int(context));
    host->update();
}

std::optional<QColor> tint(const QWidget* widget)
{
    const QVariant set = inherited(widget, tintProperty);
    return set.isValid() ? std::optional<QColor>(set.value<QColor>()) : std::nullopt;
}

void setTint(QWidget* host, std::optional<QColor> tint)
{
    // No tint clears the property, so an outer host's tint shows through again.
    host->setProperty(tintProperty, tint ? QVariant(*tint) : QVariant());
    host->update();
}

} // namespace Environment

} // namespace tumblers
