#include "views/panel/home/cell_paint.h"

#include "views/kit/glyphs.h"
#include "views/kit/shapes.h"
#include "views/kit/theme.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QTextLayout>

#include <cmath>

namespace tumblers::CellPaint {

namespace {
struct Laid {
    QList<QString> lines;
    bool fits = true;
};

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
        line.setLineWidth(width);
        if (line.naturalTextWidth() > width + 0.5)
            laid.fits = false; // a word longer than the line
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
    QFont shown = font;
    Laid laid;
    for (const qreal scale : {1.0, 0.95, 0.9, 0.85}) {
        shown.setPixelSize(std::max(1, int(std::lround(font.pixelSize() * scale))));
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
    const qreal side = points * 1.2;
    Glyphs::paint(painter, QRectF(box.center() - QPointF(side / 2, side / 2), QSizeF(side, side)), name, color, 0.4);
}

void cornerMark(QPainter& painter, const QRectF& frame, qreal fontSize, bool hasError, bool isDark)
{
    painter.setPen(Qt::NoPen);
    painter.setBrush(Theme::primary(isDark, 0.12));
    painter.drawEllipse(frame);
    if (!hasError) {
        symbol(painter, frame, QStringLiteral("chevron.right"), fontSize, Theme::secondary(isDark));
        return;
    }
    // The exclamation mark: a bold stroke and a dot, as tall as the font's capitals.
    const qreal tall = fontSize * 0.8;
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
    return 22 + std::ceil(QFontMetricsF(Theme::font(12, QFont::DemiBold)).horizontalAdvance(title));
}

void pill(QPainter& painter, const QRectF& box, const QString& title, qreal hover, bool isDark)
{
    painter.fillPath(capsule(box), Theme::primary(isDark, 0.09 + 0.07 * hover));
    painter.setFont(Theme::font(12, QFont::DemiBold));
    painter.setPen(Theme::primary(isDark));
    painter.drawText(box, Qt::AlignCenter | Qt::TextSingleLine, title);
}

QColor faded(QColor color, qreal opacity)
{
    color.setAlphaF(float(std::clamp(color.alphaF() * opacity, 0.0, 1.0)));
    return color;
}

QColor blend(const QColor& from, const QColor& to, qreal f)
{
    const auto mix = [f](float a, float b) { return float(a + (b - a) * f); };
    return QColor::fromRgbF(mix(from.redF(), to.redF()), mix(from.greenF(), to.greenF()),
                            mix(from.blueF(), to.blueF()), mix(from.alphaF(), to.alphaF()));
}

} // namespace tumblers::CellPaint
