/*
 * Dims every screen but for a soft hole at the pointer. Spotlight owns one window per screen, and
 * pointer events reach follow(), which works out the middle of the cursor's image and passes it to
 * each window's place(). A window's draw() paints and blurs the hole image when shape or size
 * changes, while place() only moves it and fits four black strips round it. Since place() uses the
 * size left by draw(), a redraw has to be followed by a placing. Both announce changed().
 */
#include "system/overlays/spotlight.h"

#include "platform/input/event_monitors.h"
#include "platform/screens/cursor.h"
#include "system/preferences/prefs.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>
#include <vector>

namespace tumblers {

using namespace std::chrono_literals;
using platform::EffectWindow;

namespace {

constexpr qint64 spotlightLevel = 102;

std::unique_ptr<SpotlightWindows>& spotlightCurrent()
{
    static std::unique_ptr<SpotlightWindows> windows;
    return windows;
}

// One box-blur pass of the alpha along rows (or columns), edges clamped.
void spotlightBoxPass(std::vector<float>& alpha, int width, int height, int radius, bool rows)
{
    const int lines = rows ? height : width;
    const int length = rows ? width : height;
    // The pass writes back into alpha, so each line is copied first and the sums read unblurred
    // values.
    std::vector<float> line(static_cast<std::size_t>(length));
    const auto at = [&](int l, int i) -> float& {
        return rows ? alpha[std::size_t(l * width + i)] : alpha[std::size_t(i * width + l)];
    };
    const float span = float(2 * radius + 1);
    for (int l = 0; l < lines; ++l) {
        for (int i = 0; i < length; ++i)
            line[std::size_t(i)] = at(l, i);
        const auto get = [&](int i) { return line[std::size_t(std::clamp(i, 0, length - 1))]; };
        float sum = 0;
        for (int i = -radius; i <= radius; ++i)
            sum += get(i);
        for (int i = 0; i < length; ++i) {
            at(l, i) = sum / span;
            sum += get(i + radius + 1) - get(i - radius);
        }
    }
}

// A Gaussian blur of the image's alpha with edges clamped, as three box passes each way.
QImage spotlightBlurred(const QImage& image, double sigma)
{
    const int width = image.width();
    const int height = image.height();
    std::vector<float> alpha(std::size_t(width) * std::size_t(height));
    for (int y = 0; y < height; ++y) {
        // Reads pixels as 32-bit values, so the image must be in a 32-bit ARGB format, as draw()
        // makes it.
        const auto* row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < width; ++x)
            alpha[std::size_t(y * width + x)] = float(qAlpha(row[x]));
    }
    // Three boxes of width w have a joint variance of (w² - 1) / 4; setting that to sigma² gives w
    // = sqrt(4 sigma² + 1) and the radius (w - 1) / 2. A sigma of 47.6 gives w of about 95.2 and a
    // radius of 47.
    const int radius = std::max(0, int(std::lround((std::sqrt(4 * sigma * sigma + 1) - 1) / 2)));
    for (int pass = 0; pass < 3; ++pass) {
        spotlightBoxPass(alpha, width, height, radius, true);
        spotlightBoxPass(alpha, width, height, radius, false);
    }
    QImage out(width, height, QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < height; ++y) {
        auto* row = reinterpret_cast<QRgb*>(out.scanLine(y));
        for (int x = 0; x < width; ++x) {
            const int a = std::clamp(int(std::lround(alpha[std::size_t(y * width + x)])), 0, 255);
            row[x] = qRgba(0, 0, 0, a);
        }
    }
    return out;
}

// Rounds to a whole device pixel: at scale 2, 10.3 becomes 21 / 2 = 10.5.
double roundPixel(double value, double scale)
{
    return std::round(value * scale) / scale;
}

} // namespace

SpotlightWindows* SpotlightWindows::installed()
{
    return spotlightCurrent().get();
}

void SpotlightWindows::install(std::unique_ptr<SpotlightWindows> windows)
{
    spotlightCurrent() = std::move(windows);
}

Spotlight::Spotlight(QObject* parent)
    : QObject(parent)
{
}

Spotlight::~Spotlight()
{
    for (quint64 token : std::as_const(monitors_))
        platform::EventMonitors::remove(token);
    // Deletes at once, without the fade of hide().
    qDeleteAll(std::exchange(windows_, {}));
}

double Spotlight::base(Size size)
{
    switch (size) {
    case Size::small: return 90;
    case Size::medium: return 140;
    case Size::large: return 200;
    }
    return 140;
}

double Spotlight::opacity(Dim dim)
{
    switch (dim) {
    case Dim::light: return 0.4;
    case Dim::medium: return 0.6;
    case Dim::dark: return 0.78;
    }
    return 0.6;
}

