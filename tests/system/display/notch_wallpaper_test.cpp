/*
 * Checks the darkened band that is painted over the top of the wallpaper on screens with a notch.
 * show() writes a banded JPEG copy for each such screen, makes it the wallpaper and returns
 * records of the form "screen=path"; restore() takes these records to put the earlier pictures
 * back. The tests work on simulated screens and real picture files in the test's home folder. They
 * read the result through the simulated workspace and from the copy's pixels.
 */
#include "platform/sim/control.h"
#include "platform/apps/workspace.h"
#include "kit/fixture.h"
#include "kit/tumbler_errors.h"
#include "system/display/notch_wallpaper.h"
#include "support/tumbler_error.h"

#include <QDir>
#include <QFile>
#include <QImage>

namespace tumblers {
namespace {

using namespace platform;

class NotchWallpaperTest : public testing::TumblersTest {
protected:
    // A built-in screen 1117 points tall with a 37-point menu bar and a notch, and an external one.
    void SetUp() override
    {
        TumblersTest::SetUp();
        sim::setScreens({sim::makeScreen(1, {0, 0, 1728, 1117}, 37, true),
                         sim::makeScreen(2, {1728, 0, 2560, 1440}, 25, false)});
    }

    // A white picture of that size in the test's folder.
    QString picture(const QString& name, int width = 16, int height = 3024)
    {
        QImage image(width, height, QImage::Format_RGB32);
        // A new QImage has undefined pixels, and the band test relies on everything below the band
        // being white.
        image.fill(Qt::white);
        const QString path = home() + "/Pictures/" + name;
        QDir().mkpath(home() + "/Pictures");
        EXPECT_TRUE(image.save(path, "PNG"));
        return path;
    }

    // An empty string means that the screen reports no picture.
    static QString wallpaper(qint64 screen)
    {
        const auto url = Workspace::shared().desktopImageURL(screen);
        return url ? url->toLocalFile() : QString();
    }

    // Spells out the expected file name, so that a change to the naming shows up here.
    static QString copyOf(qint64 screen)
    {
        return NotchWallpaper::folder() + QString("/wallpaper-%1.jpg").arg(screen);
    }

