/*
 * Draws five stars with a word beside them and turns clicks, keys and assistive adjustments into a
 * rating. Rating changes go through setRating, which clamps, refreshes the accessible value,
 * repaints and then emits ratingChanged; hovering alters the preview alone and emits nothing.
 * Painting shows the larger of the two counts, so hovering below the chosen rating leaves the
 * stars as they are. Painting and hit testing share starRect, so what is drawn is what can be
 * clicked.
 */
#include "views/feedback/review_stars.h"

#include "support/localization.h"
#include "views/feedback/review_gold.h"
#include "views/kit/accessibility.h"
#include "views/kit/glyphs.h"
#include "views/kit/shapes.h"
#include "views/kit/theme.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

#include <algorithm>

namespace tumblers {

namespace {
constexpr qreal starSide = 26;    // a 22-point symbol's box
constexpr qreal starGap = 4;
constexpr qreal margin = 4;
constexpr qreal wordGap = 10;
constexpr qreal wordSize = 13;

qreal starsWidth()
{
    // Two margins, five stars and the four gaps between them: 8 + 130 + 16 = 154 points.
    return margin * 2 + starSide * 5 + starGap * 4;
}

QFont wordFont()
{
    return Theme::font(wordSize, QFont::Normal, Theme::Design::standard);
}
} // namespace

ReviewStars::ReviewStars(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("ReviewStars"));
    setFocusPolicy(Qt::StrongFocus);
    // Without tracking, move events come only while a button is held, and hovering would preview
    // nothing.
    setMouseTracking(true);
    setAttribute(Qt::WA_TranslucentBackground);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setAccessibleName(L("Rating"));
    Accessibility::describe(this, QAccessible::Slider);
    Accessibility::combine(this);
    // The lower bound of 1 keeps a decrement from clearing the rating; from the unset 0, both
    // actions choose one star.
    Accessibility::adjustable(
        this, [this] { setRating(std::clamp(rating_ + 1, 1, 5)); }, [this] { setRating(std::clamp(rating_ - 1, 1, 5)); });
    // The rating is already 0, and setRating(0) would return early, so the first accessible value
    // is set here.
    describe();
}

const QStringList& ReviewStars::words()
{
    // The index is the number of stars shown, so the order and the six entries must match counts 0
    // to 5.
    static const QStringList list{L("Choose a rating"), L("Poor"),  L("Not great"),
                                  L("It’s fine"),       L("Good"), L("Love it")};
    return list;
}

void ReviewStars::setRating(int rating)
{
    // Zero is accepted here, so a caller can clear the rating; the mouse, key and assistive paths
    // pass 1 to 5.
    rating = std::clamp(rating, 0, 5);
    if (rating_ == rating)
        return;
    rating_ = rating;
    describe();
    update();
    // Emitted last, so a slot that reads the widget finds the new rating and accessible value in
    // place.
    Q_EMIT ratingChanged(rating_);
}

void ReviewStars::describe()
{
    Accessibility::setValue(this, rating_ > 0 ? L("%1 out of 5").arg(rating_) : L("Not set"));
}

QRectF ReviewStars::starRect(int index) const
{
    const qreal top = (height() - starSide) / 2;
    // The index counts from 1: star 3 starts at 4 + 2 × 30 = 64.
    return {margin + (index - 1) * (starSide + starGap), top, starSide, starSide};
}

QSize ReviewStars::sizeHint() const
{
    // Room is kept for the widest word, so the fixed width stays the same while the word changes
    // with the preview.
    const QFontMetricsF metrics(wordFont());
    qreal widest = 0;
    for (const QString& word : words())
        widest = std::max(widest, metrics.horizontalAdvance(word));
    return {int(std::ceil(starsWidth() + wordGap + widest)) + 2, int(starSide + margin * 2)};
}

int ReviewStars::starAt(const QPointF& point) const
{
    for (int index = 1; index <= 5; ++index) {
        if (starRect(index).contains(point))
            return index;
    }
    // Points in the margins, the gaps or the word belong to no star.
    return 0;
}

void ReviewStars::setHovered(int hovered)
{
    if (hovered_ == hovered)
        return;
    hovered_ = hovered;
    update();
}

void ReviewStars::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const bool dark = Environment::isDark(this);
    // The focus outline over the stars and their margin, drawn inside the shape.
    if (hasFocus()) {
        QColor accent = palette().color(QPalette::Highlight);
        accent.setAlphaF(0.7f);
        // The 2-point pen is centred on its path, so insetting the path by 1 puts the stroke's
        // outer edge on the margin box.
        const QRectF outline(1, (height() - starSide) / 2 - margin + 1, starsWidth() - 2, starSide + margin * 2 - 2);
        painter.setPen(QPen(accent, 2));
        painter.setBrush(Qt::NoBrush);
        painter.drawPath(continuousRect(outline, 7));
    }
    const int shown = shownCount();
    for (int index = 1; index <= 5; ++index) {
        const QRectF box = starRect(index);
        if (index <= shown)
            ReviewGold::paintSymbol(painter, box, QStringLiteral("star.fill"), litOpacity());
        else
            Glyphs::paint(painter, box, QStringLiteral("star"), Theme::tertiary(dark), 0);
    }
    painter.setFont(wordFont());
    painter.setPen(rating_ != 0 || hovered_ != 0 ? Theme::secondary(dark) : Theme::tertiary(dark));
    const QRectF wordBox(starsWidth() + wordGap, 0, width() - starsWidth() - wordGap, height());
    painter.drawText(wordBox, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, word());
}

void ReviewStars::mousePressEvent(QMouseEvent* event)
{
    const int star = starAt(event->position());
    if (star == 0 || event->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(event);
        return;
    }
    setRating(star);
    setFocus(Qt::MouseFocusReason);
    event->accept();
}

void ReviewStars::mouseMoveEvent(QMouseEvent* event)
{
    setHovered(starAt(event->position()));
    QWidget::mouseMoveEvent(event);
}

void ReviewStars::leaveEvent(QEvent* event)
{
    setHovered(0);
    QWidget::leaveEvent(event);
}

void ReviewStars::keyPressEvent(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_Left:
        // From the unset 0, either arrow gives one star: max(-1, 1) and min(1, 5).
        setRating(std::max(rating_ - 1, 1));
        event->accept();
        return;
    case Qt::Key_Right:
        setRating(std::min(rating_ + 1, 5));
        event->accept();
        return;
    default:
        break;
    }
    const QString text = event->text();
    bool ok = false;
    const int number = text.toInt(&ok, 10);
    // The length test turns away text such as " 3", which toInt would accept.
    if (ok && text.size() == 1 && number >= 1 && number <= 5) {
        setRating(number);
        event->accept();
        return;
    }
    // Other keys go to the base class, which passes them on to the parent, so a dialog still gets
    // its Escape.
    QWidget::keyPressEvent(event);
}

void ReviewStars::focusInEvent(QFocusEvent* event)
{
    update();
    QWidget::focusInEvent(event);
}

void ReviewStars::focusOutEvent(QFocusEvent* event)
{
    update();
    QWidget::focusOutEvent(event);
}

} // namespace tumblers
