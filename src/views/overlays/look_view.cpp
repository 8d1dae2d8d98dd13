/*
 * Paints a Look across a widget, and separately a clock text and a frosted strip. LookView keeps
 * the look asked for (look_) apart from the one on screen (shown_ with image_): renderLook()
 * chooses a way by kind, and present() swaps look and image together, repaints and emits
 * lookShown. Colours, gradients and meshes are presented before renderLook() returns; other kinds
 * keep the old picture until their image arrives.
 */
#include "views/overlays/look_view.h"

#include "platform/screens/window_effects.h"
#include "support/clock.h"
#include "system/overlays/look_images.h"
#include "views/kit/theme.h"

#include <QLinearGradient>
#include <QLocale>
#include <QPainter>
#include <QTimer>

#include <unicode/dtptngen.h>
#include <unicode/smpdtfmt.h>

#include <chrono>
#include <cmath>
#include <memory>

namespace tumblers {

namespace {

// The screen that holds most of the widget's window, as the Mac's window would tell it; none when the
// window is on no screen.
std::optional<platform::ScreenInfo> windowScreen(const QWidget* widget)
{
    const QWidget* top = widget->window();
    // Brings the window into the coordinates of the screens' own frames, so that the two can be
    // intersected.
    const QRectF frame = platform::Screens::fromQt(QRectF(top->geometry()));
    std::optional<platform::ScreenInfo> best;
    qreal most = 0;
    for (const platform::ScreenInfo& screen : platform::Screens::list()) {
        const QRectF shared = screen.frame.intersected(frame);
        const qreal area = shared.width() * shared.height();
        // Without overlap the area is 0 and never beats `most`, so no screen is chosen; on a tie
        // the first listed stays.
        if (area > most) {
            most = area;
            best = screen;
        }
    }
    return best;
}

} // namespace

LookView::LookView(const QRectF& frame, const Look& look, std::optional<platform::ScreenInfo> screen, QWidget* parent)
    : QWidget(parent), look_(look), shown_(look), screen_(std::move(screen))
{
    // The size has to be set first, because renderLook() works out the image's size from it.
    setGeometry(frame.toRect());
    renderLook();
}

void LookView::setLook(const Look& look)
{
    if (look == look_)
        return;
    look_ = look;
    renderLook();
}

void LookView::present(const Look& look, const QImage& image)
{
    shown_ = look;
    image_ = image;
    rendering_ = false;
    update();
    Q_EMIT lookShown();
}

void LookView::renderLook()
{
    ++renders_;
    // Counts looks shown at once too, so a late image cannot replace them: if an image is
    // requested as 4 and a colour follows as 5, the callback finds 4 is no longer current and
    // drops the image.
    const quint64 generation = ++generation_;
    const Look::Case kind = look_.kind();
    if (kind == Look::Case::color || kind == Look::Case::gradient) {
        present(look_, {});
        return;
    }
    // The pixel scale: the view's screen, else its window's, else the main screen's.
    std::optional<platform::ScreenInfo> scaleScreen = screen_;
    if (!scaleScreen)
        scaleScreen = windowScreen(this);
    if (!scaleScreen)
        scaleScreen = platform::Screens::main();
    const double scale = scaleScreen ? scaleScreen->backingScale : 2;
    // A view of 100 × 50 at a scale of 2 asks for an image of 200 × 100.
    const QSizeF size = QSizeF(this->size()) * scale;
    if (kind == Look::Case::mesh) {
        present(look_, LookImages::image(look_, size, screen_));
        return;
    }
    rendering_ = true;
    LookImages::imageLater(look_, size, screen_, this, [this, generation, look = look_](const QImage& image) {
        // A newer look has its own rendering on the way.
        if (generation == generation_)
            present(look, image);
    });
}

void LookView::paintLook(QPainter& painter, const QRectF& rect, const Look& look, const QImage& image)
{
    // Goes down first, so a look whose image is null still shows a colour.
    painter.fillRect(rect, look.fallback().color());
    if (const auto* color = look.as<Look::ColorLook>()) {
        painter.fillRect(rect, color->c.color());
    } else if (const auto* gradient = look.as<Look::GradientLook>()) {
        // 0 degrees runs left to right, 90 top to bottom (y down).
        constexpr double k = 0.7071067811865476;
        // k is half the square root of 2. At 45 degrees k times the cosine is 0.5, so the ends
        // fall on the top left and bottom right corners. At 0 degrees they lie at -0.207 and 1.207
        // of the width, so the edges already show slightly mixed colours.
        const double angle = gradient->angle * M_PI / 180;
        const auto at = [&](double sign) {
            return QPointF(rect.left() + rect.width() * (0.5 + sign * k * std::cos(angle)),
                           rect.top() + rect.height() * (0.5 + sign * k * std::sin(angle)));
        };
        QLinearGradient fill(at(-1), at(1));
        fill.setColorAt(0, gradient->a.color());
        fill.setColorAt(1, gradient->b.color());
        painter.fillRect(rect, fill);
    } else if (!image.isNull()) {
        // Cover the rectangle, centred; the container clips what reaches past it.
        const double s = std::max(rect.width() / image.width(), rect.height() / image.height());
        const QSizeF drawn(image.width() * s, image.height() * s);
        painter.save();
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        // Intersecting keeps a clip the caller has already set.
        painter.setClipRect(rect, Qt::IntersectClip);
        painter.drawImage(QRectF(rect.center() - QPointF(drawn.width() / 2, drawn.height() / 2), drawn), image);
        painter.restore();
    }
}

void LookView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    paintLook(painter, rect(), shown_, image_);
}

