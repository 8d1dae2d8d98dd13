/*
 * Lets the rows of a list be moved by pointer, keyboard or assistive action. No row changes place
 * here: the outcome is one call of move_(from, to), where `to` is a gap in the old order, from 0
 * to the row count. An event filter turns pointer events into begin, track and finish, while keys
 * and named actions go through step. The owner then builds its rows again, usually with a new
 * RowReorder, so the row that should regain the focus is kept in a static outside the object.
 */
#include "views/editors/row_reorder.h"

#include "support/list_move.h"
#include "support/localization.h"
#include "views/kit/accessibility.h"
#include "views/kit/shapes.h"
#include "views/kit/theme.h"

#include <QAbstractButton>
#include <QApplication>
#include <QGraphicsOpacityEffect>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>

#include <algorithm>

namespace tumblers {

namespace {

// A row moved by the keyboard: its owner and where it went, so that the rebuilt row takes the focus.
struct PendingFocus {
    // Guarded, so an owner that has been destroyed reads as null and no later list can match it.
    QPointer<QObject> owner;
    int index = -1;
};

// One slot for the whole program: a second keyboard move replaces a focus that nobody has claimed
// yet.
PendingFocus& pendingFocus()
{
    static PendingFocus pending;
    return pending;
}

constexpr qreal ghostOpacity = 0.92;
constexpr qreal dimmedOpacity = 0.35;

// Pieces drawn over the list while a row moves or has the focus; they never take the pointer.
class Overlay : public QWidget {
public:
    explicit Overlay(QWidget* parent) : QWidget(parent)
    {
        // The pointer's moves must keep reaching the row under the ghost, or the drag would stop
        // as soon as the ghost appeared.
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setAttribute(Qt::WA_TranslucentBackground);
        setFocusPolicy(Qt::NoFocus);
    }
};

// The lifted row: its picture on the window's colour, with a soft shadow.
class Ghost : public Overlay {
public:
    Ghost(QWidget* parent, const QPixmap& picture) : Overlay(parent), picture_(picture)
    {
        setObjectName(QStringLiteral("RowReorderGhost"));
    }
    // Room on each side for the shadow. begin() makes the widget this much larger than the row and
    // paintEvent takes it off again, so the card matches the row's size.
    static constexpr int margin = 10;

protected:
    void paintEvent(QPaintEvent*) override
    {
        const bool dark = Environment::isDark(this);
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QRectF card = QRectF(rect()).adjusted(margin, margin, -margin, -margin);
        paintGlow(painter, card, 8, QColor(0, 0, 0, dark ? 150 : 60), 8, QPointF(0, 3));
        painter.setOpacity(ghostOpacity);
        QColor ground = window()->palette().color(QPalette::Window);
        // The ground is made opaque, so the list shows through by the ghost's own opacity alone,
        // whatever alpha the palette has.
        ground.setAlpha(255);
        painter.fillPath(continuousRect(card, 8), ground);
        painter.fillPath(continuousRect(card, 8), Theme::primary(dark, dark ? 0.08 : 0.04));
        painter.drawPixmap(card.topLeft(), picture_);
    }

private:
    QPixmap picture_;
};

// Where the dragged row will drop: a line with a small ring at its leading end.
class DropLine : public Overlay {
public:
    DropLine(QWidget* parent, const QColor& tint) : Overlay(parent), tint_(tint)
    {
        setObjectName(QStringLiteral("RowReorderDropLine"));
    }
    // Just holds the ring: radius 3 plus half of the 2-point pen is 4 either side of the middle.
    static constexpr int height = 8;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const qreal middle = height / 2.0;
        painter.setPen(QPen(tint_, 2));
        painter.setBrush(Qt::NoBrush);
        painter.drawEllipse(QPointF(4, middle), 3, 3);
        // Starts at 7, the right edge of a ring centred on 4 with radius 3, so the line does not
        // cross the ring.
        painter.drawLine(QPointF(7, middle), QPointF(width() - 2, middle));
    }

private:
    QColor tint_;
};

// The keyboard focus of a row that can move.
class FocusRing : public Overlay {
public:
    FocusRing(QWidget* parent, const QColor& tint) : Overlay(parent), tint_(tint)
    {
        setObjectName(QStringLiteral("RowReorderFocus"));
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QColor ink = tint_;
        ink.setAlphaF(0.6);
        painter.setPen(QPen(ink, 2));
        // Inset by 1, half the pen's width, because the outer half of the stroke would otherwise
        // be clipped.
        painter.drawPath(continuousRect(QRectF(rect()).adjusted(1, 1, -1, -1), 7));
    }

private:
    QColor tint_;
};

} // namespace

