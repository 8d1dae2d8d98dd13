#pragma once

#include <QColor>
#include <QList>
#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <optional>

namespace tumblers {

// Lets the rows of a list be put in another order. A row is dragged by any part of it that does not
// take the press itself (the whole of a row that is one button); while it moves, a lifted picture of
// it follows the pointer and a line shows where it will drop. ⌘↑ and ⌘↓ on a row with keyboard focus,
// and the assistive actions "Move Up" and "Move Down", move it by one place. Every move reaches `move`
// once, when it is made, as a list view hands it over: the row's offset and the offset of the row it
// goes before (the row count for the end). Escape during a drag puts the row back.
//
// The helper belongs to the widget that holds the rows; the owner builds the list again from its model
// after a move, and a row moved by the keyboard gets the focus back in the rebuilt list.
class RowReorder : public QObject {
    Q_OBJECT
public:
    using Move = std::function<void(int from, int to)>;

    // `holder` holds the rows (and owns the helper); `owner` is what builds them, the same across
    // rebuilds; `tint` colours the drop line and the focus ring.
    RowReorder(QWidget* holder, QObject* owner, const QColor& tint, Move move);

    // Adds the next row, in list order.
    void addRow(QWidget* row);
    int rowCount() const { return int(rows_.size()); }
    QWidget* row(int index) const;

    bool isDragging() const { return dragging_; }
    // The offset the dragged row would go before if dropped now; none when that changes nothing.
    std::optional<int> dropOffset() const;
    // The line that shows the drop place, while a drag is under way.
    QWidget* dropLine() const { return line_; }

    // Moves the row at `index` one place up (-1) or down (+1), as ⌘↑ / ⌘↓ and the assistive actions do.
    void step(int index, int delta);

    // The actions' names.
    static QString moveUpAction();
    static QString moveDownAction();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    int indexOf(QObject* watched) const;
    QWidget* overlayParent() const;
    void begin(int index);
    void track(const QPoint& global);
    void finish(bool drop);
    void showRing(QWidget* row, bool shown);

    QPointer<QObject> owner_;
    QColor tint_;
    Move move_;
    QList<QPointer<QWidget>> rows_;

    int pressed_ = -1;
    QPoint pressAt_;
    bool dragging_ = false;
    int dragged_ = -1;
    int target_ = -1;
    int grabOffset_ = 0;
    QPointer<QWidget> ghost_;
    QPointer<QWidget> line_;
    QPointer<QWidget> ring_;
};

} // namespace tumblers
