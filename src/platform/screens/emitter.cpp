#include "platform/screens/emitter.h"

#include "support/clock.h"

#include <QPainter>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace tumblers::platform {

double mediaTime()
{
    return double(Clock::uptimeMs()) / 1000;
}

namespace {

// How far below the bottom edge a particle may be before it is dropped: half the largest image.
constexpr double bottomMargin = 40;

// Turns are drawn in steps of this many degrees.
constexpr double turnStep = 6;
constexpr int turnSteps = int(360 / turnStep);
// Sizes are drawn in whole pixels up to this many, and in steps of 5 % above.
constexpr int exactSizes = 16;
constexpr double sizeStep = 1.05;
// How many kilobytes of pictures each cell keeps, and the largest particle (in pixels) kept as one.
constexpr int spriteKilobytes = 4096;
constexpr double largestSprite = 512;
// New pictures made in one frame: a fresh layer with many sizes and turns makes them over its first
// frames instead of stalling the first, drawing the rest from the nearest turn kept of their size
// meanwhile (or in place, where none is).
constexpr int newSpritesPerFrame = 48;

int sizeBucket(double pixels)
{
    if (pixels <= exactSizes)
        return int(std::lround(pixels));
    return exactSizes + int(std::lround(std::log(pixels / exactSizes) / std::log(sizeStep)));
}

double bucketPixels(int bucket)
{
    return bucket <= exactSizes ? bucket : exactSizes * std::pow(sizeStep, bucket - exactSizes);
}

QImage emitterTinted(const EmitterCell& cell)
{
    if (cell.contents.isNull())
        return {};
    QImage image = cell.contents.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&image);
    painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
    painter.fillRect(image.rect(), QColor(cell.color.red(), cell.color.green(), cell.color.blue()));
    painter.end();
    return image;
}

} // namespace

EmitterLayer::EmitterLayer(quint32 seed)
    : random_(seed)
{
}

void EmitterLayer::setCells(std::vector<EmitterCell> cells)
{
    cells_ = std::move(cells);
    states_.assign(cells_.size(), {});
    for (std::size_t i = 0; i < cells_.size(); ++i) {
        states_[i].tinted = emitterTinted(cells_[i]);
        states_[i].sprites = std::make_shared<QCache<quint32, Sprite>>(spriteKilobytes);
    }
    particles_.clear();
    last_.reset();
}

const EmitterCell* EmitterLayer::cell(const QString& name) const
{
    const auto found = std::find_if(cells_.begin(), cells_.end(), [&](const EmitterCell& c) { return c.name == name; });
    return found == cells_.end() ? nullptr : &*found;
}

bool EmitterLayer::setValue(const QString& name, EmitterField field, double value)
{
    const auto found = std::find_if(cells_.begin(), cells_.end(), [&](const EmitterCell& c) { return c.name == name; });
    if (found == cells_.end())
        return false;
    switch (field) {
    case EmitterField::xAcceleration: found->xAcceleration = value; break;
    case EmitterField::yAcceleration: found->yAcceleration = value; break;
    case EmitterField::velocity: found->velocity = value; break;
    case EmitterField::emissionLongitude: found->emissionLongitude = value; break;
    case EmitterField::birthRate: found->birthRate = float(value); break;
    }
    return true;
}

void EmitterLayer::addSwing(Swing swing)
{
    swings_.push_back(std::move(swing));
}

double EmitterLayer::translationX(double media) const
{
    double sum = 0;
    for (const Swing& swing : swings_) {
        const double progress = (media - swing.start) / swing.duration;
        if (progress <= 0 || progress >= 1 || swing.values.size() < 2)
            continue;
        std::size_t k = 1;
        while (k + 1 < swing.keyTimes.size() && swing.keyTimes[k] < progress)
            ++k;
        const double t0 = swing.keyTimes[k - 1];
        const double t1 = swing.keyTimes[k];
        double local = (progress - t0) / (t1 - t0);
        // The first segment eases out, the later ones ease in and out.
        local = k == 1 ? 1 - (1 - local) * (1 - local) : local * local * (3 - 2 * local);
        sum += swing.values[k - 1] + (swing.values[k] - swing.values[k - 1]) * local;
    }
    return sum;
}

QPointF EmitterLayer::positionOf(const Particle& particle, double time) const
{
    const EmitterCell& cell = cells_[std::size_t(particle.cell)];
    const double age = time - particle.born;
    return particle.origin + particle.velocity * age
        + QPointF(cell.xAcceleration, cell.yAcceleration) * (0.5 * age * age);
}

