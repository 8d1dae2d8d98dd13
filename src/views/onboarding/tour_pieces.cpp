/*
 * Supplies the parts that the tour's pages are made of: pill buttons, notes, cards, painters for
 * ground and text, and TourFrame, which arranges them into a page. TourEntrance fades parts in
 * through a graphics effect and mirrors its progress in widget properties. TourFrame paints the
 * ground and the cards' shadows behind its children and reads those properties, so that a shadow
 * moves and fades with its card. A card animates its own hover, press and light, and asks the
 * frame to repaint when its light changes.
 */
#include "views/onboarding/tour_pieces.h"

#include "model/onboarding/tour.h"
#include "support/localization.h"
#include "support/tasks.h"
#include "views/kit/discard.h"
#include "views/onboarding/try_mode_steps.h"
#include "views/kit/accessibility.h"
#include "views/kit/glyphs.h"
#include "views/kit/motion.h"
#include "views/kit/pointer_hover.h"
#include "views/kit/shapes.h"
#include "views/kit/theme.h"

#include <QGraphicsEffect>
#include <QVariantAnimation>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QRadialGradient>
#include <QTextLayout>
#include <QVBoxLayout>

#include <cmath>

namespace tumblers {

QFont welcomeTitle(qreal size)
{
    // The nominal size is reduced and rounded to a whole number: 32 * 0.9 = 28.8 gives 29. The
    // expanded width is offset by slightly tighter letter spacing.
    QFont font = Theme::font(std::round(0.9 * size), QFont::Bold, Theme::Design::standard);
    font.setStretch(QFont::Expanded);
    font.setLetterSpacing(QFont::AbsoluteSpacing, -0.2);
    return font;
}

QFont welcomeFont(qreal points, QFont::Weight weight)
{
    return Theme::font(points, weight, Theme::Design::rounded);
}

// --- WelcomePill -----------------------------------------------------------------------------------

WelcomePill::WelcomePill(const QString& title, bool filled, qreal minimumWidth, qreal extraPadding, QWidget* parent)
    : KitButton(parent), filled_(filled), minimumWidth_(minimumWidth), extraPadding_(extraPadding)
{
    setText(title);
    setAccessibleName(title);
    setFont(welcomeFont(14, QFont::Bold));
}

QSize WelcomePill::sizeHint() const
{
    // The extra padding counts towards the label before the minimum is applied, and 40 is added
    // after it. "Continue", with a minimum of 96, is thus at least 136 wide; "Back", with a
    // padding of 6, is its text plus 12 plus 40.
    const qreal label = QFontMetricsF(font()).horizontalAdvance(text()) + 2 * extraPadding_;
    return QSize(int(std::ceil(std::max(label, minimumWidth_) + 40)), 38);
}

void WelcomePill::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const bool dark = isDark();
    painter.setOpacity(isEnabled() ? 1.0 : 0.45);
    const bool pressed = isDown();
    if (filled_) {
        QColor fill = Theme::recordRed();
        fill.setAlphaF(pressed ? 0.8 : 1.0);
        painter.fillPath(capsule(rect()), fill);
    } else {
        painter.fillPath(capsule(rect()), Theme::primary(dark, pressed ? 0.2 : 0.1));
    }
    painter.setFont(font());
    painter.setPen(filled_ ? QColor(Qt::white) : Theme::primary(dark));
    painter.drawText(rect(), Qt::AlignCenter | Qt::TextSingleLine, text());
}

// --- Entrance --------------------------------------------------------------------------------------

namespace {

// Draws its widget faded and lowered while the entrance runs; gone once the part is in place.
class EntranceEffect : public QGraphicsEffect {
public:
    explicit EntranceEffect(QObject* parent) : QGraphicsEffect(parent) {}
    void set(qreal opacity, qreal drop)
    {
        opacity_ = opacity;
        drop_ = drop;
        update();
    }
    // Leaves 12 below the widget for the lowered drawing, enough for the drop of 10 that apply()
    // uses. A larger drop needs more room here.
    QRectF boundingRectFor(const QRectF& rect) const override { return rect.adjusted(0, 0, 0, 12); }

protected:
    void draw(QPainter* painter) override
    {
        // At zero opacity nothing is drawn, yet the widget keeps its place in the layout.
        if (opacity_ <= 0)
            return;
        painter->save();
        // Multiplied, not replaced, so an opacity already set on the painter still counts.
        painter->setOpacity(painter->opacity() * opacity_);
        painter->translate(0, drop_);
        drawSource(painter);
        painter->restore();
    }

private:
    qreal opacity_ = 0;
    qreal drop_ = 10;
};

} // namespace

