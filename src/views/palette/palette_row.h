#pragma once

#include "views/palette/palette_groups.h"

#include <QColor>
#include <QImage>
#include <QWidget>

#include <functional>
#include <optional>

namespace tumblers {

class PaletteModel;

// One entry of the palette, painted whole: its mark, its title and a badge that says what Return
// does or what state the entry is in, on a faint rounded highlight while selected. It reads the
// store, the modes and the palette model each time it paints, and is one accessible element (title;
// badge as value; selected state).
class PaletteRow : public QWidget {
    Q_OBJECT
public:
    // The trailing badge: a tinted capsule, or plain secondary text without a tint.
    struct State {
        QString text;
        std::optional<QColor> tint;
        bool operator==(const State&) const = default;
    };

    static constexpr int height = 38;

    PaletteRow(const PaletteItem& item, const PaletteModel& model, QWidget* parent = nullptr);

    const PaletteItem& item() const { return item_; }
    bool isSelected() const { return selected_; }
    void setSelected(bool selected);
    // A click performs the entry; the pointer entering or moving over the row calls `hover`.
    std::function<void()> action;
    std::function<void()> hover;

    // What the row shows now; none for a mode that no longer exists (the row draws no content).
    QString title() const;
    std::optional<State> badge() const;
    // The side of the square a menu-bar icon's image is scaled to: 15 for a system extra, else 22.
    int iconSide() const;

    // Reads the entry again and repaints when something it shows changed.
    void refresh();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    void paintMark(QPainter& painter, const QRectF& box) const;

    PaletteItem item_;
    const PaletteModel& model_;
    bool selected_ = false;
    bool pressed_ = false;
    QString shownTitle_;
    std::optional<State> shownBadge_;
    QImage iconImage_;
};

} // namespace tumblers
