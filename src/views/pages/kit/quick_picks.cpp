/*
 * Draws preset pills from two parallel lists, texts and lit flags, that a subclass passes in. The
 * flags switch the colours at once, and only the hover is animated. Texts have to be set before
 * flags, because the flags are marked on the buttons that exist then.
 */
#include "views/pages/kit/quick_picks.h"

#include "views/kit/shapes.h"

#include <QPainter>

#include <cmath>

namespace tumblers {

namespace {
QFont pillFont(bool lit)
{
    return Theme::font(11.5, lit ? QFont::Bold : QFont::DemiBold);
}
} // namespace

QuickPicksBase::QuickPicksBase(const QColor& tint, bool allLit, bool fills, QWidget* parent)
    : PickRow(fills ? 6 : 5, fills, Qt::AlignHCenter, parent), tint_(tint), allLit_(allLit), fills_(fills)
{
}

void QuickPicksBase::setTexts(const QStringList& texts)
{
    // With an unchanged count the buttons stay and only take new names and sizes, so hover and
    // marks survive. Any other count builds the row again.
    const bool same = texts.size() == texts_.size() && count() == texts.size();
    texts_ = texts;
    if (same)
        rename(texts);
    else
        rebuild(texts);
    setFixedHeight(fills_ ? 30 : 26);
}

void QuickPicksBase::setLit(const QList<bool>& lit)
{
    // Skipping equal flags loses no marks: buttons are replaced only when the count changes, and
    // then the new list differs in length.
    if (lit == lit_)
        return;
    lit_ = lit;
    markChosen(lit);
    repaintAll();
}

QSize QuickPicksBase::itemSize(int index) const
{
    // Bold is measured even for an unlit pill, so lighting it does not change its width.
    const qreal text = QFontMetricsF(pillFont(true)).horizontalAdvance(texts_.value(index));
    const qreal padding = fills_ ? 2 : 9;
    return {int(std::ceil(text + 2 * padding)), fills_ ? 30 : 26};
}

void QuickPicksBase::paintItem(QPainter& painter, int index, const QRectF& rect)
{
    const bool dark = isDarkHere();
    const bool lit = isLit(index);
    const qreal hover = hoverWeight(index);
    QColor fill;
    QColor ink;
    if (lit) {
        fill = tint_;
        fill.setAlphaF(float(0.22 + 0.10 * hover));
        ink = inkOf(tint_, dark);
    } else {
        fill = Theme::primary(dark, 0.07 + 0.06 * hover);
        ink = blend(Theme::secondary(dark), Theme::primary(dark), hover);
    }
    painter.fillPath(capsule(rect), fill);
    painter.setFont(pillFont(lit));
    painter.setPen(ink);
    painter.drawText(rect, Qt::AlignCenter | Qt::TextSingleLine, texts_.value(index));
}

} // namespace tumblers
