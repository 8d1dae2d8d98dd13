/*
 * Drives the snow on one screen: it picks the flakes for a kind, sorts them into a far and a near
 * emitter layer, shapes the pile and sets up the click-through window. The constructor does all
 * this, then hands the object to the installed views. Thickness and wind are plain fields, so a
 * caller changes one and then calls applyBirthRate() or applyWind() to carry it into the layers.
 * Layer start, pile growth and gusts are timed on the window's own clock, which occlusionChanged()
 * halts while the window is covered.
 */
#include "system/overlays/snow_window.h"

#include "system/overlays/snow_windows.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace tumblers {

using platform::EffectWindow;
using platform::EmitterCell;
using platform::EmitterField;

namespace {

constexpr double pi = std::numbers::pi;
// Above the top edge, where the flakes are born.
constexpr double lineAbove = 20;
// Can join all spaces, stationary, ignored by the window cycle.
constexpr quint64 snowBehavior = 0x51;
// Flakes are born this long before the window shows, so it opens full.
constexpr double preRoll = 40;

// flakes() fills this by position, so the order of the fields matters. The image is a reference
// because flake() tells the shapes apart by address; a copy of the crystal would get no symmetry.
struct CellSpec {
    const char* name;
    bool near;
    const QImage& image;
    QColor color;
    float birthRate;
    double velocity, velocityRange, gravity, drift, scale, scaleRange, spin, spinRange, emissionRange, push;
};

// Keeps speed, gravity, drift and push beside the finished cell as still-air values, from which
// applyWind() works out the cell's motion afresh.
SnowWindow::Flake flake(const CellSpec& spec)
{
    EmitterCell cell;
    cell.name = QString::fromLatin1(spec.name);
    cell.contents = spec.image;
    cell.color = spec.color;
    cell.birthRate = spec.birthRate;
    cell.lifetime = 60;
    cell.velocity = spec.velocity;
    cell.velocityRange = spec.velocityRange;
    cell.yAcceleration = spec.gravity;
    cell.xAcceleration = spec.drift;
    // With y running up, minus a quarter turn points straight down.
    cell.emissionLongitude = -pi / 2;
    cell.emissionRange = spec.emissionRange;
    cell.scale = spec.scale;
    cell.scaleRange = spec.scaleRange;
    cell.spin = spec.spin;
    cell.spinRange = spec.spinRange;
    cell.alphaRange = 0.25f;
    // The crystal has six arms, the star four points, the slip two ends alike.
    if (&spec.image == &Snow::crystal())
        cell.symmetry = 6;
    else if (&spec.image == &Snow::star())
        cell.symmetry = 4;
    else if (&spec.image == &Snow::paper())
        cell.symmetry = 2;
    return {cell.name, spec.near, cell, spec.velocity, spec.gravity, spec.drift, spec.push};
}

QColor white(double alpha)
{
    return QColor::fromRgbF(1, 1, 1, float(alpha));
}

} // namespace

double SnowWindow::Pile::scaleAt(double time) const
{
    // No growing time means a full pile at once, and keeps the division below from meeting zero.
    if (growSeconds <= 0)
        return 1;
    // Times before the start count as 0 and times past the end as 1. Halfway, eased is 1 - 0.25 =
    // 0.75 and the scale 0.02 + 0.735 = 0.755.
    const double progress = std::clamp((time - growStart) / growSeconds, 0.0, 1.0);
    const double eased = 1 - (1 - progress) * (1 - progress);
    return 0.02 + 0.98 * eased;
}

