#pragma once

#include <QColor>
#include <QCache>
#include <QImage>
#include <QList>
#include <QPixmap>
#include <QPointF>
#include <QRectF>
#include <QString>

#include <memory>
#include <optional>
#include <random>
#include <vector>

class QPainter;

namespace tumblers::platform {

// The seconds of the host's media clock, which layer times are counted in.
double mediaTime();

// One kind of particle an emitter makes. The birth rate is multiplied by the layer's; velocity,
// emission, scale, spin and colour are taken at birth, the accelerations act on particles in flight.
struct EmitterCell {
    QString name;
    QImage contents; // null: the particles draw nothing
    QColor color = Qt::white;
    float birthRate = 0;
    float lifetime = 60;
    double velocity = 0;
    double velocityRange = 0;
    double xAcceleration = 0;
    double yAcceleration = 0;
    double emissionLongitude = 0; // radians, 0 along +x, y up
    double emissionRange = 0;
    double scale = 1;
    double scaleRange = 0;
    double spin = 0; // radians per second
    double spinRange = 0;
    float alphaRange = 0;
    // The image looks the same turned by a full turn ÷ symmetry (6 for a six-armed crystal), so
    // fewer turned pictures of it are kept.
    int symmetry = 1;
};

// One particle as a frame draws it: a picture placed on whole device pixels or, for a particle too
// large to keep as a picture or whose picture is not made yet, the cell's image turned and scaled in
// place.
struct EmitterDraw {
    QPixmap picture; // null: drawn in place
    QPoint at; // the picture's top-left, in device pixels
    QImage image; // in place: the cell's image, drawn at `centre` (points) turned by `degrees`, scaled
    QPointF centre;
    double degrees = 0;
    double scale = 1;
    double opacity = 1;
    QRect pixels; // the device pixels it can ink
};

// The fields of a cell that can be written by name after it is placed.
enum class EmitterField { xAcceleration, yAcceleration, velocity, emissionLongitude, birthRate };

// A particle emitter along a line: the stand-in for the platform's emitter layer. Geometry is in
// the layer's own coordinates with y up (0 at the bottom edge). A particle's position is closed-form
// in its age, so a begin time in the past fills the layer at once. The layer's clock can be paused
// (speed 0 with the paused time as offset) and resumed where it stopped.
class EmitterLayer {
public:
    explicit EmitterLayer(quint32 seed = 1);

    QRectF bounds;
    QPointF emitterPosition;
    double emitterWidth = 0; // the line's length
    float birthRate = 1;

    // Layer time = (media time − beginTime) × speed + timeOffset.
    double beginTime = 0;
    double speed = 1;
    double timeOffset = 0;
    double layerTime(double media) const { return (media - beginTime) * speed + timeOffset; }

    const std::vector<EmitterCell>& cells() const { return cells_; }
    void setCells(std::vector<EmitterCell> cells);
    // Writes one field of the cell with that name; false when no cell has it.
    bool setValue(const QString& cell, EmitterField field, double value);
    const EmitterCell* cell(const QString& name) const;

    // An additive keyframe animation of the horizontal translation, timed on the media clock.
    struct Swing {
        double start = 0;
        double duration = 0;
        std::vector<double> values;
        std::vector<double> keyTimes;
    };
    void addSwing(Swing swing);
    // The sum of the running swings at that media time.
    double translationX(double media) const;
    int swings() const { return int(swings_.size()); }

    // Emits and retires particles up to the layer time of that media time. Particles that left
    // below the bottom edge, or lived out their lifetime, are dropped.
    void step(double media);
    int particleCount() const { return int(particles_.size()); }

    // Where each particle is, in the layer's coordinates with y up.
    QList<QPointF> positions() const;

    // Paints the particles into a painter whose y runs down from the layer's top edge.
    void paint(QPainter& painter, double media) const;
    // How each particle is drawn at the layer's time with a painter of that pixel ratio, appended to
    // `draws`; the pictures not made yet are made (a bounded number per call).
    void frame(double media, qreal ratio, std::vector<EmitterDraw>& draws) const;
    // Draws them in order, into a painter of that pixel ratio whose y runs down from the top edge.
    static void draw(QPainter& painter, const std::vector<EmitterDraw>& draws, qreal ratio);

private:
    struct Particle {
        int cell;
        double born;
        QPointF origin;
        QPointF velocity;
        double scale;
        double angle;
        double spin;
        double alpha;
    };
    // A turned and scaled picture of a cell's image, cut to the pixels it inks; `offset` is where
    // that cut starts within the square the image was turned in.
    struct Sprite {
        QPixmap picture;
        QPoint offset;
        int side = 0;
    };
    struct CellState {
        QImage tinted;
        double owed = 0; // the fraction of a particle carried to the next step
        // The tinted image drawn at each size step and turn step, made when first needed and kept
        // up to a bound, so that a frame mostly copies pictures into place.
        std::shared_ptr<QCache<quint32, Sprite>> sprites;
    };
    const Sprite& sprite(const CellState& state, int size, int turn) const;
    // The kept turn of that size nearest to `turn` (of `period` turns); -1 when none is kept.
    static int nearestKeptTurn(const CellState& state, int size, int turn, int period);

    QPointF positionOf(const Particle& particle, double time) const;
    void spawn(int cell, double time);

    std::vector<EmitterCell> cells_;
    std::vector<CellState> states_;
    std::vector<Particle> particles_;
    std::vector<Swing> swings_;
    std::optional<double> last_;
    double now_ = 0;
    std::mt19937 random_;
};

} // namespace tumblers::platform
