/*
 * Runs falling snow in one window per screen and draws the flake images. isOn_ says that snow is
 * wanted and windows_ that it is on screen; update() brings the two together and keeps the windows
 * away during screen sharing or display sleep. Place, kind and screen changes rebuild the windows,
 * while amount, wind and power changes go to the live ones. Gusts come from fast pointer moves
 * and, when gusty, from a chain of random timers; both run from build() until stopWind().
 */
#include "system/overlays/snow.h"

#include "platform/apps/workspace.h"
#include "platform/devices/power.h"
#include "platform/input/event_monitors.h"
#include "platform/screens/screens.h"
#include "support/clock.h"
#include "support/notification_center.h"
#include "system/display/screen_share_watch.h"
#include "system/overlays/snow_window.h"
#include "system/power/power_source.h"

#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace tumblers {

using namespace std::chrono_literals;

Snow::Snow(QObject* parent)
    : QObject(parent)
{
}

// The pointer monitor is registered outside this object, so it is removed explicitly. The windows
// go at once, without the fade of hide().
Snow::~Snow()
{
    stopWind();
    for (const QMetaObject::Connection& observer : std::as_const(observers_))
        disconnect(observer);
    qDeleteAll(std::exchange(windows_, {}));
}

void Snow::setPlace(Place place)
{
    // exchange() returns the old value, so setting the same place again does not restart the snow.
    if (std::exchange(place_, place) != place)
        rebuild();
}

void Snow::setKind(Kind kind)
{
    if (std::exchange(kind_, kind) != kind)
        rebuild();
}

// The live windows get the new thickness without a rebuild; the pile time is handed over when
// build() makes windows.
void Snow::setAmount(double amount)
{
    amount_ = amount;
    thicken();
}

void Snow::setWind(QPointF wind)
{
    // The wind is kept as well as passed on, because windows built later start with it.
    wind_ = wind;
    for (SnowWindow* window : std::as_const(windows_)) {
        window->wind = wind;
        window->applyWind();
    }
}

void Snow::setGusty(bool gusty)
{
    if (std::exchange(gusty_, gusty) == gusty)
        return;
    // Without windows nothing starts here; startWind() reads gusty_ when the windows are built.
    if (gusty && isOn_ && !windows_.isEmpty()) {
        startGusts();
    } else if (!gusty) {
        delete gustTask_.data();
    }
}

// A curve that rises faster towards the top: 10 gives about 4.2, 50 about 12 and 100 about 39.2.
float Snow::thickness(double amount)
{
    return float(0.003889 * amount * amount - 0.0389 * amount + 4.222);
}

// Thicker snow piles up sooner: an amount of 50 gives 3000 / 12 = 250 s. At 10 the quotient of
// about 711 is cut to 700, and at 100 about 76 is raised to 100.
double Snow::pileSeconds(double amount)
{
    return std::clamp(3000 / double(thickness(amount)), 100.0, 700.0);
}

// Battery and low power mode together still halve the snow just once.
double Snow::powerFactor()
{
    return PowerSource::isOnBattery() || platform::power::isLowPowerModeEnabled() ? 0.5 : 1.0;
}

void Snow::thicken()
{
    const float thick = float(powerFactor()) * thickness(amount_);
    for (SnowWindow* window : std::as_const(windows_)) {
        window->thickness = thick;
        window->applyBirthRate();
    }
}

void Snow::show()
{
    if (isOn_)
        return;
    isOn_ = true;
    // Observers come before update(): if sharing holds the snow back now, the notification of its
    // end is what builds the windows later.
    watch();
    update();
}

void Snow::hide()
{
    if (!isOn_)
        return;
    isOn_ = false;
    // Displays asleep while the snow goes off must not hold back the next show.
    screensAsleep_ = false;
    for (const QMetaObject::Connection& observer : std::as_const(observers_))
        disconnect(observer);
    observers_.clear();
    stopWind();
    // The windows leave the list before they fade, so a show() within those 400 ms builds new ones
    // while the old ones delete themselves.
    const QList<SnowWindow*> leaving = std::exchange(windows_, {});
    for (SnowWindow* window : leaving) {
        QPointer<SnowWindow> held = window;
        window->window().animateAlpha(0, 400ms, [held] {
            if (held)
                held->deleteLater();
        });
    }
}

