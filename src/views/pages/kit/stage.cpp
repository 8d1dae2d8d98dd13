/*
 * Draws a dark card that stacks its children, a disc badge whose symbol cross-fades, and a capsule
 * that is a button or a label. Setters record the new value and start a Motion run; the run moves
 * a fraction between 0 and 1 and calls update(), and painting mixes colours and opacities from
 * that fraction. The badge and the capsule take a fixed size from sizeHint() once, at
 * construction.
 */
#include "views/pages/kit/stage.h"

#include "views/kit/accessibility.h"
#include "views/kit/glyphs.h"
#include "views/kit/motion.h"
#include "views/kit/pointer_hover.h"
#include "views/kit/shapes.h"
#include "views/kit/theme.h"
#include "views/pages/kit/pick_row.h"

#include <QPainter>
#include <QVBoxLayout>

#include <cmath>

namespace tumblers {

namespace {
QColor stageWhite(qreal opacity)
{
    return QColor::fromRgbF(1, 1, 1, float(opacity));
}

QFont stageTitleFont(qreal size)
{
    return Theme::font(size, QFont::Bold);
}
} // namespace

Stage::Stage(qreal spacing, qreal padding, QWidget* parent) : QWidget(parent), column_(new QVBoxLayout(this))
{
    // The stage marks itself dark for its children, so paintEvent asks the parent widget about the
    // surface; asking the stage would give back the value set here.
    Environment::setDark(this, true);
    const int inset = int(std::lround(padding));
    column_->setContentsMargins(inset, inset, inset, inset);
    column_->setSpacing(int(std::lround(spacing)));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
}

void Stage::add(QWidget* child, Qt::Alignment alignment)
{
    child->setParent(this);
    column_->addWidget(child, 0, alignment);
}

void Stage::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The card itself follows the appearance of the surface it stands on.
    const bool surfaceDark = parentWidget() ? Environment::isDark(parentWidget()) : true;
    const QRectF card = QRectF(rect());
    painter.fillPath(continuousRect(card, 18), surfaceDark ? stageWhite(0.065) : QColor(Qt::black));
    // The 1-wide pen straddles its path, so the path sits 0.5 inside the card to keep the whole
    // stroke within the widget; the radius shrinks by the same 0.5.
    const QPainterPath border = continuousRect(card.adjusted(0.5, 0.5, -0.5, -0.5), 17.5);
    painter.strokePath(border, QPen(stageWhite(surfaceDark ? 0.09 : 0.07), 1));
}

StageMark::StageMark(const QString& symbol, const QColor& color, qreal side, QWidget* parent)
    : QWidget(parent), symbol_(symbol), color_(color), side_(side)
{
    setFixedSize(sizeHint());
    setAttribute(Qt::WA_TranslucentBackground);
    // A badge beside the face's title: nothing for assistive technology to read.
    Accessibility::hide(this);
}

QSize StageMark::sizeHint() const
{
    // Rounds up so that a fractional disc fits: a side of 27.5 gives a 28 × 28 widget.
    const int side = int(std::ceil(side_));
    return {side, side};
}

void StageMark::setSymbol(const QString& symbol)
{
    if (symbol == symbol_)
        return;
    // The old name has to be saved before it is overwritten. A change during a fade makes the
    // half-shown symbol the outgoing one.
    previous_ = symbol_;
    symbol_ = symbol;
    swap_ = 0;
    // When easeOut returns false, swap_ goes straight to 1; left at 0, paintEvent would go on
    // drawing the previous symbol.
    if (!Motion::easeOut(this, "swap", 0.2, 0.0, 1.0, [this](const QVariant& value) {
            swap_ = value.toReal();
            update();
        }))
        swap_ = 1;
    update();
}

