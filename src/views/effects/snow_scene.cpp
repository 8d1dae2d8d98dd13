/*
 * Paints a moving night landscape in which a drag sets the wind, shown by an arrow, a reading and
 * the drift of the particles. A pointer position goes through dragTo() and windAt() into the
 * binding; follow() then reads the binding back and updates the Reset button, the hint, the
 * percentage and the accessible value. Code that changes the bound wind from outside must call
 * refresh() for those to follow. draw() computes each frame from size, time and inputs, with no
 * particle state kept between frames. A timer repaints the picture while the widget is visible,
 * and animations move the values for button, hint and drag highlight.
 */
#include "views/effects/snow_scene.h"

#include "support/clock.h"
#include "support/localization.h"
#include "views/effects/flake_art.h"
#include "views/kit/accessibility.h"
#include "views/kit/buttons.h"
#include "views/kit/digit_roll.h"
#include "views/kit/glyphs.h"
#include "views/kit/motion.h"
#include "views/kit/shapes.h"
#include "views/kit/theme.h"

#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QRadialGradient>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace tumblers {

namespace {

using FlakeArt::faded;
using FlakeArt::softDot;
using FlakeArt::strokeCrystal;
using FlakeArt::white;

constexpr double pi = std::numbers::pi;
// The picture redraws at most 30 times a second.
constexpr Duration snowSceneFrameInterval = 34ms;
constexpr qreal cornerRadius = 18;
constexpr qreal chipInset = 10;
constexpr qreal symbolSize = 11 * 1.2;
// follow() takes only the response from these and pairs it with its own 0.85, so a change of the
// second value here has to be made there too.
constexpr Spring stillSpring{0.2, 0.85};
constexpr Spring resetSpring{0.3, 0.85};

double frac(double v)
{
    // The sign is kept: -0.25 stays -0.25. Callers that need a place between 0 and 1 add 1 to a
    // negative result.
    return v - std::trunc(v);
}

QFont stillFont()
{
    return Theme::font(11.5, QFont::DemiBold, Theme::Design::standard);
}

QFont percentFont()
{
    return Theme::font(12, QFont::DemiBold, Theme::Design::rounded);
}

QFont resetFont()
{
    return Theme::font(11.5, QFont::DemiBold, Theme::Design::standard);
}

QFont hintFont()
{
    return Theme::font(11, QFont::Medium, Theme::Design::standard);
}

QString percentText(int n)
{
    // follow() reads the number back by cutting off exactly one character, so the sign must stay a
    // single character at the end.
    return QString::number(n) + QLatin1Char('%');
}

// The black capsule behind the chip and the Reset button.
void paintChipGround(QPainter& painter, const QRectF& rect)
{
    painter.fillPath(capsule(rect), QColor::fromRgbF(0, 0, 0, 0.46f));
}

// --- The picture -----------------------------------------------------------------------------------

const QColor moonRim(220, 230, 250);
const QColor farHills(43, 65, 121);
const QColor nearHillsTop(201, 216, 242);
const QColor nearHillsBottom(127, 151, 201);
const QColor pineColor(14, 26, 51);
const QColor cabinColor(26, 39, 72);
const QColor windowGlow(255, 196, 107);
const QColor windowColor(255, 210, 122);
const QColor snowBank(211, 224, 246);

// One line of hills, with its parameters kept together so that the filled outline and the ground
// under trees and cabin come from the same formula.
struct Ridge {
    double offset;
    double base;
    double height;
    SnowScene::Wave a;
    SnowScene::Wave b;

    double at(double x, double width) const { return SnowScene::ridge(x, width, offset, base, height, a, b); }