void EmitterLayer::spawn(int index, double time)
{
    const EmitterCell& cell = cells_[std::size_t(index)];
    std::uniform_real_distribution<double> unit(-0.5, 0.5);
    const double angle = cell.emissionLongitude + cell.emissionRange * unit(random_);
    const double velocity = cell.velocity + 2 * cell.velocityRange * unit(random_);
    const double x = emitterPosition.x() + emitterWidth * unit(random_);
    Particle particle{
        .cell = index,
        .born = time,
        .origin = {x, emitterPosition.y()},
        .velocity = QPointF(std::cos(angle), std::sin(angle)) * velocity,
        .scale = std::max(0.0, cell.scale + 2 * cell.scaleRange * unit(random_)),
        // Born upright; only spin turns a particle.
        .angle = 0,
        .spin = cell.spin + 2 * cell.spinRange * unit(random_),
        .alpha = std::clamp(cell.color.alphaF() + 2 * cell.alphaRange * unit(random_), 0.0, 1.0),
    };
    particles_.push_back(particle);
}

void EmitterLayer::step(double media)
{
    const double time = layerTime(media);
    now_ = time;
    const double from = last_.value_or(0);
    if (time > from) {
        for (std::size_t i = 0; i < cells_.size(); ++i) {
            const double rate = double(cells_[i].birthRate) * double(birthRate);
            if (rate <= 0)
                continue;
            // Older than a lifetime would be retired at once: start no earlier than that.
            const double start = std::max(from, time - double(cells_[i].lifetime));
            double owed = states_[i].owed + rate * (time - start);
            const int count = int(owed);
            const double first = start + (1 - states_[i].owed) / rate;
            for (int k = 0; k < count; ++k)
                spawn(int(i), first + k / rate);
            states_[i].owed = owed - count;
        }
        last_ = time;
    }
    std::erase_if(swings_, [&](const Swing& swing) { return media >= swing.start + swing.duration; });
    const double floor = bounds.top() - bottomMargin;
    std::erase_if(particles_, [&](const Particle& particle) {
        return time - particle.born > double(cells_[std::size_t(particle.cell)].lifetime)
            || positionOf(particle, time).y() < floor;
    });
}

QList<QPointF> EmitterLayer::positions() const
{
    QList<QPointF> list;
    list.reserve(qsizetype(particles_.size()));
    for (const Particle& particle : particles_)
        list.append(positionOf(particle, now_));
    return list;
}

const EmitterLayer::Sprite& EmitterLayer::sprite(const CellState& state, int size, int turn) const
{
    const quint32 key = quint32(size) << 8 | quint32(turn);
    if (const Sprite* kept = state.sprites->object(key))
        return *kept;
    // Room for the image turned any way: its diagonal.
    const double scale = bucketPixels(size) / std::max(state.tinted.width(), state.tinted.height());
    const int side = int(std::ceil(std::hypot(state.tinted.width(), state.tinted.height()) * scale)) + 2;
    QImage image(side, side, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    {
        QPainter painter(&image);
        painter.setRenderHints(QPainter::SmoothPixmapTransform | QPainter::Antialiasing);
        painter.translate(side / 2.0, side / 2.0);
        painter.rotate(turn * turnStep);
        painter.scale(scale, scale);
        painter.drawImage(QPointF(-state.tinted.width() / 2.0, -state.tinted.height() / 2.0), state.tinted);
    }
    // Cut to the inked pixels: a frame clears, draws and sends only those.
    int left = side, top = side, right = -1, bottom = -1;
    for (int y = 0; y < side; ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < side; ++x) {
            if (qAlpha(row[x]) == 0)
                continue;
            left = std::min(left, x), right = std::max(right, x);
            top = std::min(top, y), bottom = std::max(bottom, y);
        }
    }
    auto* made = new Sprite;
    made->side = side;
    if (right >= left) {
        const QRect inked(QPoint(left, top), QPoint(right, bottom));
        made->picture = QPixmap::fromImage(inked.size() == image.size() ? std::move(image) : image.copy(inked));
        made->offset = inked.topLeft();
    }
    state.sprites->insert(key, made, std::max(1, made->picture.width() * made->picture.height() * 4 / 1024));
    return *made;
}

int EmitterLayer::nearestKeptTurn(const CellState& state, int size, int turn, int period)
{
    for (int away = 1; away <= period / 2; ++away) {
        for (const int near : {(turn + away) % period, (turn - away + period) % period}) {
            if (state.sprites->contains(quint32(size) << 8 | quint32(near)))
                return near;
        }
    }
    return -1;
}