namespace TourEntrance {

// Staggers the parts of a page: order 0 starts without delay, order 1 after 70, order 2 after 140.
// The order is also left in a property on the widget.
void apply(QWidget* part, int order)
{
    part->setProperty("tourEntrance", order);
    enter(part, Duration(order * 70), 10, Spring{0.5, 1.0});
}

// Hides the part at once, waits for the delay and then springs a fraction from 0 to 1. The
// fraction becomes opacity and remaining drop, both in the effect and in the two entrance
// properties that TourFrame::paintCardShadows reads. With reduced motion the drop stays 0
// throughout.
void enter(QWidget* part, Duration delay, qreal drop, const Spring& spring)
{
    const bool rises = !Motion::reduced();
    auto* effect = new EntranceEffect(part);
    // Set before the wait, otherwise the part would show in its final place until the delay is
    // over.
    effect->set(0, rises ? drop : 0);
    part->setProperty("entranceOpacity", 0.0);
    part->setProperty("entranceDrop", rises ? drop : 0.0);
    // The widget takes ownership of the effect and deletes it when it is replaced or removed.
    part->setGraphicsEffect(effect);
    QPointer<QWidget> guarded(part);
    // The part can be destroyed during the delay or the animation, so the callbacks test the
    // guarded pointer before they use it.
    Clock::after(delay, part, [guarded, rises, drop, spring] {
        if (!guarded)
            return;
        auto step = [guarded, rises, drop](const QVariant& value) {
            if (!guarded)
                return;
            const qreal t = value.toReal();
            // Looked up at each step because the effect is deleted at the end of the entrance. The
            // class has no Q_OBJECT macro, so this takes a dynamic_cast. With a drop of 10, t =
            // 0.4 gives opacity 0.4 and a remaining drop of 6. Opacity is clamped in case the
            // spring passes 1.
            if (auto* effect = dynamic_cast<EntranceEffect*>(guarded->graphicsEffect()))
                effect->set(std::clamp(t, 0.0, 1.0), rises ? drop * (1 - t) : 0);
            guarded->setProperty("entranceOpacity", std::clamp(t, 0.0, 1.0));
            guarded->setProperty("entranceDrop", rises ? drop * (1 - t) : 0.0);
            // The card's shadow is painted outside the card by the frame, so repainting the part
            // alone would leave the shadow behind.
            if (QWidget* parent = guarded->parentWidget())
                parent->update();
            // Takes the effect off once the part has arrived. The property keeps later steps at or
            // beyond 1 from doing it again.
            if (t >= 1.0 && guarded->property("tourEntranceDone").isNull()) {
                guarded->setProperty("tourEntranceDone", true);
                guarded->setGraphicsEffect(nullptr);
            }
        };
        if (rises) {
            Motion::spring(guarded.data(), "tourEntrance", spring, 0.0, 1.0, step);
            return;
        }
        // Reduce motion leaves out the rise, not the fade: the part fades in by the same spring.
        auto* fade = new SpringAnimation(spring, guarded.data());
        // Uses the same step function as the rising case; since rises is false there, just the
        // opacity changes. The animation deletes itself when it stops.
        fade->setStartValue(0.0);
        fade->setEndValue(1.0);
        QObject::connect(fade, &QVariantAnimation::valueChanged, guarded.data(), step);
        fade->start(QAbstractAnimation::DeleteWhenStopped);
    });
}

} // namespace TourEntrance

// --- TourNote --------------------------------------------------------------------------------------

TourNote::TourNote(QWidget* parent) : QWidget(parent)
{
    Accessibility::describe(this, QAccessible::StaticText);
}

void TourNote::set(const QString& text, bool good)
{
    // Setting the same state again causes no relayout or repaint.
    if (text_ == text && good_ == good)
        return;
    text_ = text;
    good_ = good;
    setAccessibleName(text);
    // sizeHint() depends on the text and on the check mark, so the layout has to ask for it again.
    updateGeometry();
    update();
}

