#pragma once

#include <QObject>

namespace tumblers {

// A spotlight round the pointer. So far only its settings and whether it shows.
class Spotlight : public QObject {
    Q_OBJECT
public:
    enum class Shape { circle, square, rectangle, band };
    Q_ENUM(Shape)
    enum class Size { small, medium, large };
    Q_ENUM(Size)
    enum class Dim { light, medium, dark };
    Q_ENUM(Dim)

    using QObject::QObject;

    Shape shape() const { return shape_; }
    void setShape(Shape shape);
    Size size() const { return size_; }
    void setSize(Size size);
    Dim dim() const { return dim_; }
    void setDim(Dim dim);

    // The opacity of the spotlight's windows for the dim.
    static double opacity(Dim dim);

    void show();
    void hide();
    bool isShown() const { return shown_; }

private:
    Shape shape_ = Shape::circle;
    Size size_ = Size::medium;
    Dim dim_ = Dim::medium;
    bool shown_ = false;
};

} // namespace tumblers