    // The outline runs 20 points past both sides and 2 below the bottom, which keeps its closing
    // edges out of the picture. The line is sampled every 4 points.
    QPainterPath path(const QSizeF& size) const
    {
        const double w = size.width(), h = size.height();
        QPainterPath path(QPointF(-20, h + 2));
        for (double x = -20; x <= w + 20; x += 4)
            path.lineTo(x, at(x, w));
        path.lineTo(w + 20, h + 2);
        path.closeSubpath();
        return path;
    }
};

void fillTriangle(QPainter& painter, const QPointF& a, const QPointF& b, const QPointF& c, const QColor& color)
{
    QPainterPath path(a);
    path.lineTo(b);
    path.lineTo(c);
    path.closeSubpath();
    painter.fillPath(path, color);
}

void pine(QPainter& painter, const QPointF& foot, double tall)
{
    const double x = foot.x(), y = foot.y();
    const QColor cap = white(0.78);
    struct Tier {
        double apex, base, half;
    };
    // Heights are fractions of `tall` above the foot. Each higher tier is drawn over the one
    // below, and the top one ends at 1.12: a pine of 30 rises 33.6 points.
    for (const Tier& tier : {Tier{0.54, 0.10, 0.34}, Tier{0.83, 0.32, 0.27}, Tier{1.12, 0.54, 0.20}}) {
        const double apex = y - tier.apex * tall, base = y - tier.base * tall, hw = tier.half * tall;
        fillTriangle(painter, {x, apex}, {x + hw, base}, {x - hw, base}, pineColor);
        // The snow cap shares the tier's tip. Its right corner lies halfway down the right edge;
        // the left one is at 0.42 of the height and just inside the edge, which makes the cap
        // lopsided.
        fillTriangle(painter, {x, apex}, {x + 0.5 * hw, apex + 0.5 * (base - apex)},
                     {x - 0.38 * hw, apex + 0.42 * (base - apex)}, cap);
    }
    // The trunk starts 0.12 of the height above the foot and ends 0.02 below it, so no gap shows
    // at the ground.
    painter.fillRect(QRectF(x - 1.2, y - 0.12 * tall, 2.4, 0.14 * tall), pineColor);
}

void cabin(QPainter& painter, double x, double ground)
{
    const QRectF body(x - 11, ground - 12, 22, 12);
    painter.fillRect(body, cabinColor);
    fillTriangle(painter, {body.left() - 4, body.top()}, {body.center().x(), body.top() - 11},
                 {body.right() + 4, body.top()}, white(0.92));
    const QRectF square(body.center().x() - 3, body.top() + 3, 6, 6);
    // The glow fades out at 12 points from the window's centre. The ellipse drawn for it is the
    // 6-point window widened by 9 on each side, which is the same radius.
    QRadialGradient glow(square.center(), 12, square.center(), 1);
    glow.setColorAt(0, faded(windowGlow, 0.5));
    glow.setColorAt(1, faded(windowGlow, 0));
    painter.setPen(Qt::NoPen);
    painter.setBrush(glow);
    painter.drawEllipse(square.adjusted(-9, -9, 9, 9));
    painter.fillPath(continuousRect(square, 1), windowColor);
}

void snowSceneDot(QPainter& painter, const QPointF& at, double radius, const QColor& color)
{
    // Sets only the brush. The caller must have switched the pen off, or the dot gets an outline.
    painter.setBrush(color);
    painter.drawEllipse(at, radius, radius);
}

void fall(QPainter& painter, const QSizeF& size, double t, const SnowScene::Inputs& inputs, bool near)
{
    painter.setPen(Qt::NoPen);
    // Draws one depth half of the particles. draw() calls this twice, with the near hills, trees
    // and cabin painted in between.
    for (const SnowScene::Particle& p : SnowScene::particles(size, t, inputs.wind, inputs.amount, near)) {
        const double r = p.radius;
        switch (inputs.kind) {
        case Snow::Kind::snow:
            // Every fourth particle becomes a crystal if it is deep enough; of the others, those
            // with a radius above 2.4, a depth of about 0.78 and more, are soft dots and the rest
            // plain ones. The stroke never gets thinner than 0.8.
            if (p.index % 4 == 0 && p.depth > 0.72)
                strokeCrystal(painter, p.at, 1.7 * r, p.angle, white(p.alpha), std::max(r / 3, 0.8));
            else if (r > 2.4)
                softDot(painter, p.at, r, p.alpha);
            else
                snowSceneDot(painter, p.at, r, white(p.alpha));
            break;
        case Snow::Kind::flakes:
            // Radius grows with depth, so this makes particles below a depth of about 0.68 plain
            // dots.
            if (r < 2)
                snowSceneDot(painter, p.at, r, white(p.alpha));
            else
                strokeCrystal(painter, p.at, 1.5 * r, p.angle, white(p.alpha), std::max(r / 3.2, 0.8));
            break;
        case Snow::Kind::stars: {
            const QColor color = faded(p.index % 3 == 0 ? QColor(Qt::white) : warmStarColor(), p.alpha);
            if (r < 1.6)
                snowSceneDot(painter, p.at, r, color);
            else
                painter.fillPath(FlakeArt::star(p.at, 1.9 * r, p.angle * 0.3), color);
            break;
        }
        case Snow::Kind::confetti: {
            // The paper is 1.1q wide and 2q tall, centred on the particle so that it tumbles about
            // its middle. Its opacity comes from the depth, 0.45 to 1, and not from the particle's
            // alpha.
            const double q = 1.5 * r;
            painter.save();
            painter.translate(p.at);
            painter.rotate(p.angle * 2.4 * 180 / pi);
            painter.fillPath(continuousRect(QRectF(-0.55 * q, -q, 1.1 * q, 2 * q), 0.22 * q),
                             faded(FlakeArt::confetti(p.index), 0.45 + 0.55 * p.depth));
            painter.restore();
            break;
        }
        }
    }
}

void indicator(QPainter& painter, const QSizeF& size, double t, const SnowScene::Inputs& inputs)
{
    const double w = size.width(), h = size.height();
    const QPointF c(w / 2, h / 2);
    const QPointF wind = inputs.wind;
    // Without wind there is no direction to point in, so a breathing ring replaces the arrow: as p
    // goes from 0 to 1 its radius grows from 9 to 12 and its opacity falls from 0.35 to 0.1.
    if (SnowScene::still(wind)) {
        const double p = 0.5 + 0.5 * std::sin(2.4 * t);
        painter.setBrush(Qt::NoBrush);
        painter.setPen(QPen(faded(inputs.tint, 0.35 - 0.25 * p), 1.5));
        painter.drawEllipse(c, 9 + 3 * p, 9 + 3 * p);
        QRadialGradient fill(c + QPointF(-1.5, -1.5), 6);
        fill.setColorAt(0, Qt::white);
        fill.setColorAt(1, inputs.tint);
        painter.setPen(Qt::NoPen);
        painter.setBrush(fill);
        painter.drawEllipse(c, 5, 5);
        return;
    }
    // The same reach as in windAt(), so that the tip lies near the pointer that set the wind. Wind
    // counts y upwards and the painter downwards, hence the minus. At a height of 156 the reach is
    // 60, and wind (0.5, 0) puts the tip 30 points right of the centre.
    const double reach = h / 2 - 18;
    const QPointF tip(w / 2 + wind.x() * reach, h / 2 - wind.y() * reach);
    const double phi = std::atan2(tip.y() - c.y(), tip.x() - c.x());
    // u points along the arrow and n across it. The outline below goes up one side, round the head
    // and back down the other.
    const QPointF u(std::cos(phi), std::sin(phi));
    const QPointF n(-std::sin(phi), std::cos(phi));
    const QPointF base = tip - 11 * u;
    QPainterPath arrow(c + n);
    arrow.lineTo(base + 2.6 * n);
    arrow.lineTo(base + 7 * n);
    arrow.lineTo(tip);
    arrow.lineTo(base - 7 * n);
    arrow.lineTo(base - 2.6 * n);
    arrow.lineTo(c - n);
    arrow.closeSubpath();
    // The glow round the arrow: the arrow drawn small in the tint, softened and laid back at size.
    const QRectF glowBox = arrow.boundingRect().adjusted(-10, -10, 10, 10);
    QImage glow(QSize(int(std::ceil(glowBox.width() / 4)), int(std::ceil(glowBox.height() / 4))),
                QImage::Format_ARGB32_Premultiplied);
    glow.fill(Qt::transparent);
    {
        QPainter small(&glow);
        small.setRenderHint(QPainter::Antialiasing);
        small.scale(0.25, 0.25);
        small.translate(-glowBox.topLeft());
        small.fillPath(arrow, Qt::black);
    }
    blurAlpha(glow, 2);
    tintAlpha(glow, faded(inputs.tint, 0.9));
    painter.save();
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    // The image size was rounded up, so it is drawn at four times its own size and not fitted to
    // the box. A box 50 wide gives 13 pixels, laid down as 52 points; squeezing them into 50 would
    // shift the glow against the arrow.
    painter.drawImage(QRectF(glowBox.topLeft(), QSizeF(glow.size()) * 4), glow);
    painter.restore();
    QLinearGradient fill(c, tip);
    fill.setColorAt(0, faded(inputs.tint, 0.35));
    fill.setColorAt(1, Qt::white);
    painter.fillPath(arrow, fill);
    painter.setPen(QPen(white(0.85), 1.5));
    painter.drawEllipse(c, 4, 4);
}

// --- The Reset button --------------------------------------------------------------------------------

class ResetButton : public KitButton {
public:
    explicit ResetButton(QWidget* parent) : KitButton(parent)
    {
        setText(L("Reset"));
        setAccessibleName(text());
        const QFontMetricsF metrics(resetFont());
        // The size is fixed from the text once, and placeReset() relies on that width to align the
        // button to the right.
        setFixedSize(int(std::ceil(metrics.horizontalAdvance(text()) + 20)), int(std::ceil(metrics.height() + 10)));
    }