QSize TourNote::sizeHint() const
{
    const QFontMetricsF metrics(welcomeFont(13));
    // paintEvent() starts the text at 20 when the check mark is drawn; the 19 here plus the spare
    // 2 cover that offset. Change both together.
    return QSize(int(std::ceil(metrics.horizontalAdvance(text_) + (good_ ? 19 : 0))) + 2, 20);
}

void TourNote::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const bool dark = Environment::isDark(this);
    qreal x = 0;
    if (good_) {
        paintCheckCircle(painter, QRectF(0, (height() - 14) / 2.0, 14, 14), Theme::good());
        x = 20;
    }
    painter.setFont(welcomeFont(13));
    painter.setPen(good_ ? Theme::secondary(dark) : Theme::tertiary(dark));
    painter.drawText(QRectF(x, 0, width() - x, height()), Qt::AlignVCenter | Qt::AlignLeft | Qt::TextSingleLine,
                     text_);
}

// --- TourCard --------------------------------------------------------------------------------------

void paintTourCardShadow(QPainter& painter, const QRectF& rect, const QColor& tint, qreal lit, qreal radius)
{
    // An unlit card casts no shadow.
    if (lit <= 0)
        return;
    QColor shadow = tint;
    // The shadow's strength follows the light: half lit gives an alpha of 0.32 * 0.5 = 0.16.
    shadow.setAlphaF(0.32 * std::clamp(lit, 0.0, 1.0));
    paintGlow(painter, rect, radius, shadow, 20, QPointF(0, 10));
}

void paintTourCard(QPainter& painter, const QRectF& rect, const QColor& tint, qreal lit, qreal hover, qreal radius,
                   bool isDark)
{
    const QPainterPath plate = continuousRect(rect, radius);
    auto alpha = [](QColor color, qreal a) {
        // setAlphaF accepts values from 0 to 1, so the computed alpha is held in that range.
        color.setAlphaF(std::clamp(a, 0.0, 1.0));
        return color;
    };
    // The unlit plate, then the lit gradient over it as the light comes up.
    painter.fillPath(plate, Theme::primary(isDark, 0.06 + 0.03 * hover));
    QLinearGradient border(rect.topLeft(), rect.bottomLeft());
    border.setColorAt(0, Theme::primary(isDark, 0.16));
    border.setColorAt(1, Theme::primary(isDark, 0.04));
    if (lit > 0) {
        QLinearGradient fill(rect.topLeft(), rect.bottomRight());
        fill.setColorAt(0, alpha(tint, 0.42 * lit));
        fill.setColorAt(1, alpha(tint, 0.18 * lit));
        painter.fillPath(plate, fill);
        // The tinted border starts at the same alphas as the unlit one, 0.16 and 0.04, so its
        // strength does not jump when the light begins. At half light the top is 0.16 + 0.74 * 0.5
        // = 0.53, and fully lit it is 0.90.
        border.setColorAt(0, alpha(tint, 0.16 + (0.90 - 0.16) * lit));
        border.setColorAt(1, alpha(tint, 0.04 + (0.25 - 0.04) * lit));
    }
    painter.save();
    painter.setPen(QPen(QBrush(border), 1));
    painter.setBrush(Qt::NoBrush);
    // Inset by half the pen's width so that the line stays inside the plate; the radius shrinks by
    // the same amount to keep the curves parallel.
    painter.drawPath(continuousRect(rect.adjusted(0.5, 0.5, -0.5, -0.5), radius - 0.5));
    painter.restore();
}

// Hover and press each drive a fraction between rest and full effect, which scale() turns into a
// size and paintEvent() into colour. An animation starts from the fraction reached so far, so a
// pointer that leaves or a button released halfway turns back without a jump.
TourCardButton::TourCardButton(const QColor& tint, qreal radius, QWidget* parent)
    : QAbstractButton(parent), tint_(tint), radius_(radius)
{
    PointerHover::install(this, Qt::PointingHandCursor, [this](bool inside) {
        if (hovered_ == inside)
            return;
        hovered_ = inside;
        Motion::spring(this, "hover", Spring{0.3, 0.8}, hoverFraction_, inside ? 1.0 : 0.0, [this](const QVariant& v) {
            hoverFraction_ = v.toReal();
            update();
        });
    });
    connect(this, &QAbstractButton::pressed, this, [this] {
        Motion::easeOut(this, "press", 0.12, pressFraction_, 1.0, [this](const QVariant& v) {
            pressFraction_ = v.toReal();
            update();
        });
    });
    connect(this, &QAbstractButton::released, this, [this] {
        Motion::easeOut(this, "press", 0.12, pressFraction_, 0.0, [this](const QVariant& v) {
            pressFraction_ = v.toReal();
            update();
        });
    });
}