std::vector<SnowWindow::Flake> SnowWindow::flakes(Snow::Kind kind)
{
    const double cone = pi / 10;
    switch (kind) {
    case Snow::Kind::snow:
        return {flake({"far", false, Snow::dot(), white(0.5), 6, 30, 10, -2, 1.5, 0.12, 0.05, 0, 0, cone, 3}),
                flake({"middle", true, Snow::dot(), white(0.85), 3, 58, 20, -5, 3, 0.28, 0.1, 0, 0, cone, 6}),
                flake({"crystal", true, Snow::crystal(), white(0.92), 1, 72, 18, -6, 4, 0.34, 0.1, 0, 1.4, cone, 9})};
    case Snow::Kind::flakes:
        return {flake({"far", false, Snow::crystal(), white(0.5), 6, 28, 10, -2, 1.5, 0.1, 0.03, 0, 0.6, cone, 3}),
                flake({"middle", true, Snow::crystal(), white(0.8), 3, 52, 18, -4, 3, 0.2, 0.06, 0, 1.0, cone, 6}),
                flake({"near", true, Snow::crystal(), white(0.95), 1, 68, 18, -6, 4, 0.4, 0.12, 0, 1.4, cone, 9})};
    case Snow::Kind::stars:
        return {flake({"far", false, Snow::dot(), white(0.55), 6, 22, 8, -1.5, 1, 0.1, 0.04, 0, 0, cone, 3}),
                flake({"middle", true, Snow::star(), QColor::fromRgbF(1, 0.88f, 0.55f, 0.9f), 2.4f, 40, 14, -3, 2, 0.22,
                       0.08, 0, 0.8, cone, 6}),
                flake({"near", true, Snow::star(), white(0.95), 0.8f, 52, 14, -4, 3, 0.42, 0.1, 0, 0.8, cone, 9})};
    case Snow::Kind::confetti: {
        // Two cells per colour, numbered because applyWind() addresses cells by name. flake()
        // copies the name into a QString, so the byte arrays may go at the end of each turn.
        std::vector<Flake> list;
        for (int i = 0; i < int(Snow::confettiColors().size()); ++i) {
            const QColor color = Snow::confettiColors()[std::size_t(i)];
            QColor faint = color;
            faint.setAlphaF(0.75f);
            const QByteArray far = "far" + QByteArray::number(i);
            const QByteArray near = "near" + QByteArray::number(i);
            list.push_back(flake({far.constData(), false, Snow::paper(), faint, 1.2f, 60, 20, -8, 1.5, 0.24, 0.06, 2, 4,
                                  pi / 6, 5}));
            list.push_back(
                flake({near.constData(), true, Snow::paper(), color, 0.9f, 100, 30, -14, 2.5, 0.46, 0.12, 3, 5, pi / 5, 9}));
        }
        return list;
    }
    }
    return {};
}

SnowWindow::Pile SnowWindow::pileFor(double width, double seconds, double start, std::mt19937& random)
{
    std::uniform_real_distribution<double> phase(0, 2 * pi);
    // Drawn one after the other, so a seeded source gives the same outline again.
    const double p1 = phase(random), p2 = phase(random), p3 = phase(random);
    QPolygonF outline;
    outline << QPointF(0, 0);
    // A point every 6 pt: a width of 1440 gives n = 240 and 241 points along the top, between the
    // two corners on the bottom edge.
    const int n = int(width / 6);
    for (int i = 0; i <= n; ++i) {
        const double x = std::min(6.0 * i, width);
        const double t = x / width * 2 * pi;
        // The three waves add at most 0.42 either way, so u lies between 0.13 and 0.97. It is held
        // to 0.15 and 0.95, which makes the pile 3.9 to 24.7 pt high.
        const double u = 0.55 + 0.22 * std::sin(1.5 * t + p1) + 0.13 * std::sin(4 * t + p2) + 0.07 * std::sin(11 * t + p3);
        outline << QPointF(x, u <= 0.15 ? 3.9 : std::min(u, 0.95) * pileHeight);
    }
    outline << QPointF(width, 0);
    return {outline, start, seconds};
}

// The two layer seeds are drawn before the pile's phases, so changing the order of members or
// steps changes what a seeded run looks like.
SnowWindow::SnowWindow(const platform::ScreenInfo& screen, Snow::Place place, Snow::Kind kind, float thickness,
                       double driftSeconds, QPointF wind)
    : screenWidth(screen.frame.width())
    , thickness(thickness)
    , wind(wind)
    , far(quint32(Snow::random()()))
    , near(quint32(Snow::random()()))
    , kind_(kind)
    , window_(new EffectWindow(screen.frame))
{
    for (Flake& one : flakes(kind))
        (one.near ? nearFlakes : farFlakes).push_back(std::move(one));

    window_->setLevel(place == Snow::Place::windows
                          ? EffectWindow::levelForKey(platform::WindowLevelKey::dock) + 1
                          : EffectWindow::levelForKey(platform::WindowLevelKey::desktopIcon) + 2);
    window_->setOpaque(false);
    window_->setBackgroundColor(Qt::transparent);
    window_->setHasShadow(false);
    window_->setIgnoresMouseEvents(true);
    window_->setSharingType(0);
    window_->setCollectionBehavior(snowBehavior);

    // beginTime_ is still 0 and the speed 1, so the window's clock starts out equal to the media
    // time.
    const double now = time();
    const QRectF bounds(0, 0, screen.frame.width(), screen.frame.height());
    if (Snow::drifts(kind))
        pile = pileFor(bounds.width(), driftSeconds, now, Snow::random());
    for (auto [layer, list] : {std::pair{&far, &farFlakes}, std::pair{&near, &nearFlakes}}) {
        layer->bounds = bounds;
        layer->emitterWidth = 1.3 * bounds.width();
        layer->emitterPosition = {0.5 * bounds.width(), bounds.height() + lineAbove};
        std::vector<EmitterCell> cells;
        for (const Flake& one : *list)
            cells.push_back(one.cell);
        // The cells have to be in place before applyWind(), which sets their values by name.
        layer->setCells(std::move(cells));
        layer->beginTime = now - preRoll;
    }
    applyBirthRate();
    applyWind();

    connect(window_, &EffectWindow::occlusionStateChanged, this, &SnowWindow::occlusionChanged);
    // Comes last, so the views find the layers, the flakes and the pile complete.
    if (SnowWindows* windows = SnowWindows::installed())
        windows->showSnow(*this);
}

