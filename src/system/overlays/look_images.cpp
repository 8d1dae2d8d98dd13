/*
 * Turns a look into an image: gradients with glowing spots for a mesh, or a decoded, blurred and
 * dimmed file for a picture or the wallpaper. Each request is first reduced to a key that holds
 * everything the result depends on, and the key is looked up in a shared cache before anything is
 * rendered. image() renders within the call, while imageLater() sends pictures to the thread pool
 * and lets requests for the same key share one render. The cache and the waiting list have no
 * lock, so only the main thread may touch them; the pool runs renderPicture() alone.
 */
#include "system/overlays/look_images.h"

#include "platform/apps/workspace.h"
#include "support/shared.h"

#include <QDateTime>
#include <QFileInfo>
#include <QHash>
#include <QImageReader>
#include <QLinearGradient>
#include <QPainter>
#include <QMetaObject>
#include <QPointer>
#include <QRadialGradient>
#include <QtConcurrent/QtConcurrentRun>
#include <QCoreApplication>

#include <algorithm>
#include <cmath>
#include <vector>

namespace tumblers::LookImages {

namespace {

// Longest sides in pixels of what is rendered. A larger request gets an image smaller than it
// asked for.
constexpr double meshLimit = 1600;
constexpr double sharpLimit = 4096;
constexpr double blurredLimit = 1600;
constexpr int cacheLimit = 40;
// Seconds from 1970 to 1 January 2001 UTC, where the Mac's reference dates start.
constexpr qint64 referenceEpochMs = 978307200000;

struct Cache {
    QHash<QString, QImage> images;
    int renders = 0;
};

// The object is never deleted, and a reset empties it in place, so the reference stays valid.
Cache& cache()
{
    static Cache* shared = [] {
        auto* made = new Cache;
        Shared::onReset([made] { *made = Cache{}; });
        return made;
    }();
    return *shared;
}

void store(const QString& key, const QImage& image)
{
    // The test comes before the insertion, so the cache can reach 41 images; the next store then
    // drops them all and starts again with one.
    if (cache().images.size() > cacheLimit)
        cache().images.clear();
    cache().images.insert(key, image);
}

QImage lookImagesCanvas(const QSize& size)
{
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    if (!image.isNull())
        image.fill(Qt::transparent);
    return image;
}

QString lookImagesNumber(double value)
{
    return QString::number(qint64(value));
}

QImage render(const Look::Mesh& mesh, const QSize& size)
{
    QImage image = lookImagesCanvas(size);
    if (image.isNull())
        return {};
    const double w = size.width();
    const double h = size.height();
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    QLinearGradient background(0, 0, 0, h);
    background.setColorAt(0, mesh.top.color());
    background.setColorAt(1, mesh.bottom.color());
    painter.fillRect(QRectF(0, 0, w, h), background);
    for (const Look::Mesh::Spot& spot : mesh.spots) {
        // Spot positions are fractions of the width and height, but the radius is a fraction of
        // the longer side, so glows stay round on any shape of canvas.
        const QPointF centre(spot.x * w, spot.y * h);
        const double radius = spot.radius * std::max(w, h);
        if (radius <= 0)
            continue;
        QRadialGradient glow(centre, radius);
        QColor inner = spot.rgb.color();
        inner.setAlphaF(float(spot.alpha));
        // The rim keeps the spot's own colour at zero alpha, so the glow fades without shifting
        // towards another colour.
        QColor outer = spot.rgb.color();
        outer.setAlphaF(0);
        glow.setColorAt(0, inner);
        glow.setColorAt(1, outer);
        painter.setPen(Qt::NoPen);
        painter.setBrush(glow);
        painter.drawEllipse(centre, radius, radius);
    }
    painter.end();
    ++cache().renders;
    return image;
}

// Whole seconds since 2001 of the file's modification, cut toward zero; 0 when unknown.
qint64 modified(const QString& path)
{
    const QFileInfo info(path);
    if (!info.exists())
        return 0;
    const QDateTime date = info.lastModified();
    if (!date.isValid())
        return 0;
    return (date.toMSecsSinceEpoch() - referenceEpochMs) / 1000;
}

// The picture decoded with its longer side at most `maxPixel`, upright.
QImage load(const QString& path, int maxPixel)
{
    QImageReader reader(path);
    reader.setAutoTransform(true);
    if (!reader.canRead())
        return {};
    // The reader reports the size as stored in the file, before the rotation that setAutoTransform
    // applies, so a quarter turn swaps the sides here. When the format gives no size, the picture
    // is decoded in full.
    QSize size = reader.size();
    if (reader.transformation().testFlag(QImageIOHandler::TransformationRotate90))
        size.transpose();
    if (size.isValid() && std::max(size.width(), size.height()) > maxPixel) {
        const double s = double(maxPixel) / std::max(size.width(), size.height());
        QSize scaled(std::max(1, int(std::lround(size.width() * s))), std::max(1, int(std::lround(size.height() * s))));
        // Scaling happens before the rotation, so the size goes back to the file's orientation. A
        // picture stored as 4000 by 3000 with a quarter turn is 3000 by 4000 upright; for a limit
        // of 2000 it becomes 1500 by 2000, handed over as 2000 by 1500.
        if (reader.transformation().testFlag(QImageIOHandler::TransformationRotate90))
            scaled.transpose();
        reader.setScaledSize(scaled);
    }
    QImage image = reader.read();
    return image;
}

struct PictureKey {
    QSize size;
    QString key;
};

// The modification time is part of the key, so a changed file is rendered anew instead of found
// under its old image. Unblurred pictures get the larger size limit. All values go into a single
// arg() call, which keeps a percent sign in the path from being taken for a placeholder.
PictureKey pictureKey(const QString& path, int blur, int dim, const QSizeF& size)
{
    const QSize fitted = fit(size, blur <= 0 ? sharpLimit : blurredLimit);
    return {fitted, QStringLiteral("file:%1:%2:%3:%4:%5x%6")
                        .arg(path, QString::number(modified(path)), QString::number(blur), QString::number(dim),
                             lookImagesNumber(fitted.width()), lookImagesNumber(fitted.height()))};
}

// The picture covering `size`, blurred and dimmed. Touches no shared state: runs on any thread.
QImage renderPicture(const QString& path, int blur, int dim, const QSize& size)
{
    const double radius = blur > 0 ? blurRadius(blur, size) : 0;
    // A wide blur works on a reduced copy, decoded at that size.
    const int reduce = reduction(radius);
    // Rounded up, so that no side reaches zero. For blur 100 at 1600 by 900 the radius is 64 and
    // the reduction 8, which gives a working copy of 200 by 113.
    const QSize worked = reduce > 1 ? QSize(std::max(1, (size.width() + reduce - 1) / reduce),
                                            std::max(1, (size.height() + reduce - 1) / reduce))
                                    : size;
    const int w = worked.width();
    const int h = worked.height();
    const QImage loaded = load(path, std::max(w, h));
    if (loaded.isNull())
        return {};
    QImage image = lookImagesCanvas(worked);
    if (image.isNull())
        return {};
    {
        // Cover the canvas, centred; the overflow on the longer axis is cut off.
        const double s = std::max(double(w) / loaded.width(), double(h) / loaded.height());
        const QSizeF drawn(loaded.width() * s, loaded.height() * s);
        QPainter painter(&image);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawImage(QRectF(QPointF((w - drawn.width()) / 2, (h - drawn.height()) / 2), drawn), loaded);
    }
    if (radius > 0) {
        // The radius shrinks with the copy: 64 at a width of 1600 becomes 8 at 200. The
        // enlargement below restores the full size.
        const QImage soft = blurred(image, radius * w / size.width());
        if (!soft.isNull())
            image = soft;
    }
    if (image.size() != size)
        image = image.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    if (dim > 0) {
        QPainter painter(&image);
        QColor black(Qt::black);
        // Even a dim of 100 leaves some of the picture visible, at an alpha of 0.85; 50 gives
        // 0.425.
        black.setAlphaF(float(dim / 100.0 * 0.85));
        painter.fillRect(image.rect(), black);
    }
    return image;
}

QImage picture(const QString& path, int blur, int dim, const QSizeF& size)
{
    const PictureKey key = pictureKey(path, blur, dim, size);
    if (auto found = cache().images.constFind(key.key); found != cache().images.cend())
        return *found;
    QImage image = renderPicture(path, blur, dim, key.size);
    // A failure is not stored, so the next request tries the file again.
    if (image.isNull())
        return {};
    ++cache().renders;
    store(key.key, image);
    return image;
}

// What the thread pool renders: the picture's file and settings.
struct PictureJob {
    QString path;
    int blur = 0;
    int dim = 0;
    PictureKey key;
};

// Gives a job only for looks that come from a file. A mesh, or a wallpaper that cannot be found,
// gives none, and imageLater() then answers at once.
std::optional<PictureJob> pictureJob(const Look& look, const QSizeF& size, const std::optional<platform::ScreenInfo>& screen)
{
    if (const auto* wallpaper = look.as<Look::WallpaperLook>()) {
        const std::optional<QUrl> url = wallpaperURL(screen);
        if (!url)
            return std::nullopt;
        const QString path = url->toLocalFile();
        return PictureJob{path, wallpaper->blur, wallpaper->dim, pictureKey(path, wallpaper->blur, wallpaper->dim, size)};
    }
    if (const auto* file = look.as<Look::ImageLook>())
        return PictureJob{file->path, file->blur, file->dim, pictureKey(file->path, file->blur, file->dim, size)};
    return std::nullopt;
}

// Those waiting for a picture being rendered, by its key.
struct Waiter {
    // Becomes null when the asker is destroyed, and its callback is then skipped.
    QPointer<QObject> context;
    std::function<void(const QImage&)> done;
};

// A key is present only while its picture is being rendered, which is how imageLater() tells a
// first request from a later one.
QHash<QString, std::vector<Waiter>>& waiting()
{
    static QHash<QString, std::vector<Waiter>> byKey;
    return byKey;
}

// The widths of three box passes that together approximate a Gaussian of sigma `sigma`.
std::vector<int> boxes(double sigma)
{
    // The widths must be odd to have a centre pixel, so the ideal width is cut to the odd number
    // below and mixed with the next odd one. For sigma 8 the ideal is about 16.03, so lower is 15
    // and upper 17; m rounds from 1.5 to 2, giving 15, 15 and 17.
    const double ideal = std::sqrt(12 * sigma * sigma / 3 + 1);
    int lower = int(std::floor(ideal));
    if (lower % 2 == 0)
        --lower;
    const int upper = lower + 2;
    const double m = std::round((12 * sigma * sigma - 3 * lower * lower - 4 * 3 * lower - 3 * 3) / (-4 * lower - 4));
    std::vector<int> sizes;
    for (int i = 0; i < 3; ++i)
        sizes.push_back(i < m ? lower : upper);
    return sizes;
}

// One running-sum box pass of radius `r` along rows (or columns), edges clamped.
void lookImagesBoxPass(const std::vector<float>& from, std::vector<float>& to, int w, int h, int r, bool rows)
{
    // One loop serves both directions: step is the distance between neighbours on a line, 4 bytes
    // along a row or a whole row down a column.
    const int length = rows ? w : h;
    const int lines = rows ? h : w;
    const int step = rows ? 4 : 4 * w;
    const float scale = 1.0f / float(2 * r + 1);
    for (int line = 0; line < lines; ++line) {
        const int start = rows ? line * w * 4 : line * 4;
        for (int c = 0; c < 4; ++c) {
            const auto at = [&](int i) { return from[size_t(start + std::clamp(i, 0, length - 1) * step + c)]; };
            float sum = 0;
            for (int i = -r; i <= r; ++i)
                sum += at(i);
            for (int i = 0; i < length; ++i) {
                to[size_t(start + i * step + c)] = sum * scale;
                // Moves the window on by one, so the cost does not depend on the radius. With r =
                // 1 and values 10, 20, 30, 40, the first sum is 10 + 10 + 20 = 40; adding 30 and
                // dropping the repeated 10 gives 60, the sum around 20.
                sum += at(i + r + 1) - at(i - r);
            }
        }
    }
}

} // namespace

// Only ever shrinks, keeping the proportions, and never gives a side below 1. With a limit of
// 1600, 5120 by 2880 becomes 1600 by 900.
QSize fit(const QSizeF& size, double limit)
{
    double w = size.width();
    double h = size.height();
    const double m = std::max(w, h);
    if (m > limit && m > 0) {
        w *= limit / m;
        h *= limit / m;
    }
    return QSize(std::max(1, int(std::lround(w))), std::max(1, int(std::lround(h))));
}

// The blur setting is a percentage of 4 percent of the longer side, so a look appears equally soft
// at every size. Blur 50 at 1600 by 900 gives 32 pixels.
double blurRadius(int blur, const QSize& size)
{
    return blur / 100.0 * std::max(size.width(), size.height()) * 0.04;
}

// Blurs with three pairs of box passes, taking the radius as the sigma. Premultiplied colour is
// needed because the four channels are averaged separately; otherwise the colour of transparent
// pixels would bleed into their neighbours.
QImage blurred(const QImage& image, double radius)
{
    if (image.isNull() || radius <= 0)
        return image;
    const QImage source = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    const int w = source.width();
    const int h = source.height();
    // Floats carry the fractions through all six passes, so rounding happens once, at the end.
    std::vector<float> a(size_t(w) * h * 4);
    for (int y = 0; y < h; ++y) {
        const uchar* line = source.constScanLine(y);
        for (int x = 0; x < w * 4; ++x)
            a[size_t(y) * w * 4 + x] = line[x];
    }
    std::vector<float> b(a.size());
    for (const int size : boxes(radius)) {
        const int r = (size - 1) / 2;
        // The row pass writes to b and the column pass back to a, so a holds the result after each
        // pair.
        lookImagesBoxPass(a, b, w, h, r, true);
        lookImagesBoxPass(b, a, w, h, r, false);
    }
    QImage result(w, h, QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < h; ++y) {
        uchar* line = result.scanLine(y);
        for (int x = 0; x < w * 4; ++x)
            line[x] = uchar(std::clamp(std::lround(a[size_t(y) * w * 4 + x]), 0L, 255L));
    }
    return result;
}

// A radius under 16 gives 1, meaning no reduction; 20 gives 2, leaving a sigma of 10, and 64 gives
// 8.
int reduction(double radius)
{
    // At least 8 pixels of sigma are left at the reduced size, where smoothing the enlargement back
    // cannot be told from a blur at full size.
    return std::max(1, int(std::floor(radius / 8)));
}

// Does for a ready image what renderPicture() does while decoding: shrinks it, blurs it with a
// radius shrunk alike, and enlarges it to its former size. Small radii are blurred at full size.
QImage softened(const QImage& image, double radius)
{
    const int reduce = reduction(radius);
    if (image.isNull() || reduce <= 1)
        return blurred(image, radius);
    const QSize size = image.size();
    const QSize worked(std::max(1, (size.width() + reduce - 1) / reduce), std::max(1, (size.height() + reduce - 1) / reduce));
    const QImage small = image.convertToFormat(QImage::Format_ARGB32_Premultiplied)
                             .scaled(worked, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    return blurred(small, radius * worked.width() / size.width())
        .scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

std::optional<QUrl> wallpaperURL(const std::optional<platform::ScreenInfo>& screen)
{
    const std::optional<platform::ScreenInfo> shown = screen ? screen : platform::Screens::main();
    if (!shown)
        return std::nullopt;
    const qint64 number = shown->deviceDescription.value(QStringLiteral("NSScreenNumber")).toLongLong();
    const std::optional<QUrl> url = platform::Workspace::shared().desktopImageURL(number);
    if (!url)
        return std::nullopt;
    // The desktop image may be a folder or a file that has gone, and neither can be decoded as a
    // picture.
    const QFileInfo info(url->toLocalFile());
    if (!info.exists() || info.isDir())
        return std::nullopt;
    return url;
}

// An empty key means that there is nothing to look up. The keys must be built just as image() and
// imageLater() build them, or cached() would miss their results.
QString cacheKey(const Look& look, const QSizeF& size, const std::optional<platform::ScreenInfo>& screen)
{
    if (const auto* mesh = look.as<Look::MeshLook>()) {
        const QSize fitted = fit(size, meshLimit);
        return QStringLiteral("mesh:%1:%2x%3").arg(mesh->id, lookImagesNumber(fitted.width()), lookImagesNumber(fitted.height()));
    }
    if (const auto* wallpaper = look.as<Look::WallpaperLook>()) {
        const std::optional<QUrl> url = wallpaperURL(screen);
        return url ? pictureKey(url->toLocalFile(), wallpaper->blur, wallpaper->dim, size).key : QString();
    }
    if (const auto* picture = look.as<Look::ImageLook>())
        return pictureKey(picture->path, picture->blur, picture->dim, size).key;
    return {};
}

// Renders on the calling thread when the cache has no match. An unknown mesh name, a missing
// wallpaper or an unreadable file gives a null image.
QImage image(const Look& look, const QSizeF& size, const std::optional<platform::ScreenInfo>& screen)
{
    if (const auto* mesh = look.as<Look::MeshLook>()) {
        const std::optional<Look::Mesh> preset = Look::Mesh::named(mesh->id);
        if (!preset)
            return {};
        const QString key = cacheKey(look, size, screen);
        if (auto found = cache().images.constFind(key); found != cache().images.cend())
            return *found;
        const QImage made = render(*preset, fit(size, meshLimit));
        if (!made.isNull())
            store(key, made);
        return made;
    }
    if (const auto* wallpaper = look.as<Look::WallpaperLook>()) {
        const std::optional<QUrl> url = wallpaperURL(screen);
        return url ? picture(url->toLocalFile(), wallpaper->blur, wallpaper->dim, size) : QImage();
    }
    if (const auto* file = look.as<Look::ImageLook>())
        return picture(file->path, file->blur, file->dim, size);
    return {};
}

// Must be called on the main thread. The callback may run before this returns, when the image is
// cached or the look needs no file; otherwise it comes later from the event loop, with a null
// image if rendering failed.
void imageLater(const Look& look, const QSizeF& size, const std::optional<platform::ScreenInfo>& screen,
                QObject* context, std::function<void(const QImage&)> done)
{
    const std::optional<PictureJob> job = pictureJob(look, size, screen);
    if (!job || cache().images.contains(job->key.key)) {
        done(image(look, size, screen));
        return;
    }
    auto& waiters = waiting()[job->key.key];
    // Read before adding this request, since an entry that already has waiters means a render is
    // under way and will serve this one too.
    const bool running = !waiters.empty();
    waiters.push_back({context, std::move(done)});
    if (running)
        return;
    const PictureJob run = *job;
    // Handed over on the main thread from its event loop, never from within this call, however soon the
    // picture is ready.
    static_cast<void>(QtConcurrent::run([run] {
        const QImage made = renderPicture(run.path, run.blur, run.dim, run.key.size);
        // Posting to the application object brings the result back to the main thread, where the
        // cache and the waiting list may be changed.
        QMetaObject::invokeMethod(qApp, [key = run.key.key, made] {
            if (!made.isNull()) {
                ++cache().renders;
                store(key, made);
            }
            // The list is taken out before any callback runs, so a callback may ask for the same
            // key again without changing the list being walked.
            const std::vector<Waiter> waiters = waiting().take(key);
            for (const Waiter& waiter : waiters) {
                if (waiter.context)
                    waiter.done(made);
            }
        }, Qt::QueuedConnection);
    }));
}

// Never renders: a look that is not in the cache gives a null image.
QImage cached(const Look& look, const QSizeF& size, const std::optional<platform::ScreenInfo>& screen)
{
    const QString key = cacheKey(look, size, screen);
    return key.isEmpty() ? QImage() : cache().images.value(key);
}

int cachedCount()
{
    return int(cache().images.size());
}

// Counts successful renders, not cache hits. Clearing the cache leaves the count alone; only a
// reset returns it to 0.
int renderCount()
{
    return cache().renders;
}

void clearCache()
{
    cache().images.clear();
}

} // namespace tumblers::LookImages
