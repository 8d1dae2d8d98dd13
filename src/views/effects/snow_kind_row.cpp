/*
 * Draws a row of cards for choosing what falls, and keeps them in step with a bound kind. A click
 * writes the card's kind to the binding and then calls refresh(), which reads the binding back and
 * tells each card whether it is chosen, so the binding decides which card lights up. A card moves
 * one number, lit_, between 0 and 1, and its size, name brightness and edge follow from it. Its
 * repeating timer runs only while it is chosen and visible. The row paints the glow from the
 * card's shape(), so a change of lit_ has to repaint the row as well.
 */
#include "views/effects/snow_kind_row.h"

#include "support/clock.h"
#include "support/localization.h"
#include "views/effects/flake_art.h"
#include "views/kit/accessibility.h"
#include "views/kit/motion.h"
#include "views/kit/shapes.h"
#include "views/kit/theme.h"

#include <QHBoxLayout>
#include <QLinearGradient>
#include <QPainter>
#include <QRadialGradient>

#include <algorithm>
#include <cmath>

namespace tumblers {

namespace {

using FlakeArt::faded;
using FlakeArt::softDot;
using FlakeArt::strokeCrystal;
using FlakeArt::white;

// The row's spring: every change of the kind moves the cards by it.
constexpr Spring rowSpring{0.22, 0.85};
// The chosen card's thumbnail redraws at most this often.
constexpr Duration snowKindRowFrameInterval = 50ms;
// The angle at which cards that are not chosen stand.
constexpr double restTurn = 0.3;
constexpr qreal nameSize = 11.5;

// The angle is in radians. The paper is built round the origin after the painter has moved to
// `at`, so it spins about its own middle.
void slip(QPainter& painter, const QPointF& at, const QSizeF& size, qreal radius, double angle, const QColor& color)
{
    painter.save();
    painter.translate(at);
    painter.rotate(angle * 180 / M_PI);
    painter.fillPath(continuousRect(QRectF(QPointF(-size.width() / 2, -size.height() / 2), size), radius), color);
    painter.restore();
}

// The weight depends on the choice, so the same name has two widths and possibly two heights;
// minimumSizeHint() measures both.
QFont snowKindRowNameFont(bool chosen)
{
    return Theme::font(nameSize, chosen ? QFont::DemiBold : QFont::Medium, Theme::Design::standard);
}

} // namespace

// --- The card ------------------------------------------------------------------------------------

SnowKindCard::SnowKindCard(Snow::Kind kind, const QColor& tint, QWidget* parent)
    : KitButton(parent), kind_(kind), tint_(tint)
{
    Accessibility::describe(this, QAccessible::Button);
    setAccessibleName(name(kind));
    // A new card already has chosen_ false and lit_ 0, so setChosen(false, false) returns early on
    // it. The unselected state must therefore be reported here.
    Accessibility::setSelected(this, false);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

QString SnowKindCard::name(Snow::Kind kind)
{
    switch (kind) {
    case Snow::Kind::snow:
        return L("Snow");
    case Snow::Kind::flakes:
        return L("Flakes");
    case Snow::Kind::stars:
        return L("Stars");
    case Snow::Kind::confetti:
        return L("Confetti");
    }
    return QString();
}

void SnowKindCard::setChosen(bool chosen, bool animated)
{
    // Repeating the current choice leaves a running spring alone. An unanimated call still goes
    // through while lit_ is short of its end: at lit_ 0.6, setChosen(true, false) jumps to 1.
    if (chosen_ == chosen && (animated || lit_ == (chosen ? 1 : 0)))
        return;
    chosen_ = chosen;
    Accessibility::setSelected(this, chosen);
    const qreal target = chosen ? 1 : 0;
    const auto apply = [this](const QVariant& value) {
        lit_ = value.toReal();
        update();
        // The glow and shadow lie outside the card and belong to the row, so the parent repaints
        // the card's rectangle widened by 14 points on each side.
        if (parentWidget())
            parentWidget()->update(geometry().adjusted(-14, -14, 14, 14));
    };
    if (animated)
        Motion::spring(this, "lit", rowSpring, lit_, target, apply);
    else {
        // A spring still running under this key would overwrite the value set next, so it is
        // stopped first.
        Motion::stop(this, "lit");
        apply(target);
    }
    follow();
}

double SnowKindCard::turn() const
{
    // The clock wraps at 600 seconds, which keeps the angle below 300. Ten seconds into a round
    // gives an angle of 5.
    return chosen_ ? std::fmod(previewSeconds(), 600) * 0.5 : restTurn;
}

bool SnowKindCard::isTurning() const
{
    return timeline_ && timeline_->isActive();
}

void SnowKindCard::follow()
{
    // The tick only asks for a repaint. The angle comes from the clock, so a late or dropped tick
    // does not slow the turning.
    keepTicking(timeline_, chosen_ && isVisible(), snowKindRowFrameInterval, this, [this] { update(); });
}

void SnowKindCard::showEvent(QShowEvent* event)
{
    KitButton::showEvent(event);
    // Qt has already updated isVisible() when it sends show and hide events, so follow() sees the
    // new state in both handlers.
    follow();
}

void SnowKindCard::hideEvent(QHideEvent* event)
{
    KitButton::hideEvent(event);
    follow();
}

QSize SnowKindCard::sizeHint() const
{
    return {72, minimumSizeHint().height()};
}

QSize SnowKindCard::minimumSizeHint() const
{
    // Taking the taller of the two weights keeps the card's height the same when the choice
    // changes. The 8 points below the name are taken off again in paintEvent().
    const qreal line = std::max(QFontMetricsF(snowKindRowNameFont(true)).height(), QFontMetricsF(snowKindRowNameFont(false)).height());
    return {36, int(std::ceil(thumbnailHeight + line + 8))};
}

QPainterPath SnowKindCard::shape() const
{
    const QRectF bounds = rect();
    const qreal s = scale();
    const QPointF centre = bounds.center();
    // Repeats the scaling about the centre that paintEvent() applies, so the row's glow hugs the
    // painted card. A card 100 wide at scale 0.97 gives a shape from 1.5 to 98.5.
    const QRectF scaled(centre.x() - bounds.width() * s / 2, centre.y() - bounds.height() * s / 2, bounds.width() * s,
                        bounds.height() * s);
    return continuousRect(scaled, cornerRadius * s);
}

void SnowKindCard::paintFigures(QPainter& painter, Snow::Kind kind, const QSizeF& size, double turn)
{
    // Figures have fixed sizes and offsets in points; `size` only places their centre. Flakes,
    // stars and confetti use the proportions of the falling particles in the scene, for radii 2.6,
    // 3.4 and 8: a crystal is 1.5 times the radius, so 3.9, 5.1 and 12. The added 1 and 2 on the
    // turn keep the figures from standing at the same angle.
    const QPointF c(size.width() / 2, size.height() / 2 + 1);
    const QPointF small = c + QPointF(-22, -9);
    const QPointF medium = c + QPointF(23, 7);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    switch (kind) {
    case Snow::Kind::flakes:
        strokeCrystal(painter, small, 3.9, turn + 1, white(0.56), 0.8125);
        strokeCrystal(painter, medium, 5.1, turn + 2, white(0.68), 1.0625);
        strokeCrystal(painter, c, 12, turn, white(0.95), 2.5);
        break;
    case Snow::Kind::stars: {
        const QColor warm = warmStarColor();
        painter.fillPath(FlakeArt::star(small, 4.94, (turn + 1) * 0.3), faded(warm, 0.56));
        painter.fillPath(FlakeArt::star(medium, 6.46, (turn + 2) * 0.3), white(0.68));
        painter.fillPath(FlakeArt::star(c, 15.2, turn * 0.3), faded(warm, 0.95));
        break;
    }
    case Snow::Kind::confetti:
        slip(painter, small, {4.29, 7.8}, 0.858, (turn + 1) * 2.4, faded(FlakeArt::confetti(1), 0.6425));
        slip(painter, medium, {5.61, 10.2}, 1.122, (turn + 2) * 2.4, faded(FlakeArt::confetti(3), 0.7525));
        slip(painter, c, {13.2, 24}, 2.64, turn * 2.4, FlakeArt::confetti(0));
        break;
    case Snow::Kind::snow:
        softDot(painter, small, 2.6, 0.56);
        strokeCrystal(painter, c + QPointF(21, 5), 6.9, turn + 2, white(0.83), 1.4375);
        softDot(painter, c + QPointF(-3, 0), 9, 0.95);
        break;
    }
    painter.restore();
}

void SnowKindCard::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF bounds = rect();
    // The spring may overshoot, so colours and opacities use a value held to 0 to 1, while scale()
    // keeps the raw one.
    const qreal lit = std::clamp(lit_, 0.0, 1.0);
    const qreal s = scale();
    painter.translate(bounds.center());
    painter.scale(s, s);
    painter.translate(-bounds.center());

    const QPainterPath card = continuousRect(bounds, cornerRadius);
    painter.save();
    painter.setClipPath(card);
    QLinearGradient sky(bounds.topLeft(), bounds.bottomLeft());
    const auto& colors = FlakeArt::sky();
    // Spreads the colours evenly from top to bottom: three would stand at 0, 0.5 and 1. The
    // division needs at least two colours.
    for (std::size_t i = 0; i < colors.size(); ++i)
        sky.setColorAt(qreal(i) / qreal(colors.size() - 1), colors[i]);
    painter.fillRect(bounds, sky);

    paintFigures(painter, kind_, QSizeF(bounds.width(), thumbnailHeight), turn());

    // The name: shrinks down to 80 % before it is cut short, never wraps.
    QFont font = snowKindRowNameFont(chosen_);
    const QRectF line(bounds.left(), thumbnailHeight, bounds.width(), bounds.height() - thumbnailHeight - 8);
    const QString text = name(kind_);
    const qreal natural = QFontMetricsF(font).horizontalAdvance(text);
    // A name 80 wide on a line of 60 asks for a factor of 0.75 but gets 0.8. It is then about 64
    // wide, and the elision below cuts the rest.
    if (natural > line.width() && natural > 0)
        font.setPointSizeF(font.pointSizeF() * std::max(0.8, line.width() / natural));
    const QString shown = QFontMetricsF(font).elidedText(text, Qt::ElideRight, line.width());
    painter.setFont(font);
    painter.setPen(white(0.7 + 0.3 * lit));
    painter.drawText(line, Qt::AlignCenter | Qt::TextSingleLine, shown);

    QLinearGradient sheen(bounds.topLeft(), QPointF(bounds.left(), bounds.center().y()));
    sheen.setColorAt(0, white(0.07 + 0.09 * lit));
    sheen.setColorAt(1, white(0));
    painter.fillRect(bounds, sheen);
    painter.restore();

    // The edge, stroked inside the shape: a faint white rim, or the tint when chosen.
    if (lit < 1) {
        QLinearGradient rim(bounds.topLeft(), bounds.bottomLeft());
        rim.setColorAt(0, white(0.22));
        rim.setColorAt(1, white(0.04));
        // The two edges cross-fade: at lit 0.25 the rim has opacity 0.75 and the tint 0.25. Each
        // path is inset by half its pen width, so the stroke stays within the card.
        painter.setOpacity(1 - lit);
        painter.strokePath(continuousRect(bounds.adjusted(0.5, 0.5, -0.5, -0.5), cornerRadius - 0.5), QPen(rim, 1));
    }
    if (lit > 0) {
        painter.setOpacity(lit);
        painter.strokePath(continuousRect(bounds.adjusted(0.75, 0.75, -0.75, -0.75), cornerRadius - 0.75),
                           QPen(tint_, 1.5));
    }
}

// --- The row -------------------------------------------------------------------------------------

SnowKindRow::SnowKindRow(Binding<Snow::Kind> kind, const QColor& tint, QWidget* parent)
    : QWidget(parent), kind_(std::move(kind)), tint_(tint)
{
    setAttribute(Qt::WA_TranslucentBackground);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(8, 10, 8, 10);
    layout->setSpacing(8);
    const Snow::Kind chosen = kind_.get();
    for (Snow::Kind kind : {Snow::Kind::snow, Snow::Kind::flakes, Snow::Kind::stars, Snow::Kind::confetti}) {
        auto* card = new SnowKindCard(kind, tint, this);
        // The first state is set without animation, so the row opens with its choice already lit.
        card->setChosen(kind == chosen, false);
        connect(card, &QAbstractButton::clicked, this, [this, kind] {
            kind_.set(kind);
            refresh();
        });
        layout->addWidget(card, 1);
        cards_.append(card);
    }
}

SnowKindCard* SnowKindRow::card(Snow::Kind kind) const
{
    for (SnowKindCard* card : cards_) {
        if (card->kind() == kind)
            return card;
    }
    // A kind that has no card gives null, so callers must check.
    return nullptr;
}

void SnowKindRow::refresh()
{
    // Read once, so that all cards are compared with the same value.
    const Snow::Kind chosen = kind_.get();
    for (SnowKindCard* card : std::as_const(cards_))
        card->setChosen(card->kind() == chosen, true);
}

void SnowKindRow::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    for (SnowKindCard* card : std::as_const(cards_)) {
        if (!card->isVisible())
            continue;
        // Qt paints a parent before its children, so what is drawn here ends up behind the cards.
        // The shape is in the card's coordinates and has to be moved to the row's.
        const QPainterPath shape = card->shape().translated(card->pos());
        const QRectF bounds = shape.boundingRect();
        const qreal radius = SnowKindCard::cornerRadius * card->scale();
        const qreal lit = std::clamp(card->lit(), 0.0, 1.0);
        if (lit > 0) {
            painter.setOpacity(lit);
            paintGlow(painter, bounds, radius, faded(tint_, 0.45), 7);
        }
        painter.setOpacity(1);
        paintGlow(painter, bounds, radius, QColor::fromRgbF(0, 0, 0, 0.25f), 3, QPointF(0, 2));
    }
}

} // namespace tumblers
