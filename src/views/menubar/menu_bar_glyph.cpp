/*
 * Draws small images for the menu bar with QPainter and wraps them as status images. The asterisk
 * and the mark pass a key, a size in points and a drawing lambda to bitmap, which answers from a
 * shared hash or draws and stores. The dot does its own lookup in that same hash, so keys need
 * distinct prefixes and must name whatever input changes the pixels. The lock skips the hash and
 * is drawn per call.
 */
#include "views/menubar/menu_bar_glyph.h"

#include "support/localization.h"
#include "support/shared.h"
#include "platform/screens/system_symbols.h"

#include <QHash>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace tumblers {

namespace {

QHash<QString, platform::StatusImage>& menuBarGlyphCache()
{
    static QHash<QString, platform::StatusImage> images;
    return images;
}

// A bitmap of w × h points at the scale, drawn in black by `draw` in points with the origin at the
// bottom left and y up.
template <class Draw>
platform::StatusImage bitmap(const QString& key, QSizeF size, double scale, Draw draw)
{
    if (auto found = menuBarGlyphCache().constFind(key); found != menuBarGlyphCache().constEnd())
        return *found;
    // At scale 2, 18 × 16 points become 36 × 32 pixels. A scale of 0 gives an empty size, which is
    // answered with an empty image and not cached.
    const QSize pixels(int(std::lround(size.width() * scale)), int(std::lround(size.height() * scale)));
    if (pixels.isEmpty())
        return {QImage(), true, {}};
    QImage image(pixels, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    {
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        // Moves the origin to the bottom edge and flips y. In a 32-pixel-high image at scale 2, y
        // = 16 lands on 32 - 2 * 16 = 0, the top row.
        painter.translate(0, pixels.height());
        painter.scale(scale, -scale);
        draw(painter);
    }
    // Set after painting: QPainter scales by the image's device pixel ratio itself, so setting it
    // earlier would apply the scale twice.
    image.setDevicePixelRatio(scale);
    platform::StatusImage result{image, true, {}};
    menuBarGlyphCache().insert(key, result);
    return result;
}

} // namespace

namespace MenuBarGlyph {

platform::StatusImage image(double scale)
{
    // Seventeen significant digits tell any two different doubles apart, so two scales cannot
    // share a key.
    return bitmap(QStringLiteral("asterisk-%1").arg(scale, 0, 'g', 17), QSizeF(18, 16), scale, [](QPainter& painter) {
        QPen pen(Qt::black, 2.1, Qt::SolidLine, Qt::RoundCap);
        painter.setPen(pen);
        const QPointF centre(9, 8);
        // Six strokes 60° apart. The one at 90° runs from (9, 11.1) to (9, 15.4), upwards because
        // y is flipped.
        for (const double degrees : {90.0, 30.0, -30.0, -90.0, -150.0, 150.0}) {
            const double radians = degrees * M_PI / 180;
            const QPointF direction(std::cos(radians), std::sin(radians));
            QPainterPath stroke;
            stroke.moveTo(centre + 3.1 * direction);
            stroke.lineTo(centre + 7.4 * direction);
            painter.drawPath(stroke);
        }
    });
}

platform::StatusImage mark(double scale)
{
    return bitmap(QStringLiteral("mark-%1").arg(scale, 0, 'g', 17), QSizeF(22, 16), scale, [](QPainter& painter) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(Qt::black);
        painter.drawRoundedRect(QRectF(1, 2.5, 20, 11), 5.5, 5.5);
        // From here on drawing erases: the three circles become transparent holes in the pill. The
        // middle one spans 9.75 to 12.25, centred on the pill's middle at x = 11.
        painter.setCompositionMode(QPainter::CompositionMode_DestinationOut);
        for (const double left : {4.75, 9.75, 14.75})
            painter.drawEllipse(QRectF(left, 6.75, 2.5, 2.5));
    });
}

platform::StatusImage lock()
{
    // The system symbol "lock.fill" at 13 pt, drawn at twice the points.
    constexpr double scale = 2;
    QImage image(QSize(16, 16) * scale, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    {
        QPainter painter(&image);
        painter.scale(scale, scale);
        painter.setRenderHint(QPainter::Antialiasing);
        // A failed symbol draw leaves a blank image, still returned with its label.
        if (!platform::drawSystemSymbol(painter, QStringLiteral("lock.fill"), QRectF(0, 0, 16, 16), 13,
                                        platform::SymbolWeight::semibold, Qt::black))
            image.fill(Qt::transparent);
    }
    image.setDevicePixelRatio(scale);
    return {image, true, L("Keyboard locked")};
}

platform::StatusImage dot(ModeTint tint, bool dimmed)
{
    // The scale is not in the key because it is fixed at 2 below; a variable scale would have to
    // be added.
    const QString key = QStringLiteral("dot-%1-%2").arg(int(tint)).arg(dimmed);
    if (auto found = menuBarGlyphCache().constFind(key); found != menuBarGlyphCache().constEnd())
        return *found;
    QColor colour = color(tint).toRgb();
    // A tint without a valid colour falls back to a fixed red.
    if (!colour.isValid())
        colour = QColor(255, 59, 48);
    constexpr double scale = 2;
    QImage image(QSize(12, 12) * scale, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    {
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.scale(scale, scale);
        colour.setAlphaF(dimmed ? 0.45 : 1.0);
        painter.setPen(Qt::NoPen);
        painter.setBrush(colour);
        painter.drawEllipse(QRectF(2, 2, 8, 8));
    }
    image.setDevicePixelRatio(scale);
    platform::StatusImage result{image, false, {}};
    menuBarGlyphCache().insert(key, result);
    return result;
}

} // namespace MenuBarGlyph

} // namespace tumblers
