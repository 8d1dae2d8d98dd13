#pragma once

#include "system/overlays/snow.h"
#include "views/kit/binding.h"
#include "views/kit/buttons.h"

#include <QColor>
#include <QList>
#include <QPointer>
#include <QWidget>

class QPainter;

namespace tumblers {

class Repeater;

// One card of the kind row: a night-sky thumbnail with three figures of its kind over the kind's
// name. The chosen card stands at full size, lit with the tint, and its figures turn; the others are
// dimmed, at 0.97 and still.
class SnowKindCard : public KitButton {
    Q_OBJECT
public:
    SnowKindCard(Snow::Kind kind, const QColor& tint, QWidget* parent = nullptr);

    Snow::Kind kind() const { return kind_; }
    static QString name(Snow::Kind kind);

    bool isChosen() const { return chosen_; }
    // Chooses or leaves the card; the look moves there by the row's spring unless `animated` is false.
    void setChosen(bool chosen, bool animated);
    // How far the look has moved towards chosen: 0 to 1 (may overshoot a little under the spring).
    qreal lit() const { return lit_; }
    qreal scale() const { return 0.97 + 0.03 * lit_; }
    // The angle the figures stand at now: turning by 0.5 a second while chosen, 0.3 otherwise.
    double turn() const;
    // Whether the thumbnail redraws by itself (only the chosen card on screen does).
    bool isTurning() const;

    // The three figures of a kind on a thumbnail `size` large, at `turn`.
    static void paintFigures(QPainter& painter, Snow::Kind kind, const QSizeF& size, double turn);
    // The rounded shape of the card in its own rectangle, scaled about the centre.
    QPainterPath shape() const;

    static constexpr qreal thumbnailHeight = 38;
    static constexpr qreal cornerRadius = 12;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void follow();

    Snow::Kind kind_;
    QColor tint_;
    bool chosen_ = false;
    qreal lit_ = 0;
    QPointer<Repeater> timeline_;
};

// What falls, as four cards side by side (snow, flakes, stars, confetti) bound to the kind; a click
// on a card writes its kind. The row draws the cards' glow and shadow behind them.
class SnowKindRow : public QWidget {
    Q_OBJECT
public:
    SnowKindRow(Binding<Snow::Kind> kind, const QColor& tint, QWidget* parent = nullptr);

    // Reads the bound kind again; a different one moves the look by the row's spring.
    void refresh();
    const QList<SnowKindCard*>& cards() const { return cards_; }
    SnowKindCard* card(Snow::Kind kind) const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    Binding<Snow::Kind> kind_;
    QColor tint_;
    QList<SnowKindCard*> cards_;
};

} // namespace tumblers
