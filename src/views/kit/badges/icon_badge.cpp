/*
 * Paints a rounded, tinted badge that carries a glyph or a look's picture, with a glow reaching
 * past its square. Face and glow are kept apart: the widget is only as large as the square, and a
 * GlowHalo paints the glow through a callback that reads face_. The setters change face_ and
 * repaint, with animations driving the symbol change and the glow. Faces at rest come from a
 * pixmap cache shared by all badges, while a glyph in mid-change is painted directly. A look's
 * image is requested when the badge is shown, and its arrival triggers a repaint.
 */
#include "views/kit/badges/icon_badge.h"

#include "views/effects/look_preview.h"
#include "views/kit/glow_halo.h"
#include "views/kit/glyphs.h"
#include "views/kit/motion.h"
#include "views/kit/shapes.h"
#include "views/kit/theme.h"

#include <QHash>
#include <QPainter>
#include <QPixmap>

#include <cmath>

namespace tumblers {

namespace {
void paintGlyph(QPainter& painter, const QRectF& rect, const QString& symbol, qreal scale, qreal opacity)
{
    if (symbol.isEmpty() || opacity <= 0)
        return;
    const qreal size = rect.width();
    // At size 40 and scale 1 the glyph's box is 28.8 wide and its shadow lies 1.2 lower.
    const qreal side = 0.72 * size * scale;
    const QRectF box(rect.center() - QPointF(side / 2, side / 2), QSizeF(side, side));
    painter.save();
    // Multiplied, not replaced, so a fade the caller has set on the painter still applies.
    painter.setOpacity(painter.opacity() * opacity);
    // A small dark shadow under the white glyph.
    Glyphs::paint(painter, box.translated(0, 0.03 * size), symbol, QColor(0, 0, 0, int(0.28 * 255)), 0.55);
    Glyphs::paint(painter, box, symbol, Qt::white, 0.55);
    painter.restore();
}
} // namespace

namespace {
void paintFace(QPainter& painter, const QRectF& rect, const BadgeFace& face);

// What a badge's face is drawn from; a look's face drawn before its image is rendered is kept apart.
struct FaceKey {
    QString symbol;
    QRgb tint;
    QString look;
    bool lookReady;
    qreal size;
    qreal ratio;
    bool operator==(const FaceKey&) const = default;
};

size_t qHash(const FaceKey& key, size_t seed = 0)
{
    return qHashMulti(seed, key.symbol, key.tint, key.look, key.lookReady, key.size, key.ratio);
}

// The badge without its glow, drawn once per symbol, tint, look, size and pixel ratio and kept.
QPixmap cachedFace(const BadgeFace& face, qreal size, qreal ratio)
{
    // Shared without a lock, which holds as long as badges are painted on the GUI thread, where
    // pixmaps belong.
    static QHash<FaceKey, QPixmap> made;
    // Glow and symbol progress are not in the key, because the cached face has no glow and shows
    // its symbol at rest. A badge without a look counts as ready.
    const FaceKey key{face.symbol,
                      face.tint.rgba(),
                      face.look ? face.look->stored() : QString(),
                      !face.look || LookPreview::isReady(*face.look),
                      size,
                      ratio};
    if (const auto found = made.constFind(key); found != made.constEnd())
        return *found;
    // The whole cache goes at once; faces still in use are drawn again at their next paint.
    if (made.size() > 512) // a bound for long runs with many looks and tints
        made.clear();
    // Rounded up so that a fractional ratio cuts nothing off: size 30 at 1.25 needs 37.5 pixels
    // and gets 38.
    const int side = int(std::ceil(size * ratio));
    QPixmap pixmap(side, side);
    pixmap.setDevicePixelRatio(ratio);
    pixmap.fill(Qt::transparent);
    {
        QPainter painter(&pixmap);
        BadgeFace still = face;
        // Full progress makes paintFace skip the previous symbol, so no half-changed glyph is ever
        // cached.
        still.symbolProgress = 1;
        paintFace(painter, QRectF(0, 0, size, size), still);
    }
    made.insert(key, pixmap);
    return pixmap;
}
} // namespace

void paintIconBadgeGlow(QPainter& painter, const QRectF& rect, const BadgeFace& face, qreal blurScale)
{
    if (face.lit <= 0 || blurScale <= 0)
        return;
    const qreal size = rect.width();
    painter.save();
    QColor glow = face.tint;
    // Replaces the tint's own alpha: lit 0.5 gives 0.2. Blur and offset below grow with blurScale;
    // at size 40 and scale 1 they are 10 and 2.8.
    glow.setAlphaF(float(0.4 * std::clamp(face.lit, 0.0, 1.0)));
    paintGlow(painter, rect, 0.3 * size, glow, 0.25 * size * blurScale, QPointF(0, 0.07 * size * blurScale));
    painter.restore();
}

void paintIconBadge(QPainter& painter, const QRectF& rect, const BadgeFace& face)
{
    const qreal size = rect.width();
    paintIconBadgeGlow(painter, rect, face);
    // A look hides the glyph, so its face can come from the cache even during a symbol change.
    if (face.symbolProgress >= 1 || face.look) {
        const qreal ratio = painter.device() ? painter.device()->devicePixelRatioF() : 1.0;
        painter.drawPixmap(rect.topLeft(), cachedFace(face, size, ratio));
        return;
    }
    paintFace(painter, rect, face);
}

namespace {
void paintFace(QPainter& painter, const QRectF& rect, const BadgeFace& face)
{
    const qreal size = rect.width();
    const qreal radius = 0.3 * size;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    const QPainterPath square = continuousRect(rect, radius);
    painter.fillPath(square, badgeGradient(face.tint, rect));
    if (face.look) {
        // The inner save and restore confine the clip to the look; the rim below is drawn without
        // it. Intersecting respects a clip the caller has set.
        painter.save();
        painter.setClipPath(square, Qt::IntersectClip);
        LookPreview::paint(painter, rect, *face.look);
        painter.restore();
    } else {
        QLinearGradient sheen(rect.topLeft(), QPointF(rect.left(), rect.center().y()));
        sheen.setColorAt(0, QColor(255, 255, 255, int(0.2 * 255)));
        sheen.setColorAt(1, QColor(255, 255, 255, 0));
        painter.fillPath(square, sheen);
    }
    // The rim, inside the edge.
    const qreal rim = 0.035 * size;
    QLinearGradient rimFill(rect.topLeft(), rect.bottomLeft());
    rimFill.setColorAt(0, QColor(255, 255, 255, int(0.45 * 255)));
    rimFill.setColorAt(1, QColor(255, 255, 255, int(0.04 * 255)));
    painter.setPen(QPen(QBrush(rimFill), rim));
    painter.setBrush(Qt::NoBrush);
    // A pen straddles its path, so the path is inset by half the rim to keep the stroke within the
    // edge. At size 40 the rim is 1.4, the inset 0.7 and the radius 12 - 0.7 = 11.3, which keeps
    // the corners parallel.
    painter.drawPath(continuousRect(rect.adjusted(rim / 2, rim / 2, -rim / 2, -rim / 2), radius - rim / 2));
    if (!face.look) {
        // The old glyph shrinks and fades as the new one grows in: at p = 0.5 both are at scale
        // 0.9 and half opacity.
        const qreal p = std::clamp(face.symbolProgress, 0.0, 1.0);
        if (p < 1)
            paintGlyph(painter, rect, face.previousSymbol, 0.8 + 0.2 * (1 - p), 1 - p);
        paintGlyph(painter, rect, face.symbol, 0.8 + 0.2 * p, p);
    }
    painter.restore();
}
} // namespace

IconBadge::IconBadge(const QString& symbol, const QColor& tint, qreal size, bool isOn, std::optional<Look> look,
                     QWidget* parent)
    : QWidget(parent), size_(size), on_(isOn)
{
    face_.symbol = symbol;
    face_.tint = tint;
    face_.look = std::move(look);
    face_.lit = isOn ? 1 : 0;
    setAttribute(Qt::WA_TranslucentBackground);
    // The widget keeps the square's size; the glow is the halo's.
    const int side = int(std::ceil(size));
    setFixedSize(side, side);
    // A badge that starts unlit has no halo until setLit first needs one.
    if (face_.lit > 0)
        makeHalo();
}

void IconBadge::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    prepareLook();
}

