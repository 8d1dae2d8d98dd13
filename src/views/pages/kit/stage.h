#pragma once

#include <QAbstractButton>
#include <QColor>
#include <QWidget>

#include <functional>
#include <optional>

class QVBoxLayout;

namespace tumblers {

// The dark card that frames a live face: its children stacked and centred, `spacing` apart, inset by
// `padding`, on a rounded rectangle (radius 18) with a faint border. The card and its children are
// always drawn in the dark appearance: in the light one the card is opaque black.
class Stage : public QWidget {
    Q_OBJECT
public:
    Stage(qreal spacing, qreal padding, QWidget* parent = nullptr);
    // Adds a child, centred unless `alignment` says otherwise.
    void add(QWidget* child, Qt::Alignment alignment = Qt::AlignHCenter);
    QVBoxLayout* column() const { return column_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QVBoxLayout* column_;
};

// A symbol on a tinted disc, `side` × `side`: the badge that leads a face's title row. A new symbol
// takes over from the old one with a short cross-fade.
class StageMark : public QWidget {
    Q_OBJECT
public:
    StageMark(const QString& symbol, const QColor& color, qreal side, QWidget* parent = nullptr);
    void setSymbol(const QString& symbol);
    QString symbol() const { return symbol_; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString symbol_;
    QString previous_;
    qreal swap_ = 1;
    QColor color_;
    qreal side_;
};

// A capsule that is lit (in its tint) or unlit, with a title and an optional symbol before it, `height`
// tall with its title at `size` points. With an action it is a button (pointing hand, hover
// brightening); without one it is a label that ignores the pointer. Lighting cross-fades over 0.18 s.
class TintPill : public QAbstractButton {
    Q_OBJECT
public:
    TintPill(const QString& title, const std::optional<QString>& symbol, const QColor& tint, bool isLit, qreal size,
             qreal height, std::function<void()> action = {}, QWidget* parent = nullptr);

    void setLit(bool lit);
    bool isLit() const { return lit_; }
    bool isHovered() const { return hovered_; }
    bool hasAction() const { return bool(action_); }
    // The colours drawn now.
    QColor textColor() const;
    QColor capsuleColor() const;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::optional<QString> symbol_;
    QColor tint_;
    bool lit_;
    qreal size_;
    qreal height_;
    std::function<void()> action_;
    bool hovered_ = false;
    qreal litFraction_;
    qreal hoverFraction_ = 0;
};

} // namespace tumblers
