#pragma once

#include "views/panel/home/tumbler_cell.h"

namespace tumblers {

// A compact square tile of a tumbler in the switch grid: badge and short name; a click toggles it (or
// opens its page when it needs setting up or picks a value), the corner button opens its page.
class SmallTile : public TumblerCell {
    Q_OBJECT
public:
    SmallTile(const TumblerID& id, std::function<void()> open, QWidget* parent = nullptr);

    QRectF cornerRect() const;
    QSize sizeHint() const override;
    static constexpr int height = 69;

protected:
    void paintEvent(QPaintEvent* event) override;
    QRectF cornerButton() const override;
    QString bodyTip() const override;
    QRectF spinnerRect() const override;
    void stateUpdated(const CellState& before) override;
};

} // namespace tumblers
