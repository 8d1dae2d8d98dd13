#pragma once

#include "platform/screens/screens.h"
#include "support/look.h"

#include <QImage>
#include <QSizeF>
#include <QString>
#include <QUrl>

#include <optional>

namespace tumblers {

// Renders the looks that need a bitmap (a mesh, the desktop picture, a picture file) at a pixel size,
// blurred and dimmed, and keeps the results in one cache shared by every cover and swatch. Colours and
// gradients are painted by their views and give no image. Main thread.
namespace LookImages {

// The look at `size` pixels; a null image for colours, gradients and whatever cannot be rendered.
QImage image(const Look& look, const QSizeF& size, const std::optional<platform::ScreenInfo>& screen);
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

// The number of cached images, and renderings made so far (for tests and benchmarks).
int cachedCount();
int renderCount();
void clearCache();

} // namespace LookImages

} // namespace tumblers