void IconBadge::prepareLook()
{
    // The face shows the look's fallback colour until its image is rendered.
    if (!face_.look || LookPreview::isReady(*face_.look))
        return;
    // The image itself is not used here: once isReady holds, the repaint looks up a different
    // cache key and draws the face anew.
    LookPreview::prepare(*face_.look, this, [this](const QImage&) { update(); });
}

void IconBadge::makeHalo()
{
    // The halo passes a blur in points, and dividing by the full blur turns it back into
    // blurScale: at size 40, a blur of 5 gives 0.5. The offset is ignored because
    // paintIconBadgeGlow scales its own.
    halo_ = new GlowHalo(this, 0.25 * size_, QPointF(0, 0.07 * size_),
                         [this](QPainter& painter, const QRectF& target, qreal blur, const QPointF&) {
                             paintIconBadgeGlow(painter, QRectF(target.topLeft(), QSizeF(size_, size_)), face_,
                                                blur / (0.25 * size_));
                         });
    halo_->setLit(true);
}

IconBadge::~IconBadge()
{
    // The halo's callback captures this badge, so the halo must not outlive it; for a badge that
    // was never lit, deleting null does nothing.
    delete halo_.data();
}

QSize IconBadge::sizeHint() const
{
    const int side = int(std::ceil(size_));
    return {side, side};
}