void EmitterLayer::paint(QPainter& painter, double media) const
{
    const qreal ratio = painter.device() ? painter.device()->devicePixelRatioF() : 1.0;
    std::vector<EmitterDraw> draws;
    frame(media, ratio, draws);
    draw(painter, draws, ratio);
}

void EmitterLayer::frame(double media, qreal ratio, std::vector<EmitterDraw>& draws) const
{
    const double time = now_;
    const double shift = translationX(media);
    const double height = bounds.height();
    int newSprites = 0;
    for (const Particle& particle : particles_) {
        const CellState& state = states_[std::size_t(particle.cell)];
        if (state.tinted.isNull() || particle.alpha <= 0)
            continue;
        const double pixels =
            std::max(state.tinted.width(), state.tinted.height()) * particle.scale * ratio / state.tinted.devicePixelRatio();
        if (!(pixels >= 0.5) || !std::isfinite(pixels))
            continue;
        const QPointF at = positionOf(particle, time);
        const double x = at.x() + shift;
        const double y = height - at.y();
        const double degrees = -(particle.angle + particle.spin * (time - particle.born)) * 180 / std::numbers::pi;
        const int size = pixels > largestSprite ? 0 : sizeBucket(pixels);
        // A symmetric image turned by its period looks the same: keep only the turns within it.
        const int period = std::max(1, turnSteps / std::max(1, cells_[std::size_t(particle.cell)].symmetry));
        int turn = int(std::lround(degrees / turnStep)) % period;
        if (turn < 0)
            turn += period;
        bool fromPicture = size > 0 && state.sprites->contains(quint32(size) << 8 | quint32(turn));
        if (size > 0 && !fromPicture) {
            if (newSprites < newSpritesPerFrame) {
                ++newSprites;
                fromPicture = true;
            } else if (const int near = nearestKeptTurn(state, size, turn, period); near >= 0) {
                // Its picture waits for a later frame: the nearest turn kept of the same size stands in.
                turn = near;
                fromPicture = true;
            }
        }
        EmitterDraw& draw = draws.emplace_back();
        draw.opacity = particle.alpha;
        if (!fromPicture) {
            // Too large to keep, or no picture of its size is kept yet: drawn turned and scaled in place,
            // over the image's diagonal and a pixel of smoothing.
            const QSizeF extent = state.tinted.deviceIndependentSize();
            const double half = std::hypot(extent.width(), extent.height()) * particle.scale / 2 * ratio + 1;
            draw.image = state.tinted;
            draw.centre = {x, y};
            draw.degrees = degrees;
            draw.scale = particle.scale;
            draw.pixels = QRectF(x * ratio - half, y * ratio - half, 2 * half, 2 * half).toAlignedRect();
            continue;
        }
        const Sprite& picture = sprite(state, size, turn);
        if (picture.picture.isNull()) {
            draws.pop_back();
            continue;
        }
        // Placed on whole pixels, so that the same place paints the same pixels in every frame.
        const QPoint square(int(std::floor(x * ratio - picture.side / 2.0 + 0.5)),
                            int(std::floor(y * ratio - picture.side / 2.0 + 0.5)));
        draw.picture = picture.picture;
        draw.at = square + picture.offset;
        draw.pixels = QRect(draw.at, picture.picture.size());
    }
}

void EmitterLayer::draw(QPainter& painter, const std::vector<EmitterDraw>& draws, qreal ratio)
{
    const qreal opacity = painter.opacity();
    for (const EmitterDraw& draw : draws) {
        painter.setOpacity(opacity * draw.opacity);
        if (!draw.picture.isNull()) {
            // The picture's pixels land on the device's one for one.
            painter.drawPixmap(QRectF(QPointF(draw.at) / ratio, QSizeF(draw.picture.size()) / ratio), draw.picture,
                               QRectF(QPointF(), QSizeF(draw.picture.size())));
            continue;
        }
        painter.save();
        painter.translate(draw.centre);
        painter.rotate(draw.degrees);
        painter.scale(draw.scale, draw.scale);
        const QSizeF extent = draw.image.deviceIndependentSize();
        painter.drawImage(QPointF(-extent.width() / 2, -extent.height() / 2), draw.image);
        painter.restore();
    }
    painter.setOpacity(opacity);
}

} // namespace tumblers::platform