SnowWindow::~SnowWindow()
{
    if (window_) {
        window_->close();
        delete window_.data();
    }
}

void SnowWindow::applyBirthRate()
{
    // A 1440 pt wide screen at thickness 10 gives 1.44 × 10 / 10 = 1.44.
    const float rate = float(screenWidth / 1000) * thickness / 10;
    far.birthRate = rate;
    near.birthRate = rate;
}

void SnowWindow::applyWind()
{
    const double width = window_ ? window_->frame().width() : screenWidth;
    const double height = window_ ? window_->frame().height() : far.bounds.height();
    const double wx = std::clamp(wind.x(), -1.0, 1.0);
    // Upward wind slows the fall and downward wind hastens it: y = 1 gives 0.5, y = 0 gives 1, and
    // y = -1 or less gives 1.5.
    const double s = wind.y() < -1 ? 1.5 : 1 - 0.5 * std::min(wind.y(), 1.0);
    for (platform::EmitterLayer* layer : {&far, &near}) {
        // Shifts the birth line against the wind and widens it, so flakes blown sideways still
        // reach the whole width. Still air spans -0.15 to 1.15 widths; wx = 1 centres it at 0.18
        // with a width of 2, from -0.82 to 1.18.
        layer->emitterPosition = {(0.5 - 0.32 * wx) * width, height + lineAbove};
        layer->emitterWidth = (1.3 + 0.7 * std::abs(wx)) * width;
    }
    // Every value starts from the flake's still-air figures, not from the layer's present ones, so
    // repeated calls don't add up.
    for (auto [layer, list] : {std::pair{&far, &farFlakes}, std::pair{&near, &nearFlakes}}) {
        for (const Flake& one : *list) {
            layer->setValue(one.name, EmitterField::xAcceleration, one.push * wx + one.drift);
            layer->setValue(one.name, EmitterField::yAcceleration, one.gravity * s);
            layer->setValue(one.name, EmitterField::velocity, one.speed * s);
            layer->setValue(one.name, EmitterField::emissionLongitude, 0.2 * wx - pi / 2);
        }
    }
}

// The near layer is pushed harder and for a shorter time than the far one, which adds depth. Each
// push rises to its peak at 0.15 of its length, 0.48 s for the far layer, and then dies away. The
// strength is not clamped here.
void SnowWindow::gust(double strength)
{
    const double now = time();
    far.addSwing({now, 3.2, {0, 40 * strength, 0}, {0, 0.15, 1}});
    near.addSwing({now, 2.6, {0, 110 * strength, 0}, {0, 0.15, 1}});
}

void SnowWindow::occlusionChanged()
{
    if (!window_)
        return;
    const double media = platform::mediaTime();
    // Resuming moves beginTime_ so that the clock goes on from the held time: paused at 100 and
    // uncovered at media time 130, it becomes 30, and time() is 100 again. The speed checks make a
    // repeated notice do nothing.
    if (window_->isOcclusionVisible() && speed_ == 0) {
        const double paused = timeOffset_;
        speed_ = 1;
        timeOffset_ = 0;
        beginTime_ = media - paused;
        Q_EMIT pausedChanged();
    } else if (!window_->isOcclusionVisible() && speed_ != 0) {
        // Read the time before the speed drops to 0; afterwards time() would return only the old
        // offset.
        timeOffset_ = time(media);
        speed_ = 0;
        Q_EMIT pausedChanged();
    }
}

} // namespace tumblers
