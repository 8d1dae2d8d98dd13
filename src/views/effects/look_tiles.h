#pragma once

#include "support/look.h"
#include "views/kit/binding.h"
#include "views/kit/buttons.h"

#include <QImage>
#include <QWidget>

#include <optional>

class QLabel;
class QSlider;

namespace tumblers {

// What the picker's tiles share: a rounded tile that calls `clicked` once per click, a selection
// ring (the tint, 2 points, when selected; else the primary colour at 0.12, 0.4 while hovered) and,
// for the small tiles, a growth to 1.06 while hovered and not selected.
class PickTile : public KitButton {
    Q_OBJECT
public:
    bool isSelected() const { return selected_; }
    void setSelected(bool selected);
    // The tile's scale now: 1.06 at full hover for a growing tile that is not selected.
    qreal scale() const;
    qreal radius() const { return radius_; }

protected:
    PickTile(qreal radius, bool grows, bool ring, const QColor& tint, QWidget* parent);
    void paintEvent(QPaintEvent* event) override;
    bool hitButton(const QPoint& pos) const override;
    // Draws the content into the tile's rectangle; the painter is clipped to the tile's shape.
    virtual void paintContent(QPainter& painter, const QRectF& rect) = 0;

    QColor tint_;

private:
    qreal radius_;
    bool grows_;
    bool ring_;
    bool selected_ = false;
};

// A preset, saved or custom look: its swatch, `height` points tall.
class LookTile : public PickTile {
    Q_OBJECT
public:
    LookTile(const Look& look, const QString& name, bool selected, const QColor& tint, qreal height,
             QWidget* parent = nullptr);
    const Look& look() const { return look_; }
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return QSize(10, int(height_)); }

protected:
    void paintContent(QPainter& painter, const QRectF& rect) override;
    void showEvent(QShowEvent* event) override;

private:
    Look look_;
    qreal height_;
    QImage image_;
};

// Opens the colour mixer: the custom colour flat, else a colour wheel, under "plus" (or
// "slider.horizontal.3" while the mixer is open).
class MixTile : public PickTile {
    Q_OBJECT
public:
    MixTile(std::optional<RGB> current, bool selected, const QColor& tint, QWidget* parent = nullptr);
    void setCurrent(std::optional<RGB> current);
    std::optional<RGB> current() const { return current_; }
    QString symbol() const;
    QSize sizeHint() const override { return QSize(44, 30); }

protected:
    void paintContent(QPainter& painter, const QRectF& rect) override;

private:
    std::optional<RGB> current_;
};

// One end of a gradient, 36 × 36 points.
class Well : public PickTile {
    Q_OBJECT
public:
    Well(const RGB& rgb, bool selected, const QColor& tint, QWidget* parent = nullptr);
    void setRGB(const RGB& rgb);
    const RGB& rgb() const { return rgb_; }
    QSize sizeHint() const override { return QSize(36, 36); }

protected:
    void paintContent(QPainter& painter, const QRectF& rect) override;

private:
    RGB rgb_;
};

// The wallpaper or a picture file: its swatch with a caption at the bottom.
class PictureTile : public PickTile {
    Q_OBJECT
public:
    PictureTile(const Look& look, const QString& title, const QString& symbol, bool selected, const QColor& tint,
                QWidget* parent = nullptr);
    const Look& look() const { return look_; }
    // Another blur or dim: the old image shows until the new one is rendered.
    void setLook(const Look& look);
    QString title() const { return title_; }

protected:
    void paintContent(QPainter& painter, const QRectF& rect) override;
    void showEvent(QShowEvent* event) override;

private:
    void load();

    Look look_;
    QString title_;
    QString symbol_;
    QImage image_;
    quint64 generation_ = 0;
};

// Opens the picture chooser: "photo.badge.plus" over "Choose…" in a dashed frame.
class ChooseTile : public PickTile {
    Q_OBJECT
public:
    explicit ChooseTile(QWidget* parent = nullptr);

protected:
    void paintContent(QPainter& painter, const QRectF& rect) override;
    void paintEvent(QPaintEvent* event) override;
};

// Sets a gradient's direction in steps of 15 degrees: 0 right, 90 down.
class AngleDial : public QWidget {
    Q_OBJECT
public:
    AngleDial(Binding<int> angle, const QColor& tint, QWidget* parent = nullptr);
    // The angle a press at `point` (the dial's own coordinates) gives.
    static int angleAt(const QPointF& point);
    // The angle of a direction in degrees, to the nearest step.
    static int snapped(double degrees);
    void refresh() { update(); }
    QSize sizeHint() const override { return QSize(36, 36); }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    Binding<int> angle_;
    QColor tint_;
};

// A label, a slider from 0 to 100 in steps of 5 and the value as "37%".
class SliderRow : public QWidget {
    Q_OBJECT
public:
    SliderRow(const QString& label, Binding<double> value, const QColor& tint, QWidget* parent = nullptr);
    void refresh();
    QString valueText() const;
    QSlider* slider() const { return slider_; }

private:
    Binding<double> value_;
    QSlider* slider_ = nullptr;
    QLabel* text_ = nullptr;
};

} // namespace tumblers
