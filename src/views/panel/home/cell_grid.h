#pragma once

#include <QList>
#include <QWidget>

namespace tumblers {

// Lays its cells out by arithmetic, row by row, in equal columns: the grids of tiles, and the row
// card (one column on a card surface, a divider indented 50 pt before every row but the first).
class CellGrid : public QWidget {
    Q_OBJECT
public:
    struct Style {
        int columns = 1;
        qreal columnSpacing = 0;
        qreal rowSpacing = 0;
        bool card = false;
    };
    static Style tiles() { return {2, 8, 8, false}; }
    static Style smallTiles() { return {4, 6, 6, false}; }
    static Style rowCard() { return {1, 0, 0, true}; }

    explicit CellGrid(Style style, QWidget* parent = nullptr);

    // Takes the cells (reparented to the grid) in order; cells no longer listed are deleted.
    void setCells(const QList<QWidget*>& cells);
    const QList<QWidget*>& cells() const { return cells_; }

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void place();
    qreal inset() const { return style_.card ? 4 : 0; }

    Style style_;
    QList<QWidget*> cells_;
};

} // namespace tumblers
