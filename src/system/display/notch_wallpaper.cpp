/*
 * Blackens the top of each notched screen's wallpaper and can undo it. show() reads the current
 * picture, has paint() draw the strip, saves the JPEG under the screen's number and sets it as the
 * wallpaper. restore() works from the returned records alone, so the caller must keep them until
 * then. Screens are matched by number throughout.
 */
#include "system/display/notch_wallpaper.h"

#include "platform/core/home.h"
#include "support/localization.h"
#include "platform/apps/workspace.h"
#include "support/lazy.h"
#include "support/tumbler_error.h"
#include "support/variant_number.h"

#include <QBuffer>
#include <QDir>
#include <QImageWriter>
#include <QPainter>
#include <QSaveFile>
#include <QUrl>

#include <cmath>

namespace tumblers {

using platform::ScreenInfo;
using platform::Workspace;

namespace {

// Stricter than toLongLong() alone, which also accepts surrounding spaces: "12" and "-3" pass,
// while " 12", "+" and an empty text do not. Digits beyond 64 bits give none.
std::optional<qint64> notchWallpaperDecimal(const QString& text)
{
    // An optional sign, then digits only.
    const qsizetype digitsFrom = text.startsWith(u'+') || text.startsWith(u'-') ? 1 : 0;
    if (text.size() == digitsFrom)
        return std::nullopt;
    for (qsizetype i = digitsFrom; i < text.size(); ++i) {
        if (text.at(i) < u'0' || text.at(i) > u'9')
            return std::nullopt;
    }
    bool ok = false;
    const qint64 value = text.toLongLong(&ok);
    return ok ? std::optional<qint64>(value) : std::nullopt;
}

void setWallpaper(const QUrl& url, qint64 number)
{
    Workspace& workspace = Workspace::shared();
    QString error;
    if (!workspace.setDesktopImageURL(url, number, workspace.desktopImageOptions(number).value_or(QVariantMap()), &error))
        throw TumblerError::failed(error);
}

} // namespace

QString NotchWallpaper::folder()
{
    static Lazy<QString> made([] {
        const QString path = platform::libraryPath(QStringLiteral("Application Support")) + QStringLiteral("/Tumblers/Notch");
        QDir().mkpath(path);
        return path;
    });
    return made.get();
}

qint64 NotchWallpaper::screenNumber(const ScreenInfo& screen)
{
    const QVariant value = screen.deviceDescription.value(QStringLiteral("NSScreenNumber"));
    return isPlatformNumber(value) ? value.toLongLong() : 0;
}

QString NotchWallpaper::file(const ScreenInfo& screen)
{
    return folder() + QStringLiteral("/wallpaper-%1.jpg").arg(screenNumber(screen));
}

bool NotchWallpaper::hasNotch()
{
    const QList<ScreenInfo> screens = platform::Screens::list();
    return std::any_of(screens.begin(), screens.end(), [](const ScreenInfo& screen) { return screen.safeAreaTop > 0; });
}

QStringList NotchWallpaper::show()
{
    QStringList records;
    try {
        for (const ScreenInfo& screen : platform::Screens::list()) {
            // No safe area at the top means no notch; hasNotch() uses the same test.
            if (!(screen.safeAreaTop > 0))
                continue;
            const QString copy = file(screen);
            const qint64 number = screenNumber(screen);
            const std::optional<QUrl> wallpaper = Workspace::shared().desktopImageURL(number);
            if (!wallpaper)
                continue;
            const QString previous = wallpaper->toLocalFile();
            // The screen already shows its copy. Going on would paint over the copy and record it
            // as the previous wallpaper, so that restore() could not bring back the original.
            if (QDir::cleanPath(previous) == QDir::cleanPath(copy))
                continue;

            // A wallpaper that isn't a local file has an empty path, so it ends in the error below
            // too.
            const QImage image(previous);
            if (image.isNull() || image.height() <= 0)
                throw TumblerError::failed(L("Works with a picture as the wallpaper, not a dynamic one or a video."));
            // Screen coordinates grow upwards here, so y plus height is the top edge. A frame 1024
            // tall with a visible part 992 tall, both from y 0, gives a band of 32 / 1024 =
            // 0.03125.
            const double frameTop = screen.frame.y() + screen.frame.height();
            const double visibleTop = screen.visibleFrame.y() + screen.visibleFrame.height();
            const double band = screen.frame.height() > 0 ? (frameTop - visibleTop) / screen.frame.height() : 0;
            const std::optional<QByteArray> jpeg = paint(image, band);
            if (!jpeg)
                throw TumblerError::failed(L("The wallpaper couldn't be read."));

            // QSaveFile replaces an earlier copy only on commit(), so a failed write leaves that
            // one whole.
            QSaveFile out(copy);
            if (!out.open(QIODevice::WriteOnly) || out.write(*jpeg) != jpeg->size() || !out.commit())
                throw TumblerError::failed(out.errorString());
            setWallpaper(QUrl::fromLocalFile(copy), number);
            // Recorded only once the wallpaper is set, so the catch block restores just the
            // screens that changed. A record looks like "1=/Pictures/a.jpg".
            records.append(QStringLiteral("%1=%2").arg(number).arg(previous));
        }
    } catch (...) {
        // Screens already changed get their pictures back, so that no copy stays unrecorded.
        restore(records);
        throw;
    }
    return records;
}

void NotchWallpaper::restore(const QStringList& records)
{
    const QList<ScreenInfo> screens = platform::Screens::list();
    for (const QString& record : records) {
        // Split once at the first "=" after any leading ones; both pieces must be there.
        qsizetype start = 0;
        while (start < record.size() && record.at(start) == u'=')
            ++start;
        // "1=/a=b.jpg" splits into 1 and /a=b.jpg, since later signs belong to the path.
        const qsizetype equals = record.indexOf(u'=', start);
        if (equals < 0 || equals == record.size() - 1)
            continue;
        const std::optional<qint64> number = notchWallpaperDecimal(record.mid(start, equals - start));
        if (!number)
            continue;
        const auto screen = std::find_if(screens.begin(), screens.end(),
                                         [&](const ScreenInfo& candidate) { return screenNumber(candidate) == *number; });
        if (screen == screens.end())
            continue;
        // One screen's failure must not keep the others from getting their pictures back.
        try {
            setWallpaper(QUrl::fromLocalFile(record.mid(equals + 1)), *number);
        } catch (const TumblerError&) {
        }
    }
}

std::optional<QByteArray> NotchWallpaper::paint(const QImage& image, double band)
{
    if (image.isNull())
        return std::nullopt;
    QImage canvas(image.width(), image.height(), QImage::Format_RGB32);
    if (canvas.isNull())
        return std::nullopt;
    canvas.fill(Qt::white);
    {
        // The inner block ends the painter before the canvas is encoded.
        QPainter painter(&canvas);
        painter.drawImage(canvas.rect(), image.convertToFormat(QImage::Format_RGB32));
        // NaN is handled first, as clamp() can't bring it into range.
        const double fraction = std::isnan(band) ? 0 : std::clamp(band, 0.0, 1.0);
        // Rounded up so that a partly covered row turns black too: 0.03125 of 2000 rows is 62.5,
        // which becomes 63.
        const int height = int(std::ceil(fraction * canvas.height()));
        painter.fillRect(QRect(0, 0, canvas.width(), height), Qt::black);
    }
    QByteArray data;
    QBuffer buffer(&data);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "jpg");
    writer.setQuality(95);
    if (!writer.write(canvas) || data.isEmpty())
        return std::nullopt;
    return data;
}

} // namespace tumblers
