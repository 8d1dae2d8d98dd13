#pragma once

#include "model/catalog/tumbler_id.h"
#include "support/look.h"
#include "support/tumbler_error.h"
#include "views/kit/badges/icon_badge.h"

#include <QPointer>
#include <QWidget>

#include <functional>
#include <optional>

namespace tumblers {

class PointerHover;

class Spinner;

// What a tile or row of one tumbler shows, read from the store.
struct CellState {
    bool on = false;
    bool busy = false;
    std::optional<TumblerError> error;
    std::optional<QString> note;
    std::optional<QString> subtitle;
    std::optional<Look> look;
    bool compact = false;

    bool operator==(const CellState& other) const;
};

// The base of the panel's views of one tumbler (tiles, small tiles, action tiles and rows). It reads
// the store when anything a cell shows changes and repaints only when its own tumbler's view did;
// keeps the hover flag, the press and the on-fade; opens the context menu; and carries the tumbler's
// name and "On"/"Off" for accessibility.
class TumblerCell : public QWidget {
    Q_OBJECT
public:
    TumblerCell(const TumblerID& id, std::function<void()> open, QWidget* parent = nullptr);
    // Stops following the pointer first: the leave event of the widget's own teardown must not reach
    // a cell that is half gone.
    ~TumblerCell() override;

    const TumblerID& id() const { return id_; }
    const CellState& state() const { return state_; }
    bool isHovered() const { return hovered_; }
    bool isOverButton() const { return overButton_; }
    // Reads the store again; repaints when what this cell shows changed.
    void refresh();
    // Opens the tumbler's page.
    void openPage() const;

    // A tile's click: the page of a tumbler that needs setting up or picks a value, else a toggle.
    static void act(const TumblerID& id, const std::function<void()>& open);

Q_SIGNALS:
    // Emitted after a refresh that changed what the cell shows.
    void stateChanged();

protected:
    // Where a click landed. A tile's: the corner button opens the page, even while busy; elsewhere a
    // busy tile ignores it, else `act`.
    virtual void clicked(const QPointF& at);
    // Whether a press at this point shrinks the tile (its button), and whether it may be pressed now.
    virtual bool pressable(const QPointF& at) const;
    // Whether the point is over a button of the cell (its options or corner button, a row's pill),
    // which shows the pointing hand.
    virtual bool overButton(const QPointF& at) const;
    // The corner button laid over a tile that opens its page ("Options and timer"); none by default.
    // It shows while hovered or with an error, and takes its clicks at all times.
    virtual QRectF cornerButton() const;
    // The tooltip over a tile's body, beside its corner button; none by default.
    virtual QString bodyTip() const;
    // Tooltips of a tile with a corner button: the corner's, else the body's.
    bool event(QEvent* event) override;
    // Where the spinner stands while busy, and its size.
    virtual QRectF spinnerRect() const = 0;
    // Accessibility value; "On"/"Off" by default.
    virtual QString accessibleValue() const;
    virtual void stateUpdated(const CellState& before);

    // Animated fractions, 0 to 1.
    qreal hover() const { return hover_; }
    qreal lit() const { return lit_; }
    // The tile's scale while pressed (0.97 → 1).
    qreal pressScale() const { return pressScale_; }
    bool isDark() const;
    bool onWindow() const;
    BadgeFace badgeFace(bool lit) const;
    // Applies the press scale about the centre.
    void scalePainter(QPainter& painter) const;

    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

    TumblerID id_;
    std::function<void()> open_;

private:
    PointerHover* hoverTracker_ = nullptr;
    CellState read() const;
    void setHovered(bool hovered);
    void setPressed(bool pressed);
    void placeSpinner();

    CellState state_;
    bool hovered_ = false;
    bool pressed_ = false;
    bool overButton_ = false;
    qreal hover_ = 0;
    qreal lit_ = 0;
    qreal pressScale_ = 1;
    QString symbol_;
    QString previousSymbol_;
    qreal symbolProgress_ = 1;
    Spinner* spinner_ = nullptr;
};

} // namespace tumblers