// The holder owns this object. `owner` is what a pending focus is matched on, so it has to be
// something that outlives a rebuild, not a part of the list being rebuilt.
RowReorder::RowReorder(QWidget* holder, QObject* owner, const QColor& tint, Move move)
    : QObject(holder), owner_(owner), tint_(tint), move_(std::move(move))
{
}

QString RowReorder::moveUpAction()
{
    return L("Move Up");
}

QString RowReorder::moveDownAction()
{
    return L("Move Down");
}

// Gives null for an index outside the list, so callers can pass -1 or one past the end and test
// the result.
QWidget* RowReorder::row(int index) const
{
    return index >= 0 && index < rows_.size() ? rows_.at(index).data() : nullptr;
}

// The order of calls sets the indexes handed to move_. Add a row once its controls are in place,
// as a child added later gets no filter and its keys go unseen.
void RowReorder::addRow(QWidget* row)
{
    const int index = int(rows_.size());
    rows_.append(row);
    row->setFocusPolicy(Qt::StrongFocus);
    row->installEventFilter(this);
    // Keys pressed in a control of the row reach the row's filter too.
    for (QWidget* child : row->findChildren<QWidget*>())
        child->installEventFilter(this);
    const QPointer<QWidget> guarded = row;
    const QPointer<RowReorder> self = this;
    Accessibility::setActions(row, qobject_cast<QAbstractButton*>(row) ? QAccessible::Button : QAccessible::ListItem,
                              [self, guarded] {
                                  QList<Accessibility::NamedAction> actions;
                                  // Looked up each time the actions are asked for. A missing
                                  // RowReorder gives -1 and returns early, which is what allows
                                  // the plain self-> below.
                                  const int at = self ? self->indexOf(guarded) : -1;
                                  if (at < 0)
                                      return actions;
                                  const auto by = [self, at](int delta) {
                                      return [self, at, delta] {
                                          if (self)
                                              self->step(at, delta);
                                      };
                                  };
                                  // The first row offers no Move Up and the last no Move Down; a
                                  // single row offers neither.
                                  if (at > 0)
                                      actions.append({moveUpAction(), by(-1)});
                                  if (at + 1 < self->rowCount())
                                      actions.append({moveDownAction(), by(+1)});
                                  return actions;
                              });
    PendingFocus& pending = pendingFocus();
    // Both owner and index must match, so another list built in the meantime does not take the
    // focus.
    if (pending.owner && pending.owner == owner_ && pending.index == index) {
        // Cleared before the focus moves, so the request is used once.
        pending = {};
        row->setFocus(Qt::OtherFocusReason);
    }
}

// Climbs from the object through its parents, so a key pressed in a row's button finds the row.
// Gives -1 when no ancestor is a row.
int RowReorder::indexOf(QObject* watched) const
{
    for (QObject* at = watched; at; at = at->parent()) {
        for (int i = 0; i < rows_.size(); ++i) {
            if (rows_.at(i) == at)
                return i;
        }
    }
    return -1;
}

std::optional<int> RowReorder::dropOffset() const
{
    // The gaps just before and just after the dragged row both leave it in place. For row 2, gaps
    // 2 and 3 give nothing, while 4 moves it past its neighbour.
    if (!dragging_ || target_ < 0 || target_ == dragged_ || target_ == dragged_ + 1)
        return std::nullopt;
    return target_;
}

void RowReorder::step(int index, int delta)
{
    if (index < 0 || index >= rowCount() || dragging_)
        return;
    // Gaps are counted with the row still in the list, hence 2 going down: row 1 moves to gap 3
    // and ends at index 2. In a list of four, row 3 would need gap 5, which the next test refuses.
    const int to = delta < 0 ? index - 1 : index + 2;
    if (to < 0 || to > rowCount())
        return;
    QWidget* moving = row(index);
    // Noted before move_, which may rebuild the list at once. The focus is carried over if the row
    // or something in it has it, so an assistive action does not pull it from elsewhere.
    if (moving && (moving->hasFocus() || moving->isAncestorOf(QApplication::focusWidget())))
        pendingFocus() = {owner_, movedOffset(index, to)};
    // Stays last: the owner may replace the rows, and this object with them, during the call.
    move_(index, to);
}

QWidget* RowReorder::overlayParent() const
{
    // Over the rows' holder rather than in it, so that the pieces are not taken for rows.
    QWidget* first = row(0);
    if (!first || !first->parentWidget())
        return nullptr;
    QWidget* holder = first->parentWidget();
    return holder->parentWidget() ? holder->parentWidget() : holder;
}

