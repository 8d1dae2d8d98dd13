/*
 * Lays out a shelf of draggable tiles and turns drops into lists of text lines. A tile starts a
 * drag that carries its payload as plain text; the tile or grid that takes a drop splits the text
 * with droppedLines() and hands the lines to its handler. Neither moves a tile itself: the grid
 * changes when its owner calls setTiles(), which adopts the tiles, and place() then positions
 * them. place() and heightForWidth() share columns(), so the height asked for fits the rows laid
 * out.
 */
#include "views/settings/shelf_grid.h"

#include "views/kit/shapes.h"
#include "views/kit/theme.h"

#include <QApplication>
#include <QDrag>
#include <QDragEnterEvent>
#include <QLabel>
#include <QMimeData>
#include <QPainter>

namespace tumblers {

namespace {

constexpr int shelfGridSpacing = 4;
constexpr int rowSpacing = 10;
constexpr int padding = 4;
constexpr int leastHeight = 64;

// The platform's accent colour.
QColor shelfGridAccent(qreal opacity)
{
    QColor color(0x0A, 0x84, 0xFF);
    color.setAlphaF(opacity);
    return color;
}

} // namespace

// Null data or data without text gives an empty list. Windows line ends are handled too:
// "a\r\n\r\nb" splits into "a\r", "\r" and "b", and comes out as "a" and "b".
QStringList droppedLines(const QMimeData* data)
{
    if (!data || !data->hasText())
        return {};
    QStringList lines;
    for (const QString& line : data->text().split(QLatin1Char('\n'))) {
        const QString item = line.endsWith(QLatin1Char('\r')) ? line.chopped(1) : line;
        if (!item.isEmpty())
            lines.append(item);
    }
    return lines;
}

ShelfTile::ShelfTile(const QString& payload, QWidget* parent) : QWidget(parent), payload_(payload) {}

void ShelfTile::setDropHandler(std::function<void(const QStringList&)> handler)
{
    drop_ = std::move(handler);
    // With no handler the tile refuses drops, and Qt then offers the drag to the nearest ancestor
    // that accepts them.
    setAcceptDrops(bool(drop_));
}

void ShelfTile::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        pressed_ = event->position().toPoint();
    QWidget::mousePressEvent(event);
}

void ShelfTile::mouseMoveEvent(QMouseEvent* event)
{
    // Measured from the press point, so a shaky click does not become a drag: with a start
    // distance of 10, a move of 4 across and 5 down (9) still goes to the base class.
    if (!(event->buttons() & Qt::LeftButton) ||
        (event->position().toPoint() - pressed_).manhattanLength() < QApplication::startDragDistance())
        return QWidget::mouseMoveEvent(event);
    auto* drag = new QDrag(this);
    auto* data = new QMimeData;
    data->setText(payload_);
    drag->setMimeData(data);
    drag->setPixmap(grab());
    // The press point is in the tile's coordinates and the preview is a picture of the whole tile,
    // so the preview stays under the pointer where it was grabbed.
    drag->setHotSpot(pressed_);
    // This runs an event loop until the drag ends, so a drop handler in this app can run, and
    // rearrange the tiles, before it returns.
    drag->exec(Qt::MoveAction | Qt::CopyAction);
}

void ShelfTile::dragEnterEvent(QDragEnterEvent* event)
{
    if (!event->mimeData()->hasText())
        return;
    event->acceptProposedAction();
    setTargeted(true);
}

void ShelfTile::dragLeaveEvent(QDragLeaveEvent*)
{
    setTargeted(false);
}

void ShelfTile::dropEvent(QDropEvent* event)
{
    // A drag that ends in a drop sends no leave event, so the tint has to be cleared here.
    setTargeted(false);
    event->acceptProposedAction();
    if (drop_)
        drop_(droppedLines(event->mimeData()));
}

void ShelfTile::setTargeted(bool targeted)
{
    if (targeted_ == targeted)
        return;
    targeted_ = targeted;
    update();
}

void ShelfTile::paintEvent(QPaintEvent*)
{
    if (!targeted_)
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillPath(continuousRect(QRectF(rect()), 10), shelfGridAccent(0.2));
}

ShelfGrid::ShelfGrid(qreal columnWidth, QWidget* parent) : QWidget(parent), columnWidth_(columnWidth)
{
    setAcceptDrops(true);
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    empty_ = new QLabel(this);
    empty_->setObjectName(QStringLiteral("ShelfEmpty"));
    empty_->setAlignment(Qt::AlignCenter);
    empty_->setFont(Theme::font(10, QFont::Normal));
    Environment::setInk(empty_, [](bool dark) { return Theme::tertiary(dark); });
    empty_->hide();
}

