/*
 * Draws a picture of backlit keys in two stages. The constructor and setLevel keep two values: the
 * level asked for, and the shown level that the animation moves and each repaint reads. On a
 * repaint, paintEvent draws the frame's shadows, then asks flatKeys for the flat picture of the
 * keys and draws it through a tilt, clipped to the frame. flatKeys calls paintKeys again only when
 * the pixel size, the pixel ratio or the shown level differs from the kept picture, and paintKeys
 * takes each key's place from geometry.
 */
#include "views/pages/kit/keyboard_scene.h"

#include "views/kit/accessibility.h"
#include "views/kit/motion.h"
#include "views/kit/shapes.h"
#include "views/kit/theme.h"

#include <QGraphicsBlurEffect>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace tumblers {

namespace {
const QColor glowColor(255, 243, 214);
const QColor keyShadow(11, 11, 13);
const QColor capTop(61, 61, 68);
const QColor capBottom(38, 38, 43);
const QColor plateTop(29, 29, 34);
const QColor plateBottom(12, 12, 14);
const QColor outerGlow(255, 231, 176);
constexpr qreal canvasHeight = 128;
constexpr qreal frameHeight = 112;
constexpr qreal keyboardSceneGap = 7;

// Replaces the colour's own alpha rather than scaling it, and clamps because QColor takes alpha
// only from 0 to 1.
QColor alpha(QColor color, qreal opacity)
{
    color.setAlphaF(float(std::clamp(opacity, 0.0, 1.0)));
    return color;
}

QColor legendColor(qreal opacity)
{
    return QColor::fromRgbF(1, 0.97f, 0.9f, float(std::clamp(opacity, 0.0, 1.0)));
}
} // namespace

const QList<QStringList>& KeyboardScene::rows()
{
    static const QList<QStringList> keys = {
        {"Q", "W", "E", "R", "T", "Y", "U", "I", "O", "P"},
        {"A", "S", "D", "F", "G", "H", "J", "K", "L"},
    };
    return keys;
}

KeyboardScene::Geometry KeyboardScene::geometry(qreal width, qreal height)
{
    Geometry g;
    // The 99 is nine gaps of 7 plus a margin of 18 on each side. A width of 399 gives keys 30
    // wide, and the first row runs from 18 to 381. Changing the gap or the 18 below means changing
    // this number too.
    g.keyWidth = (width - 99) / 10;
    g.keyHeight = 0.94 * g.keyWidth;
    // Centres the two rows and their gap, then lifts them by 2. With a height of 128 and keys 28.2
    // tall, the top is 30.3.
    g.top = (height - 2 * g.keyHeight - keyboardSceneGap) / 2 - 2;
    for (int r = 0; r < rows().size(); ++r) {
        // The second row starts half a pitch further in: with keys 30 wide that is 18 + 18.5 =
        // 36.5, and its nine keys end 36.5 short of the right edge, so it stays centred.
        const qreal start = r * (g.keyWidth + keyboardSceneGap) * 0.5 + 18;
        const qreal y = g.top + r * (g.keyHeight + keyboardSceneGap);
        for (int j = 0; j < rows()[r].size(); ++j)
            g.keys.append({rows()[r][j], QRectF(start + j * (g.keyWidth + keyboardSceneGap), y, g.keyWidth, g.keyHeight)});
    }
    return g;
}

// shown_ is initialised from level_, which relies on level_ being declared first in the class.
// Starting both equal makes the first paint show the level with no animation.
KeyboardScene::KeyboardScene(double level, const QColor& tint, QWidget* parent)
    : QWidget(parent), level_(std::clamp(level, 0.0, 1.0)), shown_(level_), tint_(tint)
{
    setFixedHeight(int(frameHeight + 16));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    // A picture only: assistive technology skips it.
    Accessibility::describe(this, QAccessible::NoRole);
    setAccessibleName(QString());
}