    // Empty if the body throws no such error, so comparing with a sentence also fails when nothing
    // was thrown.
    static QString sentenceOf(const std::function<void()>& body)
    {
        const auto error = testing::tumblerErrorOf(body);
        return error ? error->errorDescription() : QString();
    }
};

TEST_F(NotchWallpaperTest, TheNotchedScreenGetsABandedCopy)
{
    const QString beach = picture("Beach.png");
    const QString hills = picture("Hills.png");
    sim::setDesktopPicture(1, beach, {{"NSImageScaling", 3}});
    sim::setDesktopPicture(2, hills);
    EXPECT_TRUE(NotchWallpaper::hasNotch());

    EXPECT_EQ(NotchWallpaper::show(), QStringList{"1=" + beach});
    EXPECT_EQ(copyOf(1), home() + "/Library/Application Support/Tumblers/Notch/wallpaper-1.jpg");
    EXPECT_EQ(wallpaper(1), copyOf(1));
    // The scaling option set with the original picture must survive the switch to the copy.
    EXPECT_EQ(Workspace::shared().desktopImageOptions(1), (QVariantMap{{"NSImageScaling", 3}}));
    EXPECT_EQ(wallpaper(2), hills) << "the external screen has no notch";

    // 37 / 1117 of 3024 pixels is 100.2: the band is 101 pixels.
    const QImage copy(copyOf(1), "JPG");
    ASSERT_EQ(copy.size(), QSize(16, 3024));
    // Rows 0 to 100 are the band and row 101 is the first below it. JPEG blurs the edge, so the
    // rows next to it are just compared with the middle grey, 128, while rows farther away must be
    // nearly black or white.
    EXPECT_LT(qGray(copy.pixel(8, 0)), 16);
    EXPECT_LT(qGray(copy.pixel(8, 100)), 128);
    EXPECT_GT(qGray(copy.pixel(8, 101)), 128);
    EXPECT_GT(qGray(copy.pixel(8, 200)), 240);
}

TEST_F(NotchWallpaperTest, ShowingAgainChangesNothing)
{
    const QString beach = picture("Beach.png");
    sim::setDesktopPicture(1, beach);
    EXPECT_EQ(NotchWallpaper::show().size(), 1);
    // The screen already shows its copy. A record made now would name the copy as the earlier
    // picture, and the real one would be lost.
    EXPECT_EQ(NotchWallpaper::show(), QStringList());
    EXPECT_EQ(wallpaper(1), copyOf(1));
}

TEST_F(NotchWallpaperTest, RestorePutsThePreviousPictureBackAndSkipsBadRecords)
{
    const QString beach = picture("Beach=2.png");
    const QString hills = picture("Hills.png");
    sim::setDesktopPicture(1, beach);
    sim::setDesktopPicture(2, hills);
    const QStringList records = NotchWallpaper::show();
    EXPECT_EQ(records, QStringList{"1=" + beach});

    // In turn: a screen that is no number, no "=" after the number, no screen, no path, a screen
    // that does not exist, and a picture that is gone. None may change a wallpaper or stop the
    // others from being read.
    NotchWallpaper::restore({"two=" + hills, "2" + hills, "=" + hills, "2=", "+9=" + hills, "1=" + home() + "/gone.png"});
    EXPECT_EQ(wallpaper(1), copyOf(1));
    EXPECT_EQ(wallpaper(2), hills);

    // The record is split at its first "=", so "1=" is followed by the whole path, including
    // "Beach=2.png".
    NotchWallpaper::restore(records);
    EXPECT_EQ(wallpaper(1), beach) << "the path keeps its own \"=\"";
}

TEST_F(NotchWallpaperTest, ScreensWithoutANotchOrAPictureAreLeftAlone)
{
    sim::setScreens({sim::makeScreen(2, {0, 0, 2560, 1440}, 25, false)});
    sim::setDesktopPicture(2, picture("Hills.png"));
    EXPECT_FALSE(NotchWallpaper::hasNotch());
    EXPECT_EQ(NotchWallpaper::show(), QStringList());

    sim::setScreens({sim::makeScreen(1, {0, 0, 1728, 1117}, 37, true)});
    EXPECT_EQ(NotchWallpaper::show(), QStringList()) << "screen 1 shows no picture file";
}

TEST_F(NotchWallpaperTest, APictureThatCannotBeLoadedIsReportedAndEarlierScreensAreRestored)
{
    // Both screens have a notch, and screen 1 has a usable picture. The failure on screen 3 must
    // not leave screen 1 with a copy, because the caller gets an error and no records to restore
    // from.
    sim::setScreens({sim::makeScreen(1, {0, 0, 1728, 1117}, 37, true), sim::makeScreen(3, {0, 0, 1728, 1117}, 37, true)});
    const QString beach = picture("Beach.png");
    const QString dynamic = home() + "/Sonoma.heic";
    QFile file(dynamic);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("not a picture this app can read");
    file.close();
    sim::setDesktopPicture(1, beach);
    sim::setDesktopPicture(3, dynamic);

    EXPECT_EQ(sentenceOf([] { NotchWallpaper::show(); }),
              "Works with a picture as the wallpaper, not a dynamic one or a video.");
    EXPECT_EQ(wallpaper(1), beach);
    EXPECT_EQ(wallpaper(3), dynamic);
}

TEST_F(NotchWallpaperTest, TheSystemsErrorPassesUnchanged)
{
    sim::setDesktopPicture(1, picture("Beach.png"));
    sim::setDesktopPictureFailure("The desktop picture can't be changed.");
    EXPECT_EQ(sentenceOf([] { NotchWallpaper::show(); }), "The desktop picture can't be changed.");
}

TEST_F(NotchWallpaperTest, ABadScreenNumberCountsAsZero)
{
    ScreenInfo screen = sim::makeScreen(1, {0, 0, 100, 100}, 25, true);
    // Neither text nor a missing entry gives a number, and both end in 0, which also goes into the
    // file name.
    screen.deviceDescription.insert("NSScreenNumber", "one");
    EXPECT_EQ(NotchWallpaper::screenNumber(screen), 0);
    screen.deviceDescription.clear();
    EXPECT_TRUE(NotchWallpaper::file(screen).endsWith("/wallpaper-0.jpg"));
}

TEST_F(NotchWallpaperTest, PaintingNothingGivesNothing)
{
    EXPECT_EQ(NotchWallpaper::paint(QImage(), 0.1), std::nullopt);
    // A fraction of 1.0 makes the band as tall as the picture, which is still valid. JPEG data
    // starts with the bytes FF D8.
    const auto jpeg = NotchWallpaper::paint(QImage(4, 4, QImage::Format_ARGB32), 1.0);
    ASSERT_TRUE(jpeg);
    EXPECT_TRUE(jpeg->startsWith("\xff\xd8"));
}

} // namespace
} // namespace tumblers