    // 0 gone … 1 shown: the button grows from 0.9 as it fades in.
    void setShown(qreal shown)
    {
        shown_ = std::clamp(shown, 0.0, 1.0);
        // At 0 the button is hidden and not merely transparent, so it takes no clicks.
        setVisible(shown_ > 0);
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setOpacity(shown_);
        const QRectF bounds = rect();
        const qreal s = 0.9 + 0.1 * shown_;
        painter.translate(bounds.center());
        painter.scale(s, s);
        painter.translate(-bounds.center());
        paintChipGround(painter, bounds);
        painter.setFont(resetFont());
        painter.setPen(Qt::white);
        painter.drawText(bounds, Qt::AlignCenter, text());
    }

private:
    qreal shown_ = 0;
};

} // namespace

// --- The scene -------------------------------------------------------------------------------------

SnowScene::SnowScene(Binding<QPointF> wind, Snow::Kind kind, double amount, const QColor& tint, qreal height,
                     QWidget* parent)
    : QWidget(parent)
    , wind_(std::move(wind))
    , kind_(kind)
    , amount_(amount)
    , tint_(tint)
    , height_(height)
    , resetButton_(new ResetButton(this))
    , percent_(new DigitRoll(percentText(percentage(wind_.get())), [this] { update(chipRect().toAlignedRect()); }, this))
{
    setAttribute(Qt::WA_TranslucentBackground);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    Accessibility::describe(this, QAccessible::Graphic);
    setAccessibleName(L("Wind"));
    Accessibility::combine(this);

    connect(resetButton_, &QAbstractButton::clicked, this, [this] {
        // The binding is written only when there is wind to clear. follow() runs in either case,
        // with the longer response of the reset.
        if (wind_.get() != QPointF())
            wind_.set(QPointF());
        follow(resetSpring.response);
    });
    // follow() animates on a difference from these remembered states. They are taken from the
    // binding here so that the first refresh() does not start an animation for a state that was
    // already there.
    wasStill_ = isStill();
    hintShown_ = wasStill_;
    hint_ = hintShown_ ? 1 : 0;
    resetShown_ = !wasStill_;
    reset_ = resetShown_ ? 1 : 0;
    static_cast<ResetButton*>(resetButton_)->setShown(reset_);
    Accessibility::setValue(this, reading());
}