void ShelfGrid::setTiles(const QList<ShelfTile*>& tiles)
{
    // A tile may be handling the drop that asked for this: those that go are deleted later. A tile that
    // stays, or that another grid has taken over, is kept.
    for (ShelfTile* old : std::as_const(tiles_)) {
        if (old->parentWidget() == this && !tiles.contains(old)) {
            old->hide();
            old->deleteLater();
        }
    }
    tiles_ = tiles;
    for (ShelfTile* tile : tiles_) {
        if (tile->parentWidget() != this)
            tile->setParent(this);
        // Stacked in the grid's order, which assistive technology follows.
        tile->raise();
        // Changing a widget's parent hides it, so an adopted tile has to be shown again.
        tile->show();
    }
    empty_->setVisible(tiles_.isEmpty() && !empty_->text().isEmpty());
    // Called directly because new tiles at an unchanged size bring no resize event.
    // updateGeometry() then makes the layout ask for the height again, as the number of rows may
    // differ.
    place();
    updateGeometry();
}

void ShelfGrid::setEmptyText(const QString& text)
{
    empty_->setText(text);
    empty_->setVisible(tiles_.isEmpty() && !text.isEmpty());
}

// Gives what is really on show: isVisible() also needs the ancestors to be shown, so the result is
// empty before the window appears as well as when there are tiles.
QString ShelfGrid::emptyText() const
{
    return empty_->isVisible() ? empty_->text() : QString();
}

void ShelfGrid::setDropHandler(std::function<void(const QStringList&)> handler)
{
    drop_ = std::move(handler);
}

int ShelfGrid::columns(int width) const
{
    const qreal inner = width - 2 * outline;
    // n columns need n widths and n - 1 gaps, hence one gap added to the room before dividing. At
    // width 600 with 84-wide columns, (584 + 4) / 88 is 6.7, so 6 fit. A grid too narrow for one
    // column still gets one, which keeps the divisions by this number valid.
    return std::max(1, int((inner + shelfGridSpacing) / (columnWidth_ + shelfGridSpacing)));
}

// Counts all rows at the height of the tallest tile, so place(), which uses each row's own height,
// never needs more. Seven tiles 60 high at 6 per row make 2 rows: 2 * 60 + 10 + 8 + 16 = 154. An
// empty grid gets 64 + 16 = 80.
int ShelfGrid::heightForWidth(int width) const
{
    int content = 0;
    if (!tiles_.isEmpty()) {
        const int perRow = columns(width);
        const int rows = int((tiles_.size() + perRow - 1) / perRow);
        int tileHeight = 0;
        for (ShelfTile* tile : tiles_)
            tileHeight = std::max(tileHeight, tile->sizeHint().height());
        content = rows * tileHeight + (rows - 1) * rowSpacing;
    }
    return std::max(leastHeight, content + 2 * padding) + 2 * outline;
}

QSize ShelfGrid::sizeHint() const
{
    const int width = 600;
    return {width, heightForWidth(width)};
}

QSize ShelfGrid::minimumSizeHint() const
{
    return {int(columnWidth_) + 2 * outline, leastHeight + 2 * outline};
}

void ShelfGrid::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    place();
}

void ShelfGrid::place()
{
    const int perRow = columns(width());
    const qreal inner = width() - 2 * outline;
    // Adaptive columns share the width; each tile sits at its column's leading edge.
    const qreal column = std::max(columnWidth_, (inner - (perRow - 1) * shelfGridSpacing) / perRow);
    int y = outline + padding;
    int rowHeight = 0;
    for (qsizetype i = 0; i < tiles_.size(); ++i) {
        ShelfTile* tile = tiles_.at(i);
        const int at = int(i % perRow);
        // A new row starts below the tallest tile of the row just finished; the first tile is
        // excluded, as no row precedes it.
        if (at == 0 && i > 0) {
            y += rowHeight + rowSpacing;
            rowHeight = 0;
        }
        const QSize size = tile->sizeHint();
        tile->setGeometry(int(outline + at * (column + shelfGridSpacing)), y, size.width(), size.height());
        rowHeight = std::max(rowHeight, size.height());
    }
    empty_->setGeometry(rect().adjusted(outline, outline, -outline, -outline));
}

void ShelfGrid::paintEvent(QPaintEvent*)
{
    if (!targeted_)
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Stroked inside the rounded rectangle that reaches 8 pt beyond the grid.
    painter.setPen(QPen(shelfGridAccent(0.9), 2));
    // Inset by half the pen's width, so the 2-wide stroke is not clipped at the widget's edge.
    painter.drawPath(continuousRect(QRectF(rect()).adjusted(1, 1, -1, -1), 10));
}

void ShelfGrid::dragEnterEvent(QDragEnterEvent* event)
{
    if (!event->mimeData()->hasText())
        return;
    event->acceptProposedAction();
    setTargeted(true);
}

void ShelfGrid::dragLeaveEvent(QDragLeaveEvent*)
{
    setTargeted(false);
}

void ShelfGrid::dropEvent(QDropEvent* event)
{
    setTargeted(false);
    event->acceptProposedAction();
    if (drop_)
        drop_(droppedLines(event->mimeData()));
}

void ShelfGrid::setTargeted(bool targeted)
{
    if (targeted_ == targeted)
        return;
    targeted_ = targeted;
    update();
}

} // namespace tumblers