void Snow::rebuild()
{
    // The counter also rises when there is nothing to rebuild.
    ++rebuilds_;
    if (windows_.isEmpty())
        return;
    // update() builds only into an empty list, so the old windows must go first. The wind keeps
    // running, and startWind() does not start it twice.
    closeWindows();
    update();
}

void Snow::closeWindows()
{
    qDeleteAll(std::exchange(windows_, {}));
}

// Show, sharing, sleep and wake changes all end here. Calling it again without a change does
// nothing: existing windows stay and an empty list stays empty.
void Snow::update()
{
    if (isOn_ && !ScreenShareWatch::shared().isSharing() && !screensAsleep_) {
        if (windows_.isEmpty())
            build();
        return;
    }
    if (windows_.isEmpty())
        return;
    stopWind();
    closeWindows();
}

void Snow::build()
{
    const float thick = float(powerFactor()) * thickness(amount_);
    QList<SnowWindow*> made;
    for (const platform::ScreenInfo& screen : platform::Screens::list())
        made.append(new SnowWindow(screen, place_, kind_, thick, pileSeconds(amount_), wind_));
    windows_ = made;
    for (SnowWindow* window : std::as_const(windows_)) {
        // The windows start invisible before they are ordered front, so the snow fades in and does
        // not pop up.
        window->window().setAlpha(0);
        window->window().orderFrontRegardless();
        window->window().animateAlpha(1, 600ms);
    }
    startWind();
}

void Snow::watch()
{
    ScreenShareWatch::shared().start();
    observers_.append(NotificationCenter::defaultCenter().observe(ScreenShareWatch::didChange, this,
                                                                  [this](const Notification&) { update(); }));
    auto& power = platform::power::PowerEvents::shared();
    // Low power mode and the power source both feed powerFactor(), so either change recomputes the
    // thickness.
    observers_.append(connect(&power, &platform::power::PowerEvents::lowPowerModeChanged, this, &Snow::thicken));
    observers_.append(
        connect(&platform::ScreenEvents::shared(), &platform::ScreenEvents::parametersChanged, this, &Snow::rebuild));
    auto& workspace = platform::Workspace::shared();
    observers_.append(connect(&workspace, &platform::Workspace::screensDidSleep, this, [this] {
        // The flag outlives the windows: while the displays sleep, other calls to update() do not
        // bring the snow back.
        screensAsleep_ = true;
        update();
    }));
    observers_.append(connect(&workspace, &platform::Workspace::screensDidWake, this, [this] {
        screensAsleep_ = false;
        update();
    }));
    observers_.append(connect(&power, &platform::power::PowerEvents::sourcesChanged, this, &Snow::thicken));
}

void Snow::startWind()
{
    if (pointer_ == 0) {
        // Zero marks that there is no earlier sample, so the first move after a pause is just
        // recorded and not measured against an old position.
        lastTime_ = 0;
        QPointer<Snow> self = this;
        pointer_ = platform::EventMonitors::addGlobal(platform::eventMask::mouseMoved | platform::eventMask::leftMouseDragged,
                                                      [self](const platform::MonitoredEvent& event) {
                                                          if (self)
                                                              self->moved(event.timestamp);
                                                      });
    }
    if (gusty_)
        startGusts();
}

void Snow::stopWind()
{
    // A token of 0 means no monitor, so repeated calls are harmless and startWind() can register
    // again.
    if (pointer_ != 0)
        platform::EventMonitors::remove(std::exchange(pointer_, 0));
    delete gustTask_.data();
}

void Snow::moved(double timestamp)
{
    const QPointF point = platform::Pointer::location();
    const double dt = timestamp - lastTime_;
    // Very short steps would inflate the speed, and long ones span a rest of the pointer; both are
    // left out, yet still become the next starting point.
    if (lastTime_ > 0 && dt > 0.004 && dt < 0.1) {
        const double speed = (point.x() - lastPoint_.x()) / dt;
        // Sideways speed alone counts, with at least 0.6 between gusts. 30 points over a dt of
        // 0.01 make a speed of 3000 and a gust of 0.6; from 5000 on the strength stays at 1,
        // negative for moves to the left.
        if (std::abs(speed) > 2200 && timestamp - lastGust_ > 0.6) {
            lastGust_ = timestamp;
            const double strength = std::copysign(std::min(1.0, std::abs(speed) / 5000), speed > 0 ? 1.0 : -1.0);
            for (SnowWindow* window : std::as_const(windows_))
                window->gust(strength);
        }
    }
    lastPoint_ = point;
    lastTime_ = timestamp;
}