void TourCardButton::setTint(const QColor& tint)
{
    if (tint_ == tint)
        return;
    tint_ = tint;
    update();
}

void TourCardButton::setLit(bool lit)
{
    if (lit_ == lit)
        return;
    lit_ = lit;
    Motion::easeOut(this, "lit", 0.22, litFraction_, lit ? 1.0 : 0.0, [this](const QVariant& v) {
        litFraction_ = v.toReal();
        update();
        // The coloured shadow is painted by the enclosing TourFrame, not by the card, so each step
        // of the light also repaints the nearest frame up the parent chain. A card outside a frame
        // just repaints itself.
        for (QWidget* host = parentWidget(); host; host = host->parentWidget()) {
            if (auto* frame = qobject_cast<TourFrame*>(host)) {
                frame->update();
                break;
            }
        }
    });
}

QRectF TourCardButton::plate() const
{
    // Room for the 1.015 hover scale.
    return QRectF(rect()).adjusted(2, 2, -2, -2);
}

qreal TourCardButton::scale() const
{
    // Hover and press multiply: resting gives 1, hovered 1.015, hovered and fully pressed 1.015 *
    // 0.97, about 0.985.
    return (1.0 + 0.015 * hoverFraction_) * (1.0 - 0.03 * pressFraction_);
}

// Called by the frame while it paints, with the card's top left corner in the frame's coordinates
// as origin. The plate is scaled about its centre just as paintEvent() scales the card, so the two
// stay aligned: a plate 200 wide at 1.015 becomes 203, 1.5 more on each side.
void TourCardButton::paintShadow(QPainter& painter, const QPointF& origin) const
{
    const QRectF card = plate().translated(origin);
    const qreal s = scale();
    const QPointF centre = card.center();
    const QRectF scaled(centre.x() - card.width() * s / 2, centre.y() - card.height() * s / 2, card.width() * s,
                        card.height() * s);
    paintTourCardShadow(painter, scaled, tint_, litFraction_, radius_ * s);
}

void TourCardButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const bool dark = Environment::isDark(this);
    // A tile waiting for the tour fades; a lit one that is busy stays bright.
    if (!isEnabled() && !lit_)
        painter.setOpacity(0.6);
    const QRectF card = plate();
    const qreal scale = this->scale();
    // Moving the centre to the origin and back scales the card about its middle; scaling alone
    // would push it away from the top left corner.
    painter.translate(card.center());
    painter.scale(scale, scale);
    painter.translate(-card.center());
    paintTourCard(painter, card, tint_, litFraction_, hoverFraction_, radius_, dark);
    // Drawn under the same transform, so the content grows and shrinks with its plate.
    paintContent(painter, card, dark);
}

// --- Ground ----------------------------------------------------------------------------------------

void paintTourGround(QPainter& painter, const QRectF& rect, const QColor& tint, bool isDark)
{
    painter.fillRect(rect, Theme::windowGround().resolved(isDark));
    auto alpha = [&tint](qreal a) {
        QColor color = tint;
        color.setAlphaF(a);
        return color;
    };
    // Two tinted glows over the solid ground, from the top right and the bottom left corner.
    // Beyond its radius a gradient repeats its last stop, so that stop must be fully transparent
    // or the tint would cover the whole page.
    QRadialGradient upper(rect.topRight(), 560);
    upper.setColorAt(0, alpha(0.26));
    upper.setColorAt(0.5, alpha(0.06));
    upper.setColorAt(1, alpha(0));
    painter.fillRect(rect, upper);
    QRadialGradient lower(rect.bottomLeft(), 420);
    lower.setColorAt(0, alpha(0.09));
    lower.setColorAt(1, alpha(0));
    painter.fillRect(rect, lower);
}