void KeyboardScene::setLevel(double level)
{
    // std::clamp would pass NaN through, and NaN never equals itself, so the check below would
    // never stop a repeat. NaN and minus infinity become 0, plus infinity becomes 1.
    level = std::isfinite(level) ? std::clamp(level, 0.0, 1.0) : (level > 0 ? 1.0 : 0.0);
    if (level == level_)
        return;
    level_ = level;
    // Starts from the level drawn now, not the old target, so a change in the middle of an
    // animation carries on without a jump.
    Motion::easeOut(this, "level", 0.3, shown_, level_, [this](const QVariant& value) {
        shown_ = value.toDouble();
        update();
    });
}

// Works back to front in canvas points: plate, pool of light, then for each key its halo, shadow,
// cap, rim and legend. It knows nothing of the tilt or of the tint.
void KeyboardScene::paintKeys(QPainter& painter, const QSizeF& canvas) const
{
    const qreal l = shown_;
    const qreal W = canvas.width();
    const qreal H = canvas.height();
    const Geometry g = geometry(W, H);

    QLinearGradient plate(0, 0, 0, H);
    plate.setColorAt(0, plateTop);
    plate.setColorAt(1, plateBottom);
    painter.fillRect(QRectF(0, 0, W, H), plate);

    if (l > 0) {
        QRadialGradient glow(QPointF(W / 2, H / 2), 0.46 * W);
        glow.setColorAt(0, alpha(glowColor, 0.2 * l));
        // Holds full strength for the first 10 points from the centre. At a width of 300 the
        // radius is 138 and the stop lies near 0.07; the minimum keeps the stop within 1 on a very
        // narrow canvas.
        glow.setColorAt(std::min(1.0, 10 / (0.46 * W)), alpha(glowColor, 0.2 * l));
        glow.setColorAt(1, alpha(glowColor, 0));
        painter.setPen(Qt::NoPen);
        painter.setBrush(glow);
        // The rows span two key heights plus 7, so this ellipse reaches 16 above them and 18
        // below.
        painter.drawEllipse(QRectF(0.08 * W, g.top - 16, 0.84 * W, 2 * g.keyHeight + 41));
    }

    // The floor of 1 keeps the font size positive when the canvas is too narrow and geometry
    // returns a key width of zero or less.
    QFont legendFont = Theme::font(std::max<qreal>(1, 0.36 * g.keyWidth), QFont::DemiBold);
    for (const Key& key : g.keys) {
        const QRectF r = key.rect;
        if (l > 0)
            paintGlow(painter, r.adjusted(-2.2, -2.2, 2.2, 2.2).translated(0, 1.5), 7, alpha(glowColor, 0.85 * l), 3.5);
        painter.fillPath(continuousRect(r.translated(0, 3), 6), keyShadow);
        QLinearGradient cap(r.topLeft(), r.bottomLeft());
        cap.setColorAt(0, capTop);
        cap.setColorAt(1, capBottom);
        painter.fillPath(continuousRect(r, 6), cap);
        QLinearGradient rim(r.topLeft(), r.bottomLeft());
        rim.setColorAt(0, alpha(Qt::white, 0.22));
        rim.setColorAt(1, alpha(Qt::white, 0.02));
        // The half-point inset keeps the one-point stroke inside the cap, and the radius shrinks
        // by the same half point to follow its corner.
        painter.strokePath(continuousRect(r.adjusted(0.5, 0.5, -0.5, -0.5), 5.5), QPen(QBrush(rim), 1));

        painter.setFont(legendFont);
        if (l > 0.05) {
            // The letter's own glow, soft around it.
            const QRectF letter = QFontMetricsF(legendFont).tightBoundingRect(key.legend).translated(0, 0);
            // Only the size of the tight bounds is used, since their origin is relative to the
            // text baseline. The glow is centred on the key instead.
            QRectF glyph(r.center() - QPointF(letter.width() / 2, letter.height() / 2), letter.size());
            paintGlow(painter, glyph, 2, alpha(glowColor, 0.9 * l), 3);
        }
        // The legend stays faintly readable with the light off: opacity is 0.22 at level 0, 0.61
        // at 0.5 and 1 at full.
        painter.setPen(legendColor(0.78 * l + 0.22));
        painter.drawText(r, Qt::AlignCenter, key.legend);
    }
}

