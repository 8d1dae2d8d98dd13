/*
 * Draws a switch as a capsule track with a sliding knob. A switch at rest is copied from a shared
 * cache of pixmaps, and one between its two ends is drawn afresh on each call. Both ways go
 * through the same direct drawing, which lays down the glow, the track, the tinted fill, the
 * outline and the knob, in that order. The cache is a plain static hash of QPixmaps with no lock,
 * so painting has to stay on the GUI thread.
 */
#include "views/kit/badges/mac_switch.h"

#include "views/kit/shapes.h"
#include "views/kit/theme.h"

#include <QHash>
#include <QPainter>
#include <QPixmap>

#include <cmath>

namespace tumblers::MacSwitch {

namespace {
QColor macSwitchAccent()
{
    return QColor(0x0A, 0x84, 0xFF);
}

QColor macSwitchFade(QColor color, qreal opacity)
{
    color.setAlphaF(float(color.alphaF() * opacity));
    return color;
}
} // namespace

qreal trackHeight(qreal width)
{
    return 0.6 * width;
}

qreal knobDiameter(qreal width)
{
    return trackHeight(width) - 4;
}

QColor onBase(const std::optional<QColor>& tint)
{
    if (!tint || !tint->isValid())
        return macSwitchAccent();
    // The weights follow the eye, which sees green as brightest: pure yellow scores 0.93 and is
    // darkened, pure red scores 0.21 and is kept.
    const QColor c = tint->toRgb();
    const double luminance = 0.2126 * c.redF() + 0.7152 * c.greenF() + 0.0722 * c.blueF();
    return luminance > 0.7 ? mixed(c, 0, 0.26) : c;
}

namespace {
void paintDirect(QPainter& painter, const QRectF& track, qreal position, const std::optional<QColor>& tint, bool enabled,
                 bool isDark, bool withGlow);
constexpr qreal glowRoom = 6;
} // namespace

void paint(QPainter& painter, const QRectF& track, qreal position, const std::optional<QColor>& tint, bool enabled,
           bool isDark, bool withGlow)
{
    if (position != 0 && position != 1) {
        paintDirect(painter, track, position, tint, enabled, isDark, withGlow);
        return;
    }
    // At rest the switch is drawn once per look and kept.
    static QHash<QString, QPixmap> made;
    const qreal ratio = painter.device() ? painter.device()->devicePixelRatioF() : 1.0;
    // The key must hold whatever changes the picture. Height is left out, so the track has to be
    // trackHeight(width) high. The flags take one bit each: enabled, light, on and glowing gives 1
    // + 4 + 8 = 13.
    const QString key = QString::number(track.width()) + QLatin1Char('|') +
                        (tint ? QString::number(tint->rgba(), 16) : QString()) + QLatin1Char('|') +
                        QString::number(int(enabled) + 2 * int(isDark) + 4 * int(position) + 8 * int(withGlow)) +
                        QLatin1Char('|') +
                        QString::number(ratio);
    QPixmap picture = made.value(key);
    if (picture.isNull()) {
        // Past 256 pictures the whole cache is dropped, which bounds its memory when widths or
        // tints keep changing.
        if (made.size() > 256)
            made.clear();
        const QSizeF size = track.size() + QSizeF(2 * glowRoom, 2 * glowRoom);
        // Sized in device pixels with one to spare for rounding: a 40 × 24 track at ratio 2 takes
        // 105 × 73.
        picture = QPixmap((size * ratio).toSize() + QSize(1, 1));
        picture.setDevicePixelRatio(ratio);
        picture.fill(Qt::transparent);
        QPainter p(&picture);
        paintDirect(p, QRectF(QPointF(glowRoom, glowRoom), track.size()), position, tint, enabled, isDark, withGlow);
        p.end();
        made.insert(key, picture);
    }
    painter.drawPixmap(track.topLeft() - QPointF(glowRoom, glowRoom), picture);
}

void paintGlow(QPainter& painter, const QRectF& track, qreal position, const std::optional<QColor>& tint, bool enabled,
               qreal blur)
{
    const qreal p = std::clamp(position, 0.0, 1.0);
    if (!tint || p <= 0 || blur <= 0)
        return;
    painter.save();
    if (!enabled)
        painter.setOpacity(painter.opacity() * 0.45);
    tumblers::paintGlow(painter, track, track.height() / 2, macSwitchFade(*tint, 0.45 * p), blur);
    painter.restore();
}

namespace {
void paintDirect(QPainter& painter, const QRectF& track, qreal position, const std::optional<QColor>& tint, bool enabled,
                 bool isDark, bool withGlow)
{
    // The glow of the tint while on.
    if (withGlow)
        MacSwitch::paintGlow(painter, track, position, tint, enabled);
    const qreal p = std::clamp(position, 0.0, 1.0);
    const qreal width = track.width();
    const qreal knob = knobDiameter(width);
    // Any glow has already dimmed itself for a disabled switch, so this opacity covers only the
    // parts that follow.
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    if (!enabled)
        painter.setOpacity(painter.opacity() * 0.45);
    const QPainterPath shape = capsule(track);
    painter.fillPath(shape, Theme::primary(isDark, 0.18 * (1 - p)));
    if (p > 0) {
        const QColor base = onBase(tint);
        QLinearGradient fill(track.topLeft(), track.bottomLeft());
        fill.setColorAt(0, macSwitchFade(mixed(base, 1, 0.1), p));
        fill.setColorAt(1, macSwitchFade(mixed(base, 0, 0.1), p));
        painter.fillPath(shape, fill);
    }
    if (p < 1) {
        painter.setPen(QPen(Theme::primary(isDark, 0.08 * (1 - p)), 0.5));
        painter.setBrush(Qt::NoBrush);
        painter.drawPath(capsule(track.adjusted(0.25, 0.25, -0.25, -0.25)));
    }
    // The knob slides from the leading end to the trailing end.
    const qreal x = track.left() + 2 + (width - 4 - knob) * p;
    // At width 40 the knob is 20 across and its left edge goes from 2 to 18, leaving 2 points free
    // at either end.
    const QRectF knobRect(x, track.top() + 2, knob, knob);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0, 0, 0, int(0.22 * 255)));
    painter.drawEllipse(knobRect.translated(0, 0.8).adjusted(-0.4, -0.4, 0.4, 0.4));
    painter.setBrush(Qt::white);
    painter.drawEllipse(knobRect);
    painter.restore();
}
} // namespace

} // namespace tumblers::MacSwitch