QAbstractButton* SnowScene::resetButton() const
{
    return resetButton_;
}

QSize SnowScene::sizeHint() const
{
    // The 22 points are the 10 above the picture and 12 below it, where its glows and shadow fall.
    return {400, int(std::ceil(height_)) + 22};
}

QSize SnowScene::minimumSizeHint() const
{
    return {160, int(std::ceil(height_)) + 22};
}

QRectF SnowScene::picture() const
{
    // The maximum keeps the width from going negative in a widget narrower than 16 points;
    // paintEvent() then draws nothing.
    return QRectF(8, 10, std::max(0, width() - 16), height_);
}

bool SnowScene::still(const QPointF& wind)
{
    // windAt() gives either exact zero or a length of at least 0.1, so the threshold matters for
    // values that reach the binding in another way.
    return std::min(std::hypot(wind.x(), wind.y()), 1.0) < 0.01;
}

int SnowScene::percentage(const QPointF& wind)
{
    const double m = std::hypot(wind.x(), wind.y());
    // Infinite or NaN wind must not reach the conversion to int, which is undefined for it.
    if (!std::isfinite(m))
        return 100;
    // Rounds to steps of 5: a length of 0.37 gives 7.4, then 7, then 35. Lengths above 1 read 100.
    return int(std::round(std::min(m, 1.0) * 20)) * 5;
}

QString SnowScene::reading() const
{
    return isStill() ? L("Still") : percentText(percentage(wind_.get()));
}

QString SnowScene::readingSymbol() const
{
    return isStill() ? QStringLiteral("wind") : QStringLiteral("arrow.up");
}

QPointF SnowScene::windAt(const QPointF& location, const QSizeF& size)
{
    const double reach = size.height() / 2 - 18;
    // A picture 36 points tall or less has no room for a drag, so it gives no wind, and the
    // division below is never by zero.
    if (reach <= 0)
        return {};
    const QPointF v((location.x() - size.width() / 2) / reach, (size.height() / 2 - location.y()) / reach);
    const double m = std::hypot(v.x(), v.y());
    // A dead zone round the centre lets a drag set no wind at all. Written as a negation, the test
    // also turns NaN into zero wind.
    if (!(m >= 0.12))
        return {};
    // Only the length is rounded, to steps of 0.05 and at most 1; the direction stays as dragged.
    // A length of 0.37 becomes 0.35, and 0.12 becomes 0.1.
    const double length = std::min(std::round(m * 20) / 20, 1.0);
    return v / m * length;
}

