/*
 * Paints a mode's round mark and the row of small glyphs for its planned steps. paintModeMark()
 * draws the glow directly and lays two cached pictures, unlit and lit, over each other, with `lit`
 * setting how far the second shows. ModeMark wraps it in a widget with room for the glow and
 * animates that value. ModeGlyphs reduces the planned steps to symbols, a "+n" text and a tooltip
 * in refresh(), and paints from these. It does not listen to Modes itself, so refresh() has to be
 * called when the plan changes.
 */
#include "views/panel/modes/mode_mark.h"

#include "model/catalog/mode_tint.h"
#include "model/modes/modes.h"
#include "views/kit/accessibility.h"
#include "views/kit/glyphs.h"
#include "views/kit/motion.h"
#include "views/kit/shapes.h"
#include "views/kit/theme.h"

#include <QCache>
#include <QFontMetricsF>
#include <QPaintEvent>
#include <QPainter>
#include <QPixmap>

#include <algorithm>
#include <cmath>

namespace tumblers {

namespace {

// The symbol, not the mode's id, selects the specially drawn record mark, so any mode with this
// symbol gets it.
const QString recordSymbol = QStringLiteral("record.circle");

QColor modeMarkWhite(qreal opacity)
{
    QColor color(Qt::white);
    color.setAlphaF(float(opacity));
    return color;
}

QColor modeMarkBlack(qreal opacity)
{
    QColor color(Qt::black);
    color.setAlphaF(float(opacity));
    return color;
}

// A symbol's soft shadow: the symbol drawn in `color`, blurred by about `blur` points by scaling it
// down and up again smoothly.
void paintSymbolShadow(QPainter& painter, const QRectF& box, const QString& symbol, const QColor& color,
                       qreal blur, qreal ratio)
{
    // Works in device pixels so the shadow is as sharp as the screen allows; at least 1, because
    // an image without pixels cannot be painted on.
    const int side = std::max(1, int(std::ceil(box.width() * ratio)));
    QImage image(side, side, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    {
        // The scope ends the painter before the image is read for scaling.
        QPainter p(&image);
        Glyphs::paint(p, QRectF(0, 0, side, side), symbol, color, 0.55);
    }
    // A stronger blur means a smaller middle image. For a 38-point mark at ratio 2, the box is
    // 22.8 points, side is 46, blur is 1.33, and small is 46 / 3.66, rounded to 13.
    const int small = std::max(1, int(std::lround(side / (1 + blur * ratio))));
    const QImage blurred = image.scaled(small, small, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                               .scaled(side, side, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    painter.drawImage(box, blurred);
}

// The mark without its glow, at one rim, as a picture of `size` points at `ratio`.
QPixmap markPicture(const Mode& mode, bool isOn, qreal size, qreal ratio)
{
    const QColor tint = color(mode.tint);
    // Holds each value the picture depends on, so modes with the same symbol and tint share one.
    // Anything new that affects the drawing must join the key, or old pictures would be returned.
    const QString key = QStringLiteral("%1|%2|%3|%4|%5")
                            .arg(mode.symbol)
                            .arg(tint.rgba())
                            .arg(size)
                            .arg(isOn)
                            .arg(ratio);
    // Each picture has the default cost of 1, so the cache keeps up to 256 and then drops the
    // least recently used.
    static QCache<QString, QPixmap> pictures(256);
    if (const QPixmap* kept = pictures.object(key))
        return *kept;
    const int pixels = std::max(1, int(std::ceil(size * ratio)));
    QPixmap picture(pixels, pixels);
    // Lets the code below draw in points: 38 points at ratio 2 become 76 pixels, yet the square
    // stays 38 wide.
    picture.setDevicePixelRatio(ratio);
    picture.fill(Qt::transparent);
    {
        QPainter painter(&picture);
        painter.setRenderHint(QPainter::Antialiasing);
        const QRectF square(0, 0, size, size);
        if (mode.symbol == recordSymbol) {
            paintRecordMark(painter, square, tint, isOn);
        } else {
            paintModeDisc(painter, square, tint, isOn, size);
            const qreal side = 0.6 * size;
            const QRectF box(square.center().x() - side / 2, square.center().y() - side / 2, side, side);
            // The shadow goes first and slightly lower, so the white symbol covers all but its
            // soft lower edge. At 38 points it is shifted by 1.14.
            paintSymbolShadow(painter, box.translated(0, 0.03 * size), mode.symbol, modeMarkBlack(0.28), 0.035 * size,
                              ratio);
            Glyphs::paint(painter, box, mode.symbol, Qt::white, 0.55);
        }
    }
    // The cache owns the copy and may evict it on a later insert, so callers get a pixmap by
    // value, never the cached pointer.
    pictures.insert(key, new QPixmap(picture));
    return picture;
}

} // namespace

// The minimums keep the rim visible on small marks. At 40 points it is 2 when on and 1.2 when off;
// at 20 points the minimums of 1.5 and 0.75 apply.
qreal modeDiscRim(bool isOn, qreal size)
{
    return isOn ? std::max(1.5, 0.05 * size) : std::max(0.75, 0.03 * size);
}

void paintModeDisc(QPainter& painter, const QRectF& rect, const QColor& tint, bool isOn, qreal size)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(badgeGradient(tint, rect));
    painter.drawEllipse(rect);

    // The gloss fades out at mid-height, and the gradient's last, transparent colour carries on
    // below, so the lower half stays plain.
    QLinearGradient gloss(rect.topLeft(), QPointF(rect.left(), rect.center().y()));
    gloss.setColorAt(0, modeMarkWhite(0.2));
    gloss.setColorAt(1, modeMarkWhite(0));
    painter.setBrush(gloss);
    painter.drawEllipse(rect);

    const qreal rim = modeDiscRim(isOn, size);
    // A pen straddles its path, so half the rim's width of inset keeps the stroke within the disc.
    const QRectF edge = rect.adjusted(rim / 2, rim / 2, -rim / 2, -rim / 2);
    QPen pen;
    pen.setWidthF(rim);
    if (isOn) {
        pen.setColor(modeMarkWhite(0.95));
    } else {
        QLinearGradient fade(rect.topLeft(), rect.bottomLeft());
        fade.setColorAt(0, modeMarkWhite(0.45));
        fade.setColorAt(1, modeMarkWhite(0.04));
        pen.setBrush(fade);
    }
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    painter.drawEllipse(edge);
    painter.restore();
}

void paintRecordMark(QPainter& painter, const QRectF& square, const QColor& tint, bool isOn)
{
    const qreal size = std::min(square.width(), square.height());
    const QRectF box(square.center().x() - size / 2, square.center().y() - size / 2, size, size);
    paintModeDisc(painter, box, tint, isOn, size);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    const qreal ring = 0.065 * size;
    // Places the ring's outer edge 0.2 of the size in from the disc. At 40 points the ring is 2.6
    // wide with its centre line at 9.3, so it covers 8 to 10.6, and the dot spans 14 to 26.
    const qreal inset = 0.2 * size + ring / 2;
    painter.setPen(QPen(modeMarkWhite(0.55), ring));
    painter.setBrush(Qt::NoBrush);
    painter.drawEllipse(box.adjusted(inset, inset, -inset, -inset));
    const QRectF dot = box.adjusted(0.35 * size, 0.35 * size, -0.35 * size, -0.35 * size);
    // Painted before the dot, so it remains visible only as a soft shadow around it.
    paintGlow(painter, dot, dot.width() / 2, modeMarkBlack(0.25), 0.03 * size, QPointF(0, 0.03 * size));
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::white);
    painter.drawEllipse(dot);
    painter.restore();
}

void paintModeMark(QPainter& painter, const QRectF& rect, const Mode& mode, qreal lit)
{
    const qreal size = std::min(rect.width(), rect.height());
    // Written as a negation so that NaN is rejected too; a size of 0 or infinity must not reach
    // the pixel calculations.
    if (!(size > 0) || !qIsFinite(size))
        return;
    lit = std::clamp(lit, 0.0, 1.0);
    const QRectF square(rect.center().x() - size / 2, rect.center().y() - size / 2, size, size);
    const qreal ratio = painter.device() ? painter.device()->devicePixelRatioF() : 1.0;
    painter.save();
    if (lit > 0) {
        // The glow is made once at full strength and faded by opacity.
        QColor glow = color(mode.tint);
        glow.setAlphaF(0.6f);
        // Multiplies the opacity already set, so a caller that draws the mark faded keeps its
        // fade.
        painter.setOpacity(painter.opacity() * lit);
        paintGlow(painter, square, size / 2, glow, 8, QPointF(0, 2));
        // Undoes the glow's opacity before the unlit picture is drawn.
        painter.restore();
        painter.save();
    }
    // The unlit picture stays at full strength under the lit one. Fading both would let the
    // background through: at lit = 0.5, two half-opaque layers leave a quarter of it visible. At
    // exactly 0 or 1 one picture is enough.
    if (lit < 1)
        painter.drawPixmap(square.topLeft(), markPicture(mode, false, size, ratio));
    if (lit > 0) {
        painter.setOpacity(painter.opacity() * lit);
        painter.drawPixmap(square.topLeft(), markPicture(mode, true, size, ratio));
    }
    painter.restore();
}

ModeMark::ModeMark(const Mode& mode, bool isOn, qreal size, QWidget* parent)
    : QWidget(parent), mode_(mode), isOn_(isOn), size_(size > 0 && qIsFinite(size) ? size : 0), lit_(isOn ? 1 : 0)
{
    // A widget clips its own painting, so the glow needs the margin on both sides. With an invalid
    // size, size_ is 0 and only the empty margins remain.
    const int side = int(std::ceil(size_)) + 2 * modeMarkGlowMargin;
    setFixedSize(side, side);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    Accessibility::describe(this, QAccessible::NoRole);
}

void ModeMark::setMode(const Mode& mode, bool isOn)
{
    if (mode_ == mode && isOn_ == isOn)
        return;
    const bool turned = isOn_ != isOn;
    mode_ = mode;
    isOn_ = isOn;
    // Only an on/off change is animated; a new symbol or tint appears with the next repaint.
    if (turned) {
        Motion::easeOut(this, "lit", 0.25, lit_, isOn ? 1.0 : 0.0, [this](const QVariant& value) {
            lit_ = value.toDouble();
            update();
        });
    }
    update();
}

QSize ModeMark::sizeHint() const
{
    return size();
}

void ModeMark::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const QRectF square(modeMarkGlowMargin, modeMarkGlowMargin, size_, size_);
    paintModeMark(painter, square, mode_, lit_);
}

// --- ModeGlyphs ------------------------------------------------------------------------------------------

namespace {
constexpr qreal glyphSize = 13;
constexpr qreal glyphSpacing = 5;
constexpr int shownGlyphs = 5;

QFont moreFont()
{
    return Theme::font(10.5, QFont::DemiBold);
}
} // namespace

ModeGlyphs::ModeGlyphs(const Mode& mode, QWidget* parent) : QWidget(parent), mode_(mode)
{
    // The widget must receive the pointer for the tooltip set in refresh() to appear.
    setAttribute(Qt::WA_TransparentForMouseEvents, false);
    refresh();
}

void ModeGlyphs::setMode(const Mode& mode)
{
    mode_ = mode;
    refresh();
}

QString ModeGlyphs::mark(const RuleStep& step)
{
    // as() gives null for any other kind of step, so the tests fall through to the step's own
    // symbol. A tumbler's symbol also depends on whether the step turns it on or off.
    if (const auto* tumbler = step.as<RuleStep::Tumbler>())
        return tumbler->id.symbol(tumbler->on);
    if (step.as<RuleStep::Browser>())
        return QStringLiteral("globe");
    if (step.as<RuleStep::Icon>())
        return QStringLiteral("menubar.rectangle");
    return step.symbol();
}

void ModeGlyphs::refresh()
{
    const QList<RuleStep> planned = Modes::shared().plannedSteps(mode_);
    QStringList symbols;
    QStringList titles;
    // Runs through the whole plan, since the tooltip names each step while the row stops at five.
    // Eight steps give five glyphs, "+3" and eight tooltip lines; five steps give no "+".
    for (qsizetype i = 0; i < planned.size(); ++i) {
        if (i < shownGlyphs)
            symbols << mark(planned[i]);
        titles << planned[i].title();
    }
    const QString more = planned.size() > shownGlyphs
                             ? QStringLiteral("+") + QString::number(planned.size() - shownGlyphs)
                             : QString();
    const QString tooltip = titles.join(QLatin1Char('\n'));
    // Handled before the early return, because titles can change while the symbols stay the same.
    if (tooltip != toolTip())
        setToolTip(tooltip);
    if (symbols == symbols_ && more == more_ && count_ == planned.size())
        return;
    symbols_ = symbols;
    more_ = more;
    count_ = int(planned.size());
    updateGeometry();
    update();
}

QSize ModeGlyphs::sizeHint() const
{
    // Three glyphs take 3 * 13 + 2 * 5 = 49 points. The lower bound keeps an empty row at 0
    // instead of -5.
    qreal width = symbols_.size() * glyphSize + std::max<qsizetype>(0, symbols_.size() - 1) * glyphSpacing;
    if (!more_.isEmpty())
        width += glyphSpacing + QFontMetricsF(moreFont()).horizontalAdvance(more_);
    return {int(std::ceil(width)), int(glyphSize)};
}

// Stops layouts from squeezing the row and cutting off glyphs.
QSize ModeGlyphs::minimumSizeHint() const
{
    return sizeHint();
}

void ModeGlyphs::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const bool dark = Environment::isDark(this);
    const qreal top = (height() - glyphSize) / 2;
    qreal x = 0;
    const QColor ink = Theme::primary(dark, 0.5);
    for (const QString& symbol : symbols_) {
        Glyphs::paint(painter, QRectF(x, top, glyphSize, glyphSize), symbol, ink, 0.55);
        // Leaves x one gap past the last glyph, where the "+n" text begins; sizeHint() counts the
        // same gap.
        x += glyphSize + glyphSpacing;
    }
    if (!more_.isEmpty()) {
        painter.setFont(moreFont());
        painter.setPen(Theme::tertiary(dark));
        painter.drawText(QRectF(x, 0, width() - x, height()), Qt::AlignLeft | Qt::AlignVCenter, more_);
    }
}

} // namespace tumblers