void Spotlight::setShape(Shape shape)
{
    shape_ = shape;
    for (SpotlightWindow* window : std::as_const(windows_))
        window->draw(shape_, size_);
    // The new image may have another size, and the hole's frame and strips are only worked out
    // when it is placed.
    follow();
}

void Spotlight::setSize(Size size)
{
    size_ = size;
    for (SpotlightWindow* window : std::as_const(windows_))
        window->draw(shape_, size_);
    follow();
}

void Spotlight::setDim(Dim dim)
{
    dim_ = dim;
    for (SpotlightWindow* window : std::as_const(windows_))
        window->window().setAlpha(opacity(dim_));
}

void Spotlight::show()
{
    // Having windows means being on, so a second call adds no further monitors.
    if (!windows_.isEmpty())
        return;
    build();
    // While a button is held the system sends drags instead of moves, so both are needed for the
    // hole to keep up.
    const quint64 mask = platform::eventMask::mouseMoved | platform::eventMask::leftMouseDragged
        | platform::eventMask::rightMouseDragged | platform::eventMask::otherMouseDragged;
    QPointer<Spotlight> self = this;
    // A global monitor sees the events of other apps and the local one below those of this app, so
    // it takes both to follow the pointer everywhere.
    monitors_.append(platform::EventMonitors::addGlobal(mask, [self](const platform::MonitoredEvent&) {
        if (self)
            self->follow();
    }));
    monitors_.append(platform::EventMonitors::addLocal(mask, [self](const platform::MonitoredEvent&) {
        if (self)
            self->follow();
        return true;
    }));
    screensObserver_ = connect(&platform::ScreenEvents::shared(), &platform::ScreenEvents::parametersChanged, this,
                               &Spotlight::rebuild);
}

void Spotlight::build()
{
    for (const platform::ScreenInfo& screen : platform::Screens::list())
        windows_.append(new SpotlightWindow(screen, shape_, size_));
    // Places the holes before the windows come to the front, so the fade in starts with them at
    // the pointer.
    follow();
    for (SpotlightWindow* window : std::as_const(windows_)) {
        window->window().setAlpha(0);
        window->window().orderFrontRegardless();
        window->window().animateAlpha(opacity(dim_), 250ms);
    }
}

void Spotlight::rebuild()
{
    // Without windows the spotlight is off, and a change of screens must not turn it on. The
    // monitors stay as they are.
    if (windows_.isEmpty())
        return;
    qDeleteAll(std::exchange(windows_, {}));
    build();
}

void Spotlight::hide()
{
    for (quint64 token : std::as_const(monitors_))
        platform::EventMonitors::remove(token);
    monitors_.clear();
    disconnect(screensObserver_);
    // Emptying the list first makes isShown() false at once and lets show() build new windows
    // during the fade. The leaving ones no longer follow the pointer and are deleted when their
    // fade ends.
    const QList<SpotlightWindow*> leaving = std::exchange(windows_, {});
    for (SpotlightWindow* window : leaving) {
        QPointer<SpotlightWindow> held = window;
        window->window().animateAlpha(0, 200ms, [held] {
            if (held)
                held->deleteLater();
        });
    }
}

void Spotlight::follow()
{
    const QPointF pointer = platform::Pointer::location();
    // Offsets for when the system cursor or its size can't be had.
    double dx = 4;
    double dy = 7;
    if (const auto cursor = platform::currentSystemCursor(); cursor && !cursor->size.isEmpty()) {
        dx = cursor->size.width() / 2 - cursor->hotSpot.x();
        dy = cursor->size.height() / 2 - cursor->hotSpot.y();
    }
    bool ok = false;
    double enlarge = Prefs::get(QStringLiteral("mouseDriverCursorSize"), QStringLiteral("com.apple.universalaccess")).toDouble(&ok);
    if (!ok || enlarge < 1)
        enlarge = 1;
    // Cursor images measure y downwards and the screen upwards, hence the minus. A 24 × 24 cursor
    // with its hot spot at (4, 4) gives offsets of 8; enlarged twice at pointer (100, 100), the
    // middle is (116, 84).
    const QPointF at(pointer.x() + dx * enlarge, pointer.y() - dy * enlarge);
    for (SpotlightWindow* window : std::as_const(windows_))
        window->place(at);
}

// A scale of 0 or less falls back to 1, because draw() and place() divide by it.
SpotlightWindow::SpotlightWindow(const platform::ScreenInfo& screen, Spotlight::Shape shape, Spotlight::Size size)
    : window_(new EffectWindow(screen.frame))
    , shape_(shape)
    , scale_(screen.backingScale > 0 ? screen.backingScale : 1)
{
    window_->setLevel(spotlightLevel);
    window_->setOpaque(false);
    window_->setBackgroundColor(Qt::transparent);
    window_->setHasShadow(false);
    window_->setIgnoresMouseEvents(true);
    window_->setCollectionBehavior(EffectWindow::coverBehavior);
    draw(shape, size);
    if (SpotlightWindows* windows = SpotlightWindows::installed())
        windows->showSpotlight(*this);
}