// Draws text within a number of lines, first by shrinking the font and then by cutting. With
// shrink 0.8 it tries the factors 1, 0.95, 0.9, 0.85 and 0.8 and takes the first that fits, or the
// last one if none does. The lines are then laid out and drawn one by one.
void drawFittedText(QPainter& painter, const QRectF& box, const QString& text, QFont font, int lines, qreal shrink,
                    const QColor& color)
{
    // pointSizeF is not positive for a font set in pixels, so the size is read and later scaled in
    // whichever unit the font uses.
    const qreal full = font.pointSizeF() > 0 ? font.pointSizeF() : font.pixelSize();
    const bool points = font.pointSizeF() > 0;
    auto fits = [&](const QFont& candidate) {
        const QFontMetricsF metrics(candidate);
        // The tall box leaves the height open, so just the width forces the wrapping. The half
        // added below absorbs rounding in the measured height.
        const QRectF needed = metrics.boundingRect(QRectF(0, 0, box.width(), 10000), Qt::TextWordWrap, text);
        return needed.height() <= metrics.lineSpacing() * lines + 0.5;
    };
    for (qreal factor = 1.0; factor >= shrink - 0.001; factor -= 0.05) {
        QFont candidate = font;
        if (points)
            candidate.setPointSizeF(full * factor);
        else
            candidate.setPixelSize(int(std::round(full * factor)));
        // The second test accepts the smallest size even if the text is still too long, leaving
        // the rest to the ellipsis. The 0.001 allows for drift from subtracting 0.05 repeatedly.
        if (fits(candidate) || factor - 0.05 < shrink - 0.001) {
            font = candidate;
            break;
        }
    }
    painter.save();
    painter.setFont(font);
    painter.setPen(color);
    const QFontMetricsF metrics(font);
    // Cut after the last line that fits, with an ellipsis.
    QTextLayout layout(text, font);
    layout.beginLayout();
    QStringList shown;
    int start = 0;
    for (int n = 0; n < lines; ++n) {
        QTextLine line = layout.createLine();
        if (!line.isValid())
            break;
        line.setLineWidth(box.width());
        QString piece = text.mid(line.textStart(), line.textLength());
        start = line.textStart() + line.textLength();
        // On the last permitted line with text left over, everything from that line's start is
        // elided to the box's width, so the ellipsis stands for all that follows.
        if (n == lines - 1 && start < text.size())
            piece = metrics.elidedText(text.mid(line.textStart()), Qt::ElideRight, box.width());
        // A wrapped line ends with the space it broke at, which is not wanted in the drawn piece.
        shown << piece.trimmed();
    }
    layout.endLayout();
    qreal y = box.top();
    for (const QString& piece : shown) {
        painter.drawText(QRectF(box.left(), y, box.width(), metrics.lineSpacing()),
                         Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, piece);
        y += metrics.lineSpacing();
    }
    painter.restore();
}

