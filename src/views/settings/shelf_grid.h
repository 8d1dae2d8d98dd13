#pragma once

#include <QString>
#include <QStringList>
#include <QWidget>

#include <functional>

class QLabel;
class QMimeData;

namespace tumblers {

// What one drop carries: each non-empty line of its text, in order (our drags write one raw value
// per line).
QStringList droppedLines(const QMimeData* data);

// A tile of a shelf: dragged as its payload in plain text with its own picture as the preview; may
// take drops of its own, and then shows a tint while a drag hovers over it.
class ShelfTile : public QWidget {
    Q_OBJECT
public:
    ShelfTile(const QString& payload, QWidget* parent = nullptr);
    const QString& payload() const { return payload_; }
    // Called with the dropped lines; without it a drop on the tile counts as a drop on its shelf.
    void setDropHandler(std::function<void(const QStringList&)> handler);
    bool isTargeted() const { return targeted_; }

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragLeaveEvent(QDragLeaveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    // Paints the drop tint; tiles paint their face after it.
    void paintEvent(QPaintEvent* event) override;

private:
    void setTargeted(bool targeted);

    QString payload_;
    std::function<void(const QStringList&)> drop_;
    QPoint pressed_;
    bool targeted_ = false;
};

// The grid of a shelf: as many columns as fit at the minimum width, 4 apart, rows 10 apart, at least
// 64 high with 4 of padding. The whole rectangle takes drops of plain text; while a drag hovers, a
// 2 pt accent outline reaches 8 pt beyond the grid.
class ShelfGrid : public QWidget {
    Q_OBJECT
public:
    ShelfGrid(qreal columnWidth, QWidget* parent = nullptr);
    // Replaces the tiles; the grid takes them over.
    void setTiles(const QList<ShelfTile*>& tiles);
    const QList<ShelfTile*>& tiles() const { return tiles_; }
    // The text shown over an empty grid; none by default.
    void setEmptyText(const QString& text);
    QString emptyText() const;
    // Called with the lines of each drop anywhere on the grid.
    void setDropHandler(std::function<void(const QStringList&)> handler);
    bool isTargeted() const { return targeted_; }

    // The margin the outline takes around the grid.
    static constexpr int outline = 8;

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragLeaveEvent(QDragLeaveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    int columns(int width) const;
    void place();
    void setTargeted(bool targeted);

    qreal columnWidth_;
    QList<ShelfTile*> tiles_;
    QLabel* empty_;
    std::function<void(const QStringList&)> drop_;
    bool targeted_ = false;
};

} // namespace tumblers
