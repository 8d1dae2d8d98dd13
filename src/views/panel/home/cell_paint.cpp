/*
 * Paints the parts that tiles, rows and the search bar are made of: fitted text, symbols, pills
 * and rounded surfaces, straight onto the caller's painter. Most surfaces go through one function,
 * which keeps pictures of corners in a static table shared by its callers; the table has no lock,
 * so painting has to stay on one thread. Several functions leave their own font, pen or brush set
 * on the painter, so callers should set what they need before drawing on.
 */
#include "views/panel/home/cell_paint.h"

#include "views/kit/fonts/fonts.h"
#include "views/kit/glyphs.h"
#include "views/kit/shapes.h"
#include "views/kit/theme.h"

#include <QFontMetricsF>
#include <QHash>
#include <QPainter>
#include <QTextLayout>

#include <cmath>

namespace tumblers::CellPaint {

namespace {
// `fits` turns false when a word is wider than the line or the last line had to take more than it
// can hold.
struct Laid {
    QList<QString> lines;
    bool fits = true;
};

// Wraps at words into at most `lines` lines, which must be at least 1 for the limit to take
// effect. Overflow is not cut here but reported through `fits`, so that the caller can try a
// smaller font first.
Laid layOut(const QString& text, const QFont& font, qreal width, int lines)
{
    Laid laid;
    QTextLayout layout(text, font);
    QTextOption option;
    option.setWrapMode(QTextOption::WordWrap);
    layout.setTextOption(option);
    layout.beginLayout();
    int start = 0;
    while (true) {
        QTextLine line = layout.createLine();
        if (!line.isValid())
            break;
        // The width decides how much text the line takes, so it must be set before the line's
        // start, length or natural width is read.
        line.setLineWidth(width);
        if (line.naturalTextWidth() > width + 0.5)
            laid.fits = false; // a word longer than the line
        // With two lines allowed and text that wraps to three, the second line receives everything
        // after the first, is found too wide, and `fits` becomes false.
        if (laid.lines.size() == lines - 1) {
            // The last line takes the rest.
            const QString rest = text.mid(line.textStart());
            if (QFontMetricsF(font).horizontalAdvance(rest.trimmed()) > width + 0.5)
                laid.fits = false;
            laid.lines.append(rest.trimmed());
            break;
        }
        laid.lines.append(text.mid(line.textStart(), line.textLength()).trimmed());
        start = line.textStart() + line.textLength();
    }
    layout.endLayout();
    Q_UNUSED(start);
    return laid;
}
} // namespace

void fittedText(QPainter& painter, const QRectF& box, const QString& text, const QFont& font, const QColor& color,
                int lines, int flags)
{
    if (text.isEmpty())
        return;
    const QFontMetricsF natural(font);
    if (natural.horizontalAdvance(text) <= box.width()) {
        // One line at full size: no layout needed.
        const qreal top = (flags & Qt::AlignVCenter) ? box.top() + (box.height() - natural.height()) / 2 : box.top();
        painter.setFont(font);
        painter.setPen(color);
        painter.drawText(QRectF(box.left(), top, box.width(), natural.height()),
                         (flags & (Qt::AlignLeft | Qt::AlignHCenter | Qt::AlignRight)) | Qt::AlignVCenter |
                             Qt::TextSingleLine,
                         text);
        return;
    }
    QFont shown = font;
    Laid laid;
    // Each step scales the original font, not the last one tried: 12 points become 11.4, 10.8 and
    // then 10.2. When no step fits, the loop ends with the layout at 0.85, which is then cut.
    for (const qreal scale : {1.0, 0.95, 0.9, 0.85}) {
        Fonts::setPoints(shown, Fonts::points(font) * scale);
        laid = layOut(text, shown, box.width(), lines);
        if (laid.fits)
            break;
    }
    const QFontMetricsF metrics(shown);
    if (!laid.fits && !laid.lines.isEmpty())
        laid.lines.last() = metrics.elidedText(laid.lines.last(), Qt::ElideRight, box.width());
    const qreal lineHeight = metrics.height();
    const qreal total = lineHeight * laid.lines.size();
    qreal y = box.top();
    // Centres the block as a whole; without the flag it starts at the top of the box. Lines that
    // do not fill the box leave the rest empty.
    if (flags & Qt::AlignVCenter)
        y = box.top() + (box.height() - total) / 2;
    painter.setFont(shown);
    painter.setPen(color);
    const int horizontal = flags & (Qt::AlignLeft | Qt::AlignHCenter | Qt::AlignRight);
    for (const QString& line : laid.lines) {
        painter.drawText(QRectF(box.left(), y, box.width(), lineHeight), horizontal | Qt::AlignVCenter | Qt::TextSingleLine,
                         line);
        y += lineHeight;
    }
}

void symbol(QPainter& painter, const QRectF& box, const QString& name, qreal points, const QColor& color)
{
    // The square is a fifth larger than the point size: 12 points give a side of 14.4, whatever
    // the size of the box.
    const qreal side = points * 1.2;
    Glyphs::paint(painter, QRectF(box.center() - QPointF(side / 2, side / 2), QSizeF(side, side)), name, color, 0.4);
}

void cornerMark(QPainter& painter, const QRectF& frame, qreal fontSize, bool hasError, bool isDark)
{
    // This pen and brush stay on the painter after the return; the save further down covers only
    // the exclamation mark.
    painter.setPen(Qt::NoPen);
    painter.setBrush(Theme::primary(isDark, 0.12));
    painter.drawEllipse(frame);
    if (!hasError) {
        symbol(painter, frame, QStringLiteral("chevron.right"), fontSize, Theme::secondary(isDark));
        return;
    }
    // The exclamation mark: a bold stroke and a dot, as tall as the font's capitals.
    const qreal tall = fontSize * 0.8;
    // For a font size of 10 the mark is 8 tall with a stroke 2 wide: the line runs from 4 above
    // the centre to 0.96 below it, and the dot of radius 1.2 sits 3.4 below. The lower bound of
    // 1.2 keeps small marks readable.
    const qreal weight = std::max(1.2, fontSize * 0.2);
    const QPointF centre = frame.center();
    painter.save();
    painter.setPen(QPen(Theme::warning(), weight, Qt::SolidLine, Qt::RoundCap));
    painter.drawLine(QPointF(centre.x(), centre.y() - tall / 2), QPointF(centre.x(), centre.y() + tall * 0.12));
    painter.setPen(Qt::NoPen);
    painter.setBrush(Theme::warning());
    painter.drawEllipse(QPointF(centre.x(), centre.y() + tall / 2 - weight * 0.3), weight * 0.6, weight * 0.6);
    painter.restore();
}

qreal pillWidth(const QString& title)
{
    // Measured with the same font that pill() draws with; the two must change together. The title
    // is centred, so the 22 leaves about 11 on each side.
    return 22 + std::ceil(QFontMetricsF(Theme::font(12, QFont::DemiBold)).horizontalAdvance(title));
}

void pill(QPainter& painter, const QRectF& box, const QString& title, qreal hover, bool isDark)
{
    // Hover from 0 to 1 raises the fill's opacity from 0.09 to 0.16.
    surface(painter, box, box.height() / 2, Theme::primary(isDark, 0.09 + 0.07 * hover), QColor());
    painter.setFont(Theme::font(12, QFont::DemiBold));
    painter.setPen(Theme::primary(isDark));
    painter.drawText(box, Qt::AlignCenter | Qt::TextSingleLine, title);
}

void surface(QPainter& painter, const QRectF& rect, qreal radius, const QColor& fill, const QColor& border)
{
    static QHash<QString, QPixmap> made;
    // Whole points let the corner pictures and the plain fills meet without a seam.
    const QRect box = rect.toRect();
    if (box.isEmpty())
        return;
    const qreal ratio = painter.device() ? painter.device()->devicePixelRatioF() : 1.0;
    // The curve eases into the edges over about 1.28 × radius: beyond `corner` the edges are straight.
    const qreal r = std::min(radius, std::min<qreal>(box.width(), box.height()) / 2);
    // Radius 14 gives ceil(18.2) + 1 = 20, so a box of 200 × 60 uses a patch of 40 × 40 holding
    // four corners. A capsule 24 high with radius 12 is limited to 12; it is then not `tall`, and
    // the patch holds its two caps at full height.
    const int corner = std::min(int(std::ceil(1.3 * r)) + 1, std::min(box.width(), box.height()) / 2);
    const bool tall = box.height() > 2 * corner;
    const int patchHeight = tall ? 2 * corner : box.height();
    // The width is left out, and the height counts only through `patchHeight`, so boxes of
    // different sizes share one patch. Anything new that alters the picture must join the key, or
    // a stale patch is drawn.
    const QString key = QString::number(r) + QLatin1Char('|') + QString::number(fill.rgba(), 16) + QLatin1Char('|') +
                        (border.isValid() ? QString::number(border.rgba(), 16) : QString()) + QLatin1Char('|') +
                        QString::number(corner) + QLatin1Char('|') + QString::number(patchHeight) + QLatin1Char('|') +
                        QString::number(ratio);
    QPixmap patch = made.value(key);
    if (patch.isNull()) {
        if (made.size() > 512) // hover and on fades make many; a bound keeps it small
            made.clear();
        patch = QPixmap(QSize(2 * corner, patchHeight) * ratio);
        patch.setDevicePixelRatio(ratio);
        patch.fill(Qt::transparent);
        QPainter p(&patch);
        p.setRenderHint(QPainter::Antialiasing);
        const QRectF whole(0, 0, 2 * corner, patchHeight);
        p.fillPath(continuousRect(whole, r), fill);
        if (border.isValid()) {
            p.setPen(QPen(border, 1));
            p.setBrush(Qt::NoBrush);
            // A pen is centred on its path; moving the path in by half its width keeps the border
            // inside the edge, and the radius shrinks to match.
            p.drawPath(continuousRect(whole.adjusted(0.5, 0.5, -0.5, -0.5), r - 0.5));
        }
        p.end();
        made.insert(key, patch);
    }
    // The corners (or the two caps) come from the picture unscaled; the straight parts are plain fills.
    const auto piece = [&](int x, int y, int w, int h, int sx, int sy) {
        // The target is in points but the source is in the picture's own pixels, hence the ratio:
        // at 2, a corner of 20 points reads 40 pixels.
        painter.drawPixmap(QRectF(box.left() + x, box.top() + y, w, h), patch,
                           QRectF(sx * ratio, sy * ratio, w * ratio, h * ratio));
    };
    // Never negative, since `corner` is at most half the width; at 0 the middle band is empty and
    // skipped.
    const int middleWidth = box.width() - 2 * corner;
    const int rows = tall ? corner : box.height();
    piece(0, 0, corner, rows, 0, 0);
    piece(box.width() - corner, 0, corner, rows, corner, 0);
    if (tall) {
        piece(0, box.height() - corner, corner, corner, 0, corner);
        piece(box.width() - corner, box.height() - corner, corner, corner, corner, corner);
    }
    // Fills a straight part and draws the border only on the sides that lie on the outer edge, so
    // no line appears where parts meet.
    const auto band = [&](const QRect& area, bool top, bool bottom, bool left, bool right) {
        if (area.isEmpty())
            return;
        painter.fillRect(area, fill);
        if (!border.isValid())
            return;
        if (top)
            painter.fillRect(QRect(area.left(), area.top(), area.width(), 1), border);
        if (bottom)
            painter.fillRect(QRect(area.left(), area.bottom(), area.width(), 1), border);
        if (left)
            painter.fillRect(QRect(area.left(), area.top(), 1, area.height()), border);
        if (right)
            painter.fillRect(QRect(area.right(), area.top(), 1, area.height()), border);
    };
    // Between the corners along the top and bottom, the full height in the middle.
    band(QRect(box.left() + corner, box.top(), middleWidth, box.height()), true, true, false, false);
    // The side strips fill just the gap between upper and lower corners. The parts must not
    // overlap, because a translucent fill painted twice would show darker.
    if (tall) {
        band(QRect(box.left(), box.top() + corner, corner, box.height() - 2 * corner), false, false, true, false);
        band(QRect(box.right() - corner + 1, box.top() + corner, corner, box.height() - 2 * corner), false, false,
             false, true);
    }
}

void paintSurface(QPainter& painter, const QRectF& rect, qreal radius, const QColor& offFill, const QColor& offBorder,
                  const QColor& onFill, const QColor& onBorder, qreal on)
{
    if (on <= 0) {
        surface(painter, rect, radius, offFill, offBorder);
    } else if (on >= 1) {
        surface(painter, rect, radius, onFill, onBorder);
    } else {
        // The off layer is drawn without a border so that the blended one is painted once, on top.
        // At `on` 0.25 the off fill keeps 75% of its opacity and the on fill has 25%.
        surface(painter, rect, radius, faded(offFill, 1 - on), QColor());
        surface(painter, rect, radius, faded(onFill, on), blend(offBorder, onBorder, on));
    }
}

QColor faded(QColor color, qreal opacity)
{
    color.setAlphaF(float(std::clamp(color.alphaF() * opacity, 0.0, 1.0)));
    return color;
}

QColor blend(const QColor& from, const QColor& to, qreal f)
{
    // Mixes the four channels separately, opacity included: 0.2 to 0.6 at one half gives 0.4. The
    // fraction is not clamped here, so callers keep it between 0 and 1.
    const auto mix = [f](float a, float b) { return float(a + (b - a) * f); };
    return QColor::fromRgbF(mix(from.redF(), to.redF()), mix(from.greenF(), to.greenF()),
                            mix(from.blueF(), to.blueF()), mix(from.alphaF(), to.alphaF()));
}

} // namespace tumblers::CellPaint
