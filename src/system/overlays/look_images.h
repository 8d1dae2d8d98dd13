#pragma once

#include "platform/screens/screens.h"
#include "support/look.h"

#include <QImage>
#include <QObject>
#include <QSizeF>
#include <QString>
#include <QUrl>

#include <functional>
#include <optional>

namespace tumblers {

// Renders the looks that need a bitmap (a mesh, the desktop picture, a picture file) at a pixel size,
// blurred and dimmed, and keeps the results in one cache shared by every cover and swatch. Colours and
// gradients are painted by their views and give no image. Main thread; pictures render on the thread
// pool through `imageLater`.
namespace LookImages {

// The look at `size` pixels; a null image for colours, gradients and whatever cannot be rendered.
QImage image(const Look& look, const QSizeF& size, const std::optional<platform::ScreenInfo>& screen);
// The same, handed to `done` on `context`'s thread: at once when it is cached or needs no picture file,
// else once the thread pool has decoded, blurred and dimmed the picture. Nothing is handed over when
// `context` is gone by then. Renderings of the same key share one run.
void imageLater(const Look& look, const QSizeF& size, const std::optional<platform::ScreenInfo>& screen,
                QObject* context, std::function<void(const QImage&)> done);
// The cached image of the look at `size`, without rendering; null when the cache has none.
QImage cached(const Look& look, const QSizeF& size, const std::optional<platform::ScreenInfo>& screen);
// The file of the screen's desktop picture (the main screen's for none); none when there is no file
// or it is a folder.
std::optional<QUrl> wallpaperURL(const std::optional<platform::ScreenInfo>& screen);

// The size within `limit` pixels on the longer side, whole pixels, at least 1 by 1.
QSize fit(const QSizeF& size, double limit);
// The key the image of the look at that size is cached under; empty for looks without an image.
QString cacheKey(const Look& look, const QSizeF& size, const std::optional<platform::ScreenInfo>& screen);
// The blur radius in pixels of a picture's `blur` (0 to 100) at its fitted size.
double blurRadius(int blur, const QSize& size);
// A Gaussian blur of sigma `radius` over edge-clamped pixels, at the image's own size.
QImage blurred(const QImage& image, double radius);
// The same to the eye, worked on a copy reduced as far as the radius allows (a blur this wide keeps no
// detail finer than the reduced copy's pixels) and brought back to the image's size.
QImage softened(const QImage& image, double radius);
// How many times smaller a picture may be blurred with sigma `radius`.
int reduction(double radius);

// The number of cached images, and renderings made so far (for tests and benchmarks).
int cachedCount();
int renderCount();
void clearCache();

} // namespace LookImages

} // namespace tumblers
