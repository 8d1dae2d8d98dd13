/*
 * Places child widgets in equal columns, row by row, without a QLayout, and draws the card behind
 * them when the style asks for one. setCells takes the list, lays it out and asks for a new size;
 * a resize lays it out again. heightForWidth and place compute row heights with the same loop, so
 * a change to one has to be made in the other, or the reported height and the real layout drift
 * apart.
 */
#include "views/panel/home/cell_grid.h"

#include "views/kit/card_surface.h"
#include "views/kit/discard.h"
#include "views/kit/theme.h"

#include <QPainter>

#include <cmath>

namespace tumblers {

namespace {
constexpr int cellGridContentWidth = 440 - 28; // the panel's width less the page's margins
constexpr qreal dividerIndent = 50;
} // namespace

CellGrid::CellGrid(Style style, QWidget* parent) : QWidget(parent), style_(style)
{
    setAttribute(Qt::WA_TranslucentBackground);
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

void CellGrid::setCells(const QList<QWidget*>& cells)
{
    // Cells found in both lists survive with their state, so a caller can pass old widgets again
    // in a new order.
    for (QWidget* old : std::as_const(cells_)) {
        if (!cells.contains(old))
            discard(old);
    }
    cells_ = cells;
    for (QWidget* cell : std::as_const(cells_)) {
        if (cell->parentWidget() != this)
            cell->setParent(this);
        // Changing a widget's parent hides it, so a newly adopted cell has to be shown again.
        cell->show();
    }
    // A changed list may leave the grid's size as it was, and then no resize event would place the
    // new cells.
    place();
    updateGeometry();
    update();
}

int CellGrid::heightForWidth(int) const
{
    // Every cell of a row has the same fixed height, so the width does not change the height.
    const int columns = std::max(1, style_.columns);
    qreal height = 2 * inset();
    for (int start = 0; start < cells_.size(); start += columns) {
        int rowHeight = 0;
        for (int i = start; i < std::min<int>(start + columns, cells_.size()); ++i)
            rowHeight = std::max(rowHeight, cells_[i]->sizeHint().height());
        height += rowHeight + (start > 0 ? style_.rowSpacing : 0);
    }
    return int(std::ceil(height));
}

QSize CellGrid::sizeHint() const
{
    return {cellGridContentWidth, heightForWidth(cellGridContentWidth)};
}

QSize CellGrid::minimumSizeHint() const
{
    return {0, heightForWidth(cellGridContentWidth)};
}

void CellGrid::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    place();
}

void CellGrid::place()
{
    const int columns = std::max(1, style_.columns);
    const qreal left = inset();
    const qreal available = width() - 2 * inset();
    const qreal cellWidth = (available - style_.columnSpacing * (columns - 1)) / columns;
    qreal y = inset();
    for (int start = 0; start < cells_.size(); start += columns) {
        int rowHeight = 0;
        for (int i = start; i < std::min<int>(start + columns, cells_.size()); ++i)
            rowHeight = std::max(rowHeight, cells_[i]->sizeHint().height());
        for (int i = start; i < std::min<int>(start + columns, cells_.size()); ++i) {
            const qreal x = left + (i - start) * (cellWidth + style_.columnSpacing);
            // Both edges are rounded rather than the width, so rounding errors do not add up. Four
            // columns in 412 with spacing 6 are 98.5 wide: the cells come out 99, 98, 99 and 98,
            // and the last ends exactly at 412.
            const int x0 = int(std::lround(x));
            const int x1 = int(std::lround(x + cellWidth));
            cells_[i]->setGeometry(x0, int(std::lround(y)), x1 - x0, rowHeight);
        }
        y += rowHeight + style_.rowSpacing;
    }
}

void CellGrid::paintEvent(QPaintEvent*)
{
    if (!style_.card)
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    paintCardSurface(painter, rect(), 14, false, this);
    const QColor divider = Theme::primary(Environment::isDark(this), 0.12 * 0.5);
    // Counts cells as rows, which holds because rowCard has one column.
    for (int i = 1; i < cells_.size(); ++i) {
        const qreal y = cells_[i]->geometry().top() - 0.5;
        painter.fillRect(QRectF(inset() + dividerIndent, y, width() - inset() * 2 - dividerIndent, 1), divider);
    }
}

} // namespace tumblers