// The keys are painted flat, then tilted as one picture: painting each shape through the tilt costs
// many times more. The picture is kept until the level or the size changes.
const QImage& KeyboardScene::flatKeys(const QSizeF& canvas, qreal ratio)
{
    const QSize pixels = (canvas * ratio).toSize();
    // flatLevel_ starts at -1, outside the range of levels, so no kept picture can match before
    // the first paint. The tint is left out of the test because paintKeys doesn't use it; anything
    // new that paintKeys reads must be added here.
    if (flat_.size() != pixels || flat_.devicePixelRatio() != ratio || flatLevel_ != shown_) {
        flat_ = QImage(pixels, QImage::Format_ARGB32_Premultiplied);
        flat_.setDevicePixelRatio(ratio);
        // A new QImage holds uninitialised pixels, so it is cleared before anything is blended
        // onto it.
        flat_.fill(Qt::transparent);
        QPainter painter(&flat_);
        painter.setRenderHint(QPainter::Antialiasing);
        paintKeys(painter, canvas);
        flatLevel_ = shown_;
    }
    return flat_;
}

void KeyboardScene::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const qreal l = shown_;
    const QRectF frame(6, 8, width() - 12, frameHeight);
    const QPainterPath shape = continuousRect(frame, 18);

    // Shadows under the frame: the dark one, then the warm glow of the lit keys.
    paintGlow(painter, frame, 18, alpha(Qt::black, 0.35), 6, {0, 4});
    if (l > 0)
        paintGlow(painter, frame, 18, alpha(outerGlow, 0.3 * l), 12, {0, 3});

    painter.save();
    painter.setClipPath(shape);
    // Backs the places the picture doesn't reach, since a canvas tilted back narrows towards its
    // top.
    painter.fillPath(shape, plateBottom);
    // The canvas tilted back by 24° about its bottom edge, its bottom on the frame's.
    const QSizeF canvas(frame.width(), canvasHeight);
    QTransform tilt;
    // The calls act on a point in reverse order: the last one brings the canvas's bottom centre to
    // the origin, the rotation tilts about it, and this one moves it to the frame's bottom centre.
    tilt.translate(frame.center().x(), frame.bottom());
    tilt.rotate(24, Qt::XAxis);
    tilt.translate(-canvas.width() / 2, -canvasHeight);
    painter.setTransform(tilt, true);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(QRectF(QPointF(0, 0), canvas), flatKeys(canvas, painter.device()->devicePixelRatioF()));
    // The shade is laid out in the frame's flat coordinates, so the tilt must go first. The clip
    // stays in force until restore and rounds the shade's corners.
    painter.resetTransform();
    QLinearGradient shade(frame.topLeft(), frame.bottomLeft());
    shade.setColorAt(0, alpha(Qt::black, 0.55));
    shade.setColorAt(0.5, alpha(Qt::black, 0));
    painter.fillRect(frame, shade);
    painter.restore();

    QLinearGradient outline(frame.topLeft(), frame.bottomLeft());
    outline.setColorAt(0, alpha(Qt::white, 0.3));
    // The tint's alpha grows with the light from 0.25 to 0.65, whatever alpha the tint came with.
    outline.setColorAt(0.5, alpha(tint_, 0.25 + 0.4 * l));
    outline.setColorAt(1, alpha(Qt::white, 0.05));
    painter.strokePath(continuousRect(frame.adjusted(0.5, 0.5, -0.5, -0.5), 17.5), QPen(QBrush(outline), 1));
}

} // namespace tumblers