// Clock bar

ClockBar::ClockBar(QWidget* parent) : QWidget(parent)
{
    // Each second on the second.
    auto* tick = new QTimer(this);
    tick->setTimerType(Qt::PreciseTimer);
    connect(tick, &QTimer::timeout, this, [this, tick] {
        update();
        // Waiting for what is left of the second, not a fixed 1000 ms, keeps delays from adding
        // up: a tick at 12 ms past waits 988.
        tick->start(1000 - int(Clock::now().time().msec()));
    });
    tick->start(1000 - int(Clock::now().time().msec()));
}

QString ClockBar::format(const QDateTime& moment)
{
    UErrorCode status = U_ZERO_ERROR;
    const icu::Locale locale(QLocale::system().name().toLatin1().constData());
    std::unique_ptr<icu::DateTimePatternGenerator> generator(
        icu::DateTimePatternGenerator::createInstance(locale, status));
    if (U_FAILURE(status) || !generator)
        return QLocale::system().toString(moment.toLocalTime(), QStringLiteral("ddd d MMM h:mm AP"));
    // The skeleton names only the fields. ICU picks their order and punctuation for the locale,
    // and `j` becomes its preferred hour form, 12 or 24.
    const icu::UnicodeString pattern = generator->getBestPattern(icu::UnicodeString("EEEdMMMjm"), status);
    icu::SimpleDateFormat formatter(pattern, locale, status);
    // One check covers both calls above, since ICU functions do nothing once status holds a
    // failure.
    if (U_FAILURE(status))
        return QLocale::system().toString(moment.toLocalTime(), QStringLiteral("ddd d MMM h:mm AP"));
    icu::UnicodeString text;
    formatter.format(UDate(moment.toMSecsSinceEpoch()), text);
    return QString::fromUtf16(reinterpret_cast<const char16_t*>(text.getBuffer()), text.length());
}

QString ClockBar::text() const
{
    return format(Clock::now());
}

void ClockBar::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.setFont(Theme::font(13, QFont::Medium, Theme::Design::standard));
    painter.setPen(Qt::white);
    painter.drawText(rect().adjusted(0, 0, -14, 0), Qt::AlignRight | Qt::AlignVCenter, text());
}

// Glass bar

GlassBar::GlassBar(QWidget* parent) : QWidget(parent)
{
    setAttribute(Qt::WA_TranslucentBackground);
}

void GlassBar::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    // The menu material: a light frost over what lies behind.
    painter.fillRect(rect(), platform::compositing() ? QColor(236, 236, 240, 150) : QColor(214, 214, 218));
    painter.fillRect(QRectF(0, height() - 1, width(), 1), QColor(0, 0, 0, 40));
}

} // namespace tumblers
