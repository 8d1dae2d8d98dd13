#pragma once

#include "views/panel/home/tumbler_cell.h"

namespace tumblers {

// The list form of a tumbler: badge, full name and status line, then the control that fits it — a
// switch, a pill with an action's verb, or "Choose" — and a chevron. A click on the body opens its page;
// only the control turns it on or off, runs it or chooses.
class TumblerRow : public TumblerCell {
    Q_OBJECT
public:
    enum class Control { toggle, verb, choose };

    TumblerRow(const TumblerID& id, std::function<void()> open, QWidget* parent = nullptr);

    Control control() const;
    // The pill's title, or nothing for a switch.
    QString controlTitle() const;
    QRectF controlRect() const;
    // Whether the control takes clicks now: a switch is disabled while busy, a pill never.
    bool controlEnabled() const;
    // The search's highlight behind the row.
    void setHighlighted(bool highlighted);
    bool isHighlighted() const { return highlighted_; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void clicked(const QPointF& at) override;
    bool pressable(const QPointF& at) const override;
    bool overButton(const QPointF& at) const override;
    QRectF spinnerRect() const override;
    QString accessibleValue() const override;
    void stateUpdated(const CellState& before) override;

private:
    qreal switchWidth() const { return state().compact ? 26 : 30; }

    bool highlighted_ = false;
    qreal knob_ = 0;
};

} // namespace tumblers
