#pragma once

#include "support/look.h"

#include <QImage>
#include <QWidget>

#include <functional>

class QPainter;
class QRectF;

namespace tumblers {

// A swatch of a look that fills its bounds; the container clips it to its shape. Colours and gradients
// show at once; meshes, the wallpaper and pictures show their fallback colour until their small
// image (224 × 140 pixels, shared through the look cache) is rendered, after the swatch shows.
class LookPreview : public QWidget {
    Q_OBJECT
public:
    explicit LookPreview(const Look& look, QWidget* parent = nullptr);

    const Look& look() const { return look_; }
    // A different look: a colour or gradient clears the image at once; another image look keeps
    // the old image until its own is rendered.
    void setLook(const Look& look);
    const QImage& image() const { return image_; }

    // The size every swatch image is rendered at, in pixels.
    static constexpr QSize imageSize{224, 140};

    // Paints the look into `rect` with an image already rendered (none: the fallback colour).
    static void paint(QPainter& painter, const QRectF& rect, const Look& look, const QImage& image);
    // Paints the look with its swatch image when the cache holds it; never renders.
    static void paint(QPainter& painter, const QRectF& rect, const Look& look);
    // Whether that paints the look whole: it needs no image, or the cache holds its image.
    static bool isReady(const Look& look);
    // Renders the swatch image of the look after this turn of the event loop, then calls `done`
    // with `context` alive; nothing for colours and gradients.
    static void prepare(const Look& look, QObject* context, std::function<void(const QImage&)> done);

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void load();

    Look look_;
    QImage image_;
    quint64 generation_ = 0;
};

} // namespace tumblers
