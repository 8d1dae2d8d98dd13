/*
 * Paints the app's icon and gathers it into a QIcon at five sizes. Each length is a fraction of
 * the side, so every size is drawn afresh rather than scaled from another.
 */
#include "platform/apps/application.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

#include <cmath>

namespace tumblers::platform {

namespace {

// The bundle's icon: a white six-armed asterisk on a warm rounded square.
QPixmap drawIcon(int side)
{
    QPixmap pixmap(side, side);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    // A tenth of the side stays clear all round: at 128 the square is 102.4 wide, starting at
    // 12.8.
    const QRectF square = QRectF(0, 0, side, side).adjusted(side * 0.1, side * 0.1, -side * 0.1, -side * 0.1);
    QLinearGradient fill(square.topLeft(), square.bottomRight());
    fill.setColorAt(0, QColor(255, 176, 64));
    fill.setColorAt(1, QColor(240, 92, 48));
    painter.setPen(Qt::NoPen);
    painter.setBrush(fill);
    painter.drawRoundedRect(square, square.width() * 0.225, square.width() * 0.225);
    QPen arm(Qt::white, side * 0.085, Qt::SolidLine, Qt::RoundCap);
    painter.setPen(arm);
    const QPointF centre = square.center();
    const double reach = square.width() * 0.28;
    for (int i = 0; i < 3; ++i) {
        // Each line runs through the centre and makes two arms, so three lines, at 90, 150 and 210
        // degrees, give six.
        const double angle = M_PI / 2 + i * M_PI / 3;
        const QPointF offset(std::cos(angle) * reach, std::sin(angle) * reach);
        painter.drawLine(centre - offset, centre + offset);
    }
    return pixmap;
}

} // namespace

QIcon Application::icon()
{
    // Drawn at the first call and kept; pixmaps need a QGuiApplication by then.
    static const QIcon icon = [] {
        QIcon made;
        for (const int side : {16, 32, 64, 128, 256})
            made.addPixmap(drawIcon(side));
        return made;
    }();
    return icon;
}

} // namespace tumblers::platform