bool RowReorder::eventFilter(QObject* watched, QEvent* event)
{
    // The pointer counts on the row itself: a press that a control of the row takes stays the control's,
    // and one that a label lets through reaches the row.
    auto* widget = qobject_cast<QWidget*>(watched);
    const bool isRow = widget && rows_.contains(widget);
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        auto* mouse = static_cast<QMouseEvent*>(event);
        if (isRow && mouse->button() == Qt::LeftButton && !dragging_) {
            // A press is just remembered; dragging waits for enough movement, so that a plain
            // click still works.
            pressed_ = indexOf(watched);
            pressAt_ = mouse->globalPosition().toPoint();
            // A row that is not a button takes the press so that the pointer's moves come to it.
            if (!qobject_cast<QAbstractButton*>(widget)) {
                // For a button the press goes on instead, so that it can be clicked as usual.
                mouse->accept();
                return true;
            }
        }
        break;
    }
    case QEvent::MouseMove: {
        if (!isRow)
            break;
        auto* mouse = static_cast<QMouseEvent*>(event);
        const QPoint at = mouse->globalPosition().toPoint();
        if (dragging_) {
            // Moves are swallowed during a drag, which keeps a button row from reacting to them.
            track(at);
            return true;
        }
        // The distance is across plus down: with a threshold of 10, a move of 6 across and 5 down
        // makes 11 and starts the drag.
        if (pressed_ >= 0 && (mouse->buttons() & Qt::LeftButton)
            && (at - pressAt_).manhattanLength() >= QApplication::startDragDistance()) {
            begin(pressed_);
            track(at);
            return true;
        }
        break;
    }
    case QEvent::MouseButtonRelease:
        if (!isRow)
            break;
        // Reset even without a drag, or a later move could start one from an old press.
        pressed_ = -1;
        if (dragging_) {
            // The release is swallowed with it, so a button row does not take the end of a drag
            // for a click.
            finish(true);
            return true;
        }
        break;
    case QEvent::KeyPress: {
        auto* key = static_cast<QKeyEvent*>(event);
        if (dragging_ && key->key() == Qt::Key_Escape) {
            finish(false);
            return true;
        }
        // Command is Qt's Meta key on this Mac.
        if ((key->modifiers() & Qt::MetaModifier) && (key->key() == Qt::Key_Up || key->key() == Qt::Key_Down)) {
            // The key is consumed even at the ends of the list, where step does nothing.
            step(indexOf(watched), key->key() == Qt::Key_Up ? -1 : +1);
            return true;
        }
        break;
    }
    case QEvent::FocusIn:
    case QEvent::FocusOut:
        if (isRow)
            showRing(widget, event->type() == QEvent::FocusIn);
        break;
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}

// If the row or the overlay's parent is missing, it returns before any state changes, and the
// track call that follows finds no ghost and stops.
void RowReorder::begin(int index)
{
    QWidget* moving = row(index);
    QWidget* over = overlayParent();
    if (!moving || !over)
        return;
    dragging_ = true;
    dragged_ = index;
    target_ = index;
    // Lifted before the picture is taken, so the row is not shown pressed and the button no longer
    // counts itself as held.
    if (auto* button = qobject_cast<QAbstractButton*>(moving))
        button->setDown(false);
    showRing(moving, false);

    // Taken before the dimming effect goes on, or the ghost would carry the faded look of the row
    // left behind.
    const QPixmap picture = moving->grab();
    auto* ghost = new Ghost(over, picture);
    const QPoint topLeft = moving->mapTo(over, QPoint(0, 0));
    ghost->setGeometry(QRect(topLeft, moving->size()).adjusted(-Ghost::margin, -Ghost::margin, Ghost::margin, Ghost::margin));
    // Measured from the press, not from where the drag was recognised, so the ghost stays held by
    // the point first grabbed.
    grabOffset_ = moving->mapFromGlobal(pressAt_).y();
    ghost_ = ghost;

    auto* line = new DropLine(over, tint_);
    // Hidden until track finds a gap that would really move the row.
    line->hide();
    line_ = line;

    auto* dim = new QGraphicsOpacityEffect(moving);
    dim->setOpacity(dimmedOpacity);
    moving->setGraphicsEffect(dim);

    line->raise();
    ghost->raise();
    ghost->show();
}