void Snow::startGusts()
{
    // One chain is enough: a second would double the number of gusts.
    if (gustTask_)
        return;
    // The task is this object: deleting it cancels the wait.
    auto* task = new QObject(this);
    gustTask_ = task;
    scheduleGust(task);
}

// Each gust schedules the next after 8 to 20 s, with the same task as context, so deleting the
// task ends the whole chain. Strengths lie between 0.35 and 0.8, with either direction equally
// likely.
void Snow::scheduleGust(QObject* task)
{
    std::uniform_real_distribution<double> wait(8, 20);
    const auto delay = std::chrono::milliseconds(qint64(std::round(wait(random()) * 1000)));
    Clock::after(delay, task, [this, task] {
        std::uniform_real_distribution<double> strength(0.35, 0.8);
        std::bernoulli_distribution left(0.5);
        double value = strength(random());
        if (left(random()))
            value = -value;
        for (SnowWindow* window : std::as_const(windows_))
            window->gust(value);
        scheduleGust(task);
    });
}

// The type decides, not whether the value converts: a string or a 32-bit int gives none. A stored
// 5 becomes 10 and 250 becomes 100.
std::optional<double> Snow::storedAmount(const QVariant& percent)
{
    if (percent.typeId() == QMetaType::LongLong || percent.typeId() == QMetaType::Double)
        return std::clamp(percent.toDouble(), 10.0, 100.0);
    return std::nullopt;
}

// Other words and values that are not strings give the middle amount of 50.
double Snow::legacyAmount(const QVariant& word)
{
    if (word.typeId() == QMetaType::QString) {
        if (word.toString() == QLatin1String("light"))
            return 20;
        if (word.toString() == QLatin1String("heavy"))
            return 80;
    }
    return 50;
}

// The season runs from 1 November to 6 January in local time and ends at local midnight as 7
// January begins. A December day therefore gives January of the next year, a day from 1 to 6
// January the same year, and 7 January already none.
std::optional<QDateTime> Snow::seasonEnd(const QDateTime& from)
{
    const QDate day = from.toLocalTime().date();
    int year = 0;
    if (day.month() >= 11)
        year = day.year() + 1;
    else if (day.month() == 1 && day.day() <= 6)
        year = day.year();
    else
        return std::nullopt;
    return QDateTime(QDate(year, 1, 7), QTime(0, 0), Qt::LocalTime).toUTC();
}

std::mt19937& Snow::random()
{
    // All callers share this one generator, so seedRandom() makes the whole sequence of later
    // draws repeatable.
    static std::mt19937 source{std::random_device{}()};
    return source;
}

void Snow::seedRandom(quint32 seed)
{
    random().seed(seed);
}

