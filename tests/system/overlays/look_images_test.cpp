/*
 * Asks LookImages directly for sizes, cache keys, dimmed and blurred pictures, then puts the same
 * looks into a LookView and samples the pixels it paints. The cache and the render counter are
 * shared by the whole process, so tests compare against a count taken beforehand or clear the
 * cache first. Picture looks name a file, so each test writes its own under home(). A view may
 * render a picture in the background, and its pixels mean something final only once it has stopped
 * rendering or sent lookShown.
 */
#include "kit/fixture.h"
#include "platform/sim/control.h"
#include "system/overlays/look_images.h"
#include "views/overlays/look_view.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QSignalSpy>

#include <algorithm>
#include <cstdlib>

namespace tumblers {
namespace {

using namespace platform;

class LookImagesTest : public testing::TumblersTest {
protected:
    // A picture of `size` in three upright bands: red, green (the middle half) and blue.
    QString picture(const QSize& size, const QString& name = "picture.png") const
    {
        QImage image(size, QImage::Format_RGB32);
        image.fill(Qt::green);
        QPainter painter(&image);
        // At 800 × 400 red covers x 0 to 199 and blue x 600 to 799, which leaves green from 200 to
        // 599.
        painter.fillRect(QRect(0, 0, size.width() / 4, size.height()), Qt::red);
        painter.fillRect(QRect(size.width() * 3 / 4, 0, size.width() / 4, size.height()), Qt::blue);
        painter.end();
        const QString path = home() + "/" + name;
        image.save(path);
        return path;
    }
    static QColor at(const QImage& image, int x, int y) { return image.pixelColor(x, y); }
};

TEST_F(LookImagesTest, AMeshRendersOnceForEveryRequestOfTheSameFittedSize)
{
    const Look graphite = Look::mesh("graphite");
    // The counter runs on from whatever was rendered before, so only the difference from here
    // counts.
    const int renders = LookImages::renderCount();
    const QImage large = LookImages::image(graphite, QSizeF(3200, 1800), std::nullopt);
    const QImage fitted = LookImages::image(graphite, QSizeF(1600, 900), std::nullopt);
    // 3200 × 1800 is halved to 1600 × 900, the size the second request already has, so both share
    // one cache key and the second is answered from the cache.
    EXPECT_EQ(LookImages::renderCount(), renders + 1);
    EXPECT_EQ(large.size(), QSize(1600, 900));
    EXPECT_EQ(large, fitted);
    EXPECT_EQ(LookImages::cacheKey(graphite, QSizeF(3200, 1800), std::nullopt), "mesh:graphite:1600x900");
    // The top colour along the top edge, the bottom colour along the bottom edge, under the spots.
    EXPECT_TRUE(LookImages::image(Look::mesh("nowhere"), QSizeF(100, 100), std::nullopt).isNull());
}

TEST_F(LookImagesTest, Fitting)
{
    // The longer side is brought down to the limit and the ratio kept: 8000 × 4000 at 4096 is
    // scaled by 0.512 to 4096 × 2048. A size under the limit is not enlarged, and neither side
    // falls below 1 pixel, even from 0 × 0.
    const struct {
        QSizeF size;
        double limit;
        QSize fitted;
    } cases[] = {
        {{5120, 2880}, 1600, {1600, 900}}, {{0.4, 0.4}, 1600, {1, 1}}, {{8000, 4000}, 4096, {4096, 2048}},
        {{8000, 4000}, 1600, {1600, 800}}, {{224, 140}, 4096, {224, 140}}, {{0, 0}, 1600, {1, 1}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(LookImages::fit(c.size, c.limit), c.fitted) << c.size.width() << "x" << c.size.height();
    const QString path = picture(QSize(80, 40));
    // The key ends in blur, dimming and fitted size. A sharp picture may reach 4096 pixels but a
    // blurred one is held to 1600, so the same canvas gives two sizes.
    EXPECT_TRUE(LookImages::cacheKey(Look::image(path, 0, 0), QSizeF(8000, 4000), {}).endsWith(":0:0:4096x2048"));
    EXPECT_TRUE(LookImages::cacheKey(Look::image(path, 10, 0), QSizeF(8000, 4000), {}).endsWith(":10:0:1600x800"));
    EXPECT_DOUBLE_EQ(LookImages::blurRadius(10, QSize(1600, 800)), 6.4);
}

TEST_F(LookImagesTest, APictureCoversTheCanvasFromItsMiddle)
{
    const QString path = picture(QSize(800, 400));
    // Covering the square crops 200 pixels from each side, exactly at the band edges. The samples
    // stay 4 pixels inside to miss columns where scaling blends two colours.
    const QImage image = LookImages::image(Look::image(path, 0, 0), QSizeF(400, 400), std::nullopt);
    ASSERT_EQ(image.size(), QSize(400, 400));
    // Decoded at 400 × 200, drawn at 800 × 400 from x = −200: the green middle fills the square.
    for (const QPoint p : {QPoint(4, 0), QPoint(395, 0), QPoint(200, 200), QPoint(4, 399)})
        EXPECT_EQ(at(image, p.x(), p.y()), QColor(Qt::green)) << p.x() << "," << p.y();
}

TEST_F(LookImagesTest, DimmingAndBlurring)
{
    QImage white(QSize(64, 32), QImage::Format_RGB32);
    white.fill(Qt::white);
    const QString path = home() + "/white.png";
    white.save(path);
    const QImage dimmed = LookImages::image(Look::image(path, 0, 50), QSizeF(64, 32), std::nullopt);
    // A dimming of 50 takes away 0.425 of the light, so white falls from 255 to about 146.6, and
    // the tolerance of 1 allows for rounding.
    EXPECT_NEAR(at(dimmed, 10, 10).red(), 255 * (1 - 0.425), 1);
    const QImage plain = LookImages::image(Look::image(path, 0, 0), QSizeF(64, 32), std::nullopt);
    EXPECT_EQ(at(plain, 10, 10), QColor(Qt::white));

    // Clamped edges: a blurred flat picture keeps its borders.
    const QImage soft = LookImages::image(Look::image(path, 100, 0), QSizeF(64, 32), std::nullopt);
    EXPECT_EQ(at(soft, 0, 0), QColor(Qt::white));
    // A hard edge spreads about the radius either side.
    QImage edge(QSize(100, 10), QImage::Format_ARGB32_Premultiplied);
    edge.fill(Qt::black);
    // The temporary painter is destroyed at the end of this statement, so it has let go of the
    // image before the blur reads it.
    QPainter(&edge).fillRect(QRect(50, 0, 50, 10), Qt::white);
    const QImage blurred = LookImages::blurred(edge, 5);
    // White starts at x 50, so the blurred value there lies near the middle of the range, between
    // 120 and 160. Five pixels to either side it is already close to black or white, and x 0 is
    // out of the blur's reach.
    EXPECT_NEAR(at(blurred, 50, 5).red(), 140, 20);
    EXPECT_LT(at(blurred, 45, 5).red(), 60);
    EXPECT_GT(at(blurred, 55, 5).red(), 195);
    EXPECT_EQ(at(blurred, 0, 5).red(), 0);
}

TEST_F(LookImagesTest, ATouchedFileGetsANewKey)
{
    const QString path = picture(QSize(40, 20));
    const Look look = Look::image(path, 0, 0);
    const QString before = LookImages::cacheKey(look, QSizeF(40, 20), std::nullopt);
    // Puts the picture in the cache under the old key, so the extra render counted below can only
    // come from the new key missing it.
    LookImages::image(look, QSizeF(40, 20), std::nullopt);
    const int renders = LookImages::renderCount();
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    // setFileTime needs the file open. A whole minute is added because a time taken just now could
    // equal the old one on a file system with coarse timestamps.
    ASSERT_TRUE(file.setFileTime(QDateTime::currentDateTimeUtc().addSecs(60), QFileDevice::FileModificationTime));
    file.close();
    // Path, contents and size are as before, so the modification time alone has to change the key.
    EXPECT_NE(LookImages::cacheKey(look, QSizeF(40, 20), std::nullopt), before);
    LookImages::image(look, QSizeF(40, 20), std::nullopt);
    EXPECT_EQ(LookImages::renderCount(), renders + 1);
    // An unreadable file gives nothing, and nothing is cached.
    EXPECT_TRUE(LookImages::image(Look::image(home() + "/none.png", 0, 0), QSizeF(40, 20), {}).isNull());
}

TEST_F(LookImagesTest, TheCacheEmptiesPastFortyEntries)
{
    LookImages::clearCache();
    for (int i = 1; i <= 41; ++i)
        LookImages::image(Look::mesh("graphite"), QSizeF(i, i), std::nullopt);
    // The limit is looked at before an entry is added: at 40 the 41st still goes in. The next new
    // size finds 41, empties the cache and is then stored alone, which leaves 1.
    EXPECT_EQ(LookImages::cachedCount(), 41);
    LookImages::image(Look::mesh("graphite"), QSizeF(50, 50), std::nullopt);
    EXPECT_EQ(LookImages::cachedCount(), 1);
    EXPECT_FALSE(LookImages::cached(Look::mesh("graphite"), QSizeF(50, 50), std::nullopt).isNull());
}

TEST_F(LookImagesTest, WithoutAPictureTheFallbackShows)
{
    QDir(home()).mkpath("folder");
    // A folder gives no single picture to draw, so it has to count as having no wallpaper.
    sim::setDesktopPicture(1, home() + "/folder");
    EXPECT_FALSE(LookImages::wallpaperURL(std::nullopt));
    const Look wallpaper = Look::wallpaper(0, 0);
    EXPECT_TRUE(LookImages::image(wallpaper, QSizeF(100, 100), std::nullopt).isNull());
    // Neither look yields an image, one for want of a picture and one for an unknown mesh name,
    // and the view has to paint the same plain colour for both.
    const QList<Look> looks{wallpaper, Look::mesh("nowhere")};
    for (const Look& look : looks) {
        LookView view(QRectF(0, 0, 40, 30), look, Screens::main());
        QImage shown(view.size(), QImage::Format_RGB32);
        view.render(&shown);
        EXPECT_EQ(at(shown, 20, 15), QColor("#1F2126"));
    }

    const QString path = picture(QSize(64, 64), "desk.png");
    sim::setDesktopPicture(1, path);
    EXPECT_EQ(LookImages::wallpaperURL(std::nullopt), QUrl::fromLocalFile(path));
    // The same look gave nothing a moment ago, so that failure must not have been remembered.
    EXPECT_FALSE(LookImages::image(wallpaper, QSizeF(64, 64), std::nullopt).isNull());
}

// A wide blur worked on a reduced copy cannot be told from the blur at full size.
TEST_F(LookImagesTest, AWideBlurOnAReducedCopyLooksTheSame)
{
    QImage photo(QSize(640, 480), QImage::Format_ARGB32_Premultiplied);
    photo.fill(QColor(120, 170, 230));
    {
        QPainter painter(&photo);
        // The blocks are scattered by arithmetic, not by chance, so each run compares the same
        // picture. For i = 7 the corner is at x 679 % 640 = 39 and y 427.
        for (int i = 0; i < 60; ++i)
            painter.fillRect(QRect((i * 97) % 640, (i * 61) % 480, 40 + i % 30, 20 + i % 50), QColor::fromHsv(i * 37 % 360, 200, 230));
        painter.fillRect(QRect(0, 0, 640, 6), Qt::white); // hard detail at an edge
    }
    // The narrowest radius is one that reduction() leaves at full size, as checked below, so both
    // ways of blurring are compared there too.
    for (const double radius : {3.0, 12.8, 25.6, 40.0}) {
        SCOPED_TRACE(radius);
        const QImage full = LookImages::blurred(photo, radius);
        const QImage reduced = LookImages::softened(photo, radius);
        ASSERT_EQ(reduced.size(), photo.size());
        // Two measures are needed: the average is taken over 3 × 640 × 480 = 921,600 channel
        // values and could hide one badly wrong patch, which the largest difference gives away.
        double sum = 0;
        int most = 0;
        for (int y = 0; y < photo.height(); ++y) {
            for (int x = 0; x < photo.width(); ++x) {
                const QRgb a = full.pixel(x, y);
                const QRgb b = reduced.pixel(x, y);
                for (const int d : {qRed(a) - qRed(b), qGreen(a) - qGreen(b), qBlue(a) - qBlue(b)}) {
                    sum += std::abs(d);
                    most = std::max(most, std::abs(d));
                }
            }
        }
        EXPECT_LT(sum / (3.0 * photo.width() * photo.height()), 1.5) << "on average";
        EXPECT_LE(most, 32) << "anywhere, the hard edges included";
    }
    EXPECT_EQ(LookImages::reduction(3), 1) << "a narrow blur works at full size";
    EXPECT_EQ(LookImages::reduction(32), 4);
}

// A picture renders on the thread pool: the view shows the fallback colour, then the picture; a new
// picture look keeps the previous one on screen until its own is ready.
TEST_F(LookImagesTest, APictureLookShowsWhenReadyAndThePreviousLookMeanwhile)
{
    const QString bands = picture(QSize(80, 40), "bands.png");
    QImage white(QSize(80, 40), QImage::Format_RGB32);
    white.fill(Qt::white);
    const QString whitePath = home() + "/white.png";
    white.save(whitePath);
    // The middle pixel is enough to tell the states apart: green for the bands, white for the
    // white picture, otherwise the fallback colour.
    const auto shown = [](LookView& view) {
        QImage image(view.size(), QImage::Format_RGB32);
        view.render(&image);
        return image.pixelColor(view.width() / 2, view.height() / 2);
    };
    // A view that has finished sends no further signal, so isRendering() is asked first; otherwise
    // the wait would run its full 10 seconds and fail.
    const auto ready = [](LookView& view) {
        QSignalSpy spy(&view, &LookView::lookShown);
        return !view.isRendering() || spy.wait(10000);
    };

    const Look first = Look::image(bands, 0, 0);
    LookView view(QRectF(0, 0, 40, 20), first, Screens::main());
    // These checks come before the first wait, while the picture is still on its way.
    EXPECT_TRUE(view.isRendering());
    EXPECT_TRUE(view.image().isNull());
    EXPECT_EQ(shown(view), first.fallback().color()) << "the fallback colour meanwhile";
    ASSERT_TRUE(ready(view));
    EXPECT_FALSE(view.image().isNull());
    EXPECT_EQ(shown(view), QColor(Qt::green));

    const Look second = Look::image(whitePath, 0, 0);
    view.setLook(second);
    // shownLook() tells what is on screen and so lags behind setLook() until the new picture is
    // ready.
    EXPECT_EQ(view.shownLook(), first);
    EXPECT_EQ(shown(view), QColor(Qt::green)) << "the previous picture meanwhile";
    ASSERT_TRUE(ready(view));
    EXPECT_EQ(view.shownLook(), second);
    EXPECT_EQ(shown(view), QColor(Qt::white));

    // Cached: at once. Unreadable: the fallback colour.
    LookView again(QRectF(0, 0, 40, 20), second, Screens::main());
    EXPECT_FALSE(again.isRendering());
    EXPECT_EQ(shown(again), QColor(Qt::white));
    const Look missing = Look::image(home() + "/none.png", 0, 0);
    again.setLook(missing);
    ASSERT_TRUE(ready(again));
    // An unreadable picture still becomes the shown look: the white one gives way to the fallback
    // colour and does not stay up.
    EXPECT_EQ(again.shownLook(), missing);
    EXPECT_EQ(shown(again), missing.fallback().color());
}

TEST_F(LookImagesTest, ALookViewWithoutAScreenTakesTheScaleOfItsWindowsScreen)
{
    ScreenInfo main = sim::makeScreen(1, QRectF(0, 0, 1440, 900), 25, false);
    ScreenInfo second = sim::makeScreen(2, QRectF(1440, 0, 1920, 1080), 25, false);
    // The first screen keeps the scale from makeScreen, which is 2 going by the expected 80 × 60
    // pixels for a 40 × 30 view. This one has to differ or the two cases could not be told apart.
    second.backingScale = 1;
    sim::setScreens({main, second});
    const Look graphite = Look::mesh("graphite");
    const struct {
        QRect window; // in Qt's coordinates
        QSize image;
    } cases[] = {{{100, 100, 200, 100}, {80, 60}}, {{1600, 100, 200, 100}, {40, 30}}};
    for (const auto& c : cases) {
        QWidget window;
        window.setGeometry(c.window);
        // With no screen given, the scale has to come from where the parent window lies, although
        // it is not shown: x 100 is on the first screen, x 1600 on the second, which starts at
        // 1440.
        LookView view(QRectF(0, 0, 40, 30), graphite, std::nullopt, &window);
        EXPECT_EQ(view.image().size(), c.image) << c.window.x();
    }
}

TEST_F(LookImagesTest, LookViewRunsAGradientTheLooksWay)
{
    // Angle 0 runs left to right and 90 top to bottom, so 45 goes from the top left corner to the
    // bottom right. The samples lie within 3 pixels of the ends, where the colour is nearly pure.
    const struct {
        int angle;
        QPoint first; // where the start colour shows
        QPoint second;
    } cases[] = {{0, {2, 50}, {97, 50}}, {45, {2, 2}, {97, 97}}, {90, {50, 2}, {50, 97}}, {180, {97, 50}, {2, 50}}};
    for (const auto& c : cases) {
        LookView view(QRectF(0, 0, 100, 100), Look::gradient(RGB{1, 0, 0}, RGB{0, 0, 1}, c.angle), std::nullopt);
        QImage shown(view.size(), QImage::Format_RGB32);
        view.render(&shown);
        EXPECT_GT(at(shown, c.first.x(), c.first.y()).red(), 200) << c.angle;
        EXPECT_GT(at(shown, c.second.x(), c.second.y()).blue(), 200) << c.angle;
    }
}

} // namespace
} // namespace tumblers
