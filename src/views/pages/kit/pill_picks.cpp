/*
 * Draws capsule segments whose colours are mixed at paint time from two weights, hover and chosen,
 * that the row's animations move. The base class measures and paints text through two hooks, which
 * the shape version replaces with small drawings. A click writes to the binding and then reads it
 * back, so the row shows what the binding holds, not what was clicked. Texts must be set before a
 * choice is shown, since the marks are made for the buttons that exist then.
 */
#include "views/pages/kit/pill_picks.h"

#include "support/localization.h"
#include "views/kit/shapes.h"

#include <QPainter>

#include <algorithm>

#include <array>
#include <cmath>

namespace tumblers {

namespace {
constexpr Spring selectionSpring{0.2, 0.85};

QFont pickFont(bool chosen)
{
    return Theme::font(11.5, chosen ? QFont::Bold : QFont::DemiBold);
}

// The position in this array is the segment's index, so the names in the ShapePicks constructor
// must keep the same order.
constexpr std::array<Spotlight::Shape, 4> shapes{Spotlight::Shape::circle, Spotlight::Shape::square,
                                                 Spotlight::Shape::rectangle, Spotlight::Shape::band};
} // namespace

PillPicksBase::PillPicksBase(const QColor& tint, QWidget* parent)
    : PickRow(4, false, Qt::AlignLeft, parent), tint_(tint)
{
}

void PillPicksBase::setTexts(const QStringList& texts, const QStringList& names)
{
    texts_ = texts;
    rebuild(names);
}

void PillPicksBase::showChosen(std::optional<int> index, bool animated)
{
    QList<bool> chosen;
    // An absent index, or one past the last segment, equals no i and so marks nothing.
    for (int i = 0; i < count(); ++i)
        chosen.append(index == i);
    markChosen(chosen);
    if (!animated) {
        // Unlike move(), set() calls nothing back, so the repaint has to follow here.
        chosen_.set(index);
        repaintAll();
        return;
    }
    chosen_.move(index, this, "chosen", selectionSpring, 0, [this] { repaintAll(); });
}

QSizeF PillPicksBase::contentSize(int index) const
{
    // Measured in bold whatever the state, so that a segment's size does not change with the
    // choice.
    const QFontMetricsF metrics(pickFont(true));
    return {metrics.horizontalAdvance(texts_.value(index)), metrics.height()};
}

void PillPicksBase::paintContent(QPainter& painter, int index, const QRectF& rect, const QColor& ink, bool chosen)
{
    const QFont font = pickFont(chosen);
    QFont shown = font;
    // Too long a text shrinks to 80 % of its size before it is cut.
    const qreal needed = QFontMetricsF(font).horizontalAdvance(texts_.value(index));
    // With 90 available, a text of 100 is scaled by 0.9, while one of 200 stops at 0.8 and is then
    // cut with an ellipsis.
    if (needed > rect.width() && needed > 0)
        shown.setPixelSize(std::max(1, int(font.pixelSize() * std::max(0.8, rect.width() / needed))));
    painter.setFont(shown);
    painter.setPen(ink);
    painter.drawText(rect, Qt::AlignCenter | Qt::TextSingleLine,
                     QFontMetricsF(shown).elidedText(texts_.value(index), Qt::ElideRight, rect.width()));
}

QSize PillPicksBase::itemSize(int index) const
{
    const QSizeF content = contentSize(index);
    // The 20 is the two insets of 10 that paintItem() takes off again, so the two must change
    // together. A text 31.2 wide gives 51.2, rounded up to 52.
    return {int(std::ceil(content.width() + 20)), std::max(24, int(std::ceil(content.height())))};
}

void PillPicksBase::paintItem(QPainter& painter, int index, const QRectF& rect)
{
    const bool dark = isDarkHere();
    const qreal chosen = chosen_.weight(index);
    const qreal hover = hoverWeight(index);
    QColor lit = tint_;
    lit.setAlphaF(float(0.22 + 0.10 * hover));
    const QColor fill = blend(Theme::primary(dark, 0.07 + 0.06 * hover), lit, chosen);
    const QColor ink = blend(blend(Theme::secondary(dark), Theme::primary(dark), hover), inkOf(tint_, dark), chosen);
    painter.fillPath(capsule(rect), fill);
    // A font weight cannot be mixed like a colour, so the text turns bold once the segment is more
    // than half chosen.
    paintContent(painter, index, rect.adjusted(10, 0, -10, 0), ink, chosen > 0.5);
}

ShapePicks::ShapePicks(Binding<Spotlight::Shape> chosen, const QColor& tint, QWidget* parent)
    : PillPicksBase(tint, parent), chosen_(std::move(chosen))
{
    // The texts are never drawn, as both content hooks are replaced. Measuring already reaches
    // this class's contentSize() because the call is made in its own constructor and not in the
    // base's.
    setTexts({QString(), QString(), QString(), QString()},
             {L("Circle"), L("Square"), L("Rectangle"), L("Band")});
    const Spotlight::Shape now = chosen_.get();
    // A shape missing from the array gives index 4, which lights no segment.
    showChosen(int(std::find(shapes.begin(), shapes.end(), now) - shapes.begin()), false);
}

void ShapePicks::refresh()
{
    const Spotlight::Shape now = chosen_.get();
    showChosen(int(std::find(shapes.begin(), shapes.end(), now) - shapes.begin()), true);
}

void ShapePicks::clicked(int index)
{
    if (index < 0 || index >= int(shapes.size()))
        return;
    chosen_.set(shapes[size_t(index)]);
    refresh();
}

QSizeF ShapePicks::contentSize(int) const
{
    return {18, 24}; // with the row's insets, a segment of 38 × 24
}

void ShapePicks::paintContent(QPainter& painter, int index, const QRectF& rect, const QColor& ink, bool)
{
    glyph(painter, shapes[size_t(index)], rect.center(), ink);
}

void ShapePicks::glyph(QPainter& painter, Spotlight::Shape shape, const QPointF& centre, const QColor& color)
{
    QPainterPath path;
    const auto box = [&](qreal w, qreal h) { return QRectF(centre.x() - w / 2, centre.y() - h / 2, w, h); };
    switch (shape) {
    case Spotlight::Shape::circle:
        path.addEllipse(box(12, 12));
        break;
    case Spotlight::Shape::square:
        path = continuousRect(box(12, 12), 3);
        break;
    case Spotlight::Shape::rectangle:
        path = continuousRect(box(19, 11), 3);
        break;
    case Spotlight::Shape::band:
        // Wider than the content width of 18, the band reaches into the insets but still leaves 6
        // on either side of a 38 wide segment.
        path.addRect(box(26, 6));
        break;
    }
    painter.fillPath(path, color);
}

} // namespace tumblers
