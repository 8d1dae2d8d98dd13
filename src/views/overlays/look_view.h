#pragma once

#include "platform/screens/screens.h"
#include "support/look.h"

#include <QImage>
#include <QWidget>

#include <optional>

namespace tumblers {

// Shows a look filling its bounds: colours and gradients painted as they are, meshes and pictures as
// an image rendered once for its screen at the size it was made with and scaled to fill afterwards.
// A picture is rendered on the thread pool: until it is ready the view goes on showing the look it
// showed before, or the new look's fallback colour when it showed none.
class LookView : public QWidget {
    Q_OBJECT
public:
    LookView(const QRectF& frame, const Look& look, std::optional<platform::ScreenInfo> screen,
             QWidget* parent = nullptr);

    const Look& look() const { return look_; }
    // A different look paints at once; an equal one does nothing.
    void setLook(const Look& look);

    // The look painted now: the previous one while the new one's picture is on the way.
    const Look& shownLook() const { return shown_; }
    // The image shown (null for colours, gradients, what could not be rendered and a picture on its way).
    const QImage& image() const { return image_; }
    bool isRendering() const { return rendering_; }
    // How often the view has rendered its look.
    int renders() const { return renders_; }

    // Paints the look into `rect`: the fallback colour, then the colour, gradient or image (scaled
    // to cover the rectangle, centred).
    static void paintLook(QPainter& painter, const QRectF& rect, const Look& look, const QImage& image);

Q_SIGNALS:
    // The look asked for is shown, its picture rendered (or found unreadable).
    void lookShown();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void renderLook();
    void present(const Look& look, const QImage& image);

    Look look_;
    Look shown_;
    std::optional<platform::ScreenInfo> screen_;
    QImage image_;
    int renders_ = 0;
    bool rendering_ = false;
    quint64 generation_ = 0;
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
