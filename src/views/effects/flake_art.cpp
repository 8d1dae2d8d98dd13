/*
 * Supplies colours, paths and small painting helpers for drawn snow, and the time and ticking that
 * move it. The path functions only build geometry around a centre; strokeCrystal() and softDot()
 * put it on a painter, with colours passed through faded() to set their opacity. An animated view
 * starts and stops its timer with keepTicking() and can place its figures by previewSeconds(), so
 * positions follow from the clock and not from counted ticks.
 */
#include "views/effects/flake_art.h"

#include "support/clock.h"

#include <QPainter>
#include <QRadialGradient>
#include <QTimeZone>

#include <algorithm>

#include <cmath>
#include <numbers>

namespace tumblers {

const std::array<QColor, 3>& FlakeArt::sky()
{
    static const std::array<QColor, 3> colors{QColor(7, 12, 31), QColor(22, 36, 74), QColor(34, 55, 107)};
    return colors;
}

const std::array<QColor, 5>& FlakeArt::confetti()
{
    static const std::array<QColor, 5> colors{QColor(255, 90, 95), QColor(255, 200, 61), QColor(48, 209, 88),
                                              QColor(10, 132, 255), QColor(255, 107, 214)};
    return colors;
}

// The second modulo brings negative numbers into range: −1 % 5 is −1 in C++, and (−1 + 5) % 5
// picks colour 4, the last.
QColor FlakeArt::confetti(int n)
{
    const int size = int(confetti().size());
    return confetti()[std::size_t(((n % size) + size) % size)];
}

// Every piece starts with its own moveTo, so the path is a set of open lines. At radius 10 the
// side branches leave an arm 5.8 from the centre and are 3 long, 45° to either side of it.
QPainterPath FlakeArt::crystal(const QPointF& centre, double radius, double turn)
{
    constexpr double pi = std::numbers::pi;
    const auto along = [](double angle) { return QPointF(std::cos(angle), std::sin(angle)); };
    QPainterPath path;
    for (int i = 0; i < 6; ++i) {
        const double a = i * pi / 3 + turn;
        path.moveTo(centre);
        path.lineTo(centre + radius * along(a));
        if (radius > 4) {
            const QPointF fork = centre + 0.58 * radius * along(a);
            path.moveTo(fork);
            path.lineTo(fork + 0.3 * radius * along(a - pi / 4));
            path.moveTo(fork);
            path.lineTo(fork + 0.3 * radius * along(a + pi / 4));
        }
    }
    return path;
}

// Eight vertices at 45° steps, even ones long and odd ones short: radius 10 gives 10 and 2.6 in
// turn. Using sine for x and minus cosine for y makes angle 0 point straight up.
QPainterPath FlakeArt::star(const QPointF& centre, double radius, double turn)
{
    constexpr double pi = std::numbers::pi;
    QPainterPath path;
    for (int k = 0; k < 8; ++k) {
        const double angle = turn + k * pi / 4;
        const double distance = k % 2 == 0 ? radius : 0.26 * radius;
        const QPointF vertex(centre.x() + distance * std::sin(angle), centre.y() - distance * std::cos(angle));
        if (k == 0)
            path.moveTo(vertex);
        else
            path.lineTo(vertex);
    }
    path.closeSubpath();
    return path;
}

QColor FlakeArt::white(qreal alpha)
{
    return faded(Qt::white, alpha);
}

// Replaces the colour's own opacity; the two are not multiplied.
QColor FlakeArt::faded(QColor color, qreal alpha)
{
    color.setAlphaF(float(std::clamp(alpha, 0.0, 1.0)));
    return color;
}

void FlakeArt::strokeCrystal(QPainter& painter, const QPointF& centre, double radius, double turn, const QColor& color,
                             double width)
{
    QPen pen(color, width, Qt::SolidLine, Qt::RoundCap, Qt::MiterJoin);
    pen.setMiterLimit(10);
    painter.strokePath(crystal(centre, radius, turn), pen);
}

// Leaves the painter without a pen and with the gradient as its brush.
void FlakeArt::softDot(QPainter& painter, const QPointF& centre, double radius, double alpha)
{
    QRadialGradient fill(centre, radius);
    fill.setColorAt(0, white(alpha));
    fill.setColorAt(0.55, white(alpha));
    fill.setColorAt(1, white(0));
    painter.setPen(Qt::NoPen);
    painter.setBrush(fill);
    painter.drawEllipse(centre, radius, radius);
}

QColor warmStarColor()
{
    return QColor(255, 223, 138);
}

// Can be called repeatedly with the same `run`: an active timer is left alone, with the interval
// and tick it was started with. Deleting the timer clears the QPointer, so a later start makes a
// new one.
void keepTicking(QPointer<Repeater>& timeline, bool run, Duration interval, QObject* owner,
                 const std::function<void()>& tick)
{
    if (run && !(timeline && timeline->isActive())) {
        timeline = Clock::every(interval, owner, tick);
    } else if (!run && timeline) {
        timeline->stop();
        delete timeline.data();
    }
}

double previewSeconds()
{
    static const qint64 reference = QDateTime(QDate(2001, 1, 1), QTime(0, 0), QTimeZone::utc()).toMSecsSinceEpoch();
    return double(Clock::now().toMSecsSinceEpoch() - reference) / 1000;
}

} // namespace tumblers