void IconBadge::setSymbol(const QString& symbol)
{
    if (symbol == face_.symbol)
        return;
    face_.previousSymbol = face_.symbol;
    face_.symbol = symbol;
    face_.symbolProgress = 0;
    Motion::easeOut(this, "symbol", 0.2, 0.0, 1.0, [this](const QVariant& value) {
        face_.symbolProgress = value.toReal();
        update();
    });
    update();
}

void IconBadge::setTint(const QColor& tint)
{
    if (tint == face_.tint)
        return;
    face_.tint = tint;
    // The glow carries the tint too and is painted by the halo, so updating the badge alone would
    // leave the old colour around it.
    if (halo_)
        halo_->repaint();
    update();
}

void IconBadge::setOn(bool on)
{
    if (on == on_)
        return;
    on_ = on;
    // Starts from the current lit value, so switching back midway continues from there without a
    // jump. on_ holds the target and changes at once.
    Motion::easeOut(this, "lit", 0.2, face_.lit, on ? 1.0 : 0.0, [this](const QVariant& value) { setLit(value.toReal()); });
}

void IconBadge::setLit(qreal lit)
{
    face_.lit = lit;
    if (lit > 0 && !halo_)
        makeHalo();
    if (halo_) {
        // At 0 the halo is switched off but kept, ready for the next time the badge lights.
        halo_->setLit(lit > 0);
        halo_->repaint();
    }
    update();
}

void IconBadge::setLook(std::optional<Look> look)
{
    if (look == face_.look)
        return;
    face_.look = std::move(look);
    // A hidden badge waits, and showEvent makes the request instead.
    if (isVisible())
        prepareLook();
    update();
}

void IconBadge::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    if (halo_)
        halo_->paintBeneath(painter);
    BadgeFace face = face_;
    // Cleared in a copy so that paintIconBadge adds no second glow over the halo's; face_ keeps
    // its value, which the halo's callback reads.
    face.lit = 0;
    paintIconBadge(painter, QRectF(0, 0, size_, size_), face);
}

} // namespace tumblers