// Everything is converted to the overlay parent's coordinates first, since the rows, the ghost and
// the pointer each start from a different origin.
void RowReorder::track(const QPoint& global)
{
    QWidget* over = overlayParent();
    QWidget* first = row(0);
    QWidget* last = row(rowCount() - 1);
    if (!over || !first || !last || !ghost_)
        return;
    const QPoint pointer = over->mapFromGlobal(global);
    const int top = first->mapTo(over, QPoint(0, 0)).y();
    const int bottom = last->mapTo(over, QPoint(0, last->height())).y();

    // The picture follows the pointer within the list.
    const int height = ghost_->height() - 2 * Ghost::margin;
    // Lets the ghost stick out by half its height at either end: with a height of 40 and a list
    // from 100 to 260, y stays between 80 and 240.
    const int y = std::clamp(pointer.y() - grabOffset_, top - height / 2, bottom - height / 2);
    ghost_->move(ghost_->x(), y - Ghost::margin);

    // The drop goes before the first row whose middle is below the pointer.
    int target = 0;
    // The dragged row still holds its place and is counted. With middles at 20, 60 and 100, a
    // pointer at 70 gives gap 2.
    for (int i = 0; i < rowCount(); ++i) {
        QWidget* each = row(i);
        if (each && each->mapTo(over, QPoint(0, each->height() / 2)).y() < pointer.y())
            target = i + 1;
    }
    target_ = target;

    if (line_) {
        if (dropOffset()) {
            int lineY;
            if (target == 0) {
                lineY = top - 1;
            } else if (target >= rowCount()) {
                lineY = bottom + 1;
            } else {
                // Halfway between the two neighbours: a row ending at 80 and the next starting at
                // 84 put the line at 82.
                const int above = row(target - 1)->mapTo(over, QPoint(0, row(target - 1)->height())).y();
                const int below = row(target)->mapTo(over, QPoint(0, 0)).y();
                lineY = (above + below) / 2;
            }
            const int left = first->mapTo(over, QPoint(0, 0)).x() - 6;
            // lineY is the line's centre, so the widget starts half its height above it; it also
            // reaches 6 points past the rows on each side.
            line_->setGeometry(left, lineY - DropLine::height / 2, first->width() + 12, DropLine::height);
            line_->show();
            line_->raise();
            if (ghost_)
                ghost_->raise();
        } else {
            line_->hide();
        }
    }

    // Near the top or bottom of a scrolled list the list scrolls along.
    for (QWidget* up = over; up; up = up->parentWidget()) {
        // The nearest scroll area is the one that moves. Each pointer move within 24 points of an
        // edge scrolls by 8, and the scroll bar itself stops at its ends.
        if (auto* scroll = qobject_cast<QScrollArea*>(up)) {
            const QPoint inView = scroll->viewport()->mapFromGlobal(global);
            const int edge = 24;
            if (inView.y() < edge)
                scroll->verticalScrollBar()->setValue(scroll->verticalScrollBar()->value() - 8);
            else if (inView.y() > scroll->viewport()->height() - edge)
                scroll->verticalScrollBar()->setValue(scroll->verticalScrollBar()->value() + 8);
            break;
        }
    }
}

void RowReorder::finish(bool drop)
{
    const int from = dragged_;
    // Read before the fields below are reset, as dropOffset depends on them. Escape and a drop
    // that changes nothing both leave this empty, and move_ is not called.
    const std::optional<int> to = drop ? dropOffset() : std::nullopt;
    dragging_ = false;
    dragged_ = -1;
    target_ = -1;
    pressed_ = -1;
    // deleteLater, because this runs inside event handling and the pieces may still have events
    // waiting.
    if (ghost_)
        ghost_->deleteLater();
    if (line_)
        line_->deleteLater();
    // Setting no effect also deletes the old one, which brings the row back to full strength after
    // a cancelled drag.
    if (QWidget* moved = row(from))
        moved->setGraphicsEffect(nullptr);
    // One write, at the drop; the owner builds the rows again.
    if (to)
        move_(from, *to);
}

// One ring serves all the rows and is moved to whichever has the focus. A request during a drag
// hides it, so it does not stay behind under the ghost.
void RowReorder::showRing(QWidget* row, bool shown)
{
    if (!shown || dragging_) {
        if (ring_)
            ring_->hide();
        return;
    }
    QWidget* over = overlayParent();
    if (!over)
        return;
    if (!ring_)
        ring_ = new FocusRing(over, tint_);
    // Wider than the row by 6 on each side but taller by just 1, which limits how far it reaches
    // over the neighbouring rows.
    ring_->setGeometry(QRect(row->mapTo(over, QPoint(0, 0)), row->size()).adjusted(-6, -1, 6, 1));
    ring_->raise();
    ring_->show();
}

} // namespace tumblers
