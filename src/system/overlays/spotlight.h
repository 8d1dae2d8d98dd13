#pragma once

#include "platform/screens/effect_window.h"
#include "platform/screens/screens.h"

#include <QImage>
#include <QList>
#include <QMetaObject>
#include <QObject>
#include <QPointer>

#include <array>
#include <memory>

namespace tumblers {

class SpotlightWindow;

// A spotlight round the pointer: every screen is dimmed except a soft-edged hole that follows the
// pointer. It shows in recordings and shares. On exactly while it has windows. Main actor.
class Spotlight : public QObject {
    Q_OBJECT
public:
    enum class Shape { circle, square, rectangle, band };
    Q_ENUM(Shape)
    enum class Size { small, medium, large };
    Q_ENUM(Size)
    enum class Dim { light, medium, dark };
    Q_ENUM(Dim)

    explicit Spotlight(QObject* parent = nullptr);
    ~Spotlight() override;

    Shape shape() const { return shape_; }
    // Redraws every hole and places it again.
    void setShape(Shape shape);
    Size size() const { return size_; }
    void setSize(Size size);
    Dim dim() const { return dim_; }
    // Sets every window's alpha at once.
    void setDim(Dim dim);

    // The opacity of the spotlight's windows for the dim.
    static double opacity(Dim dim);
    // The hole's base length for a size, its feather (0.17 × base) and margin (4 × feather).
    static double base(Size size);
    static double feather(Size size) { return 0.17 * base(size); }
    static double margin(Size size) { return 4 * feather(size); }

    void show();
    void hide();
    bool isShown() const { return !windows_.isEmpty(); }
    const QList<SpotlightWindow*>& windows() const { return windows_; }
    int monitorCount() const { return int(monitors_.size()); }
    // Moves every hole to the middle of the cursor's image at the pointer.
    void follow();

private:
    void build();
    void rebuild();

    Shape shape_ = Shape::circle;
    Size size_ = Size::medium;
    Dim dim_ = Dim::medium;
    QList<SpotlightWindow*> windows_;
    QList<quint64> monitors_;
    QMetaObject::Connection screensObserver_;
};

// One screen's dimming: four black strips round a black layer with a soft transparent opening.
// Geometry is in the window's points with y up from its bottom edge.
class SpotlightWindow : public QObject {
    Q_OBJECT
public:
    SpotlightWindow(const platform::ScreenInfo& screen, Spotlight::Shape shape, Spotlight::Size size);
    ~SpotlightWindow() override;

    platform::EffectWindow& window() const { return *window_; }
    Spotlight::Shape shape() const { return shape_; }
    double scale() const { return scale_; }

    // Paints the hole image for the shape and size.
    void draw(Spotlight::Shape shape, Spotlight::Size size);
    // Centres the hole at a point of the global screen space.
    void place(QPointF point);

    const QImage& holeImage() const { return hole_; }
    QRectF holeFrame() const { return holeFrame_; }
    bool holeVisible() const { return holeVisible_; }
    // Below, above, left and right of the hole.
    const std::array<QRectF, 4>& strips() const { return strips_; }
    QSizeF bounds() const { return window_->frame().size(); }

Q_SIGNALS:
    void changed();

private:
    QPointer<platform::EffectWindow> window_;
    Spotlight::Shape shape_;
    double scale_ = 1;
    QImage hole_;
    QSizeF holeSize_;
    QRectF holeFrame_;
    bool holeVisible_ = false;
    std::array<QRectF, 4> strips_;
};

// What the spotlight shows in its windows; the views fill them, installed at launch.
class SpotlightWindows {
public:
    virtual ~SpotlightWindows() = default;
    virtual void showSpotlight(SpotlightWindow& window) = 0;

    static SpotlightWindows* installed();
    static void install(std::unique_ptr<SpotlightWindows> windows);
};

} // namespace tumblers
