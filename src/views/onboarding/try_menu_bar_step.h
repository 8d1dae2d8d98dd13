#pragma once

#include "system/apps/menu_bar_icons.h"
#include "views/onboarding/tour_pieces.h"

#include <QPointer>
#include <QStringList>

class QGridLayout;

namespace tumblers {

class Repeater;

// One menu-bar icon on the tour: its picture and name; a hidden one glows and carries a crossed eye.
class TourIconTile : public TourCardButton {
    Q_OBJECT
public:
    TourIconTile(const MenuBarItem& item, bool isHidden, const QColor& tint, QWidget* parent = nullptr);
    const MenuBarItem& item() const { return item_; }
    bool isHidden() const { return hidden_; }
    void setHidden(bool hidden);
    QSize sizeHint() const override { return QSize(100, 92); }

protected:
    void paintContent(QPainter& painter, const QRectF& card, bool isDark) override;

private:
    MenuBarItem item_;
    bool hidden_;
    QImage icon_;
};

// The menu-bar page: asks for Accessibility until the app is trusted, then offers up to twelve icons
// of the menu bar to hide with one click each.
class TryMenuBarStep : public TourFrame {
    Q_OBJECT
public:
    TryMenuBarStep(std::function<void()> next, std::function<void()> skip, QWidget* parent = nullptr);

    static QColor tint() { return QColor(91, 120, 240); }

    bool trusted() const { return trusted_; }
    bool tried() const { return tried_; }
    const QStringList& order() const { return order_; }
    // The offered items that the last scan still has, in `order`.
    QList<MenuBarItem> shown() const;
    // Fills `order` from a fresh scan, once trusted and while it is empty.
    void read();
    // Hides a visible icon (turning hiding on) or brings a hidden one back (turning hiding off after
    // the last).
    void toggle(const MenuBarItem& item);
    // One tick of the trust poll.
    void poll();

    QList<TourIconTile*> tiles() const;
    TourNote* note() const { return note_; }
    QWidget* requestCard() const { return card_; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    void rebuild();
    void refreshTiles();

    bool trusted_;
    QStringList order_;
    bool tried_ = false;
    QWidget* content_;
    QWidget* grid_;
    QGridLayout* gridLayout_;
    QWidget* card_;
    TourNote* note_;
    TourNote* later_;
    QPointer<Repeater> poll_;
    QStringList tileIDs_;
};

} // namespace tumblers
