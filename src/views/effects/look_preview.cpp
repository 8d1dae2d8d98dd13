/*
 * Paints a look at once and lets its rendered image follow. Showing the swatch, or changing its
 * look while visible, starts a load; each load takes a new generation number, and an image
 * arriving under an old number is dropped. The static functions all use one image size and the
 * main screen, so an image prepared for one swatch suits the others.
 */
#include "views/effects/look_preview.h"

#include "system/overlays/look_images.h"
#include "views/overlays/look_view.h"

#include <QPainter>
#include <QPointer>
#include <QTimer>

namespace tumblers {

namespace {

bool needsImage(const Look& look)
{
    return look.kind() != Look::Case::color && look.kind() != Look::Case::gradient;
}

} // namespace

LookPreview::LookPreview(const Look& look, QWidget* parent) : QWidget(parent), look_(look)
{
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void LookPreview::setLook(const Look& look)
{
    if (look == look_)
        return;
    look_ = look;
    // A hidden swatch does not load here; showEvent does that once it appears.
    if (!needsImage(look_))
        image_ = {};
    if (isVisible())
        load();
    update();
}

void LookPreview::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    load();
}

void LookPreview::load()
{
    // Counted up even when the new look needs no image, so one still on its way for the previous
    // look is dropped.
    const quint64 generation = ++generation_;
    if (!needsImage(look_)) {
        image_ = {};
        return;
    }
    prepare(look_, this, [this, generation](const QImage& image) {
        // A newer look has its own load on the way.
        if (generation != generation_)
            return;
        image_ = image;
        update();
    });
}

void LookPreview::prepare(const Look& look, QObject* context, std::function<void(const QImage&)> done)
{
    if (!needsImage(look))
        return;
    // Pictures are decoded and blurred on the thread pool.
    QTimer::singleShot(0, context, [look, context, done = std::move(done)] {
        // The timer is tied to `context` and does not fire once that object is gone. The look is
        // captured by value because the caller's own may change before then.
        LookImages::imageLater(look, QSizeF(imageSize), platform::Screens::main(), context, done);
    });
}

void LookPreview::paint(QPainter& painter, const QRectF& rect, const Look& look, const QImage& image)
{
    LookView::paintLook(painter, rect, look, image);
}

void LookPreview::paint(QPainter& painter, const QRectF& rect, const Look& look)
{
    QImage image;
    if (needsImage(look))
        image = LookImages::cached(look, QSizeF(imageSize), platform::Screens::main());
    paint(painter, rect, look, image);
}

bool LookPreview::isReady(const Look& look)
{
    return !needsImage(look) || !LookImages::cached(look, QSizeF(imageSize), platform::Screens::main()).isNull();
}

void LookPreview::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    paint(painter, rect(), look_, image_);
}

} // namespace tumblers
