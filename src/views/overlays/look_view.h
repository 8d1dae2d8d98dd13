#pragma once

#include "platform/screens/screens.h"
#include "support/look.h"

#include <QImage>
#include <QWidget>

#include <optional>

namespace tumblers {

// Shows a look filling its bounds: colours and gradients painted as they are, meshes and pictures as
// an image rendered once for its screen at the size it was made with and scaled to fill afterwards.
class LookView : public QWidget {
    Q_OBJECT
public:
    LookView(const QRectF& frame, const Look& look, std::optional<platform::ScreenInfo> screen,
             QWidget* parent = nullptr);

    const Look& look() const { return look_; }
    // A different look paints at once; an equal one does nothing.
    void setLook(const Look& look);

    // The image shown (null for colours, gradients and what could not be rendered).
    const QImage& image() const { return image_; }
    // How often the view has rendered its look.
    int renders() const { return renders_; }

    // Paints the look into `rect`: the fallback colour, then the colour, gradient or image (scaled
    // to cover the rectangle, centred).
    static void paintLook(QPainter& painter, const QRectF& rect, const Look& look, const QImage& image);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void renderLook();

    Look look_;
    std::optional<platform::ScreenInfo> screen_;
    QImage image_;
    int renders_ = 0;
};

// The date and time at the right end of a clock-style menu-bar cover, white on black, each second.
class ClockBar : public QWidget {
    Q_OBJECT
public:
    explicit ClockBar(QWidget* parent = nullptr);
    QString text() const;
    // The date and time of the moment as the bar shows it.
    static QString format(const QDateTime& moment);

protected:
    void paintEvent(QPaintEvent* event) override;
};

// A frosted strip: translucent where a compositor blurs behind it, else a dark grey.
class GlassBar : public QWidget {
    Q_OBJECT
public:
    explicit GlassBar(QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
};

} // namespace tumblers
