#pragma once

#include "views/kit/theme.h"

#include <QAbstractButton>
#include <QList>
#include <QWidget>

#include <functional>

#include <optional>

class QHBoxLayout;

namespace tumblers {

// A state that passes from one item of a row to another (the chosen pick, the pick under the
// pointer): the new item takes it on while the old one lets it go, by an animation of the owner.
class Handoff {
public:
    std::optional<int> current() const { return to_; }
    // The item the state is leaving, while it moves; how far the move has come (1: done).
    std::optional<int> previous() const { return progress_ < 1 ? from_ : to_; }
    qreal progress() const { return progress_; }
    // How much item `index` shows the state, 0 to 1.
    qreal weight(int index) const;
    // Moves the state to `to` by a spring, or by an ease-out over `seconds` when `spring` is absent;
    // `changed` runs on every step.
    void move(std::optional<int> to, QObject* owner, const char* slot, std::optional<Spring> spring, double seconds,
              std::function<void()> changed);
    // Shows `to` at once.
    void set(std::optional<int> to);

private:
    std::optional<int> from_;
    std::optional<int> to_;
    qreal progress_ = 1;
};

// The colour part way (0 to 1) from `a` to `b`.
QColor blend(const QColor& a, const QColor& b, qreal t);
// A tint as lit text: a very light one is darkened on a light surface, so that it stays readable.
QColor inkOf(const QColor& tint, bool isDark);

class PickRow;

// One item of a PickRow: a plain button that the row paints and places; the pointing hand shows over
// it. It is checked while its item is chosen, which assistive technology reads as selected.
class PickButton : public QAbstractButton {
    Q_OBJECT
public:
    PickButton(PickRow* row, int index);
    int index() const { return index_; }
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;
    void nextCheckState() override {}

private:
    PickRow* row_;
    int index_;
};

// The row behind the kit's pick controls (pill picks, shape picks, quick picks, mode tabs): one
// button per item, side by side, with the item under the pointer and the chosen item followed by
// animations. Leaving an item clears the hover only if the hover still names it, so a leave that
// arrives after the neighbour's enter keeps the neighbour lit.
class PickRow : public QWidget {
    Q_OBJECT
public:
    int count() const { return int(buttons_.size()); }
    PickButton* button(int index) const { return buttons_.value(index); }
    std::optional<int> hovered() const { return hover_.current(); }
    // Items are hovered as the pointer reports; tests call it to replay reports in any order.
    void setHovered(int index, bool inside);

    // Subclasses say how an item looks and what a click does.
    virtual QSize itemSize(int index) const = 0;
    virtual void paintItem(QPainter& painter, int index, const QRectF& rect) = 0;
    virtual void clicked(int index) = 0;

protected:
    // `fills`: the items share the row's width equally; otherwise they keep their own widths and the
    // row is aligned as `alignment` says.
    PickRow(qreal spacing, bool fills, Qt::Alignment alignment, QWidget* parent);
    // Makes `count` items named for assistive technology by `names`.
    void rebuild(const QStringList& names);
    // Keeps the items and gives them new names (and sizes).
    void rename(const QStringList& names);
    // Marks the chosen items (several may be), checked for assistive technology.
    void markChosen(const QList<bool>& chosen);
    // Space between the row's edge and its items.
    void setPadding(int padding);
    // Repaints the row and every item.
    void repaintAll();
    qreal hoverWeight(int index) const { return hover_.weight(index); }
    bool isDarkHere() const { return Environment::isDark(this); }

private:
    QList<PickButton*> buttons_;
    QHBoxLayout* layout_;
    bool fills_;
    Qt::Alignment alignment_;
    Handoff hover_;
};

} // namespace tumblers