int SnowScene::particleCount(double amount)
{
    // An amount of 0 still leaves 18 particles, and 50 gives 55.5, cut to 55. A result below 1 or
    // not finite gives none.
    const double n = amount * 0.75 + 18;
    if (!std::isfinite(n) || n < 1)
        return 0;
    return int(std::trunc(n));
}

QList<SnowScene::Particle> SnowScene::particles(const QSizeF& size, double t, const QPointF& wind, double amount,
                                                bool near)
{
    QList<Particle> list;
    const int n = particleCount(amount);
    // Upward wind slows the fall and downward wind speeds it up: the factor is 0.5 at y 1 and 1.5
    // at y -1.
    const double f = 1 - 0.5 * wind.y();
    const double wide = size.width() + 24, high = size.height() + 16;
    for (int i = 0; i < n; ++i) {
        const int k = i + 1;
        // Depth and start place are fractional parts of multiples of fixed numbers, so a particle
        // gets the same ones in each frame and the particles spread without a random generator.
        // The first has depth 0.618 and belongs to the near half; each index falls into exactly
        // one half.
        const double d = frac(k * 0.6180339887);
        if ((d >= 0.5) != near)
            continue;
        const double x0 = frac(k * 0.7548776662), y0 = frac(k * 0.569840291);
        // Wind to the left makes the sum negative, and adding 1 brings it back into range. With x
        // wind -1 at 10 seconds, the first particle gets 0.755 - 1.303 = -0.548, so it stands at
        // 0.452.
        double px = frac(x0 + (0.05 + 0.13 * d) * wind.x() * t);
        if (px < 0)
            px += 1;
        const double sway = 0.012 * std::sin((d + 0.5) * t + k);
        double py = frac(y0 + (0.045 + 0.1 * d) * t * f);
        if (py < 0)
            py += 1;
        // The field is 12 points wider on each side and 8 taller at each end than the picture, so
        // particles wrap round out of sight. Nearer ones are larger and more opaque: radius runs
        // from 0.8 to 3.4 and alpha from 0.35 to 0.95 as depth goes from 0 to 1.
        list.append(Particle{.index = i,
                             .depth = d,
                             .at = QPointF((px + sway) * wide - 12, py * high - 8),
                             .radius = 0.8 + 2.6 * d * d,
                             .angle = (d + 0.4) * t + k,
                             .alpha = 0.35 + 0.6 * d});
    }
    return list;
}

double SnowScene::ridge(double x, double width, double offset, double base, double height, Wave a, Wave b)
{
    const double angle = 2 * pi * (x + offset) / width;
    // Two sines of at most 1 keep the bracket between 0 and 1, so the line stays between base -
    // height and base. Smaller y is higher up. The width must not be zero.
    return base - height * (0.5 + 0.25 * (std::sin(a.frequency * angle + a.phase) + std::sin(b.frequency * angle + b.phase)));
}

double SnowScene::now()
{
    // Wrapping at an hour keeps the time small, so the sines and fractions computed from it stay
    // precise.
    return std::fmod(previewSeconds(), 3600);
}