void paintCheckCircle(QPainter& painter, const QRectF& box, const QColor& color)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    // The circle is the largest that fits, centred, so a box that is not square does not distort
    // it.
    const qreal side = std::min(box.width(), box.height());
    const QRectF circle(box.center().x() - side / 2, box.center().y() - side / 2, side, side);
    painter.setPen(Qt::NoPen);
    painter.setBrush(color);
    painter.drawEllipse(circle);
    QPainterPath tick;
    tick.moveTo(circle.left() + side * 0.28, circle.top() + side * 0.52);
    tick.lineTo(circle.left() + side * 0.44, circle.top() + side * 0.67);
    tick.lineTo(circle.left() + side * 0.72, circle.top() + side * 0.36);
    // The tick's points and width are fractions of the side: at 14 the line is 14 * 0.11 = 1.54
    // wide. Below a side of about 10.9 the minimum of 1.2 takes over.
    painter.setPen(QPen(Qt::white, std::max(1.2, side * 0.11), Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(tick);
    painter.restore();
}

// Gives a label a fixed width and the height its wrapped text needs there. The height is fixed
// too, so new text or a new font calls for another call, as TourFrame::setText makes.
void fitLabel(QLabel* label, int width, int maxLines)
{
    label->setWordWrap(true);
    label->setFixedWidth(width);
    int height = label->heightForWidth(width);
    // heightForWidth gives -1 when the label has no height that depends on its width; one line is
    // assumed then.
    if (height < 0)
        height = int(std::ceil(QFontMetricsF(label->font()).lineSpacing()));
    // A limit of 0 or less means no limit. With a line spacing of 35.2 and two lines, the cap is
    // 71 + 1 = 72; text beyond it is cut off, not elided.
    if (maxLines > 0)
        height = std::min(height, int(std::ceil(QFontMetricsF(label->font()).lineSpacing() * maxLines)) + 1);
    label->setFixedHeight(height);
}

void paintTourPill(QPainter& painter, const QRectF& rightEdge, const QString& title, bool filled, bool isDark)
{
    const QFont font = welcomeFont(12.5, QFont::Bold);
    // The pill is sized by its title, with 13 on either side, and grows leftwards: just the right
    // and top edges of the given rectangle are used, and the height is always 28.
    const qreal width = QFontMetricsF(font).horizontalAdvance(title) + 26;
    const QRectF pill(rightEdge.right() - width, rightEdge.top(), width, 28);
    painter.fillPath(capsule(pill), filled ? Theme::primary(isDark) : Theme::primary(isDark, 0.10));
    painter.save();
    painter.setFont(font);
    painter.setPen(filled ? Theme::windowGround().resolved(isDark) : Theme::primary(isDark));
    painter.drawText(pill, Qt::AlignCenter | Qt::TextSingleLine, title);
    painter.restore();
}

// --- TourFrame -------------------------------------------------------------------------------------

namespace {

// The step dots: one element for assistive technology, "Step 1 of 10".
class StepDots : public QWidget {
public:
    StepDots(int index, const QColor& tint, QWidget* parent) : QWidget(parent), index_(index), tint_(tint)
    {
        // The index counts from 0, the spoken step from 1.
        setAccessibleName(L("Step %1 of %2").arg(index + 1).arg(Tour::stepCount()));
        Accessibility::describe(this, QAccessible::StaticText);
        Accessibility::combine(this);
        // The dots lie over the footer, so clicks pass through them to what is underneath.
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }
    QSize sizeHint() const override
    {
        const int count = Tour::stepCount();
        // The current step is 20 wide, the others 7, with gaps of 6: ten steps take 20 + 63 + 54 =
        // 137. paintEvent() uses the same sum to centre the row, so the two must change together.
        return QSize(20 + (count - 1) * 7 + (count - 1) * 6, 7);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const bool dark = Environment::isDark(this);
        const int count = Tour::stepCount();
        const qreal total = 20 + (count - 1) * 7 + (count - 1) * 6;
        qreal x = (width() - total) / 2;
        const qreal y = (height() - 7) / 2.0;
        for (int i = 0; i < count; ++i) {
            const qreal w = i == index_ ? 20 : 7;
            // The current step takes the tint; steps already passed are stronger than those still
            // to come.
            const QColor fill = i == index_ ? tint_ : Theme::primary(dark, i < index_ ? 0.30 : 0.12);
            painter.fillPath(capsule(QRectF(x, y, w, 7)), fill);
            x += w + 6;
        }
    }

private:
    int index_;
    QColor tint_;
};

// "Skip the tour": a plain text button in the tertiary colour.
class TourPiecesSkipButton : public KitButton {
public:
    explicit TourPiecesSkipButton(QWidget* parent) : KitButton(parent)
    {
        setText(L("Skip the tour"));
        setAccessibleName(text());
        setFont(welcomeFont(13));
    }
    QSize sizeHint() const override
    {
        return QSize(int(std::ceil(QFontMetricsF(font()).horizontalAdvance(text()))) + 2, 24);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setFont(font());
        painter.setPen(Theme::tertiary(isDark()));
        painter.drawText(rect(), Qt::AlignLeft | Qt::AlignVCenter, text());
    }
};

QLabel* tourPiecesLabel(const QString& text, const QFont& font, QWidget* parent)
{
    auto* made = new QLabel(text, parent);
    made->setFont(font);
    // Keeps characters that look like markup in a title or text from being read as rich text.
    made->setTextFormat(Qt::PlainText);
    return made;
}

} // namespace

// Builds the page from top to bottom: a text column that takes the spare height, then a footer
// with the buttons. The eyebrow and the title enter together and the text one step later. Content
// is added afterwards through setContent().
TourFrame::TourFrame(int index, const QColor& tint, const QString& title, const QString& text, Actions actions,
                     QWidget* parent)
    : QWidget(parent), index_(index), tint_(tint)
{
    setObjectName(QStringLiteral("TourFrame"));
    auto* page = new QVBoxLayout(this);
    page->setContentsMargins(0, 0, 0, 0);
    page->setSpacing(0);

    auto* textColumn = new QWidget(this);
    column_ = new QVBoxLayout(textColumn);
    column_->setContentsMargins(48, 68, 48, 0);
    column_->setSpacing(0);
    column_->setAlignment(Qt::AlignTop | Qt::AlignLeft);

    eyebrow_ = new QWidget(textColumn);
    eyebrowRow_ = new QHBoxLayout(eyebrow_);
    eyebrowRow_->setContentsMargins(0, 0, 0, 0);
    eyebrowRow_->setSpacing(7);
    auto* dot = new QWidget(eyebrow_);
    dot->setFixedSize(7, 7);
    dot->setObjectName(QStringLiteral("EyebrowDot"));
    QPalette dotPalette = dot->palette();
    dotPalette.setColor(QPalette::Window, tint);
    dot->setPalette(dotPalette);
    // This widget just holds the place; the frame's paintEvent() finds it by its object name and
    // draws the round dot there.
    dot->setAutoFillBackground(false);
    eyebrowRow_->addWidget(dot, 0, Qt::AlignVCenter);
    eyebrowRow_->addStretch(1);
    column_->addWidget(eyebrow_);
    TourEntrance::apply(eyebrow_, 0);

    title_ = tourPiecesLabel(title, welcomeTitle(32), textColumn);
    title_->setObjectName(QStringLiteral("TourTitle"));
    // The width is 820 less the column's margins of 48 on both sides, 724. The margins and these
    // label widths must agree.
    fitLabel(title_, 820 - 96, 2);
    column_->addSpacing(12);
    column_->addWidget(title_);
    TourEntrance::apply(title_, 0);

    text_ = tourPiecesLabel(text, welcomeFont(15), textColumn);
    text_->setObjectName(QStringLiteral("TourText"));
    fitLabel(text_, 820 - 96);
    column_->addSpacing(6);
    column_->addWidget(text_);
    TourEntrance::apply(text_, 1);
    column_->addSpacing(30);
    page->addWidget(textColumn, 1);

    auto* footer = new QWidget(this);
    footer->setObjectName(QStringLiteral("TourFooter"));
    auto* row = new QHBoxLayout(footer);
    row->setContentsMargins(48, 0, 48, 30);
    row->setSpacing(10);
    skip_ = new TourPiecesSkipButton(footer);
    // A missing skip or next action leaves a button that does nothing, while a missing back action
    // leaves out the button altogether, so its handler needs no test.
    connect(skip_, &QAbstractButton::clicked, this, [skip = actions.skip] {
        if (skip)
            skip();
    });
    row->addWidget(skip_, 0, Qt::AlignVCenter);
    row->addStretch(1);
    if (actions.back) {
        back_ = new WelcomePill(L("Back"), false, 0, 6, footer);
        connect(back_, &QAbstractButton::clicked, this, [back = actions.back] { back(); });
        row->addWidget(back_, 0, Qt::AlignVCenter);
    }
    next_ = new WelcomePill(L("Continue"), true, 96, 0, footer);
    next_->setObjectName(QStringLiteral("MainButton"));
    connect(next_, &QAbstractButton::clicked, this, [next = actions.next] {
        if (next)
            next();
    });
    row->addWidget(next_, 0, Qt::AlignVCenter);
    page->addWidget(footer);
    // Kept out of the row's layout so that the buttons do not push the dots off centre;
    // paintEvent() positions them. Created last, they lie above their siblings.
    dots_ = new StepDots(index, tint, footer);

    setEyebrow({});
}

void TourFrame::setEyebrow(const QStringList& items)
{
    // Everything after the dot goes; the stretch is added back at the end.
    while (eyebrowRow_->count() > 1) {
        QLayoutItem* item = eyebrowRow_->takeAt(1);
        // Deleting a layout item does not delete its widget, so the label is discarded separately.
        discard(item->widget());
        delete item;
    }
    for (int i = 0; i < items.size(); ++i) {
        QLabel* part = tourPiecesLabel(items.at(i), welcomeFont(13, QFont::Bold), eyebrow_);
        QPalette colours = part->palette();
        colours.setColor(QPalette::WindowText, tint_);
        part->setPalette(colours);
        part->setObjectName(QStringLiteral("EyebrowText"));
        eyebrowRow_->addWidget(part, 0, Qt::AlignVCenter);
        if (i == 0)
            eyebrowRow_->setSpacing(6);
    }
    eyebrowRow_->addStretch(1);
}

void TourFrame::setText(const QString& text)
{
    text_->setText(text);
    // The label's height was fixed for the old text and has to be worked out again.
    fitLabel(text_, 820 - 96);
}

QString TourFrame::title() const
{
    return title_->text();
}

QString TourFrame::text() const
{
    return text_->text();
}

void TourFrame::setContent(QWidget* content)
{
    content->setParent(column_->parentWidget());
    column_->addWidget(content, 0, Qt::AlignLeft | Qt::AlignTop);
    // Takes up the height left under the content, so the column stays at the top.
    column_->addStretch(1);
}

void TourFrame::paintCardShadows(QPainter& painter)
{
    // A lit card's coloured shadow reaches beyond the card: the page paints it, under the cards.
    auto paint = [this, &painter](QWidget* part, const std::function<void(const QPointF&)>& shadow) {
        if (!part->isVisible())
            return;
        qreal opacity = 1;
        qreal drop = 0;
        // Collects the entrances of the card and of every parent below the frame: a card at
        // opacity 0.5 in a group at 0.8 gets a shadow at 0.4, and drops of 5 and 2 add up to 7. A
        // level at opacity 1 and drop 0 changes nothing.
        for (QWidget* level = part; level && level != this; level = level->parentWidget()) {
            if (const QVariant entered = level->property("entranceOpacity"); entered.isValid()) {
                opacity *= entered.toReal();
                drop += level->property("entranceDrop").toReal();
            }
        }
        if (opacity <= 0)
            return;
        painter.save();
        painter.setOpacity(opacity);
        // The effect moves what is drawn but not the widget's geometry, so the drop is added to
        // the mapped position.
        shadow(QPointF(part->mapTo(this, QPoint(0, 0))) + QPointF(0, drop));
        painter.restore();
    };
    for (TourCardButton* card : findChildren<TourCardButton*>())
        paint(card, [card, &painter](const QPointF& origin) { card->paintShadow(painter, origin); });
    for (BigKey* key : findChildren<BigKey*>())
        paint(key, [key, &painter](const QPointF& origin) { key->paintShadow(painter, origin); });
}

void TourFrame::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const bool dark = Environment::isDark(this);
    // The ground goes first and the shadows over it. The children are painted after this method
    // returns, which puts the cards on top of their shadows.
    paintTourGround(painter, rect(), tint_, dark);
    paintCardShadows(painter);
    // The eyebrow's dot.
    if (QWidget* dot = eyebrow_->findChild<QWidget*>(QStringLiteral("EyebrowDot"))) {
        const QRectF box(dot->mapTo(this, QPoint(0, 0)), QSizeF(7, 7));
        painter.setPen(Qt::NoPen);
        painter.setBrush(tint_);
        painter.drawEllipse(box);
    }
    // Text colours follow the appearance.
    const QColor secondary = Theme::secondary(dark);
    // Setting a palette causes a repaint, so it is done just when the colour differs; otherwise
    // each paint would ask for the next. The title has no test of its own and changes together
    // with the text.
    if (text_->palette().color(QPalette::WindowText) != secondary) {
        QPalette colours = text_->palette();
        colours.setColor(QPalette::WindowText, secondary);
        text_->setPalette(colours);
        QPalette titleColours = title_->palette();
        titleColours.setColor(QPalette::WindowText, Theme::primary(dark));
        title_->setPalette(titleColours);
    }
    // The dots lie over the footer's centre.
    if (QWidget* footer = dots_->parentWidget()) {
        const QSize size = dots_->sizeHint();
        // The row above the footer's 30 pt bottom margin.
        const int rowHeight = footer->height() - 30;
        // In a footer 68 high the row is 38, and dots 7 high start at y = 15. Working this out at
        // each paint keeps them centred after a resize; setting an unchanged geometry has no
        // effect.
        dots_->setGeometry(QRect(QPoint((footer->width() - size.width()) / 2, (rowHeight - size.height()) / 2), size));
    }
}

void TourFrame::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // A page can be shown more than once, for example after its window was hidden; the tour is
    // told to begin on the first show of this frame alone.
    if (begun_)
        return;
    begun_ = true;
    startTask([]() -> QCoro::Task<> { co_await Tour::shared().begin(); });
}

} // namespace tumblers