SpotlightWindow::~SpotlightWindow()
{
    if (window_) {
        window_->close();
        delete window_.data();
    }
}

void SpotlightWindow::draw(Spotlight::Shape shape, Spotlight::Size size)
{
    shape_ = shape;
    const double base = Spotlight::base(size);
    const double f = Spotlight::feather(size);
    const double m = Spotlight::margin(size);
    // The band is wider than its window by 4 margins, so its soft ends lie off both sides of the
    // screen.
    QSizeF nominal(2 * base, 2 * base);
    if (shape == Spotlight::Shape::rectangle)
        nominal = {3.4 * base, 2 * base};
    else if (shape == Spotlight::Shape::band)
        nominal = {bounds().width() + 4 * m, 1.1 * base};
    // Rounded up to whole device pixels so that the image is shown unstretched. A medium circle
    // measures 280 + 190.4 = 470.4 pt, which at scale 2 becomes 941 pixels or 470.5 pt.
    const QSizeF canvas(std::ceil((nominal.width() + 2 * m) * scale_) / scale_,
                        std::ceil((nominal.height() + 2 * m) * scale_) / scale_);
    QImage image(int(std::lround(canvas.width() * scale_)), int(std::lround(canvas.height() * scale_)),
                 QImage::Format_ARGB32_Premultiplied);
    // Leaves the earlier hole image and size in place.
    if (image.isNull())
        return;
    image.fill(Qt::transparent);
    {
        // The inner scope ends the painter before the blur reads the image.
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.scale(scale_, scale_);
        // Grown by 0.8 feathers a side, which still leaves 3.2 feathers of black out to the canvas
        // edge for the blur to fade across.
        const QRectF opening = QRectF(QPointF(m, m), nominal).adjusted(-0.8 * f, -0.8 * f, 0.8 * f, 0.8 * f);
        QPainterPath path;
        // With the odd-even rule the opening inside the canvas rectangle is left unfilled.
        path.setFillRule(Qt::OddEvenFill);
        path.addRect(QRectF(QPointF(), canvas));
        switch (shape) {
        case Spotlight::Shape::circle: path.addEllipse(opening); break;
        case Spotlight::Shape::band: path.addRect(opening); break;
        case Spotlight::Shape::square: path.addRoundedRect(opening, 0.32 * base, 0.32 * base); break;
        case Spotlight::Shape::rectangle: path.addRoundedRect(opening, 0.24 * base, 0.24 * base); break;
        }
        painter.fillPath(path, Qt::black);
    }
    hole_ = spotlightBlurred(image, f * scale_);
    hole_.setDevicePixelRatio(scale_);
    holeSize_ = canvas;
    Q_EMIT changed();
}

void SpotlightWindow::place(QPointF point)
{
    if (!window_)
        return;
    const QRectF b(QPointF(), bounds());
    // With y running up, topLeft() is the corner with the smallest y, the window's lower left.
    const QPointF q = point - window_->frame().topLeft();
    QPointF centre = q;
    if (shape_ == Spotlight::Shape::band)
        centre.setX(b.center().x());
    const QPointF origin = centre - QPointF(holeSize_.width() / 2, holeSize_.height() / 2);
    holeFrame_ = QRectF(QPointF(roundPixel(origin.x(), scale_), roundPixel(origin.y(), scale_)), holeSize_);
    // A band is centred on its window wherever the pointer is, so without this test screens side
    // by side would each show one. The right edge is left out, so a shared edge counts for one
    // screen only.
    const bool inBand = shape_ != Spotlight::Shape::band || (q.x() >= 0 && q.x() < b.width());
    if (inBand && holeFrame_.intersects(b)) {
        holeVisible_ = true;
        // The strips reach 4 pt under the hole image's black rim, so no gap shows between them. In
        // a 1000 × 800 window, a hole frame at (300, 200) of 400 × 400 gives strips 204 high below
        // and above, and 304 wide left and right.
        const QRectF r = holeFrame_.adjusted(4, 4, -4, -4);
        // y runs up: r.top() is the lower edge, r.bottom() the upper.
        const double low = r.top();
        const double high = r.bottom();
        strips_ = {QRectF(0, 0, b.width(), std::max(low, 0.0)),
                   QRectF(0, high, b.width(), std::max(b.height() - high, 0.0)),
                   QRectF(0, low, std::max(r.left(), 0.0), r.height()),
                   QRectF(r.right(), low, std::max(b.width() - r.right(), 0.0), r.height())};
    } else {
        holeVisible_ = false;
        // With no hole here, the first strip dims the whole window.
        strips_ = {b, QRectF(), QRectF(), QRectF()};
    }
    Q_EMIT changed();
}

} // namespace tumblers