void SnowScene::draw(QPainter& painter, const QSizeF& size, double t, const Inputs& inputs)
{
    const double w = size.width(), h = size.height();
    if (w <= 0 || h <= 0)
        return;
    // The sideways wind shifts the layers by different amounts, which gives depth: 3 points for
    // the moon and far hills, 6 for the near hills and 11 for the snow bank. Painting goes from
    // back to front.
    const double dx = inputs.wind.x();
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);

    QLinearGradient sky(0, 0, 0, h);
    const auto& colors = FlakeArt::sky();
    for (std::size_t i = 0; i < colors.size(); ++i)
        sky.setColorAt(qreal(i) / qreal(colors.size() - 1), colors[i]);
    painter.fillRect(QRectF(0, 0, w, h), sky);

    for (int i = 0; i <= 25; ++i) {
        const double c = i + 0.5;
        const double x = frac(c * 0.7548776662) * w, y = frac(c * 0.569840291) * h * 0.55;
        // Each star has its own phase and one of three speeds, and its opacity swings between 0.05
        // and 0.45.
        const double alpha = 0.25 + 0.2 * std::sin((std::fmod(c, 3) * 0.3 + 0.6) * t + c);
        painter.setBrush(white(alpha));
        painter.drawEllipse(QRectF(x, y, 1.4, 1.4));
    }

    const double mx = w - 58 - 3 * dx;
    QRadialGradient halo(QPointF(mx, 46), 46, QPointF(mx, 46), 6);
    halo.setColorAt(0, white(0.22));
    halo.setColorAt(0.5, white(0.05));
    halo.setColorAt(1, white(0));
    painter.setBrush(halo);
    painter.drawEllipse(QRectF(mx - 46, 0, 92, 92));
    QRadialGradient disc(QPointF(mx - 3, 43), 14);
    disc.setColorAt(0, Qt::white);
    disc.setColorAt(1, moonRim);
    painter.setBrush(disc);
    painter.drawEllipse(QRectF(mx - 11, 35, 22, 22));

    // The far line lies between h - 64 and h - 34, the near one between h - 44 and h - 18, and the
    // bank between h - 18 and h - 2.
    const Ridge far{40 + 3 * dx, h - 34, 30, {1.3, 0.4}, {2.9, 2.1}};
    painter.fillPath(far.path(size), farHills);
    fall(painter, size, t, inputs, false);

    const Ridge near{120 + 6 * dx, h - 18, 26, {1.1, 2.6}, {2.3, 0.7}};
    QLinearGradient hills(0, h - 50, 0, h);
    hills.setColorAt(0, nearHillsTop);
    hills.setColorAt(1, nearHillsBottom);
    painter.fillPath(near.path(size), hills);
    // Feet stand 3 points below the hill's edge, so nothing seems to float. Trees and cabin move
    // by -6 dx while the hill's offset grows by 6 dx; the two cancel, and each keeps its spot on
    // the slope whatever the wind.
    const auto ground = [&](double x) { return QPointF(x, near.at(x, w) + 3); };
    for (const auto& [at, tall] : {std::pair{0.1, 30.0}, {0.17, 22.0}, {0.9, 26.0}, {0.68, 18.0}})
        pine(painter, ground(at * w - 6 * dx), tall);
    const double cabinX = 0.27 * w - 6 * dx;
    cabin(painter, cabinX, ground(cabinX).y());
    // The near particles pass in front of trees and cabin, and the bank painted next covers them
    // at the bottom.
    fall(painter, size, t, inputs, true);

    const Ridge bank{260 + 11 * dx, h - 2, 16, {1.7, 1.2}, {3.6, 4}};
    QLinearGradient drift(0, h - 20, 0, h);
    drift.setColorAt(0, Qt::white);
    drift.setColorAt(1, snowBank);
    painter.fillPath(bank.path(size), drift);

    indicator(painter, size, t, inputs);
    painter.restore();
}

// --- Following the wind and the pointer --------------------------------------------------------------

void SnowScene::refresh()
{
    follow(stillSpring.response);
}

void SnowScene::setKind(Snow::Kind kind)
{
    if (std::exchange(kind_, kind) != kind)
        update();
}

void SnowScene::setAmount(double amount)
{
    if (std::exchange(amount_, amount) != amount)
        update();
}

void SnowScene::follow(double springResponse)
{
    const QPointF wind = wind_.get();
    const bool still = SnowScene::still(wind);
    const Spring spring{springResponse, 0.85};
    // The button moves only when the wind starts or ends. Starting from the current reset_, a
    // change during a move turns round without a jump.
    if (still != wasStill_) {
        wasStill_ = still;
        resetShown_ = !still;
        Motion::spring(this, "reset", spring, reset_, resetShown_ ? 1.0 : 0.0, [this](const QVariant& value) {
            reset_ = value.toReal();
            static_cast<ResetButton*>(resetButton_)->setShown(reset_);
        });
    }
    // The same rule as in setDragging(). Both compare with hintShown_, so whichever runs first
    // starts the move and the other leaves it alone.
    const bool hint = still && !dragging_;
    if (hint != hintShown_) {
        hintShown_ = hint;
        Motion::spring(this, "hint", spring, hint_, hint ? 1.0 : 0.0, [this](const QVariant& value) {
            hint_ = value.toReal();
            update();
        });
    }
    const QString percent = percentText(percentage(wind));
    if (percent != percent_->text()) {
        // The old number is read back from the shown text: from "35%" to 40 the digits roll up,
        // from "35%" to 30 down.
        const bool up = percentage(wind) > percent_->text().chopped(1).toInt();
        percent_->roll(percent, up ? DigitRoll::Direction::up : DigitRoll::Direction::down, stillSpring);
    }
    Accessibility::setValue(this, reading());
    // Needed even if nothing above changed, since the wind can turn while its percentage stays the
    // same.
    update();
}