void StageMark::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QColor disc = color_;
    disc.setAlphaF(0.22f);
    painter.setPen(Qt::NoPen);
    painter.setBrush(disc);
    painter.drawEllipse(QRectF(0, 0, side_, side_));
    const qreal points = side_ * 0.42;
    const auto draw = [&](const QString& name, qreal opacity, qreal scale) {
        if (opacity <= 0)
            return;
        QColor ink = color_;
        ink.setAlphaF(float(ink.alphaF() * opacity));
        const qreal box = points * 1.2 * scale;
        Glyphs::paint(painter, QRectF(side_ / 2 - box / 2, side_ / 2 - box / 2, box, box), name, ink, 0.4);
    };
    if (swap_ < 1)
        draw(previous_, 1 - swap_, 1);
    // At swap_ 0.5 the old symbol has half its opacity at full size, and the new one half its
    // opacity at 0.9 of its size.
    draw(symbol_, swap_, 0.8 + 0.2 * swap_);
}

TintPill::TintPill(const QString& title, const std::optional<QString>& symbol, const QColor& tint, bool isLit,
                   qreal size, qreal height, std::function<void()> action, QWidget* parent)
    : QAbstractButton(parent), symbol_(symbol), tint_(tint), lit_(isLit), size_(size), height_(height),
      action_(std::move(action)), litFraction_(isLit ? 1 : 0)
{
    setText(title);
    setAccessibleName(title);
    setFocusPolicy(Qt::NoFocus);
    setAttribute(Qt::WA_TranslucentBackground);
    // sizeHint() measures text(), so the title has to be set before this.
    setFixedSize(sizeHint());
    if (action_) {
        PointerHover::install(this, Qt::PointingHandCursor, [this](bool inside) {
            if (inside == hovered_)
                return;
            hovered_ = inside;
            // Starts from the current fraction, so a pointer that leaves midway fades back from
            // there without a jump.
            Motion::easeOut(this, "hover", 0.12, hoverFraction_, inside ? 1.0 : 0.0, [this](const QVariant& value) {
                hoverFraction_ = value.toReal();
                update();
            });
        });
        connect(this, &QAbstractButton::clicked, this, [this] { action_(); });
    } else {
        // A label: the pointer passes through to what lies behind.
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }
}

void TintPill::setLit(bool lit)
{
    if (lit == lit_)
        return;
    lit_ = lit;
    Motion::easeOut(this, "lit", 0.18, litFraction_, lit ? 1.0 : 0.0, [this](const QVariant& value) {
        litFraction_ = value.toReal();
        update();
    });
}

QSize TintPill::sizeHint() const
{
    // With size 12, height 24, a symbol and a title 40 wide, the symbol and its gap add 10 * 1.2 +
    // 5 = 17 and the two ends 20.16, so 77.16 rounds up to 78.
    qreal content = QFontMetricsF(stageTitleFont(size_)).horizontalAdvance(text());
    if (symbol_)
        content += (size_ - 2) * 1.2 + 5;
    return {int(std::ceil(content + 2 * height_ * 0.42)), int(std::ceil(height_))};
}

QColor TintPill::textColor() const
{
    return blend(blend(stageWhite(0.55), stageWhite(0.85), hoverFraction_), tint_, litFraction_);
}

QColor TintPill::capsuleColor() const
{
    QColor lit = tint_;
    // Full hover raises the lit alpha from 0.24 to 0.36 and the unlit one from 0.10 to 0.17.
    lit.setAlphaF(float(0.24 + 0.12 * hoverFraction_));
    return blend(stageWhite(0.10 + 0.07 * hoverFraction_), lit, litFraction_);
}

void TintPill::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF bounds = rect();
    painter.fillPath(capsule(bounds), capsuleColor());
    const QColor ink = textColor();
    const QFont font = stageTitleFont(size_);
    // These terms repeat the ones in sizeHint(); change both together, or the content no longer
    // fits the fixed width.
    const qreal symbolSide = symbol_ ? (size_ - 2) * 1.2 : 0;
    const qreal textWidth = QFontMetricsF(font).horizontalAdvance(text());
    const qreal content = textWidth + (symbol_ ? symbolSide + 5 : 0);
    qreal x = bounds.center().x() - content / 2;
    if (symbol_) {
        Glyphs::paint(painter, QRectF(x, bounds.center().y() - symbolSide / 2, symbolSide, symbolSide), *symbol_, ink, 0.4);
        x += symbolSide + 5;
    }
    painter.setFont(font);
    painter.setPen(ink);
    painter.drawText(QRectF(x, 0, textWidth + 1, bounds.height()), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                     text());
}

} // namespace tumblers