namespace {

QImage snowCanvas(int size)
{
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds undefined pixels, so it must be cleared before anything is painted over
    // it.
    image.fill(Qt::transparent);
    return image;
}

// A soft white glow under a shape, as a blurred copy of its alpha.
void glow(QImage& image, double blur, double alpha)
{
    QImage shadow = image;
    // The radius is at least 1; a blur of 3 averages a box of 7 by 7 pixels.
    const int radius = std::max(1, int(std::round(blur)));
    // Two box passes approximate a Gaussian well enough at these sizes.
    for (int pass = 0; pass < 2; ++pass) {
        QImage next(shadow.size(), shadow.format());
        next.fill(Qt::transparent);
        for (int y = 0; y < shadow.height(); ++y) {
            for (int x = 0; x < shadow.width(); ++x) {
                int sum = 0, count = 0;
                for (int dy = -radius; dy <= radius; ++dy) {
                    for (int dx = -radius; dx <= radius; ++dx) {
                        const int sx = x + dx, sy = y + dy;
                        // Neighbours outside the image count neither in the sum nor in the
                        // divisor, so borders are not dimmed. With radius 3 a corner pixel
                        // averages 16 pixels, not 49.
                        if (sx < 0 || sy < 0 || sx >= shadow.width() || sy >= shadow.height())
                            continue;
                        sum += qAlpha(shadow.pixel(sx, sy));
                        ++count;
                    }
                }
                const int a = count ? sum / count : 0;
                // Four equal channels are white at that alpha in the premultiplied format.
                next.setPixel(x, y, qRgba(a, a, a, a));
            }
        }
        shadow = next;
    }
    // The canvas takes its side from the width alone, so the image passed in must be square.
    QImage result = snowCanvas(image.width());
    QPainter painter(&result);
    painter.setOpacity(alpha);
    painter.drawImage(0, 0, shadow);
    painter.setOpacity(1);
    // The shape goes over its glow at full opacity, so its own edges stay sharp.
    painter.drawImage(0, 0, image);
    painter.end();
    image = result;
}

QImage drawDot()
{
    QImage image = snowCanvas(32);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    QRadialGradient gradient(QPointF(16, 16), 16);
    gradient.setColorAt(0, QColor::fromRgbF(1, 1, 1, 1));
    // The dot stays nearly solid to 45 % of its radius and then fades to nothing at the rim, which
    // gives it a soft edge.
    gradient.setColorAt(0.45, QColor::fromRgbF(1, 1, 1, 0.85f));
    gradient.setColorAt(1, QColor::fromRgbF(1, 1, 1, 0));
    painter.setPen(Qt::NoPen);
    painter.setBrush(gradient);
    painter.drawEllipse(QPointF(16, 16), 16, 16);
    return image;
}

QImage drawCrystal()
{
    QImage image = snowCanvas(64);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.translate(32, 32);
    // Six turns of 60 degrees repeat one arm with two pairs of twigs. The arm ends 27.5 pixels
    // from the centre with its round cap, which leaves 4.5 pixels to the edge for the glow.
    for (int i = 0; i < 6; ++i) {
        painter.save();
        painter.rotate(i * 60.0);
        painter.setPen(QPen(Qt::white, 3, Qt::SolidLine, Qt::RoundCap));
        painter.drawLine(QPointF(0, 0), QPointF(0, 26));
        painter.setPen(QPen(Qt::white, 2.2, Qt::SolidLine, Qt::RoundCap));
        painter.drawLine(QPointF(0, 11), QPointF(-7, 17.3));
        painter.drawLine(QPointF(0, 11), QPointF(7, 17.3));
        painter.drawLine(QPointF(0, 18), QPointF(-5, 22.5));
        painter.drawLine(QPointF(0, 18), QPointF(5, 22.5));
        painter.restore();
    }
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::white);
    painter.drawEllipse(QRectF(-3.5, -3.5, 7, 7));
    // Painting must be finished before glow() copies the image and replaces it.
    painter.end();
    glow(image, 3, 0.7);
    return image;
}

QImage drawStar()
{
    QImage image = snowCanvas(48);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.translate(24, 24);
    QPolygonF star;
    // Tips 19 pixels from the centre alternate with notches at 4.5 (3.182 along both axes), which
    // makes four thin rays.
    star << QPointF(0, 19) << QPointF(3.182, 3.182) << QPointF(19, 0) << QPointF(3.182, -3.182) << QPointF(0, -19)
         << QPointF(-3.182, -3.182) << QPointF(-19, 0) << QPointF(-3.182, 3.182);
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::white);
    painter.drawPolygon(star, Qt::WindingFill);
    painter.end();
    glow(image, 5, 0.8);
    return image;
}

QImage drawPaper()
{
    QImage image = snowCanvas(32);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::white);
    // The 12 by 20 slip is centred on (16, 16), so turning the image about its middle does not
    // make it wobble.
    painter.drawRoundedRect(QRectF(10, 6, 12, 20), 2.5, 2.5);
    return image;
}

} // namespace

const QImage& Snow::dot()
{
    // Drawn on the first call and kept until the program ends, so the returned reference stays
    // valid and the slow blur runs once per image.
    static const QImage image = drawDot();
    return image;
}

const QImage& Snow::crystal()
{
    static const QImage image = drawCrystal();
    return image;
}

const QImage& Snow::star()
{
    static const QImage image = drawStar();
    return image;
}

const QImage& Snow::paper()
{
    static const QImage image = drawPaper();
    return image;
}

const std::array<QColor, 5>& Snow::confettiColors()
{
    static const std::array<QColor, 5> colors{
        QColor::fromRgbF(1, 0.35f, 0.37f), QColor::fromRgbF(1, 0.78f, 0.24f), QColor::fromRgbF(0.19f, 0.82f, 0.35f),
        QColor::fromRgbF(0.04f, 0.52f, 1), QColor::fromRgbF(1, 0.42f, 0.84f)};
    return colors;
}

} // namespace tumblers