void SnowScene::setDragging(bool dragging)
{
    if (dragging_ == dragging)
        return;
    dragging_ = dragging;
    Motion::easeOut(this, "dragging", 0.18, dragLit_, dragging ? 1.0 : 0.0, [this](const QVariant& value) {
        dragLit_ = value.toReal();
        update();
    });
    // The hint leaves while a drag holds and comes back after one that left no wind.
    const bool hint = isStill() && !dragging_;
    if (hint != hintShown_) {
        hintShown_ = hint;
        Motion::easeOut(this, "hint", 0.18, hint_, hint ? 1.0 : 0.0, [this](const QVariant& value) {
            hint_ = value.toReal();
            update();
        });
    }
}

void SnowScene::dragTo(const QPointF& position)
{
    // Comes before the wind is written, so the hint leaves by the drag's ease-out and follow()
    // finds it already on its way.
    setDragging(true);
    const QRectF area = picture();
    const QPointF next = windAt(position - area.topLeft(), area.size());
    const QPointF now = wind_.get();
    // Compares the parts exactly, because QPointF's own operator treats nearly equal points as the
    // same. An unchanged wind is not written again.
    if (next.x() != now.x() || next.y() != now.y())
        wind_.set(next);
    follow(stillSpring.response);
}

void SnowScene::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton || !picture().contains(event->position())) {
        // A press outside the picture or with another button is passed on to the parent widget. An
        // accepted one sets the wind at once, before any movement.
        event->ignore();
        return;
    }
    dragTo(event->position());
}

void SnowScene::mouseMoveEvent(QMouseEvent* event)
{
    // A drag may leave the picture: windAt() caps the length at 1, so only the direction still
    // changes out there.
    if (dragging_ && (event->buttons() & Qt::LeftButton))
        dragTo(event->position());
}

void SnowScene::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton || !dragging_)
        return;
    // Releasing keeps the last wind and only ends the highlight and, if the wind is zero, brings
    // the hint back.
    setDragging(false);
}

// --- Drawing -------------------------------------------------------------------------------------

bool SnowScene::isRunning() const
{
    return timeline_ && timeline_->isActive();
}

void SnowScene::followTimeline()
{
    // Only the picture is repainted on a tick; the glow round it does not depend on the time.
    keepTicking(timeline_, isVisible(), snowSceneFrameInterval, this, [this] { update(picture().toAlignedRect()); });
}

void SnowScene::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    followTimeline();
}

void SnowScene::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    followTimeline();
}

void SnowScene::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // The button is placed from the right edge, so it has to move whenever the width changes.
    placeReset();
}

void SnowScene::placeReset()
{
    const QRectF area = picture();
    resetButton_->move(int(std::round(area.right() - chipInset - resetButton_->width())),
                       int(std::round(area.top() + chipInset)));
}

QRectF SnowScene::chipRect() const
{
    const QRectF area = picture();
    const bool still = isStill();
    // Must choose the same fonts as paintChip(), or the capsule would not fit its text. The digit
    // roll also uses this rectangle to repaint while it moves.
    const QFont font = still ? stillFont() : percentFont();
    const qreal text = still ? QFontMetricsF(font).horizontalAdvance(reading())
                             : DigitRoll::width(percent_->text(), font);
    const qreal line = std::max(symbolSize, QFontMetricsF(font).height());
    return QRectF(area.left() + chipInset, area.top() + chipInset, 10 + symbolSize + 6 + text + 10, line + 10);
}

void SnowScene::paintChip(QPainter& painter, const QRectF&) const
{
    const QRectF chip = chipRect();
    paintChipGround(painter, chip);
    const QPointF wind = wind_.get();
    const bool still = isStill();
    const QRectF symbol(chip.left() + 10, chip.center().y() - symbolSize / 2, symbolSize, symbolSize);
    painter.save();
    painter.translate(symbol.center());
    // With x given first, atan2 measures clockwise from straight up, which fits an upward arrow
    // and the painter's clockwise rotation. Wind (1, 0) gives 90 degrees and points right; (0, -1)
    // gives 180 and points down.
    painter.rotate(still ? 0 : std::atan2(wind.x(), wind.y()) * 180 / pi);
    Glyphs::paint(painter, symbol.translated(-symbol.center()), readingSymbol(), tint_, 0.5);
    painter.restore();
    const QRectF text(symbol.right() + 6, chip.top(), chip.right() - 10 - symbol.right() - 6, chip.height());
    if (still) {
        painter.setFont(stillFont());
        painter.setPen(Qt::white);
        painter.drawText(text, Qt::AlignLeft | Qt::AlignVCenter, L("Still"));
    } else {
        percent_->paint(painter, text, percentFont(), Qt::white, Qt::AlignLeft);
    }
}

