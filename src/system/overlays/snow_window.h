#pragma once

#include "platform/screens/effect_window.h"
#include "platform/screens/emitter.h"
#include "platform/screens/screens.h"
#include "system/overlays/snow.h"

#include <QObject>
#include <QPointer>
#include <QPolygonF>

#include <vector>

namespace tumblers {

// The snow over one screen: a click-through window left out of captures, with a far and a near
// emitter and, for kinds that drift, a pile along the bottom edge that grows slowly. The window's
// clock pauses while it is wholly covered and goes on where it stopped. What it looks like is the
// views' (SnowWindows); the state and the motion are here. Main actor.
class SnowWindow : public QObject {
    Q_OBJECT
public:
    // One emitter cell and how it takes the wind.
    struct Flake {
        QString name;
        bool near = false;
        platform::EmitterCell cell;
        double speed = 0;   // velocity in still air
        double gravity = 0; // vertical acceleration in still air (negative: down)
        double drift = 0;   // horizontal acceleration in still air
        double push = 0;    // horizontal acceleration per unit of sideways wind
    };

    // The pile: its outline in points (y up from the bottom edge), 26 pt high at most, and its growth.
    struct Pile {
        QPolygonF outline;
        double growStart = 0; // window time
        double growSeconds = 0;
        // The vertical scale at that window time: 0.02 to 1, easing out.
        double scaleAt(double time) const;
    };
    static constexpr double pileHeight = 26;

    SnowWindow(const platform::ScreenInfo& screen, Snow::Place place, Snow::Kind kind, float thickness,
               double driftSeconds, QPointF wind);
    ~SnowWindow() override;

    platform::EffectWindow& window() const { return *window_; }
    Snow::Kind kind() const { return kind_; }

    double screenWidth = 0;
    float thickness = 0;
    QPointF wind;
    platform::EmitterLayer far;
    platform::EmitterLayer near;
    std::optional<Pile> pile;
    std::vector<Flake> farFlakes;
    std::vector<Flake> nearFlakes;

    // Both emitters' birth rate: screen width ÷ 1000 × thickness ÷ 10.
    void applyBirthRate();
    // Aims both emitters and every cell from `wind`.
    void applyWind();
    // A passing sideways push of both layers; strength −1…1, negative to the left.
    void gust(double strength);
    // Pauses or resumes the clock after the window was covered or uncovered.
    void occlusionChanged();

    // The window's own clock: stands still while paused.
    double time() const { return time(platform::mediaTime()); }
    double time(double media) const { return (media - beginTime_) * speed_ + timeOffset_; }
    bool isPaused() const { return speed_ == 0; }

    static std::vector<Flake> flakes(Snow::Kind kind);
    static Pile pileFor(double width, double seconds, double start, std::mt19937& random);

Q_SIGNALS:
    // The clock stopped or went on.
    void pausedChanged();

private:
    Snow::Kind kind_;
    QPointer<platform::EffectWindow> window_;
    double beginTime_ = 0;
    double speed_ = 1;
    double timeOffset_ = 0;
};

} // namespace tumblers
