#pragma once

#include "views/panel/home/tumbler_cell.h"

namespace tumblers {

// The wide tile of a tumbler that stays on or off: badge, short name and status line, tinted while on,
// with an options button at its trailing edge. A click toggles it, or opens its page when it needs
// setting up or picks a value.
class TumblerTile : public TumblerCell {
    Q_OBJECT
public:
    TumblerTile(const TumblerID& id, std::function<void()> open, QWidget* parent = nullptr);

    // The status line: the subtitle, else the state word; nothing when compact.
    QString statusLine() const;
    // The options button's circle.
    QRectF optionsRect() const;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    QRectF cornerButton() const override;
    QRectF spinnerRect() const override;
    void stateUpdated(const CellState& before) override;
};

// The small upright tile of a one-shot action: badge above a two-line name (or the action's note in
// its tint), with a play mark in the corner. A click runs it, or opens its page when it needs setting up.
class ActionTile : public TumblerCell {
    Q_OBJECT
public:
    ActionTile(const TumblerID& id, std::function<void()> open, QWidget* parent = nullptr);

    // The note while there is one, else the short name.
    QString caption() const;
    QSize sizeHint() const override;
    static constexpr int height = 69;

protected:
    void paintEvent(QPaintEvent* event) override;
    QRectF spinnerRect() const override;
    QString accessibleValue() const override;
    void stateUpdated(const CellState& before) override;

private:
    QString previousCaption_;
    qreal captionProgress_ = 1;
};

} // namespace tumblers