void SnowScene::paintHint(QPainter& painter, const QRectF& area) const
{
    if (hint_ <= 0)
        return;
    const QFont font = hintFont();
    const qreal line = QFontMetricsF(font).height();
    const QRectF box(area.left(), area.bottom() - 9 - line, area.width(), line);
    const QString text = L("Drag to set the wind");
    // A soft dark shadow a point below: the text in black, blurred once per pixel ratio and kept.
    const qreal ratio = painter.device() ? painter.device()->devicePixelRatioF() : 1.0;
    // The shadow is shared by all scenes and made again when the pixel ratio or the needed size
    // differs. The 6 spare points on each side hold the blur.
    static QImage shadow;
    const QSizeF room(QFontMetricsF(font).horizontalAdvance(text) + 12, line + 12);
    if (shadow.isNull() || shadow.devicePixelRatio() != ratio || shadow.size() != (room * ratio).toSize()) {
        shadow = QImage((room * ratio).toSize(), QImage::Format_ARGB32_Premultiplied);
        shadow.fill(Qt::transparent);
        {
            QPainter ink(&shadow);
            ink.setRenderHint(QPainter::TextAntialiasing);
            ink.scale(ratio, ratio);
            ink.setFont(font);
            ink.setPen(QColor::fromRgbF(0, 0, 0, 0.5f));
            ink.drawText(QRectF(QPointF(), room), Qt::AlignCenter, text);
        }
        blurAlpha(shadow, int(std::round(2 * ratio)));
        // Set only after the drawing: the painter above was scaled by hand, and an image that
        // already had the ratio would have been scaled twice.
        shadow.setDevicePixelRatio(ratio);
    }
    painter.setOpacity(std::clamp(hint_, 0.0, 1.0));
    painter.drawImage(QRectF(box.center() - QPointF(room.width() / 2, room.height() / 2 - 1), room), shadow);
    painter.setOpacity(1);
    painter.setFont(font);
    painter.setPen(white(0.75 * hint_));
    painter.drawText(box, Qt::AlignCenter, text);
}

void SnowScene::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF area = picture();
    if (area.isEmpty())
        return;
    const qreal lit = std::clamp(dragLit_, 0.0, 1.0);

    // The glows are drawn without a clip and before the picture, which then covers their inner
    // part. During a drag the weak tint glow cross-fades into the stronger one.
    paintGlow(painter, area, cornerRadius, QColor::fromRgbF(0, 0, 0, 0.35f), 6, QPointF(0, 4));
    if (lit < 1) {
        painter.setOpacity(1 - lit);
        paintGlow(painter, area, cornerRadius, faded(tint_, 0.18), 9, QPointF(0, 3));
    }
    if (lit > 0) {
        painter.setOpacity(lit);
        paintGlow(painter, area, cornerRadius, faded(tint_, 0.45), 14, QPointF(0, 3));
    }
    painter.setOpacity(1);

    painter.save();
    painter.setClipPath(continuousRect(area, cornerRadius));
    painter.save();
    // Moves the origin to the picture's corner for draw() alone. The chip and the hint work in
    // widget coordinates, so this is undone before them.
    painter.translate(area.topLeft());
    draw(painter, area.size(), now(), Inputs{wind_.get(), kind_, amount_, tint_});
    painter.restore();
    paintChip(painter, area);
    paintHint(painter, area);
    QLinearGradient sheen(area.topLeft(), QPointF(area.left(), area.center().y()));
    sheen.setColorAt(0, white(0.13));
    sheen.setColorAt(0.5, white(0.02));
    sheen.setColorAt(1, white(0));
    painter.fillRect(area, sheen);
    painter.restore();

    // The clip is gone by now. The middle of the rim brightens with a drag, from 0.35 to 0.9, and
    // the path is inset by half the pen to keep the line within the picture.
    QLinearGradient rim(area.topLeft(), area.bottomLeft());
    rim.setColorAt(0, white(0.45));
    rim.setColorAt(0.5, faded(tint_, 0.35 + 0.55 * lit));
    rim.setColorAt(1, white(0.06));
    painter.setBrush(Qt::NoBrush);
    painter.strokePath(continuousRect(area.adjusted(0.5, 0.5, -0.5, -0.5), cornerRadius - 0.5), QPen(rim, 1));
}

} // namespace tumblers
